// The frame-rate text's projection and formatting.
#include "brelmont/Shell.h"

#include <sstream>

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
    text << fps;
    return text.str();
}
