// The framework's device record: the settings in force, the device, the swap
// chain and its views, and which handlers' objects exist. Shared by the
// framework's sources (not by programs).
#pragma once

#include "platform/dxut/DXUT.h"

struct DXUTDeviceState {
    DXUTDeviceSettings      settings                 = {};
    bool                    bHaveSettings            = false;
    ID3D10Device*           pDevice                  = nullptr;
    IDXGISwapChain*         pSwapChain               = nullptr;
    ID3D10RenderTargetView* pRenderTargetView        = nullptr;
    ID3D10DepthStencilView* pDepthStencilView        = nullptr;
    DXGI_SURFACE_DESC       backBufferDesc           = {};
    bool                    bDeviceObjectsCreated    = false;  // the device-created handler succeeded
    bool                    bSwapChainObjectsCreated = false;  // the swap-chain-resized handler succeeded
    bool                    bChangingDevice          = false;
};
