// Korvane: the program's globals and the handlers it registers with the
// framework, defined in Korvane.cpp in the order the framework calls them.
// All objects live for the whole run; the device objects are null while no
// device exists.
#pragma once

#include "platform/dxut/DXUT.h"

// --- Interface, cameras and GUI --------------------------------------------

extern CFirstPersonCamera         g_FPSModelViewCamera;  // the viewer
extern CModelViewerCamera         g_ModelCamera;         // world matrix: places and turns the model
extern CModelViewerCamera         g_LightCamera;         // world matrix: transforms the light
extern bool                       g_bLeftButtonDown, g_bRightButtonDown, g_bMiddleButtonDown;
extern CDXUTDialogResourceManager g_DXUTDialogResourceManager;
extern CDXUTDialog                g_3DUserInterfaceHUD;  // the "Full-Screen Mode" button
extern CDXUTDialog                g_GUIControl;          // no controls

const int IDC_TOGGLEFULLSCREEN = 1;

// --- Scene constants -------------------------------------------------------

struct LightObject {
    D3DXVECTOR3 m_LightPosition;  // in the model space of g_LightCamera
    D3DXVECTOR4 m_LightColour;    // intensities may exceed 1
};

extern const LightObject g_LightInit;
extern LightObject       g_Light;
extern D3DXMATRIX        g_mRoomWorld;
extern const D3DXVECTOR4 g_vAmbientLighting;

// --- Device objects --------------------------------------------------------

extern ID3D10Effect*                       g_pEffect10;
extern ID3D10InputLayout*                  g_pInputLayout;
extern ID3D10EffectTechnique*              g_pTechniqueAmbient;
extern ID3D10EffectTechnique*              g_pTechniqueShadow;
extern ID3D10EffectTechnique*              g_pTechniqueLit;
extern ID3D10EffectMatrixVariable*         g_pProjectionMatrixVariable;
extern ID3D10EffectMatrixVariable*         g_pViewMatrixVariable;
extern ID3D10EffectMatrixVariable*         g_pWorldMatrixVariable;
extern ID3D10EffectShaderResourceVariable* g_pDiffuseTextureVariable;
extern ID3D10EffectVectorVariable*         g_pLightPositionVariable;
extern ID3D10EffectVectorVariable*         g_pLightColourVariable;
extern ID3D10EffectVectorVariable*         g_pAmbientLightingVariable;
extern ID3D10EffectScalarVariable*         g_pShadowExtrusionAmountVariable;
extern ID3D10EffectScalarVariable*         g_pShadowExtrusionBiasVariable;
extern CDXUTSDKMesh                        g_RoomMesh;
extern CDXUTSDKMesh                        g_ModelMesh;

// --- Handlers ----------------------------------------------------------------

void             InitInterface();
bool CALLBACK    OnModifyDeviceSettings(DXUTDeviceSettings* pDeviceSettings, void* pUserContext);
LRESULT CALLBACK OnWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, bool* pbNoFurtherProcessing,
                                 void* pUserContext);
void CALLBACK OnMouseButtons(bool bLeftButtonDown, bool bRightButtonDown, bool bMiddleButtonDown, bool bSideButton1Down,
                             bool bSideButton2Down, int nMouseWheelDelta, int xPos, int yPos, void* pUserContext);
void CALLBACK OnFrameMove(double fTime, float fElapsedTime, void* pUserContext);
void CALLBACK OnGuiEvent(UINT nEvent, int nControlID, CDXUTControl* pControl, void* pUserContext);
HRESULT CALLBACK OnDeviceCreated(ID3D10Device* pd3dDevice, const DXGI_SURFACE_DESC* pBackBufferSurfaceDesc,
                                 void* pUserContext);
HRESULT CALLBACK OnSwapChainResized(ID3D10Device* pd3dDevice, IDXGISwapChain* pSwapChain,
                                    const DXGI_SURFACE_DESC* pBackBufferSurfaceDesc, void* pUserContext);
void CALLBACK    OnFrameRender(ID3D10Device* pd3dDevice, double fTime, float fElapsedTime, void* pUserContext);
void CALLBACK    OnSwapChainReleasing(void* pUserContext);
void CALLBACK    OnDeviceDestroyed(void* pUserContext);

// One pass over the scene: the room (except in the shadow pass) and the
// model, with the technique given; the shadow pass draws with adjacency.
void DrawScene(ID3D10Device* pd3dDevice, ID3D10EffectTechnique* pTechnique, bool bShadowPass);

// Registers every handler with the framework, each with a null context;
// the entry point's first call, before InitInterface.
void RegisterHandlers();
