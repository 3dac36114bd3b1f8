// brelmont-capture [--frames N] [--mode V] [--view X,Y,Z,HEADING] [--size WxH] OUT.png
//
// Opens Brelmont's window on the current display and lets GLUT run the real
// callbacks as its loop would: the first display when the window maps, then
// N times Idle followed by the display it requests. The last frame is read
// from the back buffer before the swap and written as PNG.
#include "ProjectVersion.h"
#include "brelmont/EventPump.h"
#include "brelmont/Shell.h"
#include "brelmont/textures/TextureSearch.h"
#include "tools/brelmont-capture/FramePng.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char kUsage[] =
    "usage: brelmont-capture [--frames N] [--mode V] [--view X,Y,Z,HEADING] [--size WxH] OUT.png\n"
    "  --frames N              idle+display frames to run (default 30)\n"
    "  --mode V                menu choice made before the frames (as MenuHandler(V))\n"
    "  --view X,Y,Z,HEADING    camera globals g_ViewX, g_ViewY, g_ViewZ, g_ViewHeading\n"
    "  --size WxH              window size (default 1024x768)\n"
    "Writes the last frame to OUT.png. Exit status: 0 when written, 1 when the\n"
    "window or a frame did not appear or OUT.png cannot be written, 2 on bad usage.\n";

const int kEventTimeoutMs = 10000;

struct CaptureOptions {
    long frames = 30;
    bool hasMode = false;
    long mode = 0;
    bool hasView = false;
    double view[4] = {};
    int width = 1024;
    int height = 768;
    const char* output = nullptr;
};

int g_DisplayCalls = 0;
int g_ReshapeWidth = 0;
int g_ReshapeHeight = 0;
bool g_bCaptureNextFrame = false;
bool g_bCaptured = false;
int g_CaptureError = 0;  // errno of a failed write
const char* g_pOutput = nullptr;

void CaptureReshape(int width, int height) {
    Reshape(width, height);
    g_ReshapeWidth = width;
    g_ReshapeHeight = height;
}

void CaptureDisplay() {
    ++g_DisplayCalls;
    if (!g_bCaptureNextFrame) {
        Display();
        return;
    }
    DrawFrame();
    errno = 0;
    g_bCaptured = WriteBackBufferPng(g_pOutput, g_ReshapeWidth, g_ReshapeHeight);
    g_CaptureError = errno;
    PresentFrame();
}

bool ParseArguments(int argc, char** argv, CaptureOptions* options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        char* end = nullptr;
        if (std::strcmp(arg, "--frames") == 0 && value) {
            options->frames = std::strtol(value, &end, 10);
            if (end == value || *end != '\0' || options->frames < 1) return false;
            ++i;
        } else if (std::strcmp(arg, "--mode") == 0 && value) {
            options->mode = std::strtol(value, &end, 10);
            if (end == value || *end != '\0') return false;
            options->hasMode = true;
            ++i;
        } else if (std::strcmp(arg, "--view") == 0 && value) {
            double* v = options->view;
            char tail = 0;
            if (std::sscanf(value, "%lf,%lf,%lf,%lf%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4) return false;
            options->hasView = true;
            ++i;
        } else if (std::strcmp(arg, "--size") == 0 && value) {
            char tail = 0;
            if (std::sscanf(value, "%dx%d%c", &options->width, &options->height, &tail) != 2 ||
                options->width < 1 || options->height < 1)
                return false;
            ++i;
        } else if (arg[0] == '-' || options->output) {
            return false;
        } else {
            options->output = arg;
        }
    }
    return options->output != nullptr;
}
}  // namespace

int main(int argc, char** argv) {
    if (PrintVersionIfAsked(argc, argv, "brelmont-capture")) return 0;
    g_pBuildMediaFolder = BRELMONT_BUILD_MEDIA;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    CaptureOptions options;
    if (!ParseArguments(argc, argv, &options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    g_pOutput = options.output;

    // GLUT sees no options of ours.
    int glutArgc = 1;
    char* glutArgv[] = {argv[0], nullptr};
    StartBrelmont(&glutArgc, glutArgv);
    glutReshapeFunc(CaptureReshape);
    glutDisplayFunc(CaptureDisplay);
    if (options.width != 1024 || options.height != 768) glutReshapeWindow(options.width, options.height);
    if (options.hasView) {
        g_ViewX = options.view[0];
        g_ViewY = options.view[1];
        g_ViewZ = options.view[2];
        g_ViewHeading = options.view[3];
    }

    const bool mapped = PumpEventsUntil(
        [&] {
            return g_DisplayCalls > 0 && g_ReshapeWidth == options.width && g_ReshapeHeight == options.height;
        },
        kEventTimeoutMs);
    if (!mapped) {
        std::fprintf(stderr, "brelmont-capture: the window did not appear at %dx%d\n", options.width,
                     options.height);
        return 1;
    }
    if (options.hasMode) MenuHandler(static_cast<int>(options.mode));

    for (long frame = 0; frame < options.frames; ++frame) {
        g_bCaptureNextFrame = frame + 1 == options.frames;
        const int before = g_DisplayCalls;
        Idle();
        if (!PumpEventsUntil([&] { return g_DisplayCalls > before; }, kEventTimeoutMs)) {
            std::fprintf(stderr, "brelmont-capture: frame %ld was not displayed\n", frame + 1);
            return 1;
        }
    }
    if (!g_bCaptured) {
        std::fprintf(stderr, "brelmont-capture: cannot write %s: %s\n", options.output,
                     g_CaptureError ? std::strerror(g_CaptureError) : "the picture could not be encoded");
        return 1;
    }
    return 0;
}
