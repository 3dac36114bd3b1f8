// The failure message the framework shows (DXUTErrors.cpp).
#pragma once

#include "platform/win/Windows.h"

// Shows a failure's message on stderr with the window title as caption
// (unless message boxes are off) and sets the exit code.
void DXUTDisplayErrorMessage(HRESULT hr);
