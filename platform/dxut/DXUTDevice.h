// The device's life beside the window (DXUTDevice.cpp).
#pragma once

// Follows a change of the window's client size (WM_SIZE) with the back buffer.
void DXUTCheckForWindowSizeChange(int nWidth, int nHeight);
// A back buffer made off-screen because the window had another size moves
// onto the window (a swap-chain reset) once the window has its size.
void DXUTCheckForWindowBackBuffer(int nWidth, int nHeight);

// Releases the swap chain (and the device, when bReleaseDevice) with their
// handlers; checks the live-object count after the device went.
void DXUTCleanupEnvironment(bool bReleaseDevice);
