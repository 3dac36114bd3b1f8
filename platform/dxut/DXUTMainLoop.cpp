// The main loop: events, time, frame move, frame render, present; the
// capture of the last presented frame.
#include <cstdio>
#include <vector>

#include "base/PngFile.h"
#include "platform/dxut/DXUTDevice.h"
#include "platform/dxut/DXUTMainLoop.h"
#include "platform/dxut/DXUTState.h"
#include "platform/win/CommandLine.h"

namespace {

// Advances the program's time by one frame. The negative start value of fLastAbsoluteTime makes
// the first step 0 instead of the time since GLFW started.
void UpdateTime() {
    DXUTState& s        = GetDXUTState();
    double     now      = glfwGetTime();
    double     elapsed  = s.fLastAbsoluteTime < 0 ? 0.0 : now - s.fLastAbsoluteTime;
    // Stored even while time is paused, so the first step after a pause covers one frame and not
    // the whole pause.
    s.fLastAbsoluteTime = now;
    if (s.options.bConstantFrameTime) elapsed = s.options.fConstantTimePerFrame;
    // Comes after the constant step so that a pause stops that too.
    if (s.nPauseTimeCount > 0 || elapsed < 0) elapsed = 0.0;
    s.fTime += elapsed;
    s.fElapsedTime = static_cast<float>(elapsed);
}

}  // namespace

void DXUTRender3DEnvironment() {
    DXUTState& s = GetDXUTState();
    if (!s.pDevice || s.bMinimized || s.nPauseRenderingCount > 0) {
        glfwWaitEventsTimeout(0.05);  // nothing to draw: do not spin
        return;
    }
    int width = 0, height = 0;
    glfwGetFramebufferSize(s.pWindow, &width, &height);
    DXUTCheckForWindowBackBuffer(width, height);
    // The device is tested again after each call that may drop it or ask to quit: the back buffer
    // change here, then both handlers.
    if (!s.pDevice) return;
    UpdateTime();
    if (s.frameMove.pCallback) s.frameMove.pCallback(s.fTime, s.fElapsedTime, s.frameMove.pContext);
    if (s.bQuit || !s.pDevice) return;
    if (s.frameRender.pCallback) s.frameRender.pCallback(s.pDevice, s.fTime, s.fElapsedTime, s.frameRender.pContext);
    if (s.bQuit || !s.pDevice) return;
    D3D10PresentSwapChain(s.pDevice, s.pSwapChain, width, height);
    glfwSwapBuffers(s.pWindow);
    s.bFramePresented = true;
    ++s.nFrameCount;
    // Zero or less means no limit; with 3, the third presented frame is the last.
    if (s.options.nQuitAfterFrame > 0 && s.nFrameCount >= s.options.nQuitAfterFrame) s.bQuit = true;
}

// Runs until bQuit is set and shuts the framework down on both paths. Without a device it makes
// sure the exit code is not 0, but keeps one that an earlier error set.
HRESULT DXUTMainLoop(HACCEL) {
    DXUTState& s = GetDXUTState();
    if (!s.pDevice) {
        // Creation failed (already reported) or never happened.
        if (s.nExitCode == 0) s.nExitCode = 1;
        DXUTShutdown();
        return E_FAIL;
    }
    s.bInMainLoop = true;
    while (!s.bQuit) {
        glfwPollEvents();
        // Handlers run by the poll can set bQuit; no further frame is then drawn.
        if (s.bQuit) break;
        DXUTRender3DEnvironment();
    }
    s.bInMainLoop = false;
    DXUTShutdown();
    return S_OK;
}

bool DXUTWriteCapture(const std::wstring& strPath) {
    DXUTState&           s = GetDXUTState();
    std::vector<uint8_t> rgba;
    UINT                 width = 0, height = 0;
    if (!D3D10ReadSwapChain(s.pSwapChain, &rgba, &width, &height)) return false;
    // The window shows no alpha: write RGB.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // Drops each fourth byte: pixel 2 is read from bytes 8 to 10 and written to bytes 6 to 8.
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    // Written whole or not at all: a failure leaves any old file in place.
    const std::string path = Utf8FromWide(strPath);
    std::string       reason;
    const bool        ok = WritePngFile(path, static_cast<int>(width), static_cast<int>(height), 3, rgb.data(),
                                        static_cast<int>(width) * 3, &reason);
    if (!ok) {
        std::fprintf(stderr, "Could not write the capture %s: %s\n", path.c_str(), reason.c_str());
        std::fflush(stderr);
    }
    return ok;
}
