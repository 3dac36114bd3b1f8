// Brelmont's start-up and frame: main's steps up to the GLUT loop, the
// one-time GL state with the lighting switches the menu modes share, and the
// reshape, idle and display callbacks.
#include "brelmont/EventPump.h"
#include "brelmont/Shell.h"
#include "brelmont/cloth/Cloth.h"
#include "brelmont/cloth/ClothDriving.h"
#include "brelmont/scene/Environment.h"
#include "brelmont/textures/TextureTable.h"

#include <GL/freeglut.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

double g_LightAngle = 0.0;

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
void StartBrelmontWindow(const char* programName, int width, int height) {
    static std::string s_Name;
    static char*       s_Argv[2] = {nullptr, nullptr};
    s_Name                       = programName;
    s_Argv[0]                    = s_Name.data();
    int argc                     = 1;
    StartBrelmont(&argc, s_Argv);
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

// --- Lighting switches, shared by InitGL and the menu modes ------------------

void SetSmoothShading() {
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
}

void SetFlatShading() {
    glEnable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
}

void EnableLight0() { glEnable(GL_LIGHT0); }

void SetAmbientLight() {
    const GLfloat globalAmbient[4]   = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat materialAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, globalAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);
}

void EnableLighting() { glEnable(GL_LIGHTING); }

void DisableLighting() { glDisable(GL_LIGHTING); }

void EnableTextures() {
    glEnable(GL_TEXTURE_2D);
    if (!glIsEnabled(GL_TEXTURE_2D)) std::fprintf(stderr, "Texture enabling failed.\n");
}

void PositionLight() {
    // w = 0: a direction, fixed in the world because the camera is already applied.
    const GLfloat position[4] = {static_cast<GLfloat>(100.0 * std::sin(g_LightAngle)), 60.0f,
                                 static_cast<GLfloat>(100.0 * std::cos(g_LightAngle)), 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

// --- Callbacks and the frame -------------------------------------------------

// Viewport and perspective for the window's size.
void Reshape(int width, int height) {
    glViewport(0, 0, width, height);
    // A zero height has no aspect ratio: keep the previous projection.
    if (height != 0) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, static_cast<double>(width) / height, 0.05, 100.0);
    }
    glMatrixMode(GL_MODELVIEW);
}

// Cloth, frame rate, redraw request, mode effects.
void Idle() {
    StepCloth(kBaseWind);
    MeasureFrameRate(static_cast<float>(glutGet(GLUT_ELAPSED_TIME)));
    glutPostRedisplay();
    ApplyModeEffects();
}

void ApplyCameraTransform() {
    glRotatef(static_cast<GLfloat>(g_ViewHeading), 0.0f, 1.0f, 0.0f);
    glTranslatef(static_cast<GLfloat>(g_ViewX), static_cast<GLfloat>(g_ViewY), static_cast<GLfloat>(g_ViewZ));
}

// The fourteen pieces in their fixed order: each relies on what the one
// before leaves bound and enabled.
void DrawEnvironment() {
    DrawFloor();
    DrawPillars();
    DrawWalls();
    DrawPoolBase();
    DrawGalleries();
    DrawRails();
    DrawRoof();
    DrawEndWalls();
    DrawWindow();
    DrawPoolRim();
    DrawPoolSteps();
    DrawSupport();
    DrawPoolBottom();
    DrawWaterSurface();  // last: leaves the cloth's texture bound
}

// The display: HUD text, camera, light, the hall, then the cloth.
void DrawFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    BeginHudProjection();
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos2i(0, 20);
    const std::string text = FormatFrameRate(g_Fps);
    for (const char* at = text.c_str(); *at != '\0'; ++at) glutBitmapCharacter(GLUT_BITMAP_8_BY_13, *at);
    EndHudProjection();

    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    ApplyCameraTransform();
    PositionLight();
    DrawEnvironment();
    // Both sides of the cloth show.
    glDisable(GL_CULL_FACE);
    g_Cloth->Draw();
    glEnable(GL_CULL_FACE);
    glPopMatrix();
}

void PresentFrame() {
    glutSwapBuffers();
    glFlush();
}

void Display() {
    DrawFrame();
    PresentFrame();
}
