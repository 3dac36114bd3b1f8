// The framework's loop record: the program's handlers, initialisation and
// options, and the loop's time, pauses and exit. Shared by the framework's
// sources (not by programs).
#pragma once

#include "platform/dxut/DXUT.h"
#include "platform/dxut/DXUTCommandLine.h"

// A registered handler and the context it is called with.
template <class Callback>
struct DXUTHandler {
    Callback pCallback = nullptr;
    void*    pContext  = nullptr;
};

struct DXUTLoopState {
    // Handlers and their contexts.
    DXUTHandler<LPDXUTCALLBACKMODIFYDEVICESETTINGS>    modifySettings;
    DXUTHandler<LPDXUTCALLBACKMSGPROC>                 msgProc;
    DXUTHandler<LPDXUTCALLBACKKEYBOARD>                keyboard;
    DXUTHandler<LPDXUTCALLBACKMOUSE>                   mouse;
    DXUTHandler<LPDXUTCALLBACKFRAMEMOVE>               frameMove;
    DXUTHandler<LPDXUTCALLBACKD3D10DEVICECREATED>      deviceCreated;
    DXUTHandler<LPDXUTCALLBACKD3D10SWAPCHAINRESIZED>   swapChainResized;
    DXUTHandler<LPDXUTCALLBACKD3D10FRAMERENDER>        frameRender;
    DXUTHandler<LPDXUTCALLBACKD3D10SWAPCHAINRELEASING> swapChainReleasing;
    DXUTHandler<LPDXUTCALLBACKD3D10DEVICEDESTROYED>    deviceDestroyed;
    bool                                               bMouseIncludesMoves = false;

    // Initialisation and options.
    bool                   bInited       = false;
    bool                   bShowMsgBoxes = true;
    DXUTCommandLineOptions options;
    bool                   bShowCursorWhenFullScreen = false;
    bool                   bClipCursorWhenFullScreen = false;

    // Loop, time and exit.
    bool   bInMainLoop          = false;
    bool   bQuit                = false;
    int    nExitCode            = 0;
    double fTime                = 0.0;
    float  fElapsedTime         = 0.0f;
    double fLastAbsoluteTime    = -1.0;
    int    nPauseTimeCount      = 0;
    int    nPauseRenderingCount = 0;
    int    nFrameCount          = 0;
    bool   bFramePresented      = false;
};
