// Brelmont's HUD and the rate it shows.
#pragma once

#include <string>

// Frame-rate measurement: idle calls since the last report, the GLUT time
// (ms) of that report, and the last measured rate (0 until the first report).
extern float g_FrameCount;
extern float g_LastFpsTime;
extern float g_Fps;

// Idle's frame counting and once-a-second report, at GLUT time `now` (ms).
void MeasureFrameRate(float now);

// A 1024 x 768 top-down space over the whole window, whatever its size;
// saves the perspective projection and sets an identity modelview.
void BeginHudProjection();
void EndHudProjection();
// The rate as the HUD shows it: default stream formatting.
std::string FormatFrameRate(float fps);
