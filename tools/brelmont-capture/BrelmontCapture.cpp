// brelmont-capture [--frames N] [--mode V] [--view X,Y,Z,HEADING] [--size WxH] OUT.png [-- GLUT options]
//
// Opens Brelmont's window on the current display and lets GLUT run the real
// callbacks as its loop would: the first display when the window maps, then
// N times Idle followed by the display it requests. The last frame is read
// from the back buffer before the swap and written as PNG.
#include "ProjectVersion.h"
#include "base/AsciiText.h"
#include "base/StandardStreams.h"
#include "base/StartLimits.h"
#include "brelmont/EventPump.h"
#include "brelmont/MenuChoices.h"
#include "brelmont/Shell.h"
#include "brelmont/textures/TextureSearch.h"
#include "tools/brelmont-capture/FramePng.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {
const char kUsage[] =
    "usage: brelmont-capture [--frames N] [--mode V] [--view X,Y,Z,HEADING] [--size WxH] OUT.png\n"
    "                        [-- GLUT options]\n"
    "  --frames N              frames to run, each an idle step and a redraw (default 30)\n"
    "  --mode V                the right-button menu's entry V (1 to 12, as brelmont --help\n"
    "                          numbers them; 13, Quit, draws nothing), chosen before the frames\n"
    "  --view X,Y,Z,HEADING    the viewer: the eye at (-X, -Y, -Z), turned HEADING degrees\n"
    "                          (default 21,-1.5,29,120, where Brelmont starts)\n"
    "  --size WxH              window size (default 1024x768)\n"
    "  -- GLUT options         passed to GLUT as brelmont takes them (for example -display)\n"
    "Writes the last frame to OUT.png. Exit status: 0 when written, 1 when the\n"
    "window or a frame did not appear or OUT.png cannot be written, 2 on bad usage.\n";

const int kEventTimeoutMs = 10000;
// The X server reports a window with a side of one pixel as fully covered,
// and GLUT draws no covered window; X window sides end at 32767.
const int kMinSide       = 2;
const int kMaxWindowSide = 32767;

struct SCaptureOptions {
    long                     frames  = 30;
    bool                     hasMode = false;
    long                     mode    = 0;
    bool                     hasView = false;
    double                   view[4] = {};
    int                      width   = 1024;
    int                      height  = 768;
    const char*              output  = nullptr;
    std::vector<std::string> glutOptions;
};

int         g_DisplayCalls      = 0;
bool        g_bCaptureNextFrame = false;
bool        g_bCaptured         = false;
std::string g_CaptureError;  // why the write failed
const char* g_pOutput = nullptr;

void CaptureDisplay() {
    ++g_DisplayCalls;
    if (!g_bCaptureNextFrame) {
        Display();
        return;
    }
    DrawFrame();
    int width = 0, height = 0;
    LastReshape(&width, &height);
    errno       = 0;
    g_bCaptured = WriteBackBufferPng(g_pOutput, width, height, &g_CaptureError);
    PresentFrame();
}

// GLUT draws no window that another covers entirely, and on a shared
// display another program's window may come up over this one: while it
// waits, the window is raised now and then.
bool WaitFor(const std::function<bool()>& done) {
    int polls = 0;
    return PumpEventsUntil(
        [&] {
            if (done()) return true;
            if (++polls % 50 == 0) glutPopWindow();
            return false;
        },
        kEventTimeoutMs);
}

// The largest side this context draws into: the viewport's and the
// drawable's (a texture to the driver) limits, and the window system's.
int LargestSide() {
    GLint viewport[2] = {0, 0}, texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    int side = kMaxWindowSide;
    for (GLint limit : {viewport[0], viewport[1], texture})
        if (limit > 0 && limit < side) side = limit;
    return side;
}

// A command line not understood: says which argument and why; false.
bool Reject(const std::string& argument, const char* reason) {
    std::fprintf(stderr, "brelmont-capture: %s: %s\n", argument.c_str(), reason);
    return false;
}

bool ParseArguments(int argc, char** argv, SCaptureOptions* options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            options->glutOptions.assign(argv + i + 1, argv + argc);
            break;
        }
        const char* arg        = argv[i];
        const char* value      = i + 1 < argc ? argv[i + 1] : nullptr;
        const bool  takesValue = !std::strcmp(arg, "--frames") || !std::strcmp(arg, "--mode") ||
                                !std::strcmp(arg, "--view") || !std::strcmp(arg, "--size");
        if (takesValue && !value) return Reject(arg, "needs a value");
        const std::string given = takesValue ? std::string(arg) + " " + value : std::string(arg);
        if (std::strcmp(arg, "--frames") == 0) {
            if (!ParseNumber(value, &options->frames) || options->frames < 1)
                return Reject(given, "not a count of 1 or more");
            ++i;
        } else if (std::strcmp(arg, "--mode") == 0) {
            // Quit ends the program before any frame; no entry has another value.
            if (!ParseNumber(value, &options->mode) || options->mode < kMenuDrawWireframe || options->mode >= kMenuQuit)
                return Reject(given, "not a menu entry that draws (1 to 12)");
            options->hasMode = true;
            ++i;
        } else if (std::strcmp(arg, "--view") == 0) {
            // Four numbers between commas, read without the locale.
            std::string_view rest = value;
            for (int k = 0; k < 4; ++k) {
                const size_t comma = k < 3 ? rest.find(',') : rest.size();
                if (comma == std::string_view::npos || !ParseNumber(rest.substr(0, comma), &options->view[k]))
                    return Reject(given, "not four numbers X,Y,Z,HEADING");
                rest.remove_prefix(k < 3 ? comma + 1 : comma);
            }
            options->hasView = true;
            ++i;
        } else if (std::strcmp(arg, "--size") == 0) {
            const std::string_view size  = value;
            const size_t           cross = size.find('x');
            if (cross == std::string_view::npos || !ParseNumber(size.substr(0, cross), &options->width) ||
                !ParseNumber(size.substr(cross + 1), &options->height) || options->width < 1 || options->height < 1)
                return Reject(given, "not a size WxH");
            if (options->width < kMinSide || options->height < kMinSide) {
                std::fprintf(stderr,
                             "brelmont-capture: --size %s: each side must be at least %d pixels (the window "
                             "system reports a narrower window as covered, and GLUT does not draw it)\n",
                             value, kMinSide);
                return false;
            }
            ++i;
        } else if (arg[0] == '-') {
            return Reject(arg, "unknown option");
        } else if (options->output) {
            return Reject(arg, "a second output file");
        } else {
            options->output = arg;
        }
    }
    if (!options->output) std::fputs("brelmont-capture: no OUT.png given\n", stderr);
    return options->output != nullptr;
}
}  // namespace

int main(int argc, char** argv) {
    OpenStandardStreams();
    if (const int status = AnswerVersion(argc, argv, "brelmont-capture"); status != kVersionNotAsked) return status;
    CheckStartLimits("brelmont-capture", kDrawingProgramNeeds);
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    SCaptureOptions options;
    if (!ParseArguments(argc, argv, &options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    g_pOutput = options.output;

    // GLUT sees none of our options, only those after "--". The size asked
    // for arrives with the window's first events, which the check below does
    // not wait for.
    StartBrelmontWindow(argv[0], options.width, options.height, options.glutOptions);
    glutDisplayFunc(CaptureDisplay);
    const int largest = LargestSide();
    if (options.width > largest || options.height > largest) {
        std::fprintf(stderr, "brelmont-capture: --size %dx%d: this display draws windows of at most %dx%d\n",
                     options.width, options.height, largest, largest);
        return 2;
    }
    if (options.hasView) {
        g_ViewX       = options.view[0];
        g_ViewY       = options.view[1];
        g_ViewZ       = options.view[2];
        g_ViewHeading = options.view[3];
    }

    const bool mapped = WaitFor([&] {
        int width = 0, height = 0;
        LastReshape(&width, &height);
        return g_DisplayCalls > 0 && width == options.width && height == options.height;
    });
    if (!mapped) {
        std::fprintf(stderr, "brelmont-capture: the window did not appear at %dx%d\n", options.width, options.height);
        return 1;
    }
    if (options.hasMode) MenuHandler(static_cast<int>(options.mode));

    for (long frame = 0; frame < options.frames; ++frame) {
        g_bCaptureNextFrame = frame + 1 == options.frames;
        const int before    = g_DisplayCalls;
        Idle();
        if (!WaitFor([&] { return g_DisplayCalls > before; })) {
            std::fprintf(stderr, "brelmont-capture: frame %ld was not displayed\n", frame + 1);
            return 1;
        }
    }
    if (!g_bCaptured) {
        std::fprintf(stderr, "brelmont-capture: cannot write %s: %s\n", options.output, g_CaptureError.c_str());
        return 1;
    }
    return 0;
}
