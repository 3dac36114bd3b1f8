// Device objects: the effect with its techniques and variables, the input
// layout, the two meshes. Made at every device creation, released at every
// device destruction.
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
CDXUTSDKMesh g_RoomMesh;
CDXUTSDKMesh g_ModelMesh;

namespace {

// Position, normal, texture coordinate: 32 bytes. The texture coordinate's
// semantic is "TEXTURE" and it is listed before the normal.
const D3D10_INPUT_ELEMENT_DESC kVertexLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"TEXTURE", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 24, D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0},
};

}  // namespace

HRESULT CALLBACK OnDeviceCreated(ID3D10Device* pd3dDevice, const DXGI_SURFACE_DESC* pBackBufferSurfaceDesc,
                                 void* pUserContext) {
    UNREFERENCED_PARAMETER(pBackBufferSurfaceDesc);
    UNREFERENCED_PARAMETER(pUserContext);

    g_DXUTDialogResourceManager.OnD3D10CreateDevice(pd3dDevice);

    // When the search fails the buffer holds the bare name, and the effect
    // creation below reports the missing file.
    WCHAR effectPath[MAX_PATH];
    DXUTFindDXSDKMediaFileCch(effectPath, MAX_PATH, L"MainFX10.fx");

    HRESULT hr = D3DX10CreateEffectFromFileW(effectPath, nullptr, nullptr, "fx_4_0", D3D10_SHADER_ENABLE_STRICTNESS,
                                             0, pd3dDevice, nullptr, nullptr, &g_pEffect10, nullptr, nullptr);
    if (FAILED(hr)) {
        // The framework calls no device-destroyed handler for a device whose
        // creation failed: the GUI's device objects go here.
        g_DXUTDialogResourceManager.OnD3D10DestroyDevice();
        return hr;
    }

    g_pTechniqueLit = g_pEffect10->GetTechniqueByName("RenderLitEnvironment");
    g_pTechniqueAmbient = g_pEffect10->GetTechniqueByName("RenderWithAmbientLighting");
    g_pTechniqueShadow = g_pEffect10->GetTechniqueByName("RenderSceneWithShadow");

    // One layout for all three techniques, made from the lit pass's inputs.
    D3D10_PASS_DESC passDesc = {};
    if (SUCCEEDED(g_pTechniqueLit->GetPassByIndex(0)->GetDesc(&passDesc))) {
        pd3dDevice->CreateInputLayout(kVertexLayout, sizeof(kVertexLayout) / sizeof(kVertexLayout[0]),
                                      passDesc.pIAInputSignature, passDesc.IAInputSignatureSize, &g_pInputLayout);
    }

    // A mesh that cannot be loaded stays empty and draws nothing.
    g_RoomMesh.Create(pd3dDevice, L"\\blackholeroom.sdkmesh", false, true, nullptr);
    g_ModelMesh.Create(pd3dDevice, L"\\ZuviVazuv.sdkmesh", false, true, nullptr);

    g_pProjectionMatrixVariable = g_pEffect10->GetVariableByName("ProjectionMatrix")->AsMatrix();
    g_pViewMatrixVariable = g_pEffect10->GetVariableByName("ViewMatrix")->AsMatrix();
    g_pWorldMatrixVariable = g_pEffect10->GetVariableByName("WorldMatrix")->AsMatrix();
    g_pDiffuseTextureVariable = g_pEffect10->GetVariableByName("DiffuseTexture")->AsShaderResource();
    g_pLightPositionVariable = g_pEffect10->GetVariableByName("LightPosition")->AsVector();
    g_pLightColourVariable = g_pEffect10->GetVariableByName("LightColour")->AsVector();
    g_pAmbientLightingVariable = g_pEffect10->GetVariableByName("AmbientLighting")->AsVector();
    g_pShadowExtrusionAmountVariable = g_pEffect10->GetVariableByName("ShadowExtrusionAmount")->AsScalar();
    g_pShadowExtrusionBiasVariable = g_pEffect10->GetVariableByName("ShadowExtrusionBias")->AsScalar();

    // Every new device starts the viewer afresh; the model and the light turn
    // about the same point, their arcball rotations kept.
    D3DXVECTOR3 eye(0.0f, 3.0f, -8.0f);
    D3DXVECTOR3 lookAt(0.0f, 3.1f, 0.0f);
    g_FPSModelViewCamera.SetViewParams(&eye, &lookAt);
    g_LightCamera.SetViewParams(&eye, &lookAt);
    g_ModelCamera.SetViewParams(&eye, &lookAt);

    return S_OK;
}

void CALLBACK OnDeviceDestroyed(void* pUserContext) {
    UNREFERENCED_PARAMETER(pUserContext);

    g_DXUTDialogResourceManager.OnD3D10DestroyDevice();
    DXUTGetGlobalResourceCache().OnDestroyDevice();
    SAFE_RELEASE(g_pEffect10);
    SAFE_RELEASE(g_pInputLayout);
    g_RoomMesh.Destroy();
    g_ModelMesh.Destroy();
}
