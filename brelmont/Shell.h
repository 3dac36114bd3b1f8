// Brelmont's shell: entry point, one-time GL state, callbacks, menu, keys,
// camera and frame composition. These are the globals the other modules read.
#pragma once

#include <GL/glut.h>

// Latest menu choice, 1 to 12; 0 before any choice.
extern int g_DrawMode;

// Viewer: rotation about +y by the heading (degrees), then this translation.
extern double g_ViewX;
extern double g_ViewY;
extern double g_ViewZ;
extern double g_ViewHeading;

// Last measured frame rate (idle calls per second); 0 until the first report.
extern float g_Fps;

// glFogCoordfEXT, looked up at run time; null when the context lacks
// GL_EXT_fog_coord, in which case callers skip the fog-coordinate calls.
typedef void (*FogCoordfProc)(GLfloat coord);
extern FogCoordfProc g_pglFogCoordfEXT;

void InitGL();
void Reshape(int width, int height);
void Display();
void Idle();
void Keyboard(unsigned char key, int x, int y);
void SpecialKeys(int key, int x, int y);
void BuildMenu();
void MenuHandler(int value);
