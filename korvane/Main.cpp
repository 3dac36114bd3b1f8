// Korvane's entry point: handlers, interface, framework, window, device, loop.
#include "ProjectVersion.h"
#include "korvane/FrameTime.h"
#include "korvane/Korvane.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR lpCmdLine, int) {
    // The framework would take "--version" for the unknown flag "-version",
    // report it and start; it is answered before the framework sees it.
    if (const int status = AnswerVersion(lpCmdLine, "korvane"); status != kVersionNotAsked) return status;
    RegisterHandlers();
    InitInterface();
    InitFrameTimeReadout();
    DXUTInit(true, true, nullptr, false);
    DXUTSetCursorSettings(true, true);
    DXUTCreateWindow(L"An Interactive Environment", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
    DXUTCreateDevice(true, 1024, 768);  // a failure is already reported
    DXUTMainLoop(nullptr);
    return DXUTGetExitCode();
}
