// The display callback: HUD text, camera, light, the hall, then the cloth.
#include "brelmont/Shell.h"
#include "brelmont/cloth/Cloth.h"
#include "brelmont/scene/Environment.h"

#include <string>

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
