// Idle calls counted per second, shown by the HUD and printed once a second.
#include "brelmont/Shell.h"

#include <cstdio>

float g_FrameCount = 0.0f;
float g_LastFpsTime = 0.0f;
float g_Fps = 0.0f;

void MeasureFrameRate(float now) {
    g_FrameCount += 1.0f;
    if (now - g_LastFpsTime > 1000.0f) {
        g_Fps = g_FrameCount * 1000.0f / (now - g_LastFpsTime);
        std::printf("%f\n", g_Fps);
        // A pipe would otherwise see the lines only when the buffer fills.
        std::fflush(stdout);
        g_LastFpsTime = now;
        g_FrameCount = 0.0f;
    }
}
