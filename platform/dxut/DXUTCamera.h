// Cameras driven by window messages: a first-person camera that turns while
// a chosen mouse button is held, and a model-viewer camera whose arcball
// turns the model (its world matrix) about its look-at point.
//
// Movement keys (a camera moves only while its keyboard movement is on; with
// it off, these keys do nothing for that camera):
//   W or Up arrow       forward          S or Down arrow    backward
//   A or Left arrow     left             D or Right arrow   right
//   E or Page Up        up               Q or Page Down     down
//   Home                back to the view given by SetViewParams
// The first-person camera moves its eye in its own frame; the model-viewer
// camera moves its look-at point (and its eye with it) in its view's frame.
#pragma once

#include "platform/d3dx10/D3DX10Math.h"
#include "platform/win/Windows.h"

#define MOUSE_LEFT_BUTTON   0x01
#define MOUSE_MIDDLE_BUTTON 0x02
#define MOUSE_RIGHT_BUTTON  0x04
#define MOUSE_WHEEL         0x08

enum D3DUtil_CameraKeys {
    CAM_STRAFE_LEFT = 0,
    CAM_STRAFE_RIGHT,
    CAM_MOVE_FORWARD,
    CAM_MOVE_BACKWARD,
    CAM_MOVE_UP,
    CAM_MOVE_DOWN,
    CAM_RESET,
    CAM_MAX_KEYS,
    CAM_UNKNOWN = 0xFF
};

// A virtual trackball over a window: dragging from one point to another
// turns by twice the angle between their points on the ball.
class CD3DArcBall {
public:
    CD3DArcBall();
    void Reset();
    void SetWindow(int nWidth, int nHeight, float fRadius = 0.9f);
    // A drag starts only inside the window.
    void                  OnBegin(int nX, int nY);
    void                  OnMove(int nX, int nY);
    void                  OnEnd();
    bool                  IsBeingDragged() const { return m_bDrag; }
    const D3DXMATRIX*     GetRotationMatrix();
    const D3DXQUATERNION& GetQuatNow() const { return m_qNow; }
    void                  SetQuatNow(const D3DXQUATERNION& q) { m_qNow = q; }
    // The point on the unit ball under a window point: x grows to the left
    // and y downwards, z towards the back, so a drag to the right turns the
    // front of a model seen along +z to the right.
    D3DXVECTOR3           ScreenToVector(float fScreenPtX, float fScreenPtY) const;
    static D3DXQUATERNION QuatFromBallPoints(const D3DXVECTOR3& vFrom, const D3DXVECTOR3& vTo);

private:
    int            m_nWidth = 0, m_nHeight = 0;
    float          m_fRadius = 0.9f;
    bool           m_bDrag   = false;
    D3DXQUATERNION m_qDown, m_qNow;
    D3DXVECTOR3    m_vDownPt;
    D3DXMATRIX     m_mRotation;
};

class CBaseCamera {
public:
    CBaseCamera();
    virtual ~CBaseCamera() = default;

    // Tracks movement keys, mouse buttons, drags and the wheel. Returns 0.
    virtual LRESULT HandleMessages(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void    FrameMove(float fElapsedTime) = 0;
    // Back to the eye and look-at point of the last SetViewParams.
    virtual void Reset();
    virtual void SetViewParams(D3DXVECTOR3* pvEyePt, D3DXVECTOR3* pvLookatPt);
    virtual void SetProjParams(float fFOV, float fAspect, float fNearPlane, float fFarPlane);

    void SetEnablePositionMovement(bool bEnablePositionMovement) {
        m_bEnablePositionMovement = bEnablePositionMovement;
    }
    bool IsPositionMovementEnabled() const { return m_bEnablePositionMovement; }
    void SetEnableYAxisMovement(bool bEnableYAxisMovement) { m_bEnableYAxisMovement = bEnableYAxisMovement; }
    // Radians per pixel dragged; units per second moved.
    void SetScalers(float fRotationScaler = 0.01f, float fMoveScaler = 5.0f) {
        m_fRotationScaler = fRotationScaler;
        m_fMoveScaler     = fMoveScaler;
    }

    const D3DXMATRIX*  GetViewMatrix() const { return &m_mView; }
    const D3DXMATRIX*  GetProjMatrix() const { return &m_mProj; }
    const D3DXVECTOR3* GetEyePt() const { return &m_vEye; }
    const D3DXVECTOR3* GetLookAtPt() const { return &m_vLookAt; }
    float              GetNearClip() const { return m_fNearPlane; }
    float              GetFarClip() const { return m_fFarPlane; }
    bool               IsMouseLButtonDown() const { return m_bMouseLButtonDown; }
    bool               IsMouseMButtonDown() const { return m_bMouseMButtonDown; }
    bool               IsMouseRButtonDown() const { return m_bMouseRButtonDown; }

protected:
    static D3DUtil_CameraKeys MapKey(UINT nKey);
    // Whether a mouse move now feeds the drag delta that FrameMove consumes.
    virtual bool IsDragging() const { return false; }
    // The movement keys down this frame, as a direction in the camera's
    // frame (zero while keyboard movement is off).
    D3DXVECTOR3 KeyboardDirection() const;
    // Held now, or pressed at some point since the last FrameMove: a tap
    // that comes and goes between two frames still counts for one frame.
    bool IsKeyDown(D3DUtil_CameraKeys key) const { return m_aKeys[key] || m_aKeysPressed[key]; }
    // Ends a frame's use of the keys: taps are spent, held keys stay.
    void ClearKeyPresses();
    void ViewAngles(const D3DXVECTOR3& vEye, const D3DXVECTOR3& vLookAt);

    D3DXMATRIX  m_mView, m_mProj;
    D3DXVECTOR3 m_vDefaultEye, m_vDefaultLookAt;
    D3DXVECTOR3 m_vEye, m_vLookAt;
    float       m_fCameraYawAngle = 0, m_fCameraPitchAngle = 0;
    float       m_fFOV = 0, m_fAspect = 1, m_fNearPlane = 0, m_fFarPlane = 1;

    bool        m_aKeys[CAM_MAX_KEYS]        = {};  // held
    bool        m_aKeysPressed[CAM_MAX_KEYS] = {};  // pressed since the last FrameMove
    bool        m_bMouseLButtonDown = false, m_bMouseMButtonDown = false, m_bMouseRButtonDown = false;
    int         m_nCurrentButtonMask = 0;
    int         m_nMouseX = 0, m_nMouseY = 0;
    D3DXVECTOR2 m_vMouseDelta;           // pixels dragged since the last FrameMove
    int         m_nMouseWheelDelta = 0;  // wheel notches since the last FrameMove

    float m_fRotationScaler = 0.01f, m_fMoveScaler = 5.0f;
    bool  m_bEnablePositionMovement = true;
    bool  m_bEnableYAxisMovement    = true;
};

class CFirstPersonCamera : public CBaseCamera {
public:
    CFirstPersonCamera();
    void FrameMove(float fElapsedTime) override;
    // Which buttons turn the view while held (or every move, without a button).
    void              SetRotateButtons(bool bLeft, bool bMiddle, bool bRight, bool bRotateWithoutButtonDown = false);
    const D3DXMATRIX* GetWorldMatrix() const { return &m_mCameraWorld; }

protected:
    bool IsDragging() const override;

private:
    int        m_nActiveButtonMask        = MOUSE_LEFT_BUTTON | MOUSE_MIDDLE_BUTTON | MOUSE_RIGHT_BUTTON;
    bool       m_bRotateWithoutButtonDown = false;
    D3DXMATRIX m_mCameraWorld;
};

class CModelViewerCamera : public CBaseCamera {
public:
    CModelViewerCamera();
    LRESULT HandleMessages(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void    FrameMove(float fElapsedTime) override;
    void    Reset() override;
    void    SetViewParams(D3DXVECTOR3* pvEyePt, D3DXVECTOR3* pvLookatPt) override;
    // Which buttons drag the model's arcball, zoom (MOUSE_WHEEL: the wheel;
    // a button: dragging up and down) and orbit the view.
    void SetButtonMasks(int nRotateModelButtonMask = MOUSE_LEFT_BUTTON, int nZoomButtonMask = MOUSE_WHEEL,
                        int nRotateCameraButtonMask = MOUSE_RIGHT_BUTTON);
    void SetWindow(int nWidth, int nHeight, float fArcballRadius = 0.9f);
    void SetRadius(float fDefaultRadius = 5.0f, float fMinRadius = 1.0f, float fMaxRadius = 3.4e38f);
    // The arcball rotation followed by the translation to the look-at point.
    const D3DXMATRIX* GetWorldMatrix() const { return &m_mWorld; }
    float             GetRadius() const { return m_fRadius; }

protected:
    bool IsDragging() const override { return (m_nCurrentButtonMask & m_nZoomButtonMask) != 0; }

private:
    void UpdateMatrices();

    CD3DArcBall m_WorldArcBall, m_ViewArcBall;
    int         m_nRotateModelButtonMask  = MOUSE_LEFT_BUTTON;
    int         m_nZoomButtonMask         = MOUSE_WHEEL;
    int         m_nRotateCameraButtonMask = MOUSE_RIGHT_BUTTON;
    float       m_fRadius = 5.0f, m_fDefaultRadius = 5.0f, m_fMinRadius = 1.0f, m_fMaxRadius = 3.4e38f;
    D3DXMATRIX  m_mViewStartRotation;  // camera-to-world rotation of SetViewParams
    D3DXMATRIX  m_mWorld;
};
