// The one hidden OpenGL 3.3 core context of a test process, with the device
// on it and a 64 x 64 swap chain (RGBA8 colour, 24-bit depth, 8-bit
// stencil). Made on first use and never torn down, so every suite of a
// process draws on the same context and device: a device's state cache
// belongs to one context, and a second device on it would not see the
// first one's calls.
#pragma once

#include "platform/d3d10/D3D10.h"

class CGLTestContext {
public:
    static const int kSize = 64;

    static CGLTestContext& Get();

    bool                    Ok() const { return m_pDevice != nullptr; }
    ID3D10Device*           Device() const { return m_pDevice; }
    IDXGISwapChain*         SwapChain() const { return m_pSwapChain; }
    ID3D10RenderTargetView* RenderTarget() const { return m_pRTV; }
    ID3D10DepthStencilView* DepthStencil() const { return m_pDSV; }

    // Back to a fresh start for the next test: the device's state cleared,
    // the back buffer bound with a full viewport, the context current.
    void Reset();

private:
    CGLTestContext();
    void*                   m_Window     = nullptr;
    ID3D10Device*           m_pDevice    = nullptr;
    IDXGISwapChain*         m_pSwapChain = nullptr;
    ID3D10RenderTargetView* m_pRTV       = nullptr;
    ID3D10DepthStencilView* m_pDSV       = nullptr;
};
