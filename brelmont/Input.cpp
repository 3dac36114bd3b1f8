// Brelmont's input: the keys that quit and move the viewer, the right-button
// menu that records a choice, and what the latest choice does on every idle
// call.
#include "brelmont/Input.h"

#include "brelmont/Camera.h"
#include "brelmont/DrawGlobals.h"
#include "brelmont/Lighting.h"
#include "brelmont/MenuChoices.h"
#include "brelmont/cloth/ClothDriving.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdlib>

namespace {
// Not full-precision pi, on purpose: the walk follows this constant.
const double kPi       = 3.1415926532;
const double kTurnStep = 5.0;
const double kRiseStep = 2.0;
}  // namespace

// --- Keys ------------------------------------------------------------------

void Keyboard(unsigned char key, int, int) {
    switch (key) {
    case 'q':
    case 'Q': std::exit(-1);
    case 'w':
    case 'W': g_ViewY -= kRiseStep; break;
    case 's':
    case 'S': g_ViewY += kRiseStep; break;
    default: break;
    }
}

void SpecialKeys(int key, int, int) {
    const double angle = g_ViewHeading / 180 * kPi;
    switch (key) {
    case GLUT_KEY_LEFT: g_ViewHeading -= kTurnStep; break;
    case GLUT_KEY_RIGHT: g_ViewHeading += kTurnStep; break;
    case GLUT_KEY_UP:
        g_ViewX += -std::sin(angle) / 1.5;
        g_ViewZ += std::cos(angle) / 1.5;
        break;
    case GLUT_KEY_DOWN:
        g_ViewX -= -std::sin(angle) / 3;
        g_ViewZ -= std::cos(angle) / 3;
        break;
    default: break;
    }
    glutPostRedisplay();
}

// --- Menu: it records the choice; Idle and the drawing act on it -----------

void BuildMenu() {
    glutCreateMenu(MenuHandler);
    for (int value = kMenuDrawWireframe; value <= kMenuQuit; ++value) glutAddMenuEntry(kMenuLabels[value - 1], value);
    glutAttachMenu(GLUT_RIGHT_BUTTON);
}

void MenuHandler(int value) {
    if (value == kMenuQuit) std::exit(0);
    if (value >= kMenuDrawWireframe && value < kMenuQuit) g_DrawMode = value;
    glutPostRedisplay();
}

// --- Mode effects ----------------------------------------------------------

// What the latest choice does, re-applied on every idle call. Modes 1 to 7
// set lighting and texturing (1, 2, 5 and 7 switch something off, 3, 4 and 6
// switch it on), and what they set stays until another of them changes it;
// 8 asks for full screen, 9 and 10 add the wind modes' second cloth step.
// 0, 11 and 12 do nothing here: 11 and 12 are read by the water drawing.
void ApplyModeEffects() {
    switch (g_DrawMode) {
    case kMenuDrawWireframe:
    case kMenuDrawWireframeWithNormals:
        DisableLighting();
        glDisable(GL_TEXTURE_2D);
        break;
    case kMenuLightingSmooth:
        SetSmoothShading();
        EnableLight0();
        SetAmbientLight();
        EnableLighting();
        break;
    case kMenuLightingFlat:
        SetFlatShading();
        EnableLight0();
        SetAmbientLight();
        EnableLighting();
        break;
    case kMenuLightingOff: DisableLighting(); break;
    case kMenuTexturesOn: EnableTextures(); break;
    case kMenuTexturesOff: glDisable(GL_TEXTURE_2D); break;
    case kMenuFullscreen: glutFullScreen(); break;
    case kMenuBlowWind:
    case kMenuStopWind: StepClothForMode(g_DrawMode); break;
    default: break;
    }
}
