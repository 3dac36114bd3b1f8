// Keyboard and arrow keys: quit, eye height, turning and walking.
#include "brelmont/Shell.h"

#include <cmath>
#include <cstdlib>

namespace {
// Not full-precision pi, on purpose: the walk follows this constant.
const double kPi = 3.1415926532;
const double kTurnStep = 5.0;
const double kRiseStep = 2.0;
}  // namespace

void Keyboard(unsigned char key, int, int) {
    switch (key) {
        case 'q':
        case 'Q':
            // exit does not return, so control cannot fall through into the rise case.
            std::exit(-1);
        case 'w':
        case 'W':
            // The eye's height is -g_ViewY, so subtracting raises it: -1.5 becomes -3.5, height
            // 3.5.
            g_ViewY -= kRiseStep;
            break;
        case 's':
        case 'S':
            g_ViewY += kRiseStep;
            break;
        default:
            break;
    }
}

void SpecialKeys(int key, int, int) {
    const double angle = g_ViewHeading / 180 * kPi;
    switch (key) {
        case GLUT_KEY_LEFT:
            // The heading is not wrapped at 0 or 360; sine, cosine and glRotatef repeat every
            // turn.
            g_ViewHeading -= kTurnStep;
            break;
        case GLUT_KEY_RIGHT:
            g_ViewHeading += kTurnStep;
            break;
        case GLUT_KEY_UP:
            // The offsets are the eye's position negated: at heading 120 they change by about
            // -0.577 and -0.333, moving the eye 2/3 forward.
            g_ViewX += -std::sin(angle) / 1.5;
            g_ViewZ += std::cos(angle) / 1.5;
            break;
        case GLUT_KEY_DOWN:
            // Backward steps are 1/3 long, half the forward ones.
            g_ViewX -= -std::sin(angle) / 3;
            g_ViewZ -= std::cos(angle) / 3;
            break;
        default:
            break;
    }
    glutPostRedisplay();
}
