// Main's steps up to the GLUT loop.
#include "brelmont/Shell.h"
#include "brelmont/cloth/Cloth.h"

namespace {
// GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH: no stencil, no accumulation.
const unsigned int kDisplayMode = 26;
}  // namespace

void StartBrelmont(int* argc, char** argv) {
    glutInit(argc, argv);
    glutInitDisplayMode(kDisplayMode);
    glutInitWindowSize(1024, 768);
    glutCreateWindow("An Interactive OpenGL Environment");

    glutReshapeFunc(Reshape);
    glutDisplayFunc(Display);
    glutSpecialFunc(SpecialKeys);
    glutKeyboardFunc(Keyboard);
    glutIdleFunc(Idle);

    // Rest state and one spring pass; the first step comes with the first idle call.
    g_Cloth->Initialize();
    g_Cloth->ComputeSpringForces();

    BuildMenu();
    InitGL();
}
