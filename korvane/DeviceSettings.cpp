#include "korvane/Korvane.h"

// The shadow pass needs an 8-bit stencil beside the depth.
bool CALLBACK OnModifyDeviceSettings(DXUTDeviceSettings* pDeviceSettings, void*) {
    pDeviceSettings->d3d10.AutoDepthStencilFormat = DXGI_FORMAT_D24_UNORM_S8_UINT;
    return true;
}
