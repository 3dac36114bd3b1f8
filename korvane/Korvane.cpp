// Korvane's handlers, in the order the framework calls them: the set-up the
// entry point makes first, then device settings, device creation and the
// swap chain's size, then per message the mouse buttons, the window message
// and the GUI's events, per frame the frame move and the frame render, and
// at the end the swap chain's release and the device's destruction. All
// objects live for the whole run; the device objects are null while no
// device exists.
#include "korvane/Korvane.h"

#include "korvane/FrameTime.h"

// --- Objects that live for the whole run -------------------------------------

// The manager comes first so that the dialogs, destroyed before it, can
// still unregister from it.
CDXUTDialogResourceManager g_DXUTDialogResourceManager;
CDXUTDialog                g_3DUserInterfaceHUD;
CDXUTDialog                g_GUIControl;
CDXUTDialog                g_FrameTimeHUD;  // FrameTime.cpp

CFirstPersonCamera g_FPSModelViewCamera;
CModelViewerCamera g_ModelCamera;
CModelViewerCamera g_LightCamera;
bool               g_bLeftButtonDown   = false;
bool               g_bRightButtonDown  = false;
bool               g_bMiddleButtonDown = false;

const LightObject g_LightInit = {D3DXVECTOR3(-4.0f, 2.0f, -4.0f), D3DXVECTOR4(10.0f, 10.0f, 10.0f, 1.0f)};
LightObject       g_Light;
D3DXMATRIX        g_mRoomWorld;
const D3DXVECTOR4 g_vAmbientLighting(0.1f, 0.1f, 0.1f, 1.0f);

// Device objects: the effect with its techniques and variables, the input
// layout, the two meshes. Made at every device creation, released at every
// device destruction.
ID3D10Effect*                       g_pEffect10                      = nullptr;
ID3D10InputLayout*                  g_pInputLayout                   = nullptr;
ID3D10EffectTechnique*              g_pTechniqueAmbient              = nullptr;
ID3D10EffectTechnique*              g_pTechniqueShadow               = nullptr;
ID3D10EffectTechnique*              g_pTechniqueLit                  = nullptr;
ID3D10EffectMatrixVariable*         g_pProjectionMatrixVariable      = nullptr;
ID3D10EffectMatrixVariable*         g_pViewMatrixVariable            = nullptr;
ID3D10EffectMatrixVariable*         g_pWorldMatrixVariable           = nullptr;
ID3D10EffectShaderResourceVariable* g_pDiffuseTextureVariable        = nullptr;
ID3D10EffectVectorVariable*         g_pLightPositionVariable         = nullptr;
ID3D10EffectVectorVariable*         g_pLightColourVariable           = nullptr;
ID3D10EffectVectorVariable*         g_pAmbientLightingVariable       = nullptr;
ID3D10EffectScalarVariable*         g_pShadowExtrusionAmountVariable = nullptr;
ID3D10EffectScalarVariable*         g_pShadowExtrusionBiasVariable   = nullptr;
CDXUTSDKMesh                        g_RoomMesh;
CDXUTSDKMesh                        g_ModelMesh;

namespace {

// Position, normal, texture coordinate: 32 bytes. The texture coordinate's
// semantic is "TEXTURE" and it is listed before the normal.
const D3D10_INPUT_ELEMENT_DESC kVertexLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"TEXTURE", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 24, D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0},
};

}  // namespace

// --- Before the framework runs: handlers and interface -----------------------

void RegisterHandlers() {
    DXUTSetCallbackDeviceChanging(OnModifyDeviceSettings, nullptr);
    DXUTSetCallbackMsgProc(OnWindowMessage, nullptr);
    DXUTSetCallbackMouse(OnMouseButtons, false, nullptr);
    DXUTSetCallbackFrameMove(OnFrameMove, nullptr);
    DXUTSetCallbackD3D10SwapChainResized(OnSwapChainResized, nullptr);
    DXUTSetCallbackD3D10SwapChainReleasing(OnSwapChainReleasing, nullptr);
    DXUTSetCallbackD3D10DeviceCreated(OnDeviceCreated, nullptr);
    DXUTSetCallbackD3D10DeviceDestroyed(OnDeviceDestroyed, nullptr);
    DXUTSetCallbackD3D10FrameRender(OnFrameRender, nullptr);
}

void InitInterface() {
    g_3DUserInterfaceHUD.Init(&g_DXUTDialogResourceManager, true);
    g_GUIControl.Init(&g_DXUTDialogResourceManager, true);

    g_3DUserInterfaceHUD.SetCallback(OnGuiEvent, nullptr);
    g_3DUserInterfaceHUD.AddButton(IDC_TOGGLEFULLSCREEN, L"Full-Screen Mode", 35, 10, 125, 22, 0, false);
    g_GUIControl.SetCallback(OnGuiEvent, nullptr);

    g_FPSModelViewCamera.SetRotateButtons(true, false, false, false);
    g_ModelCamera.SetButtonMasks(MOUSE_RIGHT_BUTTON, 0, 0);
    g_LightCamera.SetButtonMasks(MOUSE_MIDDLE_BUTTON, 0, 0);

    g_Light.m_LightPosition = g_LightInit.m_LightPosition;
    g_Light.m_LightColour   = g_LightInit.m_LightColour;
    D3DXMatrixTranslation(&g_mRoomWorld, 0.0f, 1.0f, 0.0f);
}

// --- Device and swap chain ---------------------------------------------------

// The shadow pass needs an 8-bit stencil beside the depth.
bool CALLBACK OnModifyDeviceSettings(DXUTDeviceSettings* pDeviceSettings, void*) {
    pDeviceSettings->d3d10.AutoDepthStencilFormat = DXGI_FORMAT_D24_UNORM_S8_UINT;
    return true;
}

HRESULT CALLBACK OnDeviceCreated(ID3D10Device* pd3dDevice, const DXGI_SURFACE_DESC* pBackBufferSurfaceDesc,
                                 void* pUserContext) {
    UNREFERENCED_PARAMETER(pBackBufferSurfaceDesc);
    UNREFERENCED_PARAMETER(pUserContext);

    g_DXUTDialogResourceManager.OnD3D10CreateDevice(pd3dDevice);

    // When the search fails the buffer holds the bare name, and the effect
    // creation below reports the missing file.
    WCHAR effectPath[MAX_PATH];
    DXUTFindDXSDKMediaFileCch(effectPath, MAX_PATH, L"MainFX10.fx");

    HRESULT hr = D3DX10CreateEffectFromFileW(effectPath, nullptr, nullptr, "fx_4_0", D3D10_SHADER_ENABLE_STRICTNESS, 0,
                                             pd3dDevice, nullptr, nullptr, &g_pEffect10, nullptr, nullptr);
    if (FAILED(hr)) {
        // The framework calls no device-destroyed handler for a device whose
        // creation failed: the GUI's device objects go here.
        g_DXUTDialogResourceManager.OnD3D10DestroyDevice();
        return hr;
    }

    g_pTechniqueLit     = g_pEffect10->GetTechniqueByName("RenderLitEnvironment");
    g_pTechniqueAmbient = g_pEffect10->GetTechniqueByName("RenderWithAmbientLighting");
    g_pTechniqueShadow  = g_pEffect10->GetTechniqueByName("RenderSceneWithShadow");

    // One layout for all three techniques, made from the lit pass's inputs.
    D3D10_PASS_DESC passDesc = {};
    if (SUCCEEDED(g_pTechniqueLit->GetPassByIndex(0)->GetDesc(&passDesc))) {
        pd3dDevice->CreateInputLayout(kVertexLayout, sizeof(kVertexLayout) / sizeof(kVertexLayout[0]),
                                      passDesc.pIAInputSignature, passDesc.IAInputSignatureSize, &g_pInputLayout);
    }

    // A mesh that cannot be loaded stays empty and draws nothing.
    g_RoomMesh.Create(pd3dDevice, L"\\blackholeroom.sdkmesh", false, true, nullptr);
    g_ModelMesh.Create(pd3dDevice, L"\\ZuviVazuv.sdkmesh", false, true, nullptr);

    g_pProjectionMatrixVariable      = g_pEffect10->GetVariableByName("ProjectionMatrix")->AsMatrix();
    g_pViewMatrixVariable            = g_pEffect10->GetVariableByName("ViewMatrix")->AsMatrix();
    g_pWorldMatrixVariable           = g_pEffect10->GetVariableByName("WorldMatrix")->AsMatrix();
    g_pDiffuseTextureVariable        = g_pEffect10->GetVariableByName("DiffuseTexture")->AsShaderResource();
    g_pLightPositionVariable         = g_pEffect10->GetVariableByName("LightPosition")->AsVector();
    g_pLightColourVariable           = g_pEffect10->GetVariableByName("LightColour")->AsVector();
    g_pAmbientLightingVariable       = g_pEffect10->GetVariableByName("AmbientLighting")->AsVector();
    g_pShadowExtrusionAmountVariable = g_pEffect10->GetVariableByName("ShadowExtrusionAmount")->AsScalar();
    g_pShadowExtrusionBiasVariable   = g_pEffect10->GetVariableByName("ShadowExtrusionBias")->AsScalar();

    // Every new device starts the viewer afresh; the model and the light turn
    // about the same point, their arcball rotations kept.
    D3DXVECTOR3 eye(0.0f, 3.0f, -8.0f);
    D3DXVECTOR3 lookAt(0.0f, 3.1f, 0.0f);
    g_FPSModelViewCamera.SetViewParams(&eye, &lookAt);
    g_LightCamera.SetViewParams(&eye, &lookAt);
    g_ModelCamera.SetViewParams(&eye, &lookAt);

    return S_OK;
}

// The back buffer's size sets the viewer's projection and the arcball windows.
HRESULT CALLBACK OnSwapChainResized(ID3D10Device*            pd3dDevice, IDXGISwapChain*,
                                    const DXGI_SURFACE_DESC* pBackBufferSurfaceDesc, void*) {
    float fAspectRatio =
        static_cast<float>(pBackBufferSurfaceDesc->Width) / static_cast<float>(pBackBufferSurfaceDesc->Height);
    g_DXUTDialogResourceManager.OnD3D10ResizedSwapChain(pd3dDevice, pBackBufferSurfaceDesc);
    g_FPSModelViewCamera.SetProjParams(D3DX_PI / 4, fAspectRatio, 0.1f, 500.0f);
    g_ModelCamera.SetWindow(pBackBufferSurfaceDesc->Width, pBackBufferSurfaceDesc->Height, 0.9f);
    g_LightCamera.SetWindow(pBackBufferSurfaceDesc->Width, pBackBufferSurfaceDesc->Height, 0.9f);
    return S_OK;
}

// --- Per message: mouse buttons, window messages to the GUI and the cameras ---

// The viewer moves by default, the model while the right button is held,
// the light while the middle button is held.
void CALLBACK OnMouseButtons(bool bLeftButtonDown, bool bRightButtonDown, bool bMiddleButtonDown, bool, bool, int, int,
                             int, void*) {
    bool wasLeft = g_bLeftButtonDown, wasRight = g_bRightButtonDown, wasMiddle = g_bMiddleButtonDown;
    g_bLeftButtonDown   = bLeftButtonDown;
    g_bRightButtonDown  = bRightButtonDown;
    g_bMiddleButtonDown = bMiddleButtonDown;

    if (wasRight && !bRightButtonDown) {
        g_ModelCamera.SetEnablePositionMovement(false);
    } else if (!wasRight && bRightButtonDown) {
        g_ModelCamera.SetEnablePositionMovement(true);
        g_FPSModelViewCamera.SetEnablePositionMovement(false);
    }

    if (wasLeft && !bLeftButtonDown) {
        g_FPSModelViewCamera.SetEnablePositionMovement(false);
    } else if (!wasLeft && bLeftButtonDown) {
        g_FPSModelViewCamera.SetEnablePositionMovement(true);
    }

    if (wasMiddle && !bMiddleButtonDown) {
        g_LightCamera.SetEnablePositionMovement(false);
    } else if (!wasMiddle && bMiddleButtonDown) {
        g_LightCamera.SetEnablePositionMovement(true);
        g_FPSModelViewCamera.SetEnablePositionMovement(false);
    }

    if (!bRightButtonDown && !bMiddleButtonDown && !bLeftButtonDown)
        g_FPSModelViewCamera.SetEnablePositionMovement(true);
}

// Window messages to the GUI first, then to the three cameras.
LRESULT CALLBACK OnWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, bool* pbNoFurtherProcessing,
                                 void*) {
    HandleFrameTimeKey(uMsg, wParam, lParam);
    *pbNoFurtherProcessing = g_DXUTDialogResourceManager.MsgProc(hWnd, uMsg, wParam, lParam);
    if (*pbNoFurtherProcessing) return 0;
    *pbNoFurtherProcessing = g_3DUserInterfaceHUD.MsgProc(hWnd, uMsg, wParam, lParam);
    if (*pbNoFurtherProcessing) return 0;
    *pbNoFurtherProcessing = g_GUIControl.MsgProc(hWnd, uMsg, wParam, lParam);
    if (*pbNoFurtherProcessing) return 0;
    g_FPSModelViewCamera.HandleMessages(hWnd, uMsg, wParam, lParam);
    g_ModelCamera.HandleMessages(hWnd, uMsg, wParam, lParam);
    g_LightCamera.HandleMessages(hWnd, uMsg, wParam, lParam);
    return 0;
}

// Only the button's identifier matters, not the kind of event.
void CALLBACK OnGuiEvent(UINT, int nControlID, CDXUTControl*, void*) {
    if (nControlID == IDC_TOGGLEFULLSCREEN) DXUTToggleFullScreen();
}

// --- Per frame ---------------------------------------------------------------

// Before each frame: the three cameras advance by the elapsed time.
void CALLBACK OnFrameMove(double, float fElapsedTime, void*) {
    g_FPSModelViewCamera.FrameMove(fElapsedTime);
    g_ModelCamera.FrameMove(fElapsedTime);
    g_LightCamera.FrameMove(fElapsedTime);
}

// One pass over the scene. The shadow pass draws only the model, with
// adjacency, since only the model casts shadows.
void DrawScene(ID3D10Device* pd3dDevice, ID3D10EffectTechnique* pTechnique, bool bShadowPass) {
    D3DXMATRIX mProj = *g_FPSModelViewCamera.GetProjMatrix();
    D3DXMATRIX mView = *g_FPSModelViewCamera.GetViewMatrix();
    // The effect's matrix names are not what they hold. Its shadow geometry
    // shader builds the volume from world-space positions, pushed away from
    // the light's world position, so the matrix that takes those to clip
    // space, "ViewMatrix", is view x projection without any world part.
    D3DXMATRIX mViewProj = mView * mProj;
    g_pViewMatrixVariable->SetMatrix(mViewProj);

    // Its scene vertex shader goes from the mesh's own space to clip space in
    // one product, so "ProjectionMatrix" is the object's world x view x
    // projection. "WorldMatrix" gives both shaders world-space positions
    // (and the scene shader its normals, for the lighting).
    if (!bShadowPass) {
        D3DXMATRIX mRoomWorldViewProj = g_mRoomWorld * mView * mProj;
        g_pProjectionMatrixVariable->SetMatrix(mRoomWorldViewProj);
        g_pWorldMatrixVariable->SetMatrix(g_mRoomWorld);
        g_RoomMesh.Render(pd3dDevice, pTechnique, g_pDiffuseTextureVariable, nullptr, nullptr, nullptr, nullptr);
    }

    D3DXMATRIX mModelWorld         = *g_ModelCamera.GetWorldMatrix();
    D3DXMATRIX mModelWorldViewProj = mModelWorld * mView * mProj;
    g_pProjectionMatrixVariable->SetMatrix(mModelWorldViewProj);
    g_pWorldMatrixVariable->SetMatrix(mModelWorld);
    if (bShadowPass) {
        g_ModelMesh.RenderAdjacent(pd3dDevice, pTechnique, g_pDiffuseTextureVariable, nullptr, nullptr, nullptr,
                                   nullptr);
    } else {
        g_ModelMesh.Render(pd3dDevice, pTechnique, g_pDiffuseTextureVariable, nullptr, nullptr, nullptr, nullptr);
    }
}

// The frame: ambient pass, the model's shadow volume into a fresh stencil,
// lit pass where the stencil stayed zero, then the GUI.
void CALLBACK OnFrameRender(ID3D10Device* pd3dDevice, double fTime, float fElapsedTime, void* pUserContext) {
    UNREFERENCED_PARAMETER(fTime);
    UNREFERENCED_PARAMETER(pUserContext);

    const float clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    pd3dDevice->ClearRenderTargetView(DXUTGetD3D10RenderTargetView(), clearColour);
    // The stencil is cleared after the ambient pass, not here.
    pd3dDevice->ClearDepthStencilView(DXUTGetD3D10DepthStencilView(), D3D10_CLEAR_DEPTH, 1.0f, 0);

    D3DPERF_BeginEvent(D3DCOLOR_ARGB(255, 200, 100, 100), L"Demonstration Code");

    pd3dDevice->IASetInputLayout(g_pInputLayout);

    g_pAmbientLightingVariable->SetFloatVector(g_vAmbientLighting);
    DrawScene(pd3dDevice, g_pTechniqueAmbient, false);

    g_pShadowExtrusionAmountVariable->SetFloat(119.9f);
    g_pShadowExtrusionBiasVariable->SetFloat(0.1f);

    // The light's position is given in the light camera's model space; w
    // takes part in the transform.
    D3DXVECTOR4 vLightModel(g_Light.m_LightPosition.x, g_Light.m_LightPosition.y, g_Light.m_LightPosition.z, 1.0f);
    D3DXVECTOR4 vLightWorld;
    D3DXVec4Transform(&vLightWorld, &vLightModel, g_LightCamera.GetWorldMatrix());
    g_pLightPositionVariable->SetFloatVector(vLightWorld);
    g_pLightColourVariable->SetFloatVector(g_Light.m_LightColour);

    // Depth from the ambient pass stays; the volumes count from zero.
    pd3dDevice->ClearDepthStencilView(DXUTGetD3D10DepthStencilView(), D3D10_CLEAR_STENCIL, 1.0f, 0);
    DrawScene(pd3dDevice, g_pTechniqueShadow, true);
    DrawScene(pd3dDevice, g_pTechniqueLit, false);

    g_3DUserInterfaceHUD.OnRender(fElapsedTime);
    g_GUIControl.OnRender(fElapsedTime);
    RenderFrameTime(fElapsedTime);

    D3DPERF_EndEvent();
}

// --- At the end of a device --------------------------------------------------

void CALLBACK OnSwapChainReleasing(void*) { g_DXUTDialogResourceManager.OnD3D10ReleasingSwapChain(); }

void CALLBACK OnDeviceDestroyed(void* pUserContext) {
    UNREFERENCED_PARAMETER(pUserContext);

    g_DXUTDialogResourceManager.OnD3D10DestroyDevice();
    DXUTGetGlobalResourceCache().OnDestroyDevice();
    SAFE_RELEASE(g_pEffect10);
    SAFE_RELEASE(g_pInputLayout);
    g_RoomMesh.Destroy();
    g_ModelMesh.Destroy();
}
