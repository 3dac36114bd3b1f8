// Korvane's frame-time readout: the time each frame takes, drawn over the
// frame with the framework's GUI font. Off by default, so the default frame
// stays what it always was; the option -frametime starts with it on, the key T
// switches it on and off.
#pragma once

#include <string>

#include "platform/dxut/DXUT.h"

extern bool        g_bShowFrameTime;
extern CDXUTDialog g_FrameTimeHUD;  // the readout's one static text (in Korvane.cpp, after the manager)
const int          IDC_FRAMETIME = 2;

// Registers -frametime with the framework (before DXUTInit) and sets up the
// readout's dialog.
void InitFrameTimeReadout();

// The key T (pressed, not repeated) switches the readout.
void HandleFrameTimeKey(UINT uMsg, WPARAM wParam, LPARAM lParam);

// Measures the time since the last call and draws the readout when it is
// on; the text changes at most twice a second, so it can be read.
void RenderFrameTime(float fElapsedTime);

// The readout's text for a mean frame time in milliseconds.
std::wstring FormatFrameTime(double milliseconds);
