// A program that leaves a device object alive at the end: the framework
// must end it with exit code 5 and its message.
#include "platform/dxut/DXUT.h"

namespace {

ID3D10Buffer* g_pLeaked = nullptr;

HRESULT CALLBACK OnCreated(ID3D10Device* pDevice, const DXGI_SURFACE_DESC*, void*) {
    D3D10_BUFFER_DESC desc = {16, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    return pDevice->CreateBuffer(&desc, nullptr, &g_pLeaked);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    DXUTSetCallbackD3D10DeviceCreated(OnCreated);
    DXUTInit(true, true);
    DXUTCreateWindow(L"Leak Test");
    DXUTCreateDevice(true, 320, 240);
    DXUTMainLoop();
    return DXUTGetExitCode();
}
