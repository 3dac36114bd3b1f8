// The framework's one state record, shared by its sources (not by programs).
#pragma once

#include <string>

#include "platform/d3d10/GLDevice.h"  // epoxy before GLFW
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/dxut/DXUT.h"
#include "platform/dxut/DXUTCommandLine.h"

// A registered handler and the context it is called with.
template <class Callback>
struct DXUTHandler {
    Callback pCallback = nullptr;
    void*    pContext  = nullptr;
};

struct DXUTState {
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

    // Window.
    GLFWwindow*  pWindow             = nullptr;
    bool         bWindowCreateCalled = false;  // a failed creation is not tried again
    std::wstring strWindowTitle      = L"Direct3D Window";
    int          nWindowedX = 0, nWindowedY = 0;  // kept for the way back from full screen
    int          nWindowedWidth = 0, nWindowedHeight = 0;
    bool         bWindowShown = false;
    bool         bMinimized   = false;

    // Device and back buffer.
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

    // Mouse buttons as the window reports them (MK_ bits), and the cursor.
    WPARAM mouseButtons = 0;
    int    nCursorX = 0, nCursorY = 0;
};

DXUTState& GetDXUTState();

// Shows a failure's message on stderr with the window title as caption
// (unless message boxes are off) and sets the exit code.
void DXUTDisplayErrorMessage(HRESULT hr);

// Installs the window's input callbacks, which turn GLFW events into window
// messages for DXUTStaticWndProc.
void DXUTInstallWindowCallbacks(GLFWwindow* pWindow);

// Follows a change of the window's client size (WM_SIZE) with the back buffer.
void DXUTCheckForWindowSizeChange(int nWidth, int nHeight);
// A back buffer made off-screen because the window had another size moves
// onto the window (a swap-chain reset) once the window has its size.
void DXUTCheckForWindowBackBuffer(int nWidth, int nHeight);

// Releases the swap chain (and the device, when bReleaseDevice) with their
// handlers; checks the live-object count after the device went.
void DXUTCleanupEnvironment(bool bReleaseDevice);

// Says on stderr (unless error messages are off) what the device needs and
// what the driver offers: the current context's version when one is current,
// else that of a default context made for the purpose.
void DXUTReportDriverShortfall(bool bContextCurrent);

// Writes the back buffer as an RGB PNG; false, with the file and the reason
// on stderr, when it cannot.
bool DXUTWriteCapture(const std::wstring& strPath);
