// Brelmont's frame: viewport and projection, the idle step, and the display
// (HUD text, camera, light, the hall, then the cloth).
#include "brelmont/Frame.h"

#include "brelmont/Camera.h"
#include "brelmont/Hud.h"
#include "brelmont/Input.h"
#include "brelmont/Lighting.h"
#include "brelmont/cloth/Cloth.h"
#include "brelmont/cloth/ClothDriving.h"
#include "brelmont/scene/Environment.h"

#include <GL/freeglut.h>

#include <string>

// Viewport and perspective for the window's size.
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

// Cloth, frame rate, redraw request, mode effects.
void Idle() {
    StepCloth(kBaseWind);
    MeasureFrameRate(static_cast<float>(glutGet(GLUT_ELAPSED_TIME)));
    glutPostRedisplay();
    ApplyModeEffects();
}

// The fourteen pieces in their fixed order: each relies on what the one
// before leaves bound and enabled.
void DrawEnvironment() {
    DrawFloor();
    DrawPillars();
    DrawWalls();
    DrawPoolBase();
    DrawGalleries();
    DrawRails();
    DrawRoof();
    DrawEndWalls();
    DrawWindow();
    DrawPoolRim();
    DrawPoolSteps();
    DrawSupport();
    DrawPoolBottom();
    DrawWaterSurface();  // last: leaves the cloth's texture bound
}

void DrawFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    BeginHudProjection();
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos2i(0, 20);
    const std::string text = FormatFrameRate(g_Fps);
    for (const char* at = text.c_str(); *at != '\0'; ++at) glutBitmapCharacter(GLUT_BITMAP_8_BY_13, *at);
    EndHudProjection();

    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    ApplyCameraTransform();
    PositionLight();
    DrawEnvironment();
    // Both sides of the cloth show.
    glDisable(GL_CULL_FACE);
    g_Cloth->Draw();
    glEnable(GL_CULL_FACE);
    glPopMatrix();
}

void PresentFrame() {
    glutSwapBuffers();
    glFlush();
}

void Display() {
    DrawFrame();
    PresentFrame();
}
