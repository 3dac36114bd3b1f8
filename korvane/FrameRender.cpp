// The frame: ambient pass, the model's shadow volume into a fresh stencil,
// lit pass where the stencil stayed zero, then the GUI.
#include "korvane/Korvane.h"

// One pass over the scene. The shadow pass draws only the model, with
// adjacency, since only the model casts shadows.
void DrawScene(ID3D10Device* pd3dDevice, ID3D10EffectTechnique* pTechnique, bool bShadowPass) {
    D3DXMATRIX mProj = *g_FPSModelViewCamera.GetProjMatrix();
    D3DXMATRIX mView = *g_FPSModelViewCamera.GetViewMatrix();
    D3DXMATRIX mViewProj = mView * mProj;
    g_pViewMatrixVariable->SetMatrix(mViewProj);

    if (!bShadowPass) {
        D3DXMATRIX mRoomWorldViewProj = g_mRoomWorld * mView * mProj;
        g_pProjectionMatrixVariable->SetMatrix(mRoomWorldViewProj);
        g_pWorldMatrixVariable->SetMatrix(g_mRoomWorld);
        g_RoomMesh.Render(pd3dDevice, pTechnique, g_pDiffuseTextureVariable, nullptr, nullptr, nullptr, nullptr);
    }

    D3DXMATRIX mModelWorld = *g_ModelCamera.GetWorldMatrix();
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

    D3DPERF_EndEvent();
}
