// Brelmont: the pool hall, under GLUT's loop for good.
#include "ProjectVersion.h"
#include "base/StandardStreams.h"
#include "base/StartLimits.h"
#include "brelmont/Shell.h"
#include "brelmont/textures/TextureSearch.h"

// Answers the version request before the limits check and --help after it; either answer returns
// before StartBrelmont creates the window, and StartBrelmont must precede the loop.
int main(int argc, char** argv) {
    OpenStandardStreams();
    if (const int status = AnswerVersion(argc, argv, "brelmont"); status != kVersionNotAsked) return status;
    CheckStartLimits("brelmont", kDrawingProgramNeeds);
    if (AnswerInformationOptions(argc, argv)) return 0;
    StartBrelmont(&argc, argv);
    glutMainLoop();
    return 0;
}
