// Brelmont's viewer and its transform.
#include "brelmont/Camera.h"

#include <GL/gl.h>

// The eye stands at (-x, -y, -z), initially (-21, 1.5, -29), looking along
// (sin h, 0, -cos h) for heading h.
double g_ViewX       = 21.0;
double g_ViewY       = -1.5;
double g_ViewZ       = 29.0;
double g_ViewHeading = 120.0;

void ApplyCameraTransform() {
    glRotatef(static_cast<GLfloat>(g_ViewHeading), 0.0f, 1.0f, 0.0f);
    glTranslatef(static_cast<GLfloat>(g_ViewX), static_cast<GLfloat>(g_ViewY), static_cast<GLfloat>(g_ViewZ));
}
