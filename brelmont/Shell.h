// Brelmont's shell: start-up (Startup.cpp), the frame (Frame.cpp), input:
// keys, menu and modes (Input.cpp), the camera (Camera.cpp), the lighting
// switches (Lighting.cpp), HUD and rate (Hud.cpp). Tools and tests include
// this one header for all of them; the two globals the scene's pieces read
// too are in DrawGlobals.h.
#pragma once

#include <GL/glut.h>

#include "brelmont/Camera.h"
#include "brelmont/DrawGlobals.h"
#include "brelmont/Frame.h"
#include "brelmont/Hud.h"
#include "brelmont/Input.h"
#include "brelmont/Lighting.h"

// Everything main does before the GLUT loop: GLUT and the window, the
// callbacks, the cloth's rest state and first spring pass, the menu, InitGL.
// Tools and tests call it to drive the real callbacks without glutMainLoop.
void StartBrelmont(int* argc, char** argv);

void InitGL();
void LoadFogCoordExtension();
void SetUpFog();

// Answers --help (or -h) among the arguments: prints the keys, the menu and
// the files read, on stdout, and returns true; the program then ends with
// status 0 before GLUT or a window exists. False when none was asked for.
bool AnswerInformationOptions(int argc, char** argv);
