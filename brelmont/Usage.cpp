// What `brelmont --help` prints: the controls, the menu and the textures.
#include "brelmont/MenuChoices.h"
#include "brelmont/Shell.h"
#include "brelmont/textures/TextureTable.h"

#include <cstdio>
#include <cstring>

namespace {

// Prints the help text in one pass when an argument asks for it, joining fixed prose with lines
// built from the menu labels and the texture table. The menu and texture lists therefore follow
// their tables, but the keys, the turn step and the window size are written out here and must be
// kept in step with Input.cpp and Startup.cpp by hand.
const char kControls[] =
    "usage: brelmont [GLUT options]\n"
    "\n"
    "Opens one 1024 x 768 window, \"An Interactive OpenGL Environment\", and draws the\n"
    "pool hall. The frame rate is shown in the window and printed once a second.\n"
    "GLUT takes its own options (for example -display HOST:0); -geometry WxH+X+Y\n"
    "places the window at X,Y, but the window opens at 1024 x 768 whatever size it\n"
    "names. Brelmont has no options beyond --help and --version.\n"
    "\n"
    "Keys:\n"
    "  up / down arrow     walk forwards / backwards\n"
    "  left / right arrow  turn left / right by 5 degrees\n"
    "  w / s               raise / lower the eye\n"
    "  q                   quit (exit status 255, that is -1)\n"
    "\n"
    "Menu (right mouse button):\n";

void PrintUsage() {
    std::fputs(kControls, stdout);
    for (int value = kMenuDrawWireframe; value <= kMenuQuit; ++value)
        std::printf("  %2d  %s\n", value, kMenuLabels[value - 1]);
    // The media path macro has to be a string literal, as it is joined into this format string at
    // compile time.
    std::printf(
        "  (\"Quit\" ends with exit status 0)\n"
        "\n"
        "Textures (24- or 32-bit TGA), read at start, each from the first of: the\n"
        "current directory; the program's folder; " BRELMONT_MEDIA_FROM_EXECUTABLE
        " from the\n"
        "program's folder (the installed media); the build's media folder, for the\n"
        "program of a build:\n ");
    // Breaks the line after the sixth name; the space after the newline plus the one before each
    // name keeps the two-column indent.
    for (int i = 0; i < kTextureCount; ++i) std::printf(" %s%s", g_TextureFiles[i], i == 5 ? "\n " : "");
    std::printf(
        "\n"
        "A texture that does not load is named on stderr with the reason, and what\n"
        "it covers is drawn untextured.\n");
}

}  // namespace

// Matches whole arguments only and starts at 1 to pass over the program name; the first match
// prints once and ends the scan.
bool AnswerInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            return true;
        }
    }
    return false;
}
