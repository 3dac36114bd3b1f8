// The framework: window, device and swap chain, main loop, timing, message
// routing, command line, exit codes, media search and performance markers,
// with the cameras, the GUI and the meshes. Programs include only this.
#pragma once

#include "platform/d3d10/D3D10.h"
#include "platform/d3dx10/D3DX10Compile.h"
#include "platform/d3dx10/D3DX10Effect.h"
#include "platform/d3dx10/D3DX10Math.h"
#include "platform/d3dx10/D3DX10Texture.h"
#include "platform/dxut/DXUTCamera.h"
#include "platform/dxut/DXUTGui.h"
#include "platform/dxut/DXUTResourceCache.h"
#include "platform/dxut/SDKMesh.h"
#include "platform/win/Windows.h"

#define CW_USEDEFAULT ((int)0x80000000)

#ifndef E_ABORT
#define E_ABORT ((HRESULT)0x80004004L)  // the settings handler refused a change
#endif

// Failure codes; each ends the program with its exit code and message.
#define DXUTERR_NODIRECT3D             ((HRESULT)0x80040901L)
#define DXUTERR_NOCOMPATIBLEDEVICES    ((HRESULT)0x80040902L)
#define DXUTERR_MEDIANOTFOUND          ((HRESULT)0x80040903L)
#define DXUTERR_NONZEROREFCOUNT        ((HRESULT)0x80040904L)
#define DXUTERR_CREATINGDEVICE         ((HRESULT)0x80040905L)
#define DXUTERR_RESETTINGDEVICE        ((HRESULT)0x80040906L)
#define DXUTERR_CREATINGDEVICEOBJECTS  ((HRESULT)0x80040907L)
#define DXUTERR_RESETTINGDEVICEOBJECTS ((HRESULT)0x80040908L)
#define DXUTERR_DEVICEREMOVED          ((HRESULT)0x8004090AL)

// The framework's error-checking shorthands, with an HRESULT hr in scope:
// V keeps the result, V_RETURN returns it from the caller when it failed.
#define V(x)      \
    do {          \
        hr = (x); \
    } while (0)
#define V_RETURN(x)                \
    do {                           \
        hr = (x);                  \
        if (FAILED(hr)) return hr; \
    } while (0)

// Exit codes: 0 normal end, 1 any other failure, 2..9 and 11 the codes
// above in order (NODIRECT3D .. RESETTINGDEVICEOBJECTS, DEVICEREMOVED), 10
// the device is the reference rasterizer.
int DXUTExitCodeOf(HRESULT hr);
// The message shown for a failure code, or null for none.
LPCWSTR DXUTErrorMessageOf(HRESULT hr);

// --- Device settings -------------------------------------------------------

enum D3D10_DRIVER_TYPE {
    D3D10_DRIVER_TYPE_HARDWARE  = 0,
    D3D10_DRIVER_TYPE_REFERENCE = 1,
    D3D10_DRIVER_TYPE_NULL      = 2,
    D3D10_DRIVER_TYPE_SOFTWARE  = 3,
};

struct DXGI_RATIONAL {
    UINT Numerator;
    UINT Denominator;
};

struct DXGI_MODE_DESC {
    UINT          Width;
    UINT          Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT   Format;
    UINT          ScanlineOrdering;
    UINT          Scaling;
};

struct DXGI_SWAP_CHAIN_DESC {
    DXGI_MODE_DESC   BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    UINT             BufferUsage;
    UINT             BufferCount;
    HWND             OutputWindow;
    BOOL             Windowed;
    UINT             SwapEffect;
    UINT             Flags;
};

enum DXUTDeviceVersion { DXUT_D3D9_DEVICE, DXUT_D3D10_DEVICE };

struct DXUTD3D10DeviceSettings {
    UINT                 AdapterOrdinal;
    D3D10_DRIVER_TYPE    DriverType;
    UINT                 Output;  // the monitor used in full screen
    DXGI_SWAP_CHAIN_DESC sd;      // back-buffer size, format and windowed mode
    UINT                 CreateFlags;
    UINT                 SyncInterval;  // 0: present without waiting for vertical sync
    DWORD                PresentFlags;
    bool                 AutoCreateDepthStencil;
    DXGI_FORMAT          AutoDepthStencilFormat;  // D24_UNORM_S8_UINT, D32_FLOAT, or UNKNOWN for none
};

struct DXUTD3D9DeviceSettings {
    UINT AdapterOrdinal;
};

struct DXUTDeviceSettings {
    DXUTDeviceVersion       ver;
    DXUTD3D9DeviceSettings  d3d9;  // never used: only Direct3D 10 devices exist here
    DXUTD3D10DeviceSettings d3d10;
};

// --- Handlers ----------------------------------------------------------------

typedef bool(CALLBACK* LPDXUTCALLBACKMODIFYDEVICESETTINGS)(DXUTDeviceSettings* pDeviceSettings, void* pUserContext);
typedef LRESULT(CALLBACK* LPDXUTCALLBACKMSGPROC)(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                                 bool* pbNoFurtherProcessing, void* pUserContext);
typedef void(CALLBACK* LPDXUTCALLBACKKEYBOARD)(UINT nChar, bool bKeyDown, bool bAltDown, void* pUserContext);
typedef void(CALLBACK* LPDXUTCALLBACKMOUSE)(bool bLeftButtonDown, bool bRightButtonDown, bool bMiddleButtonDown,
                                            bool bSideButton1Down, bool bSideButton2Down, int nMouseWheelDelta,
                                            int xPos, int yPos, void* pUserContext);
typedef void(CALLBACK* LPDXUTCALLBACKFRAMEMOVE)(double fTime, float fElapsedTime, void* pUserContext);
typedef HRESULT(CALLBACK* LPDXUTCALLBACKD3D10DEVICECREATED)(ID3D10Device*            pd3dDevice,
                                                            const DXGI_SURFACE_DESC* pBackBufferSurfaceDesc,
                                                            void*                    pUserContext);
typedef HRESULT(CALLBACK* LPDXUTCALLBACKD3D10SWAPCHAINRESIZED)(ID3D10Device* pd3dDevice, IDXGISwapChain* pSwapChain,
                                                               const DXGI_SURFACE_DESC* pBackBufferSurfaceDesc,
                                                               void*                    pUserContext);
typedef void(CALLBACK* LPDXUTCALLBACKD3D10FRAMERENDER)(ID3D10Device* pd3dDevice, double fTime, float fElapsedTime,
                                                       void* pUserContext);
typedef void(CALLBACK* LPDXUTCALLBACKD3D10SWAPCHAINRELEASING)(void* pUserContext);
typedef void(CALLBACK* LPDXUTCALLBACKD3D10DEVICEDESTROYED)(void* pUserContext);

void DXUTSetCallbackDeviceChanging(LPDXUTCALLBACKMODIFYDEVICESETTINGS pCallback, void* pUserContext = nullptr);
void DXUTSetCallbackMsgProc(LPDXUTCALLBACKMSGPROC pCallback, void* pUserContext = nullptr);
void DXUTSetCallbackKeyboard(LPDXUTCALLBACKKEYBOARD pCallback, void* pUserContext = nullptr);
// Button and wheel messages reach the mouse handler, with every button's
// current state, before the message handler; moves only when asked for.
void DXUTSetCallbackMouse(LPDXUTCALLBACKMOUSE pCallback, bool bIncludeMouseMove = false, void* pUserContext = nullptr);
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE pCallback, void* pUserContext = nullptr);
void DXUTSetCallbackD3D10DeviceCreated(LPDXUTCALLBACKD3D10DEVICECREATED pCallback, void* pUserContext = nullptr);
void DXUTSetCallbackD3D10SwapChainResized(LPDXUTCALLBACKD3D10SWAPCHAINRESIZED pCallback, void* pUserContext = nullptr);
void DXUTSetCallbackD3D10FrameRender(LPDXUTCALLBACKD3D10FRAMERENDER pCallback, void* pUserContext = nullptr);
void DXUTSetCallbackD3D10SwapChainReleasing(LPDXUTCALLBACKD3D10SWAPCHAINRELEASING pCallback,
                                            void*                                 pUserContext = nullptr);
void DXUTSetCallbackD3D10DeviceDestroyed(LPDXUTCALLBACKD3D10DEVICEDESTROYED pCallback, void* pUserContext = nullptr);

// --- The program's own flags (not the platform's) ----------------------------

// A flag of the program's own on the framework's command line: "-NAME" or
// "/NAME", matched without regard to case as the framework's options are,
// sets *pbGiven to true; --help lists it with strHelp (one line, without
// its end). Neither reported as unrecognised.
struct DXUTProgramFlag {
    LPCWSTR     strName;
    const char* strHelp;
    bool*       pbGiven;
};
// Registers the program's flags (copied) before DXUTInit parses the
// command line; each call replaces the ones before.
void DXUTSetProgramFlags(const DXUTProgramFlag* pFlags, UINT nFlags);

// --- Lifecycle -------------------------------------------------------------

// Parses the command line recorded at entry (and strExtraCommandLineParams
// after it); see DXUTCommandLine.h for the options.
HRESULT DXUTInit(bool bParseCommandLine = true, bool bShowMsgBoxes = true, WCHAR* strExtraCommandLineParams = nullptr,
                 bool bThreadSafeDXUT = false);
void    DXUTSetCursorSettings(bool bShowCursorWhenFullScreen = false, bool bClipCursorWhenFullScreen = false);
// Opens the (hidden until the device exists) window with an OpenGL 3.3
// core context that carries the device.
HRESULT DXUTCreateWindow(LPCWSTR strWindowTitle = L"Direct3D Window", HINSTANCE hInstance = nullptr,
                         HICON hIcon = nullptr, HMENU hMenu = nullptr, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT);
// Runs the settings handler, creates the device and back buffer, then the
// device-created and swap-chain-resized handlers. 0 x 0 means 640 x 480.
HRESULT DXUTCreateDevice(bool bWindowed = true, int nSuggestedWidth = 0, int nSuggestedHeight = 0);
// Re-creates the device from the given settings (after the settings handler).
HRESULT DXUTCreateDeviceFromSettings(DXUTDeviceSettings* pDeviceSettings, bool bPreserveInput = false,
                                     bool bClipWindowToSingleAdapter = true);
// Until WM_QUIT: messages, frame move, frame render, present. Then releases
// the swap chain and device (handlers, live-object check) and the window.
HRESULT DXUTMainLoop(HACCEL hAccel = nullptr);
// One frame of the main loop after its messages: time, frame move, frame
// render, present (nothing while paused, minimised or without a device).
void DXUTRender3DEnvironment();
int  DXUTGetExitCode();
// Ends the main loop with this exit code (0 keeps one already set).
void    DXUTShutdown(int nExitCode = 0);
HRESULT DXUTToggleFullScreen();
// Posts WM_QUIT: the main loop ends after this message.
void DXUTPostQuit();

// The routing of one window message: mouse handler, message handler, then
// the framework's own keys and messages. The window's input arrives here.
LRESULT CALLBACK DXUTStaticWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// --- State -----------------------------------------------------------------

ID3D10Device*            DXUTGetD3D10Device();
IDXGISwapChain*          DXUTGetDXGISwapChain();
ID3D10RenderTargetView*  DXUTGetD3D10RenderTargetView();
ID3D10DepthStencilView*  DXUTGetD3D10DepthStencilView();
const DXGI_SURFACE_DESC* DXUTGetDXGIBackBufferSurfaceDesc();
DXUTDeviceSettings       DXUTGetDeviceSettings();
HWND                     DXUTGetHWND();
bool                     DXUTIsWindowed();
LPCWSTR                  DXUTGetWindowTitle();
double                   DXUTGetTime();
float                    DXUTGetElapsedTime();
bool                     DXUTIsTimePaused();
void                     DXUTPause(bool bPauseTime, bool bPauseRendering);
// Frames presented since the device was first created.
int  DXUTGetFrameCount();
UINT DXUTGetWindowWidth();
UINT DXUTGetWindowHeight();

// --- Media and markers -----------------------------------------------------

// The first existing candidate: the working folder, the executable's folder,
// their media subfolders (media/, build/media/) and their parents. A name
// with a leading backslash names a file directly in a candidate folder. A
// candidate another user could have placed is skipped, and said so on stderr
// (base/FileTrust.h). Not found: the name copied unchanged and DXUTERR_MEDIANOTFOUND, and the
// name on stderr (once per name in a run).
HRESULT DXUTFindDXSDKMediaFileCch(WCHAR* strDestPath, int cchDest, LPCWSTR strFilename);

// Debug groups (GL_KHR_debug) where the context has them; nothing otherwise.
int D3DPERF_BeginEvent(D3DCOLOR col, LPCWSTR wszName);
int D3DPERF_EndEvent();
