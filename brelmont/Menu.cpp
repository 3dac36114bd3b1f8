// The right-button menu: it records the choice; Idle and the drawing act on it.
#include "brelmont/Shell.h"

#include <cstdlib>

// Builds the pop-up menu and keeps its latest choice in g_DrawMode, which ApplyModeEffects reads
// on every idle call, so a mode stays in force until another entry replaces it.
int g_DrawMode = 0;

namespace {
const int kQuit = kMenuEntryCount;
const char* const kMenuLabels[] = {
    "Draw Wireframe",           "Draw Wireframe with Normals", "Lighting On (Smooth Shading)",
    "Lighting On (Flat Shading)", "Lighting Off",              "Textures On",
    "Textures Off",             "Fullscreen",                  "Blow Wind",
    "Stop Wind",                "Pool Transparency Off",       "Pool Transparency On",
    "Quit"};
static_assert(sizeof(kMenuLabels) / sizeof(kMenuLabels[0]) == kQuit, "one label per entry");
}  // namespace

// Values are 1-based: 1 gives kMenuLabels[0], while 0 or anything above kQuit gives null, which
// callers must check for.
const char* MenuLabel(int value) { return value >= 1 && value <= kQuit ? kMenuLabels[value - 1] : nullptr; }

// Needs a current window, because glutAttachMenu ties the menu to it.
void BuildMenu() {
    glutCreateMenu(MenuHandler);
    for (int value = 1; value <= kQuit; ++value) glutAddMenuEntry(kMenuLabels[value - 1], value);
    glutAttachMenu(GLUT_RIGHT_BUTTON);
}

void MenuHandler(int value) {
    if (value == kQuit) std::exit(0);
    if (value >= 1 && value < kQuit) g_DrawMode = value;
    glutPostRedisplay();
}
