// The loop's capture of the last presented frame (DXUTMainLoop.cpp).
#pragma once

#include <string>

// Writes the back buffer as an RGB PNG; false, with the file and the reason
// on stderr, when it cannot.
bool DXUTWriteCapture(const std::wstring& strPath);
