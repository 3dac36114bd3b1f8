// The back buffer's size sets the viewer's projection and the arcball windows.
#include "korvane/Korvane.h"

// Passes each new back-buffer size to the dialog manager and to the three cameras; the releasing
// handler hands the dialog manager its matching call.
HRESULT CALLBACK OnSwapChainResized(ID3D10Device* pd3dDevice, IDXGISwapChain*,
                                    const DXGI_SURFACE_DESC* pBackBufferSurfaceDesc, void*) {
    // Both sides are cast first because integer division would turn 1024 by 768 into 1 instead of
    // about 1.333.
    float fAspectRatio =
        static_cast<float>(pBackBufferSurfaceDesc->Width) / static_cast<float>(pBackBufferSurfaceDesc->Height);
    g_DXUTDialogResourceManager.OnD3D10ResizedSwapChain(pd3dDevice, pBackBufferSurfaceDesc);
    g_FPSModelViewCamera.SetProjParams(D3DX_PI / 4, fAspectRatio, 0.1f, 500.0f);
    g_ModelCamera.SetWindow(pBackBufferSurfaceDesc->Width, pBackBufferSurfaceDesc->Height, 0.9f);
    g_LightCamera.SetWindow(pBackBufferSurfaceDesc->Width, pBackBufferSurfaceDesc->Height, 0.9f);
    return S_OK;
}

void CALLBACK OnSwapChainReleasing(void*) { g_DXUTDialogResourceManager.OnD3D10ReleasingSwapChain(); }
