// The reshape callback: viewport and perspective for the window's size.
#include "brelmont/Shell.h"

void Reshape(int width, int height) {
    glViewport(0, 0, width, height);
    // A zero height has no aspect ratio: keep the previous projection.
    if (height != 0) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, static_cast<double>(width) / height, 0.05, 100.0);
    }
    glMatrixMode(GL_MODELVIEW);
}
