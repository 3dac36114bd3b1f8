// Device settings, creation, re-creation and release, the back buffer's
// resizing and the full-screen toggle.
#include <algorithm>

#include "platform/d3d10/GLContext.h"
#include "platform/d3d10/GLInterop.h"
#include "platform/d3dx10/EffectCompilerService.h"
#include "platform/dxut/DXUTDevice.h"
#include "platform/dxut/DXUTDriverReport.h"
#include "platform/dxut/DXUTErrors.h"
#include "platform/dxut/DXUTState.h"

namespace {

GLFWmonitor* FullScreenMonitor(UINT output) {
    int           count    = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (!monitors || count == 0) return nullptr;
    return output < static_cast<UINT>(count) ? monitors[output] : monitors[0];
}

// Settings before the handler sees them: the command line wins over the
// program's suggestion; full screen takes the monitor's current mode.
DXUTDeviceSettings DefaultSettings(bool bWindowed, int nWidth, int nHeight) {
    const DXUTState&              s        = GetDXUTState();
    const DXUTCommandLineOptions& o        = s.options;
    DXUTDeviceSettings            settings = {};
    settings.ver                           = DXUT_D3D10_DEVICE;
    DXUTD3D10DeviceSettings& d             = settings.d3d10;
    d.AdapterOrdinal                       = 0;
    d.DriverType                           = o.bForceREF ? D3D10_DRIVER_TYPE_REFERENCE : D3D10_DRIVER_TYPE_HARDWARE;
    d.Output                               = o.nOutput > 0 ? static_cast<UINT>(o.nOutput) : 0;
    if (o.bWindowed) bWindowed = true;
    if (o.bFullScreen) bWindowed = false;
    if (o.nWidth > 0) nWidth = o.nWidth;
    if (o.nHeight > 0) nHeight = o.nHeight;
    d.sd.BufferDesc.Width       = nWidth > 0 ? nWidth : 640;
    d.sd.BufferDesc.Height      = nHeight > 0 ? nHeight : 480;
    d.sd.BufferDesc.RefreshRate = {60, 1};
    d.sd.BufferDesc.Format      = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.sd.SampleDesc             = {o.nMultisample > 1 ? static_cast<UINT>(o.nMultisample) : 1u, 0};
    d.sd.BufferCount            = 1;
    d.sd.OutputWindow           = DXUTGetHWND();
    d.sd.Windowed               = bWindowed;
    d.SyncInterval              = o.nForceVsync == 0 ? 0 : 1;
    d.AutoCreateDepthStencil    = true;
    d.AutoDepthStencilFormat    = DXGI_FORMAT_D32_FLOAT;
    return settings;
}

void FillFullScreenMode(DXUTDeviceSettings* pSettings) {
    GLFWmonitor*       monitor = FullScreenMonitor(pSettings->d3d10.Output);
    const GLFWvidmode* mode    = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    pSettings->d3d10.sd.BufferDesc.Width       = mode->width;
    pSettings->d3d10.sd.BufferDesc.Height      = mode->height;
    pSettings->d3d10.sd.BufferDesc.RefreshRate = {static_cast<UINT>(mode->refreshRate), 1};
}

void UpdateCursor(bool bWindowed) {
    DXUTState& s    = GetDXUTState();
    bool       hide = !bWindowed && !s.bShowCursorWhenFullScreen;
    glfwSetInputMode(s.pWindow, GLFW_CURSOR, hide ? GLFW_CURSOR_HIDDEN : GLFW_CURSOR_NORMAL);
}

// Puts the window into the settings' mode; false when the window did not
// follow (the caller restores the old mode). A windowed window keeps its
// size when the change follows its own resize.
bool ApplyWindowMode(const DXUTDeviceSettings& settings, bool bSizeWindow) {
    DXUTState&                  s          = GetDXUTState();
    const DXGI_SWAP_CHAIN_DESC& sd         = settings.d3d10.sd;
    bool                        isWindowed = glfwGetWindowMonitor(s.pWindow) == nullptr;
    if (sd.Windowed) {
        if (!isWindowed) {
            glfwSetWindowMonitor(s.pWindow, nullptr, s.nWindowedX, s.nWindowedY, sd.BufferDesc.Width,
                                 sd.BufferDesc.Height, 0);
        } else if (bSizeWindow) {
            int w = 0, h = 0;
            glfwGetFramebufferSize(s.pWindow, &w, &h);
            if (w != static_cast<int>(sd.BufferDesc.Width) || h != static_cast<int>(sd.BufferDesc.Height))
                glfwSetWindowSize(s.pWindow, sd.BufferDesc.Width, sd.BufferDesc.Height);
        }
        if (glfwGetWindowMonitor(s.pWindow) != nullptr) return false;
    } else {
        GLFWmonitor* monitor = FullScreenMonitor(settings.d3d10.Output);
        if (!monitor) return false;
        if (isWindowed && s.bWindowShown) {
            // Kept here: under a bare X server the full-screen window is
            // override-redirect and GLFW cannot tell the old place.
            glfwGetWindowPos(s.pWindow, &s.nWindowedX, &s.nWindowedY);
            glfwGetWindowSize(s.pWindow, &s.nWindowedWidth, &s.nWindowedHeight);
        }
        glfwSetWindowMonitor(
            s.pWindow, monitor, 0, 0, sd.BufferDesc.Width, sd.BufferDesc.Height,
            sd.BufferDesc.RefreshRate.Numerator ? (int)sd.BufferDesc.RefreshRate.Numerator : GLFW_DONT_CARE);
        if (glfwGetWindowMonitor(s.pWindow) != monitor) return false;
    }
    UpdateCursor(sd.Windowed);
    return true;
}

// X window sizes are 16-bit, and the server refuses sides past 32767.
const UINT kMaxWindowSide = 32767;

// Whether the driver can render a back buffer of this size and the window
// system can show it: textures, renderbuffers and the viewport all have
// their limits. Past them the driver fails in ways it does not report
// (a crash, a protocol error), so such a size is refused beforehand.
bool BackBufferSizeSupported(UINT width, UINT height) {
    const UINT limit = std::min(GLLargestRenderSide(), kMaxWindowSide);
    return width >= 1 && height >= 1 && width <= limit && height <= limit;
}

HRESULT CreateSwapChainObjects() {
    DXUTState&                     s = GetDXUTState();
    const DXUTD3D10DeviceSettings& d = s.settings.d3d10;
    DXGI_FORMAT depthFormat          = d.AutoCreateDepthStencil ? d.AutoDepthStencilFormat : DXGI_FORMAT_UNKNOWN;
    int         windowWidth = 0, windowHeight = 0;
    glfwGetFramebufferSize(s.pWindow, &windowWidth, &windowHeight);
    // The most samples the driver renders up to the count asked for.
    UINT samples = std::max(1u, d.sd.SampleDesc.Count), levels = 0;
    while (samples > 1 &&
           (FAILED(s.pDevice->CheckMultisampleQualityLevels(d.sd.BufferDesc.Format, samples, &levels)) || !levels))
        --samples;
    HRESULT hr = D3D10CreateWindowSwapChain(s.pDevice, d.sd.BufferDesc.Width, d.sd.BufferDesc.Height,
                                            d.sd.BufferDesc.Format, depthFormat, windowWidth, windowHeight,
                                            &s.pSwapChain, &s.pRenderTargetView, &s.pDepthStencilView, samples);
    if (FAILED(hr)) return hr;
    if (!s.options.strCapture.empty()) D3D10KeepPresentedFrames(s.pSwapChain);
    // Some drivers take a resized window's size for its buffers only at a
    // swap: one now, so the first frame on the window has the whole size.
    if (GLFramebufferOf(s.pSwapChain) == 0) glfwSwapBuffers(s.pWindow);
    s.backBufferDesc.Width      = d.sd.BufferDesc.Width;
    s.backBufferDesc.Height     = d.sd.BufferDesc.Height;
    s.backBufferDesc.Format     = d.sd.BufferDesc.Format;
    s.backBufferDesc.SampleDesc = {samples, 0};
    D3D10SetRenderTarget(s.pDevice, s.pRenderTargetView, s.pDepthStencilView);
    D3D10_VIEWPORT viewport = {0, 0, d.sd.BufferDesc.Width, d.sd.BufferDesc.Height, 0.0f, 1.0f};
    s.pDevice->RSSetViewports(1, &viewport);
    glfwSwapInterval(d.SyncInterval ? 1 : 0);
    return S_OK;
}

void ReleaseSwapChainObjects() {
    DXUTState& s = GetDXUTState();
    if (s.pDevice) D3D10SetRenderTarget(s.pDevice, nullptr, nullptr);
    SAFE_RELEASE(s.pRenderTargetView);
    SAFE_RELEASE(s.pDepthStencilView);
    SAFE_RELEASE(s.pSwapChain);
}

void ShowWindowOnce() {
    DXUTState& s = GetDXUTState();
    if (s.bWindowShown) return;
    glfwShowWindow(s.pWindow);
    s.bWindowShown = true;
}

// A failure ends the run: its message, its exit code, the loop stops.
HRESULT Fail(HRESULT hr) {
    DXUTDisplayErrorMessage(hr);
    GetDXUTState().bQuit = true;
    return hr;
}

// A handler that failed for want of media ends the run as such (exit code
// 4); any other failure of it as the handler's kind of failure.
HRESULT HandlerFailure(HRESULT handlerResult, HRESULT kind) {
    return handlerResult == DXUTERR_MEDIANOTFOUND ? DXUTERR_MEDIANOTFOUND : kind;
}

// Device, back buffer, then the device-created and swap-chain-resized handlers.
HRESULT CreateEnvironment() {
    DXUTState& s = GetDXUTState();
    if (s.settings.ver != DXUT_D3D10_DEVICE) return Fail(DXUTERR_NOCOMPATIBLEDEVICES);
    glfwMakeContextCurrent(s.pWindow);
    if (FAILED(D3D10CreateDeviceOnCurrentContext(&s.pDevice))) {
        DXUTReportDriverShortfall(true);
        return Fail(DXUTERR_NOCOMPATIBLEDEVICES);
    }
    if (s.settings.d3d10.DriverType == D3D10_DRIVER_TYPE_REFERENCE && s.nExitCode == 0) s.nExitCode = 10;
    if (FAILED(CreateSwapChainObjects())) {
        ReleaseSwapChainObjects();
        SAFE_RELEASE(s.pDevice);
        return Fail(DXUTERR_CREATINGDEVICE);
    }
    const HRESULT created = s.deviceCreated.pCallback
                                ? s.deviceCreated.pCallback(s.pDevice, &s.backBufferDesc, s.deviceCreated.pContext)
                                : S_OK;
    if (FAILED(created)) {
        // Creation aborts; what the handler made before failing is its own.
        ReleaseSwapChainObjects();
        s.pDevice->ClearState();
        SAFE_RELEASE(s.pDevice);
        return Fail(HandlerFailure(created, DXUTERR_CREATINGDEVICEOBJECTS));
    }
    s.bDeviceObjectsCreated = true;
    const HRESULT resized =
        s.swapChainResized.pCallback
            ? s.swapChainResized.pCallback(s.pDevice, s.pSwapChain, &s.backBufferDesc, s.swapChainResized.pContext)
            : S_OK;
    if (FAILED(resized)) {
        DXUTCleanupEnvironment(true);
        return Fail(HandlerFailure(resized, DXUTERR_RESETTINGDEVICEOBJECTS));
    }
    s.bSwapChainObjectsCreated = true;
    ShowWindowOnce();
    return S_OK;
}

// Swap-chain-releasing, a new back buffer, swap-chain-resized.
HRESULT ResetEnvironment() {
    DXUTState& s = GetDXUTState();
    if (s.bSwapChainObjectsCreated && s.swapChainReleasing.pCallback)
        s.swapChainReleasing.pCallback(s.swapChainReleasing.pContext);
    s.bSwapChainObjectsCreated = false;
    ReleaseSwapChainObjects();
    if (FAILED(CreateSwapChainObjects())) {
        DXUTCleanupEnvironment(true);
        return Fail(DXUTERR_RESETTINGDEVICE);
    }
    const HRESULT resized =
        s.swapChainResized.pCallback
            ? s.swapChainResized.pCallback(s.pDevice, s.pSwapChain, &s.backBufferDesc, s.swapChainResized.pContext)
            : S_OK;
    if (FAILED(resized)) {
        DXUTCleanupEnvironment(true);
        return Fail(HandlerFailure(resized, DXUTERR_RESETTINGDEVICEOBJECTS));
    }
    s.bSwapChainObjectsCreated = true;
    return S_OK;
}

bool NeedsNewDevice(const DXUTDeviceSettings& a, const DXUTDeviceSettings& b) {
    return a.ver != b.ver || a.d3d10.AdapterOrdinal != b.d3d10.AdapterOrdinal ||
           a.d3d10.DriverType != b.d3d10.DriverType || a.d3d10.CreateFlags != b.d3d10.CreateFlags;
}

// The settings handler, then the window's mode, then the swap-chain pair or
// the whole device sequence. E_ABORT: the handler refused, nothing changed.
HRESULT ChangeDevice(DXUTDeviceSettings newSettings, bool bForceRecreate, bool bSizeWindow = true) {
    DXUTState& s = GetDXUTState();
    if (!s.pWindow) return E_FAIL;
    if (s.modifySettings.pCallback && !s.modifySettings.pCallback(&newSettings, s.modifySettings.pContext))
        return E_ABORT;
    if (newSettings.d3d10.sd.BufferDesc.Width == 0 || newSettings.d3d10.sd.BufferDesc.Height == 0) return E_INVALIDARG;
    glfwMakeContextCurrent(s.pWindow);
    if (!BackBufferSizeSupported(newSettings.d3d10.sd.BufferDesc.Width, newSettings.d3d10.sd.BufferDesc.Height)) {
        // A device of that size cannot be made; one that exists stays as it is.
        if (s.pDevice && !bForceRecreate) return DXUTERR_RESETTINGDEVICE;
        return Fail(DXUTERR_CREATINGDEVICE);
    }

    DXUTDeviceSettings oldSettings = s.settings;
    bool               hadDevice   = s.pDevice != nullptr;
    s.bChangingDevice              = true;
    bool modeApplied               = ApplyWindowMode(newSettings, bSizeWindow);
    if (!modeApplied) {
        if (s.bHaveSettings) ApplyWindowMode(oldSettings, true);
        s.bChangingDevice = false;
        return DXUTERR_RESETTINGDEVICE;
    }
    bool recreate   = bForceRecreate || !hadDevice || NeedsNewDevice(oldSettings, newSettings);
    s.settings      = newSettings;
    s.bHaveSettings = true;
    HRESULT hr;
    if (recreate) {
        if (hadDevice) DXUTCleanupEnvironment(true);
        hr = CreateEnvironment();
    } else {
        hr = ResetEnvironment();
    }
    s.bChangingDevice = false;
    return hr;
}

}  // namespace

HRESULT DXUTCreateDevice(bool bWindowed, int nSuggestedWidth, int nSuggestedHeight) {
    DXUTState& s = GetDXUTState();
    if (!s.pWindow) {
        // The program's own window failed and was reported under its title.
        if (s.bWindowCreateCalled) return DXUTERR_NODIRECT3D;
        HRESULT hr = DXUTCreateWindow();
        if (FAILED(hr)) return hr;
    }
    if (s.options.nForceAPI == 9) return Fail(DXUTERR_NOCOMPATIBLEDEVICES);  // no Direct3D 9 handlers here
    DXUTDeviceSettings settings = DefaultSettings(bWindowed, nSuggestedWidth, nSuggestedHeight);
    if (!settings.d3d10.sd.Windowed) {
        s.nWindowedWidth  = settings.d3d10.sd.BufferDesc.Width;
        s.nWindowedHeight = settings.d3d10.sd.BufferDesc.Height;
        FillFullScreenMode(&settings);
    }
    return ChangeDevice(settings, true);
}

HRESULT DXUTCreateDeviceFromSettings(DXUTDeviceSettings* pDeviceSettings, bool, bool) {
    if (!pDeviceSettings) return E_INVALIDARG;
    return ChangeDevice(*pDeviceSettings, true);
}

HRESULT DXUTToggleFullScreen() {
    DXUTState& s = GetDXUTState();
    if (!s.pDevice || !s.bHaveSettings) return E_FAIL;
    DXUTDeviceSettings oldSettings = s.settings;
    DXUTDeviceSettings settings    = s.settings;
    settings.d3d10.sd.Windowed     = !oldSettings.d3d10.sd.Windowed;
    if (settings.d3d10.sd.Windowed) {
        settings.d3d10.sd.BufferDesc.Width  = s.nWindowedWidth > 0 ? s.nWindowedWidth : 640;
        settings.d3d10.sd.BufferDesc.Height = s.nWindowedHeight > 0 ? s.nWindowedHeight : 480;
    } else {
        FillFullScreenMode(&settings);
    }
    HRESULT hr = ChangeDevice(settings, false);
    // The handler refused: nothing changed. Any other failure: the old mode returns.
    if (FAILED(hr) && hr != E_ABORT && s.pWindow && !s.bQuit) {
        HRESULT back = ChangeDevice(oldSettings, false);
        if (FAILED(back)) Fail(back);
    }
    return hr;
}

// Messages may be stale (a full-screen switch queues several): the window's
// size now is what counts.
void DXUTCheckForWindowSizeChange(int nWidth, int nHeight) {
    DXUTState& s = GetDXUTState();
    s.bMinimized = nWidth == 0 || nHeight == 0;
    if (!s.pDevice || s.bChangingDevice || s.bMinimized || !s.settings.d3d10.sd.Windowed) return;
    glfwGetFramebufferSize(s.pWindow, &nWidth, &nHeight);
    if (nWidth == 0 || nHeight == 0) return;
    if (static_cast<UINT>(nWidth) == s.backBufferDesc.Width && static_cast<UINT>(nHeight) == s.backBufferDesc.Height)
        return;
    DXUTDeviceSettings settings         = s.settings;
    settings.d3d10.sd.BufferDesc.Width  = nWidth;
    settings.d3d10.sd.BufferDesc.Height = nHeight;
    ChangeDevice(settings, false, false);
}

void DXUTCheckForWindowBackBuffer(int nWidth, int nHeight) {
    DXUTState& s = GetDXUTState();
    if (!s.pDevice || s.bChangingDevice || !D3D10SwapChainCouldUseWindow(s.pSwapChain, nWidth, nHeight)) return;
    s.bChangingDevice = true;
    ResetEnvironment();
    s.bChangingDevice = false;
}

void DXUTCleanupEnvironment(bool bReleaseDevice) {
    DXUTState& s = GetDXUTState();
    if (s.bSwapChainObjectsCreated && s.swapChainReleasing.pCallback)
        s.swapChainReleasing.pCallback(s.swapChainReleasing.pContext);
    s.bSwapChainObjectsCreated = false;
    if (!bReleaseDevice) {
        ReleaseSwapChainObjects();
        return;
    }
    if (s.bDeviceObjectsCreated && s.deviceDestroyed.pCallback) s.deviceDestroyed.pCallback(s.deviceDestroyed.pContext);
    s.bDeviceObjectsCreated = false;
    ReleaseSwapChainObjects();
    // No effect is made after the device goes; the helper goes with it.
    StopEffectCompiler();
    if (!s.pDevice) return;
    s.pDevice->ClearState();
    SAFE_RELEASE(s.pDevice);
    if (D3D10LiveObjectCount() != 0) DXUTDisplayErrorMessage(DXUTERR_NONZEROREFCOUNT);
}
