// Failure codes, the exit codes they end the program with, their messages,
// and how the framework shows them.
#include "platform/dxut/DXUTErrors.h"

#include <cstdio>
#include <string>

#include "platform/dxut/DXUT.h"
#include "platform/dxut/DXUTState.h"
#include "platform/win/CommandLine.h"

namespace {

struct SErrorInfo {
    HRESULT hr;
    int     exitCode;
    LPCWSTR message;
};

// Find returns the first row whose hr matches, so each code needs a single row. Exit codes 0 and 1
// stay out of the table because DXUTExitCodeOf uses them for success and for failures not listed
// here.
const SErrorInfo kErrors[] = {
    {DXUTERR_NODIRECT3D, 2,
     L"Could not initialize Direct3D 10. This application requires a Direct3D 10 class\ndevice (hardware or "
     L"reference rasterizer) running on Windows Vista (or later)."},
    {DXUTERR_NOCOMPATIBLEDEVICES, 3, L"Could not find any compatible Direct3D devices."},
    {DXUTERR_MEDIANOTFOUND, 4, L"Could not find required media."},
    {DXUTERR_NONZEROREFCOUNT, 5,
     L"The Direct3D device has a non-zero reference count, meaning some objects were not released."},
    {DXUTERR_CREATINGDEVICE, 6, L"Failed creating the Direct3D device."},
    {DXUTERR_RESETTINGDEVICE, 7, L"Failed resetting the Direct3D device."},
    {DXUTERR_CREATINGDEVICEOBJECTS, 8, L"An error occurred in the device create callback function."},
    {DXUTERR_RESETTINGDEVICEOBJECTS, 9, L"An error occurred in the device reset callback function."},
    {DXUTERR_DEVICEREMOVED, 11, L"The Direct3D device was removed."},
};

const SErrorInfo* Find(HRESULT hr) {
    for (const SErrorInfo& info : kErrors)
        if (info.hr == hr) return &info;
    return nullptr;
}

}  // namespace

// Any success code gives 0, a listed failure its own number and any other failure 1:
// DXUTERR_MEDIANOTFOUND ends with 4, E_FAIL with 1.
int DXUTExitCodeOf(HRESULT hr) {
    if (SUCCEEDED(hr)) return 0;
    const SErrorInfo* info = Find(hr);
    return info ? info->exitCode : 1;
}

// Null means that the table has no text for the code; callers must check before converting it.
LPCWSTR DXUTErrorMessageOf(HRESULT hr) {
    const SErrorInfo* info = Find(hr);
    return info ? info->message : nullptr;
}

void DXUTDisplayErrorMessage(HRESULT hr) {
    DXUTState& s    = GetDXUTState();
    // Set before the early return below, so the exit code is recorded even when messages are off
    // or the code has no text. A later call overwrites it.
    s.nExitCode     = DXUTExitCodeOf(hr);
    LPCWSTR message = DXUTErrorMessageOf(hr);
    if (!s.bShowMsgBoxes || !message) return;
    std::string text = Utf8FromWide(s.strWindowTitle) + ": " + Utf8FromWide(message) + "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}
