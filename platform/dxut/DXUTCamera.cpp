/*
 * Turns window messages into view, projection and world matrices. The base HandleMessages gathers
 * input: keys, buttons, and the mouse and wheel movement since the last frame. FrameMove uses that
 * movement up, moves the eye or the look-at point and rebuilds the view matrix. The first-person
 * camera keeps a yaw and a pitch angle; the model viewer orbits its look-at point at a radius and
 * takes its turns from two arcballs, one for the model and one for the view, which scale mouse
 * points by the size given to SetWindow.
 */
#include "platform/dxut/DXUTCamera.h"

#include <algorithm>
#include <cmath>

namespace {

const D3DXVECTOR3 kUp(0, 1, 0);
const D3DXVECTOR3 kAhead(0, 0, 1);

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// The camera-to-world rotation of a view matrix (its transposed 3 x 3).
D3DXMATRIX CameraRotation(const D3DXMATRIX& view) {
    D3DXMATRIX r = Identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = view.m[j][i];
    return r;
}

}  // namespace

// --- CD3DArcBall -------------------------------------------------------------

CD3DArcBall::CD3DArcBall() { Reset(); }

void CD3DArcBall::Reset() {
    D3DXQuaternionIdentity(&m_qDown);
    D3DXQuaternionIdentity(&m_qNow);
    m_vDownPt   = D3DXVECTOR3(0, 0, 0);
    m_mRotation = Identity();
    m_bDrag     = false;
}

void CD3DArcBall::SetWindow(int nWidth, int nHeight, float fRadius) {
    m_nWidth  = nWidth;
    m_nHeight = nHeight;
    m_fRadius = fRadius;
}

// Maps a window point to a unit vector on a ball centred in the window, with x mirrored. In a 640
// x 480 window with radius 1, (480, 240) gives x = -0.5, y = 0, z = 0.87. Points outside the ball
// are pulled to its rim, where z is 0: the corner (0, 0) gives (0.71, -0.71, 0).
D3DXVECTOR3 CD3DArcBall::ScreenToVector(float fScreenPtX, float fScreenPtY) const {
    float halfW = m_nWidth / 2.0f, halfH = m_nHeight / 2.0f;
    float x   = -(fScreenPtX - halfW) / (m_fRadius * halfW);
    float y   = (fScreenPtY - halfH) / (m_fRadius * halfH);
    float z   = 0.0f;
    float mag = x * x + y * y;
    if (mag > 1.0f) {
        float scale = 1.0f / std::sqrt(mag);
        x *= scale;
        y *= scale;
    } else {
        z = std::sqrt(1.0f - mag);
    }
    return D3DXVECTOR3(x, y, z);
}

// For unit vectors an angle t apart the dot product is cos t and the cross product has length sin
// t, which as a quaternion is a turn by 2t: points 30 degrees apart turn the ball by 60. Equal
// points give (0, 0, 0, 1), no turn.
D3DXQUATERNION CD3DArcBall::QuatFromBallPoints(const D3DXVECTOR3& vFrom, const D3DXVECTOR3& vTo) {
    D3DXVECTOR3 part;
    D3DXVec3Cross(&part, &vFrom, &vTo);
    return D3DXQUATERNION(part.x, part.y, part.z, D3DXVec3Dot(&vFrom, &vTo));
}

void CD3DArcBall::OnBegin(int nX, int nY) {
    // A zero width or height rejects every point, so no drag starts that would make ScreenToVector
    // divide by zero.
    if (nX < 0 || nY < 0 || nX >= m_nWidth || nY >= m_nHeight) return;
    m_bDrag   = true;
    m_qDown   = m_qNow;
    m_vDownPt = ScreenToVector(static_cast<float>(nX), static_cast<float>(nY));
}

void CD3DArcBall::OnMove(int nX, int nY) {
    if (!m_bDrag) return;
    D3DXVECTOR3 current = ScreenToVector(static_cast<float>(nX), static_cast<float>(nY));
    // Taken from the start of the drag, not from the last move, so rounding does not build up and
    // going back to the first point restores the old rotation.
    m_qNow              = m_qDown * QuatFromBallPoints(m_vDownPt, current);
}

void CD3DArcBall::OnEnd() { m_bDrag = false; }

const D3DXMATRIX* CD3DArcBall::GetRotationMatrix() {
    D3DXMatrixRotationQuaternion(&m_mRotation, &m_qNow);
    return &m_mRotation;
}

// --- CBaseCamera -------------------------------------------------------------

CBaseCamera::CBaseCamera() : m_vMouseDelta(0, 0) {
    D3DXVECTOR3 eye(0, 0, 0), lookAt(0, 0, 1);
    CBaseCamera::SetViewParams(&eye, &lookAt);
    CBaseCamera::SetProjParams(D3DX_PI / 4, 1.0f, 1.0f, 1000.0f);
}

D3DUtil_CameraKeys CBaseCamera::MapKey(UINT nKey) {
    switch (nKey) {
    case 'A':
    case VK_LEFT: return CAM_STRAFE_LEFT;
    case 'D':
    case VK_RIGHT: return CAM_STRAFE_RIGHT;
    case 'W':
    case VK_UP: return CAM_MOVE_FORWARD;
    case 'S':
    case VK_DOWN: return CAM_MOVE_BACKWARD;
    case 'E':
    case VK_PRIOR: return CAM_MOVE_UP;
    case 'Q':
    case VK_NEXT: return CAM_MOVE_DOWN;
    case VK_HOME: return CAM_RESET;
    default: return CAM_UNKNOWN;
    }
}

void CBaseCamera::ViewAngles(const D3DXVECTOR3& vEye, const D3DXVECTOR3& vLookAt) {
    D3DXVECTOR3 ahead   = vLookAt - vEye;
    // Positive pitch looks down, as D3DXMatrixRotationYawPitchRoll takes it: an ahead of (0, -1,
    // 1) gives yaw 0 and pitch +pi/4, and (1, 0, 0) gives yaw pi/2.
    m_fCameraYawAngle   = std::atan2(ahead.x, ahead.z);
    m_fCameraPitchAngle = -std::atan2(ahead.y, std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z));
}

// With a null pointer nothing changes. Otherwise the points also become the defaults that Reset
// returns to.
void CBaseCamera::SetViewParams(D3DXVECTOR3* pvEyePt, D3DXVECTOR3* pvLookatPt) {
    if (!pvEyePt || !pvLookatPt) return;
    m_vDefaultEye = m_vEye = *pvEyePt;
    m_vDefaultLookAt = m_vLookAt = *pvLookatPt;
    D3DXMatrixLookAtLH(&m_mView, &m_vEye, &m_vLookAt, &kUp);
    ViewAngles(m_vEye, m_vLookAt);
}

void CBaseCamera::SetProjParams(float fFOV, float fAspect, float fNearPlane, float fFarPlane) {
    m_fFOV       = fFOV;
    m_fAspect    = fAspect;
    m_fNearPlane = fNearPlane;
    m_fFarPlane  = fFarPlane;
    D3DXMatrixPerspectiveFovLH(&m_mProj, fFOV, fAspect, fNearPlane, fFarPlane);
}

void CBaseCamera::Reset() {
    D3DXVECTOR3 eye = m_vDefaultEye, lookAt = m_vDefaultLookAt;
    // Named with its class so that a derived SetViewParams does not run here:
    // CModelViewerCamera::Reset puts its radius and arcballs back itself afterwards.
    CBaseCamera::SetViewParams(&eye, &lookAt);
}

LRESULT CBaseCamera::HandleMessages(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    int  x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    auto press = [&](bool* flag, int mask) {
        *flag = true;
        m_nCurrentButtonMask |= mask;
        m_nMouseX = x;
        m_nMouseY = y;
    };
    auto release = [&](bool* flag, int mask) {
        *flag = false;
        m_nCurrentButtonMask &= ~mask;
    };
    switch (uMsg) {
    case WM_KEYDOWN: {
        D3DUtil_CameraKeys key = MapKey(static_cast<UINT>(wParam));
        // m_aKeys follows the key; m_aKeysPressed outlasts a release until ClearKeyPresses, so a
        // tap shorter than a frame leaves a trace.
        if (key != CAM_UNKNOWN) m_aKeys[key] = m_aKeysPressed[key] = true;
        break;
    }
    case WM_KEYUP: {
        D3DUtil_CameraKeys key = MapKey(static_cast<UINT>(wParam));
        if (key != CAM_UNKNOWN) m_aKeys[key] = false;
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: press(&m_bMouseLButtonDown, MOUSE_LEFT_BUTTON); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: press(&m_bMouseMButtonDown, MOUSE_MIDDLE_BUTTON); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: press(&m_bMouseRButtonDown, MOUSE_RIGHT_BUTTON); break;
    case WM_LBUTTONUP: release(&m_bMouseLButtonDown, MOUSE_LEFT_BUTTON); break;
    case WM_MBUTTONUP: release(&m_bMouseMButtonDown, MOUSE_MIDDLE_BUTTON); break;
    case WM_RBUTTONUP: release(&m_bMouseRButtonDown, MOUSE_RIGHT_BUTTON); break;
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. When it is null the capture was simply
        // released, and button-up messages may now go elsewhere, so all buttons count as up.
        if (reinterpret_cast<HWND>(lParam) != nullptr) break;
        m_bMouseLButtonDown = m_bMouseMButtonDown = m_bMouseRButtonDown = false;
        m_nCurrentButtonMask                                            = 0;
        break;
    case WM_MOUSEMOVE:
        // Moves add up until FrameMove: 100 to 103 to 110 makes 10. The position is stored even
        // without a drag, so that movement made before one is not counted.
        if (IsDragging()) {
            m_vMouseDelta.x += static_cast<float>(x - m_nMouseX);
            m_vMouseDelta.y += static_cast<float>(y - m_nMouseY);
        }
        m_nMouseX = x;
        m_nMouseY = y;
        break;
    // Whole notches only: a delta of 240 adds 2. This message carries screen coordinates, so the
    // stored position is left alone.
    case WM_MOUSEWHEEL: m_nMouseWheelDelta += GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA; break;
    default: break;
    }
    return 0;
}

// A direction in the camera's own frame, which the callers turn into world space. Opposite keys
// cancel out; two at right angles give a length of about 1.41, as nothing is normalised.
D3DXVECTOR3 CBaseCamera::KeyboardDirection() const {
    D3DXVECTOR3 direction(0, 0, 0);
    if (!m_bEnablePositionMovement) return direction;
    if (IsKeyDown(CAM_MOVE_FORWARD)) direction.z += 1.0f;
    if (IsKeyDown(CAM_MOVE_BACKWARD)) direction.z -= 1.0f;
    if (m_bEnableYAxisMovement) {
        if (IsKeyDown(CAM_MOVE_UP)) direction.y += 1.0f;
        if (IsKeyDown(CAM_MOVE_DOWN)) direction.y -= 1.0f;
    }
    if (IsKeyDown(CAM_STRAFE_RIGHT)) direction.x += 1.0f;
    if (IsKeyDown(CAM_STRAFE_LEFT)) direction.x -= 1.0f;
    return direction;
}

void CBaseCamera::ClearKeyPresses() {
    for (bool& pressed : m_aKeysPressed) pressed = false;
}

// --- CFirstPersonCamera --------------------------------------------------------

CFirstPersonCamera::CFirstPersonCamera() : m_mCameraWorld(Identity()) {
    D3DXMatrixInverse(&m_mCameraWorld, nullptr, &m_mView);
}

void CFirstPersonCamera::SetRotateButtons(bool bLeft, bool bMiddle, bool bRight, bool bRotateWithoutButtonDown) {
    m_nActiveButtonMask =
        (bLeft ? MOUSE_LEFT_BUTTON : 0) | (bMiddle ? MOUSE_MIDDLE_BUTTON : 0) | (bRight ? MOUSE_RIGHT_BUTTON : 0);
    m_bRotateWithoutButtonDown = bRotateWithoutButtonDown;
}

bool CFirstPersonCamera::IsDragging() const {
    return (m_nActiveButtonMask & m_nCurrentButtonMask) != 0 || m_bRotateWithoutButtonDown;
}

void CFirstPersonCamera::FrameMove(float fElapsedTime) {
    // Done first, so that this frame's mouse and key movement starts from the restored view.
    if (m_bEnablePositionMovement && IsKeyDown(CAM_RESET)) Reset();

    // Drags turn: right looks right, down looks down; never past straight up or down.
    m_fCameraYawAngle += m_vMouseDelta.x * m_fRotationScaler;
    m_fCameraPitchAngle += m_vMouseDelta.y * m_fRotationScaler;
    m_fCameraPitchAngle = std::max(-D3DX_PI / 2.0f, std::min(D3DX_PI / 2.0f, m_fCameraPitchAngle));
    m_vMouseDelta       = D3DXVECTOR2(0, 0);
    m_nMouseWheelDelta  = 0;

    D3DXMATRIX rotation;
    D3DXMatrixRotationYawPitchRoll(&rotation, m_fCameraYawAngle, m_fCameraPitchAngle, 0);
    D3DXVECTOR3 worldUp, worldAhead;
    // The up vector turns with the view. With a fixed kUp, looking straight up or down would make
    // up and ahead parallel and leave the view matrix undefined.
    D3DXVec3TransformCoord(&worldUp, &kUp, &rotation);
    D3DXVec3TransformCoord(&worldAhead, &kAhead, &rotation);

    // Speed times seconds: a scaler of 5 and a frame of 0.02 s move the eye by 0.1. The step is
    // rotated by the pitch too, so forward goes where the camera looks.
    D3DXVECTOR3 positionDelta = KeyboardDirection() * (m_fMoveScaler * fElapsedTime), worldDelta;
    D3DXVec3TransformCoord(&worldDelta, &positionDelta, &rotation);
    m_vEye += worldDelta;
    m_vLookAt = m_vEye + worldAhead;
    D3DXMatrixLookAtLH(&m_mView, &m_vEye, &m_vLookAt, &worldUp);
    D3DXMatrixInverse(&m_mCameraWorld, nullptr, &m_mView);
    ClearKeyPresses();
}

// --- CModelViewerCamera ------------------------------------------------------

CModelViewerCamera::CModelViewerCamera() : m_mViewStartRotation(Identity()), m_mWorld(Identity()) {
    // Off until the program hands the movement keys to this camera.
    m_bEnablePositionMovement = false;
    CModelViewerCamera::SetViewParams(&m_vEye, &m_vLookAt);
}

void CModelViewerCamera::SetButtonMasks(int nRotateModelButtonMask, int nZoomButtonMask, int nRotateCameraButtonMask) {
    m_nRotateModelButtonMask  = nRotateModelButtonMask;
    m_nZoomButtonMask         = nZoomButtonMask;
    m_nRotateCameraButtonMask = nRotateCameraButtonMask;
}

void CModelViewerCamera::SetWindow(int nWidth, int nHeight, float fArcballRadius) {
    m_WorldArcBall.SetWindow(nWidth, nHeight, fArcballRadius);
    m_ViewArcBall.SetWindow(nWidth, nHeight, fArcballRadius);
}

// SetViewParams also sets the radius and its default, so a radius given here lasts only if this is
// called after it. The limits are applied in FrameMove, not here.
void CModelViewerCamera::SetRadius(float fDefaultRadius, float fMinRadius, float fMaxRadius) {
    m_fDefaultRadius = m_fRadius = fDefaultRadius;
    m_fMinRadius                 = fMinRadius;
    m_fMaxRadius                 = fMaxRadius;
}

// The arcballs keep their rotations: only the eye and look-at point move.
void CModelViewerCamera::SetViewParams(D3DXVECTOR3* pvEyePt, D3DXVECTOR3* pvLookatPt) {
    if (!pvEyePt || !pvLookatPt) return;
    CBaseCamera::SetViewParams(pvEyePt, pvLookatPt);
    // Read before UpdateMatrices, which writes m_vEye: the constructor passes that very field.
    D3DXVECTOR3 offset = *pvLookatPt - *pvEyePt;
    m_fDefaultRadius = m_fRadius = D3DXVec3Length(&offset);
    m_mViewStartRotation         = CameraRotation(m_mView);
    UpdateMatrices();
}

void CModelViewerCamera::Reset() {
    CBaseCamera::Reset();
    m_fRadius = m_fDefaultRadius;
    m_WorldArcBall.Reset();
    m_ViewArcBall.Reset();
    UpdateMatrices();
}

LRESULT CModelViewerCamera::HandleMessages(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CBaseCamera::HandleMessages(hWnd, uMsg, wParam, lParam);
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    int downMask = 0, upMask = 0;
    switch (uMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: downMask = MOUSE_LEFT_BUTTON; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: downMask = MOUSE_MIDDLE_BUTTON; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: downMask = MOUSE_RIGHT_BUTTON; break;
    case WM_LBUTTONUP: upMask = MOUSE_LEFT_BUTTON; break;
    case WM_MBUTTONUP: upMask = MOUSE_MIDDLE_BUTTON; break;
    case WM_RBUTTONUP: upMask = MOUSE_RIGHT_BUTTON; break;
    case WM_MOUSEMOVE:
        m_WorldArcBall.OnMove(x, y);
        m_ViewArcBall.OnMove(x, y);
        break;
    default: break;
    }
    // Tested one by one, as a button may be in both masks and then turns model and view together.
    if (downMask & m_nRotateModelButtonMask) m_WorldArcBall.OnBegin(x, y);
    if (downMask & m_nRotateCameraButtonMask) m_ViewArcBall.OnBegin(x, y);
    if (upMask & m_nRotateModelButtonMask) m_WorldArcBall.OnEnd();
    if (upMask & m_nRotateCameraButtonMask) m_ViewArcBall.OnEnd();
    return 0;
}

void CModelViewerCamera::FrameMove(float fElapsedTime) {
    if (m_bEnablePositionMovement && IsKeyDown(CAM_RESET)) Reset();

    // Zoom: wheel notches and vertical drags with the zoom buttons.
    float zoom = 0.0f;
    if (m_nZoomButtonMask & MOUSE_WHEEL) zoom += m_nMouseWheelDelta * 0.1f;
    zoom -= m_vMouseDelta.y * 0.01f;
    // Zoom scales the radius, so steps shrink close up: one notch up takes 10 to 9, a drag of 20
    // pixels down takes 10 to 12, within the limits.
    m_fRadius          = std::max(m_fMinRadius, std::min(m_fMaxRadius, m_fRadius * (1.0f - zoom)));
    m_nMouseWheelDelta = 0;
    m_vMouseDelta      = D3DXVECTOR2(0, 0);

    // The movement keys shift the look-at point in the view's frame.
    D3DXMATRIX  viewRotation  = CameraRotation(m_mView);
    D3DXVECTOR3 positionDelta = KeyboardDirection() * (m_fMoveScaler * fElapsedTime), worldDelta;
    D3DXVec3TransformCoord(&worldDelta, &positionDelta, &viewRotation);
    m_vLookAt += worldDelta;
    UpdateMatrices();
    ClearKeyPresses();
}

// The view orbits its look-at point opposite to the view arcball; the world
// is the model arcball's rotation, then the translation to the look-at point.
void CModelViewerCamera::UpdateMatrices() {
    D3DXMATRIX viewArc = *m_ViewArcBall.GetRotationMatrix(), viewArcInverse;
    D3DXMatrixTranspose(&viewArcInverse, &viewArc);
    // With row vectors the left factor applies first: the arcball's inverse turns in the camera's
    // own frame, then the start rotation leads to world space.
    D3DXMATRIX  cameraRotation = viewArcInverse * m_mViewStartRotation;
    D3DXVECTOR3 up, ahead;
    D3DXVec3TransformCoord(&up, &kUp, &cameraRotation);
    D3DXVec3TransformCoord(&ahead, &kAhead, &cameraRotation);
    // The eye follows from the look-at point: looking at the origin along +z with radius 5, it
    // stands at (0, 0, -5).
    m_vEye = m_vLookAt - ahead * m_fRadius;
    D3DXMatrixLookAtLH(&m_mView, &m_vEye, &m_vLookAt, &up);

    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, m_vLookAt.x, m_vLookAt.y, m_vLookAt.z);
    // The rotation comes first, so the model turns about its own origin, which then lands on the
    // look-at point.
    m_mWorld = *m_WorldArcBall.GetRotationMatrix() * translation;
}
