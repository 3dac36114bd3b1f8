// Korvane's entry point: handlers, interface, framework, window, device, loop.
#include "korvane/Korvane.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    RegisterHandlers();
    InitInterface();
    DXUTInit(true, true, nullptr, false);
    DXUTSetCursorSettings(true, true);
    DXUTCreateWindow(L"An Interactive Environment", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
    DXUTCreateDevice(true, 1024, 768);  // a failure is already reported
    DXUTMainLoop(nullptr);
    return DXUTGetExitCode();
}
