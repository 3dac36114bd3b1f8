// Handler registration, initialisation, the window, state queries, errors
// and shutdown.
#include <cstdio>
#include <cstdlib>

#include "base/StandardStreams.h"
#include "platform/d3d10/GLContext.h"
#include "platform/dxut/DXUTDevice.h"
#include "platform/dxut/DXUTDriverReport.h"
#include "platform/dxut/DXUTErrors.h"
#include "platform/dxut/DXUTMainLoop.h"
#include "platform/dxut/DXUTRouting.h"
#include "platform/dxut/DXUTState.h"
#include "platform/win/CommandLine.h"

// --- Handlers ----------------------------------------------------------------

#define DXUT_SETTER(Name, Type, field)                               \
    void DXUTSetCallback##Name(Type pCallback, void* pUserContext) { \
        GetDXUTState().field.pCallback = pCallback;                  \
        GetDXUTState().field.pContext  = pUserContext;               \
    }

// A setter stores the function and its context together, so a second registration replaces both
// and a handler is never left paired with an older context.
DXUT_SETTER(DeviceChanging, LPDXUTCALLBACKMODIFYDEVICESETTINGS, modifySettings)
DXUT_SETTER(MsgProc, LPDXUTCALLBACKMSGPROC, msgProc)
DXUT_SETTER(Keyboard, LPDXUTCALLBACKKEYBOARD, keyboard)
DXUT_SETTER(FrameMove, LPDXUTCALLBACKFRAMEMOVE, frameMove)
DXUT_SETTER(D3D10DeviceCreated, LPDXUTCALLBACKD3D10DEVICECREATED, deviceCreated)
DXUT_SETTER(D3D10SwapChainResized, LPDXUTCALLBACKD3D10SWAPCHAINRESIZED, swapChainResized)
DXUT_SETTER(D3D10FrameRender, LPDXUTCALLBACKD3D10FRAMERENDER, frameRender)
DXUT_SETTER(D3D10SwapChainReleasing, LPDXUTCALLBACKD3D10SWAPCHAINRELEASING, swapChainReleasing)
DXUT_SETTER(D3D10DeviceDestroyed, LPDXUTCALLBACKD3D10DEVICEDESTROYED, deviceDestroyed)

#undef DXUT_SETTER

void DXUTSetCallbackMouse(LPDXUTCALLBACKMOUSE pCallback, bool bIncludeMouseMove, void* pUserContext) {
    DXUTState& s          = GetDXUTState();
    s.mouse.pCallback     = pCallback;
    s.mouse.pContext      = pUserContext;
    s.bMouseIncludesMoves = bIncludeMouseMove;
}

// --- Initialisation and window ----------------------------------------------

// Starts a run afresh (handlers stay registered), so a process may run the
// framework more than once.
HRESULT DXUTInit(bool bParseCommandLine, bool bShowMsgBoxes, WCHAR* strExtraCommandLineParams, bool) {
    DXUTState& s = GetDXUTState();
    s.options    = DXUTCommandLineOptions();
    if (bParseCommandLine) DXUTParseCommandLine(GetCommandLineW(), &s.options);
    if (strExtraCommandLineParams) DXUTParseCommandLine(strExtraCommandLineParams, &s.options);
    if (s.options.bHelp) {
        // Before any window or device exists: the program's globals only.
        std::printf("usage: %s [options]\n%s", program_invocation_short_name, DXUTCommandLineUsage());
        std::exit(FlushStandardOutput(program_invocation_short_name) ? 0 : 1);
    }
    if (s.options.bUnusable) {
        // Already named on stderr; before any window or device exists.
        std::exit(1);
    }
    s.bShowMsgBoxes     = bShowMsgBoxes && !s.options.bNoErrorMsgBoxes;
    s.bInited           = true;
    s.bQuit             = false;
    s.nExitCode         = 0;
    s.fTime             = 0.0;
    s.fElapsedTime      = 0.0f;
    s.fLastAbsoluteTime = -1.0;
    s.nPauseTimeCount = s.nPauseRenderingCount = 0;
    s.nFrameCount                              = 0;
    s.bFramePresented                          = false;
    s.bHaveSettings                            = false;
    s.bWindowCreateCalled                      = false;
    return S_OK;
}

// Only records the two choices; the cursor itself is not touched here.
void DXUTSetCursorSettings(bool bShowCursorWhenFullScreen, bool bClipCursorWhenFullScreen) {
    DXUTState& s                = GetDXUTState();
    s.bShowCursorWhenFullScreen = bShowCursorWhenFullScreen;
    s.bClipCursorWhenFullScreen = bClipCursorWhenFullScreen;
}

namespace {

// GLFW calls this for its errors. The numeric code is dropped and the description goes to the
// debug output.
void ReportGlfwError(int, const char* description) {
    std::string text = std::string("GLFW: ") + description + "\n";
    OutputDebugStringA(text.c_str());
}

}  // namespace

// Without a display or an OpenGL 3.3 core context there is no device at all.
HRESULT DXUTCreateWindow(LPCWSTR strWindowTitle, HINSTANCE, HICON, HMENU, int x, int y) {
    DXUTState& s = GetDXUTState();
    if (!s.bInited) DXUTInit();
    if (s.pWindow) return S_OK;
    s.bWindowCreateCalled = true;
    s.strWindowTitle      = strWindowTitle ? strWindowTitle : L"";
    glfwSetErrorCallback(ReportGlfwError);
    if (!glfwInit()) {
        DXUTDisplayErrorMessage(DXUTERR_NODIRECT3D);
        return DXUTERR_NODIRECT3D;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    // Full screen is a borderless window over the monitor: losing the focus
    // need not iconify it.
    glfwWindowHint(GLFW_AUTO_ICONIFY, GLFW_FALSE);
    // The window's class is the program's name, which desktop entries name
    // as their StartupWMClass, so a dock matches the window to its icon.
    glfwWindowHintString(GLFW_X11_CLASS_NAME, program_invocation_short_name);
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, program_invocation_short_name);
    // Robust buffer access turns a stray index into zeros instead of a fault
    // where the driver offers it; without it the meshes still never draw a
    // subset that reads past its vertices (they check at creation).
    glfwWindowHint(GLFW_CONTEXT_ROBUSTNESS, GLFW_NO_RESET_NOTIFICATION);
    std::string title = Utf8FromWide(s.strWindowTitle);
    s.pWindow         = glfwCreateWindow(640, 480, title.c_str(), nullptr, nullptr);
    if (!s.pWindow) {
        glfwWindowHint(GLFW_CONTEXT_ROBUSTNESS, GLFW_NO_ROBUSTNESS);
        s.pWindow = glfwCreateWindow(640, 480, title.c_str(), nullptr, nullptr);
    }
    if (!s.pWindow) {
        DXUTReportDriverShortfall(false);
        DXUTDisplayErrorMessage(DXUTERR_NODIRECT3D);
        return DXUTERR_NODIRECT3D;
    }
    glfwMakeContextCurrent(s.pWindow);
    if (s.options.bVerbose)
        OutputDebugStringA(GLContextHasRobustAccess() ? "OpenGL 3.3 core context with robust buffer access\n"
                                                      : "OpenGL 3.3 core context without robust buffer access\n");
    if (s.options.bStartX) x = s.options.nStartX;
    if (s.options.bStartY) y = s.options.nStartY;
    if (x != CW_USEDEFAULT || y != CW_USEDEFAULT) {
        int currentX = 0, currentY = 0;
        glfwGetWindowPos(s.pWindow, &currentX, &currentY);
        glfwSetWindowPos(s.pWindow, x != CW_USEDEFAULT ? x : currentX, y != CW_USEDEFAULT ? y : currentY);
    }
    s.bWindowShown = false;
    s.mouseButtons = 0;
    DXUTInstallWindowCallbacks(s.pWindow);
    return S_OK;
}

// --- Errors, exit and shutdown --------------------------------------------

int DXUTGetExitCode() { return GetDXUTState().nExitCode; }

// Only asks for the end: unlike DXUTShutdown it cleans up nothing and leaves the exit code as it
// is.
void DXUTPostQuit() { GetDXUTState().bQuit = true; }

// Inside the main loop the loop finishes the frame and cleans up; outside
// it everything goes now.
void DXUTShutdown(int nExitCode) {
    DXUTState& s = GetDXUTState();
    // A zero does not wipe out a failure recorded earlier: after code 4, DXUTShutdown(0) still
    // leaves 4.
    if (nExitCode != 0) s.nExitCode = nExitCode;
    s.bQuit = true;
    if (s.bInMainLoop) return;
    // The capture has to come before the cleanup, while the device still exists. If no frame was
    // presented, nothing is written and the exit code stays. A failed capture does not replace a
    // code that is already set.
    if (s.pDevice) {
        // A capture asked for and not written fails the run (exit code 1).
        if (!s.options.strCapture.empty() && s.bFramePresented && !DXUTWriteCapture(s.options.strCapture) &&
            s.nExitCode == 0)
            s.nExitCode = 1;
        DXUTCleanupEnvironment(true);
    }
    // The window goes last because its OpenGL context is destroyed with it. Clearing the pointer
    // lets a later DXUTCreateWindow make a new window and keeps a second shutdown from destroying
    // this one again.
    if (s.pWindow) {
        glfwDestroyWindow(s.pWindow);
        s.pWindow = nullptr;
        glfwTerminate();
    }
}

// --- State queries ---------------------------------------------------------

ID3D10Device*            DXUTGetD3D10Device() { return GetDXUTState().pDevice; }
// The getters for the device, swap chain and views hand out the stored pointers without adding a
// reference here, so callers must not release them.
IDXGISwapChain*          DXUTGetDXGISwapChain() { return GetDXUTState().pSwapChain; }
ID3D10RenderTargetView*  DXUTGetD3D10RenderTargetView() { return GetDXUTState().pRenderTargetView; }
ID3D10DepthStencilView*  DXUTGetD3D10DepthStencilView() { return GetDXUTState().pDepthStencilView; }
// Points into the shared state, so the caller sees later changes, whereas DXUTGetDeviceSettings
// returns a copy.
const DXGI_SURFACE_DESC* DXUTGetDXGIBackBufferSurfaceDesc() { return &GetDXUTState().backBufferDesc; }
DXUTDeviceSettings       DXUTGetDeviceSettings() { return GetDXUTState().settings; }
// The value is the GLFW window pointer in another type, not a native window handle.
HWND                     DXUTGetHWND() { return reinterpret_cast<HWND>(GetDXUTState().pWindow); }
// The pointer refers to the stored string and must not be kept across a change of the title.
LPCWSTR                  DXUTGetWindowTitle() { return GetDXUTState().strWindowTitle.c_str(); }
double                   DXUTGetTime() { return GetDXUTState().fTime; }
float                    DXUTGetElapsedTime() { return GetDXUTState().fElapsedTime; }
bool                     DXUTIsTimePaused() { return GetDXUTState().nPauseTimeCount > 0; }
int                      DXUTGetFrameCount() { return GetDXUTState().nFrameCount; }

bool DXUTIsWindowed() {
    const DXUTState& s = GetDXUTState();
    return !s.bHaveSettings || s.settings.d3d10.sd.Windowed;
}

// Measured in pixels of the framebuffer, which can differ from the window's size in screen
// coordinates on a scaled display. Without a window the result is 0.
UINT DXUTGetWindowWidth() {
    int w = 0, h = 0;
    if (GetDXUTState().pWindow) glfwGetFramebufferSize(GetDXUTState().pWindow, &w, &h);
    return static_cast<UINT>(w);
}

UINT DXUTGetWindowHeight() {
    int w = 0, h = 0;
    if (GetDXUTState().pWindow) glfwGetFramebufferSize(GetDXUTState().pWindow, &w, &h);
    return static_cast<UINT>(h);
}

// Pauses nest: two calls with true need two with false before time runs again. A false argument
// lowers its count rather than leaving it alone, so DXUTPause(true, false) also takes back one
// rendering pause. Counts stop at zero, so extra calls with false do no harm.
void DXUTPause(bool bPauseTime, bool bPauseRendering) {
    DXUTState& s      = GetDXUTState();
    s.nPauseTimeCount = bPauseTime ? s.nPauseTimeCount + 1 : (s.nPauseTimeCount > 0 ? s.nPauseTimeCount - 1 : 0);
    s.nPauseRenderingCount =
        bPauseRendering ? s.nPauseRenderingCount + 1 : (s.nPauseRenderingCount > 0 ? s.nPauseRenderingCount - 1 : 0);
    // Time resumes from where it stopped, not from the clock.
    if (s.nPauseTimeCount == 0) s.fLastAbsoluteTime = -1.0;
}
