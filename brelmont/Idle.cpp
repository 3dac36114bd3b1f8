// The idle callback: cloth, frame rate, redraw request, mode effects.
#include "brelmont/Shell.h"
#include "brelmont/cloth/ClothDriving.h"

void Idle() {
    StepCloth(kBaseWind);
    MeasureFrameRate(static_cast<float>(glutGet(GLUT_ELAPSED_TIME)));
    glutPostRedisplay();
    ApplyModeEffects();
}
