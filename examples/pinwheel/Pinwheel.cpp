// Pinwheel: the smallest whole program for the framework. Four coloured
// blades turn about the window's centre; Escape quits. The handlers follow
// the order the framework calls them: device created, frame move, frame
// render, device destroyed.
#include "DXUT.h"
#include "SDKmisc.h"

namespace {

// Tightly packed floats: 12 bytes of position, then 16 of colour, 28 in all. kLayout repeats these
// offsets by hand, so a change to the fields or their order must be made there too.
struct SVertex {
    float position[3];
    float colour[4];
};

// Four blades, each a triangle from the centre out to two points.
const SVertex kBlades[] = {
    {{0.0f, 0.0f, 0.5f}, {1.0f, 0.2f, 0.2f, 1.0f}},   {{0.8f, 0.2f, 0.5f}, {1.0f, 0.2f, 0.2f, 1.0f}},
    {{0.8f, -0.2f, 0.5f}, {1.0f, 0.2f, 0.2f, 1.0f}},  {{0.0f, 0.0f, 0.5f}, {0.2f, 1.0f, 0.2f, 1.0f}},
    {{0.2f, 0.8f, 0.5f}, {0.2f, 1.0f, 0.2f, 1.0f}},   {{-0.2f, 0.8f, 0.5f}, {0.2f, 1.0f, 0.2f, 1.0f}},
    {{0.0f, 0.0f, 0.5f}, {0.2f, 0.4f, 1.0f, 1.0f}},   {{-0.8f, -0.2f, 0.5f}, {0.2f, 0.4f, 1.0f, 1.0f}},
    {{-0.8f, 0.2f, 0.5f}, {0.2f, 0.4f, 1.0f, 1.0f}},  {{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.2f, 1.0f}},
    {{-0.2f, -0.8f, 0.5f}, {1.0f, 1.0f, 0.2f, 1.0f}}, {{0.2f, -0.8f, 0.5f}, {1.0f, 1.0f, 0.2f, 1.0f}},
};

// The colour's offset of 12 is the size of the three position floats before it. The semantic names
// are matched against the vertex shader's input signature when the input layout is created.
const D3D10_INPUT_ELEMENT_DESC kLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0},
};

// The technique and the two variables belong to the effect and are valid only while it lives, so
// they are never released themselves. The effect, the input layout and the buffer each hold a
// reference that OnDeviceDestroyed gives back.
ID3D10Effect*               g_pEffect    = nullptr;
ID3D10EffectTechnique*      g_pTechnique = nullptr;
ID3D10EffectMatrixVariable* g_pRotation  = nullptr;
ID3D10EffectVectorVariable* g_pTint      = nullptr;
ID3D10InputLayout*          g_pLayout    = nullptr;
ID3D10Buffer*               g_pBlades    = nullptr;
float                       g_fAngle     = 0.0f;

HRESULT CALLBACK OnDeviceCreated(ID3D10Device* pDevice, const DXGI_SURFACE_DESC*, void*) {
    HRESULT hr;
    // The effect lies beside the program or in a media folder near it.
    WCHAR path[MAX_PATH];
    V_RETURN(DXUTFindDXSDKMediaFileCch(path, MAX_PATH, L"Pinwheel.fx"));
    V_RETURN(D3DX10CreateEffectFromFileW(path, nullptr, nullptr, "fx_4_0", D3D10_SHADER_ENABLE_STRICTNESS, 0, pDevice,
                                         nullptr, nullptr, &g_pEffect, nullptr, nullptr));
    g_pTechnique = g_pEffect->GetTechniqueByName("RenderPinwheel");
    g_pRotation  = g_pEffect->GetVariableByName("g_mRotation")->AsMatrix();
    g_pTint      = g_pEffect->GetVariableByName("g_vTint")->AsVector();

    D3D10_PASS_DESC pass;
    // The pass description carries the input signature that CreateInputLayout checks kLayout
    // against, so the effect has to be loaded first.
    V_RETURN(g_pTechnique->GetPassByIndex(0)->GetDesc(&pass));
    V_RETURN(pDevice->CreateInputLayout(kLayout, 2, pass.pIAInputSignature, pass.IAInputSignatureSize, &g_pLayout));

    // An immutable buffer cannot be written after creation, so the vertices are handed over here:
    // 12 of 28 bytes, 336 in all.
    D3D10_BUFFER_DESC      buffer = {sizeof(kBlades), D3D10_USAGE_IMMUTABLE, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA data   = {kBlades, 0, 0};
    V_RETURN(pDevice->CreateBuffer(&buffer, &data, &g_pBlades));
    return S_OK;
}

// Adding elapsed seconds to an angle in radians turns the blades one radian a second at any frame
// rate, a full turn in about 6.3 seconds.
void CALLBACK OnFrameMove(double, float fElapsedTime, void*) { g_fAngle += fElapsedTime; }

void CALLBACK OnFrameRender(ID3D10Device* pDevice, double, float, void*) {
    const float background[4] = {0.1f, 0.1f, 0.15f, 1.0f};
    pDevice->ClearRenderTargetView(DXUTGetD3D10RenderTargetView(), background);
    pDevice->ClearDepthStencilView(DXUTGetD3D10DepthStencilView(), D3D10_CLEAR_DEPTH, 1.0f, 0);

    D3DXMATRIX rotation;
    D3DXMatrixRotationZ(&rotation, g_fAngle);
    g_pRotation->SetMatrix(rotation);
    const D3DXVECTOR4 tint(1.0f, 1.0f, 1.0f, 1.0f);
    g_pTint->SetFloatVector(tint);

    const UINT stride = sizeof(SVertex), offset = 0;
    pDevice->IASetInputLayout(g_pLayout);
    pDevice->IASetVertexBuffers(0, 1, &g_pBlades, &stride, &offset);
    pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // Apply sends the variables' current values to the device, so the rotation and tint must be
    // set before it.
    g_pTechnique->GetPassByIndex(0)->Apply(0);
    // 336 / 28 gives 12 vertices, three for each blade.
    pDevice->Draw(sizeof(kBlades) / sizeof(kBlades[0]), 0);
}

void CALLBACK OnDeviceDestroyed(void*) {
    SAFE_RELEASE(g_pBlades);
    SAFE_RELEASE(g_pLayout);
    SAFE_RELEASE(g_pEffect);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // Registered before DXUTCreateDevice, which calls OnDeviceCreated while it makes the device.
    DXUTSetCallbackD3D10DeviceCreated(OnDeviceCreated, nullptr);
    DXUTSetCallbackFrameMove(OnFrameMove, nullptr);
    DXUTSetCallbackD3D10FrameRender(OnFrameRender, nullptr);
    DXUTSetCallbackD3D10DeviceDestroyed(OnDeviceDestroyed, nullptr);

    DXUTInit(true, true, nullptr, false);
    DXUTCreateWindow(L"Pinwheel", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
    DXUTCreateDevice(true, 640, 480);
    DXUTMainLoop(nullptr);
    return DXUTGetExitCode();
}
