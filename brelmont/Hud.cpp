// The HUD and the rate it shows: idle calls counted per second, printed once
// a second, and the frame-rate text's projection and formatting.
#include "brelmont/Hud.h"

#include <GL/glu.h>

#include <cstdio>
#include <locale>
#include <sstream>

#include "base/AsciiText.h"

float g_FrameCount  = 0.0f;
float g_LastFpsTime = 0.0f;
float g_Fps         = 0.0f;

void MeasureFrameRate(float now) {
    g_FrameCount += 1.0f;
    if (now - g_LastFpsTime > 1000.0f) {
        g_Fps = g_FrameCount * 1000.0f / (now - g_LastFpsTime);
        // "%f" as the "C" locale writes it, whatever the locale.
        std::printf("%s\n", FormatFixed(g_Fps, 6).c_str());
        // A pipe would otherwise see the lines only when the buffer fills.
        std::fflush(stdout);
        g_LastFpsTime = now;
        g_FrameCount  = 0.0f;
    }
}

void BeginHudProjection() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, 1024, 0, 768);
    // Origin at the top-left, y downwards.
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.0f, -768.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void EndHudProjection() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

std::string FormatFrameRate(float fps) {
    // Default state: general notation, six significant digits, no trailing zeros.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << fps;
    return text.str();
}
