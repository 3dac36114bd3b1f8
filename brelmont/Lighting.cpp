// Brelmont's lighting switches and the light's position.
#include "brelmont/Lighting.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

// Sets fixed-function lighting state that stays in the GL context until changed: InitGL and the
// menu modes work the switches, while DrawFrame calls PositionLight every frame, once the camera
// transform is applied.
double g_LightAngle = 0.0;

void SetSmoothShading() {
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
}

void SetFlatShading() {
    glEnable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
}

void EnableLight0() { glEnable(GL_LIGHT0); }

// The global ambient term is the product of the two colours: 0.7 x 0.5 = 0.35 per channel.
void SetAmbientLight() {
    const GLfloat globalAmbient[4]   = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat materialAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, globalAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);
}

void EnableLighting() { glEnable(GL_LIGHTING); }

void DisableLighting() { glDisable(GL_LIGHTING); }

void EnableTextures() {
    glEnable(GL_TEXTURE_2D);
    if (!glIsEnabled(GL_TEXTURE_2D)) std::fprintf(stderr, "Texture enabling failed.\n");
}

void PositionLight() {
    // w = 0: a direction, fixed in the world because the camera is already applied.
    const GLfloat position[4] = {static_cast<GLfloat>(100.0 * std::sin(g_LightAngle)), 60.0f,
                                 static_cast<GLfloat>(100.0 * std::cos(g_LightAngle)), 0.0f};
    // GL multiplies this by the modelview current at the call; angle 0 gives (0, 60, 100).
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}
