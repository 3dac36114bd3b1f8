// Brelmont: the pool hall, under GLUT's loop for good.
#include "brelmont/Shell.h"

int main(int argc, char** argv) {
    StartBrelmont(&argc, argv);
    glutMainLoop();
    return 0;
}
