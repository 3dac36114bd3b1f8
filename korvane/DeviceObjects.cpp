// The device's objects. Until the effect and meshes arrive this only tells
// the GUI about the device and puts the cameras at their start.
#include "korvane/Korvane.h"

ID3D10Effect* g_pEffect10 = nullptr;
ID3D10InputLayout* g_pInputLayout = nullptr;
ID3D10EffectTechnique* g_pTechniqueAmbient = nullptr;
ID3D10EffectTechnique* g_pTechniqueShadow = nullptr;
ID3D10EffectTechnique* g_pTechniqueLit = nullptr;
ID3D10EffectMatrixVariable* g_pProjectionMatrixVariable = nullptr;
ID3D10EffectMatrixVariable* g_pViewMatrixVariable = nullptr;
ID3D10EffectMatrixVariable* g_pWorldMatrixVariable = nullptr;
ID3D10EffectShaderResourceVariable* g_pDiffuseTextureVariable = nullptr;
ID3D10EffectVectorVariable* g_pLightPositionVariable = nullptr;
ID3D10EffectVectorVariable* g_pLightColourVariable = nullptr;
ID3D10EffectVectorVariable* g_pAmbientLightingVariable = nullptr;
ID3D10EffectScalarVariable* g_pShadowExtrusionAmountVariable = nullptr;
ID3D10EffectScalarVariable* g_pShadowExtrusionBiasVariable = nullptr;
#if __has_include("platform/dxut/SDKMesh.h")
CDXUTSDKMesh g_RoomMesh;
CDXUTSDKMesh g_ModelMesh;
#endif

HRESULT CALLBACK OnDeviceCreated(ID3D10Device* pd3dDevice, const DXGI_SURFACE_DESC*, void*) {
    g_DXUTDialogResourceManager.OnD3D10CreateDevice(pd3dDevice);
    D3DXVECTOR3 vEye(0.0f, 3.0f, -8.0f), vLookAt(0.0f, 3.1f, 0.0f);
    g_FPSModelViewCamera.SetViewParams(&vEye, &vLookAt);
    g_LightCamera.SetViewParams(&vEye, &vLookAt);
    g_ModelCamera.SetViewParams(&vEye, &vLookAt);
    return S_OK;
}

void CALLBACK OnDeviceDestroyed(void*) {
    g_DXUTDialogResourceManager.OnD3D10DestroyDevice();
    DXUTGetGlobalResourceCache().OnDestroyDevice();
}
