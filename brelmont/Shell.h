// Brelmont's shell: start-up and frame (Startup.cpp), input: keys, menu and
// modes (Input.cpp), HUD and rate (Hud.cpp). These are the globals the other
// modules read; the two the scene's pieces read too are in DrawGlobals.h.
#pragma once

#include <GL/glut.h>

#include <string>

#include "brelmont/DrawGlobals.h"

// Viewer: rotation about +y by the heading (degrees), then this translation.
extern double g_ViewX;
extern double g_ViewY;
extern double g_ViewZ;
extern double g_ViewHeading;

// Frame-rate measurement: idle calls since the last report, the GLUT time
// (ms) of that report, and the last measured rate (0 until the first report).
extern float g_FrameCount;
extern float g_LastFpsTime;
extern float g_Fps;

// Angle (radians) from which the light's direction is computed; stays 0.
extern double g_LightAngle;

// Everything main does before the GLUT loop: GLUT and the window, the
// callbacks, the cloth's rest state and first spring pass, the menu, InitGL.
// Tools and tests call it to drive the real callbacks without glutMainLoop.
void StartBrelmont(int* argc, char** argv);

void InitGL();
void LoadFogCoordExtension();
void SetUpFog();

// Lighting switches shared by InitGL and the menu modes.
void SetSmoothShading();
void SetFlatShading();
void EnableLight0();
void SetAmbientLight();
void EnableLighting();
void DisableLighting();
void EnableTextures();
// Light 0 as a directional light fixed in the world; call after the camera.
void PositionLight();

// GLUT callbacks.
void Reshape(int width, int height);
void Display();
void Idle();
void Keyboard(unsigned char key, int x, int y);
void SpecialKeys(int key, int x, int y);
void BuildMenu();
void MenuHandler(int value);

// Answers --help (or -h) among the arguments: prints the keys, the menu and
// the files read, on stdout, and returns true; the program then ends with
// status 0 before GLUT or a window exists. False when none was asked for.
bool AnswerInformationOptions(int argc, char** argv);

// Idle's frame counting and once-a-second report, at GLUT time `now` (ms).
void MeasureFrameRate(float now);
// The GL state of the current menu mode (and the wind modes' second step),
// re-applied on every idle call.
void ApplyModeEffects();

// Display is DrawFrame then PresentFrame; split so a reader of the back
// buffer can run between them.
void DrawFrame();
void PresentFrame();

// A 1024 x 768 top-down space over the whole window, whatever its size;
// saves the perspective projection and sets an identity modelview.
void BeginHudProjection();
void EndHudProjection();
// The rate as the HUD shows it: default stream formatting.
std::string FormatFrameRate(float fps);

// Rotation by the heading, then the translation, onto the modelview.
void ApplyCameraTransform();

// The fourteen pieces of the hall, in their drawing order.
void DrawEnvironment();
