// Brelmont's start-up: main's steps up to the GLUT loop and the one-time GL
// state.
#include "brelmont/EventPump.h"
#include "brelmont/Frame.h"
#include "brelmont/Input.h"
#include "brelmont/Lighting.h"
#include "brelmont/Shell.h"
#include "brelmont/WindowClass.h"
#include "brelmont/cloth/Cloth.h"
#include "brelmont/textures/TextureTable.h"

#include <GL/freeglut.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {
// No stencil, no accumulation.
const unsigned int kDisplayMode = GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH;
const int          kStartWidth = 1024, kStartHeight = 768;

const GLenum kFogCoordinateSource = 0x8450;  // GL_FOG_COORDINATE_SOURCE
const GLint  kFogCoordinate       = 0x8451;  // GL_FOG_COORDINATE

// Whole-token match in a space-separated extension string.
bool HasExtension(const char* extensions, const char* name) {
    if (!extensions) return false;
    const size_t length = std::strlen(name);
    for (const char* at = extensions; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool startsToken = at == extensions || at[-1] == ' ';
        const bool endsToken   = at[length] == ' ' || at[length] == '\0';
        if (startsToken && endsToken) return true;
    }
    return false;
}
}  // namespace

// --- Start-up ----------------------------------------------------------------

void StartBrelmont(int* argc, char** argv) {
    glutInit(argc, argv);
    glutInitDisplayMode(kDisplayMode);
    glutInitWindowSize(kStartWidth, kStartHeight);
    glutCreateWindow("An Interactive OpenGL Environment");
    SetWindowClass(argv[0]);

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

// One GLUT event pass at a time, with a deadline: how tools and tests run the
// started program without glutMainLoop.
bool PumpEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

namespace {
int g_ReshapeWidth  = 0;
int g_ReshapeHeight = 0;

void NotedReshape(int width, int height) {
    g_ReshapeWidth  = width;
    g_ReshapeHeight = height;
    Reshape(width, height);
}
}  // namespace

// For tools, tests and benchmarks that run the real callbacks themselves.
void StartBrelmontWindow(const char* programName, int width, int height, const std::vector<std::string>& glutOptions) {
    // GLUT keeps pointers into the arguments: they live as long as the program.
    static std::vector<std::string> s_Arguments;
    static std::vector<char*>       s_Argv;
    s_Arguments.assign(1, programName);
    s_Arguments.insert(s_Arguments.end(), glutOptions.begin(), glutOptions.end());
    s_Argv.clear();
    for (std::string& argument : s_Arguments) s_Argv.push_back(argument.data());
    s_Argv.push_back(nullptr);
    int argc = static_cast<int>(s_Arguments.size());
    StartBrelmont(&argc, s_Argv.data());
    glutReshapeFunc(NotedReshape);
    if (width != kStartWidth || height != kStartHeight) glutReshapeWindow(width, height);
}

void LastReshape(int* width, int* height) {
    *width  = g_ReshapeWidth;
    *height = g_ReshapeHeight;
}

bool WaitForReshape(int width, int height, int timeoutMs) {
    return PumpEventsUntil([=] { return g_ReshapeWidth == width && g_ReshapeHeight == height; }, timeoutMs);
}

// --- One-time GL state -------------------------------------------------------

void InitGL() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    SetSmoothShading();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    LoadAllTextures();
    glEnable(GL_NORMALIZE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    LoadFogCoordExtension();
    SetUpFog();
    EnableLight0();
    SetAmbientLight();
    EnableLighting();
    EnableTextures();
}

void LoadFogCoordExtension() {
    // The lookup returns a non-null stub even for names the driver lacks, so
    // the context's extension string decides; without it the pointer stays
    // null and the pool's fog-coordinate calls are skipped.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!HasExtension(extensions, "GL_EXT_fog_coord")) return;
    g_pglFogCoordfEXT = reinterpret_cast<FogCoordfProc>(glutGetProcAddress("glFogCoordfEXT"));
}

void SetUpFog() {
    const GLfloat fogColor[4] = {0.0f, 0.5f, 0.9f, 1.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColor);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 1.0f);
    glHint(GL_FOG_HINT, GL_NICEST);
    glFogi(kFogCoordinateSource, kFogCoordinate);
}
