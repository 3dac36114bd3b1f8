// The frame. Until the effect arrives: the cleared targets and the GUI.
#include "korvane/Korvane.h"

void CALLBACK OnFrameRender(ID3D10Device* pd3dDevice, double, float fElapsedTime, void*) {
    const float ClearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    pd3dDevice->ClearRenderTargetView(DXUTGetD3D10RenderTargetView(), ClearColor);
    pd3dDevice->ClearDepthStencilView(DXUTGetD3D10DepthStencilView(), D3D10_CLEAR_DEPTH, 1.0f, 0);
    D3DPERF_BeginEvent(D3DCOLOR_ARGB(255, 200, 100, 100), L"Demonstration Code");
    g_3DUserInterfaceHUD.OnRender(fElapsedTime);
    g_GUIControl.OnRender(fElapsedTime);
    D3DPERF_EndEvent();
}
