// Brelmont: the pool hall, under GLUT's loop for good.
#include "brelmont/Shell.h"

int main(int argc, char** argv) {
    if (AnswerInformationOptions(argc, argv)) return 0;
    StartBrelmont(&argc, argv);
    glutMainLoop();
    return 0;
}
