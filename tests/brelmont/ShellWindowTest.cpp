// The shell in a real window on the test display: keys, menu and camera, the
// idle callback's cloth driving, the HUD text after a resize, and the cloth
// as drawn, checked from pixels read back and from a primitives query.
#include "brelmont/EventPump.h"
#include "brelmont/MenuChoices.h"
#include "brelmont/Shell.h"
#include "brelmont/cloth/Cloth.h"
#include "brelmont/cloth/ClothDriving.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ClothSnapshot.h"
#include "tests/support/ReadBack.h"

#include <GL/freeglut.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kPumpTimeoutMs = 10000;

bool ResizeWindow(int width, int height) {
    glutReshapeWindow(width, height);
    return WaitForReshape(width, height, kPumpTimeoutMs);
}

SClothSnapshot g_StartCloth;

// Brelmont's window as main leaves it, with the first reshape delivered.
class BrelmontWindow : public testing::Environment {
public:
    void SetUp() override {
        StartBrelmontWindow("shell-window-test", 1024, 768);
        ASSERT_TRUE(WaitForReshape(1024, 768, kPumpTimeoutMs));
        g_StartCloth.Save();
    }
};

// Each test starts from the start-up cloth, camera and menu state.
class ShellWindow : public testing::Test {
protected:
    void SetUp() override {
        g_StartCloth.Restore();
        g_DrawMode    = kMenuNone;
        g_ViewX       = 21;
        g_ViewY       = -1.5;
        g_ViewZ       = 29;
        g_ViewHeading = 120;
        g_Fps         = 0;
    }
    void TearDown() override { g_DrawMode = kMenuNone; }

    // Lighting and texturing off through the menu's own modes, so what is
    // drawn shows in its plain colour.
    static void ChooseUnlitUntextured() {
        for (int mode : {kMenuLightingOff, kMenuTexturesOff}) {
            MenuHandler(mode);
            ApplyModeEffects();
        }
        g_DrawMode = kMenuNone;
    }
};

// The frame as Display draws it, read back before the swap.
STestImage DrawAndRead() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    DrawFrame();
    glReadBuffer(GL_BACK);
    const STestImage image = ReadBackImage(0, 0, viewport[2], viewport[3], 3);
    PresentFrame();
    return image;
}

struct SBox {
    int  left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};

SBox DifferenceBox(const STestImage& a, const STestImage& b) {
    SBox box;
    for (int y = 0; y < a.m_Height; ++y)
        for (int x = 0; x < a.m_Width; ++x)
            if (std::memcmp(a.At(x, y), b.At(x, y), 3) != 0) {
                box.left   = std::min(box.left, x);
                box.right  = std::max(box.right, x);
                box.top    = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The HUD text's pixels: what changes between two rates.
SBox HudTextBox() {
    g_Fps                   = 0;
    const STestImage zero   = DrawAndRead();
    g_Fps                   = 88888;
    const STestImage eights = DrawAndRead();
    return DifferenceBox(zero, eights);
}

}  // namespace

TEST_F(ShellWindow, KeysMoveTheCamera) {
    for (int i = 0; i < 72; ++i) SpecialKeys(GLUT_KEY_LEFT, 0, 0);
    EXPECT_EQ(g_ViewHeading, -240.0);  // a full turn, not wrapped
    SpecialKeys(GLUT_KEY_RIGHT, 0, 0);
    EXPECT_EQ(g_ViewHeading, -235.0);

    g_ViewHeading = 120;
    SpecialKeys(GLUT_KEY_UP, 0, 0);
    // Two thirds of a unit forwards along (sin h, 0, -cos h): the eye is at -g_View.
    EXPECT_NEAR(g_ViewX, 21 - std::sin(120 / 180.0 * 3.1415926532) / 1.5, 1e-12);
    EXPECT_NEAR(g_ViewZ, 29 + std::cos(120 / 180.0 * 3.1415926532) / 1.5, 1e-12);
    SpecialKeys(GLUT_KEY_DOWN, 0, 0);
    SpecialKeys(GLUT_KEY_DOWN, 0, 0);
    EXPECT_NEAR(g_ViewX, 21, 1e-12);
    EXPECT_NEAR(g_ViewZ, 29, 1e-12);
    EXPECT_EQ(g_ViewY, -1.5);
    SpecialKeys(GLUT_KEY_F1, 0, 0);

    const struct {
        unsigned char key;
        double        viewY;
    } presses[] = {{'w', -3.5}, {'W', -5.5}, {'s', -3.5}, {'S', -1.5}, {'x', -1.5}, {'2', -1.5}};
    for (const auto& press : presses) {
        Keyboard(press.key, 0, 0);
        EXPECT_EQ(g_ViewY, press.viewY) << press.key;
    }
    EXPECT_EQ(g_ViewHeading, 120.0);
    EXPECT_NEAR(g_ViewX, 21, 1e-12);
}

TEST_F(ShellWindow, MenuRecordsTheLatestChoice) {
    EXPECT_EQ(glutGet(GLUT_MENU_NUM_ITEMS), 13);
    for (int value = kMenuDrawWireframe; value <= kMenuPoolTransparencyOn; ++value) {
        MenuHandler(value);
        EXPECT_EQ(g_DrawMode, value);
    }
    for (int value : {0, 14, -1}) {
        MenuHandler(value);
        EXPECT_EQ(g_DrawMode, kMenuPoolTransparencyOn) << value;
    }
}

// What modes 1 to 7 leave in GL, from a start with everything on and one
// with everything off: each mode sets only its own switches and never the
// polygon mode (the wireframe modes draw line loops instead).
TEST_F(ShellWindow, MenuModesLeaveTheirGlState) {
    const int kKeep = -1;
    const struct {
        int   mode;
        int   lighting, light0, texture;
        GLint shadeModel;  // 0: kept
        bool  ambient;     // sets the 0.7 scene ambient
    } rows[] = {
        {kMenuDrawWireframe, 0, kKeep, 0, 0, false},         {kMenuDrawWireframeWithNormals, 0, kKeep, 0, 0, false},
        {kMenuLightingSmooth, 1, 1, kKeep, GL_SMOOTH, true}, {kMenuLightingFlat, 1, 1, kKeep, GL_FLAT, true},
        {kMenuLightingOff, 0, kKeep, kKeep, 0, false},       {kMenuTexturesOn, kKeep, kKeep, 1, 0, false},
        {kMenuTexturesOff, kKeep, kKeep, 0, 0, false},
    };
    const GLfloat kDefaultAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    for (const auto& row : rows)
        for (bool on : {true, false}) {
            SCOPED_TRACE(testing::Message() << kMenuLabels[row.mode - 1] << (on ? " from all on" : " from all off"));
            for (GLenum cap : {GL_LIGHTING, GL_LIGHT0, GL_TEXTURE_2D}) on ? glEnable(cap) : glDisable(cap);
            glShadeModel(on ? GL_SMOOTH : GL_FLAT);
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kDefaultAmbient);
            testing::internal::CaptureStderr();
            MenuHandler(row.mode);
            ApplyModeEffects();
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

            auto expected = [&](int value) { return value == kKeep ? on : value == 1; };
            EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, expected(row.lighting)) << "GL_LIGHTING";
            EXPECT_EQ(glIsEnabled(GL_LIGHT0) == GL_TRUE, expected(row.light0)) << "GL_LIGHT0";
            EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, expected(row.texture)) << "GL_TEXTURE_2D";
            GLint shadeModel = 0, polygonMode[2] = {0, 0};
            glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
            glGetIntegerv(GL_POLYGON_MODE, polygonMode);
            EXPECT_EQ(shadeModel, row.shadeModel ? row.shadeModel : (on ? GL_SMOOTH : GL_FLAT)) << "GL_SHADE_MODEL";
            EXPECT_EQ(polygonMode[0], GL_FILL) << "front polygon mode";
            EXPECT_EQ(polygonMode[1], GL_FILL) << "back polygon mode";
            GLfloat ambient[4];
            glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
            EXPECT_FLOAT_EQ(ambient[0], row.ambient ? 0.7f : 0.2f) << "scene ambient";
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    // Back to the state InitGL left, for the tests after this one.
    for (int mode : {kMenuLightingSmooth, kMenuTexturesOn}) {
        MenuHandler(mode);
        ApplyModeEffects();
    }
}

TEST_F(ShellWindow, IdleStepsTheClothPerMode) {
    const struct {
        int                mode;
        std::vector<float> winds;
    } cases[] = {
        {kMenuNone, {0.4f}},           {kMenuBlowWind, {0.4f, 2.9f}},
        {kMenuStopWind, {0.4f, 0.0f}}, {kMenuPoolTransparencyOn, {0.4f}},
        {kMenuLightingSmooth, {0.4f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        g_StartCloth.Restore();
        g_DrawMode = c.mode;
        Idle();
        Idle();
        SClothSnapshot idled;
        idled.Save();

        g_StartCloth.Restore();
        for (int call = 0; call < 2; ++call)
            for (float wind : c.winds) {
                g_Cloth->m_WindForce = wind;
                g_Cloth->ComputeSpringForces();
                g_Cloth->Step();
            }
        SClothSnapshot expected;
        expected.Save();
        EXPECT_TRUE(idled.SameParticlesAs(expected));
    }
}

TEST_F(ShellWindow, ZeroHeightKeepsTheProjection) {
    GLfloat before[16], after[16];
    glMatrixMode(GL_PROJECTION);
    glGetFloatv(GL_PROJECTION_MATRIX, before);
    Reshape(300, 0);
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    Reshape(1024, 768);
}

TEST_F(ShellWindow, HudTextKeepsItsPlaceAfterAResize) {
    ChooseUnlitUntextured();
    const SBox full = HudTextBox();
    ASSERT_FALSE(full.Empty());
    // Baseline 20 units below the top edge; 8 x 13 glyphs, five of them.
    EXPECT_LE(full.left, 1);
    EXPECT_GE(full.top, 5);
    EXPECT_LE(full.bottom, 24);
    EXPECT_GE(full.right, 4 * 8);
    EXPECT_LT(full.right, 5 * 8);

    ASSERT_TRUE(ResizeWindow(512, 384));
    const SBox half = HudTextBox();
    ASSERT_TRUE(ResizeWindow(1024, 768));
    ASSERT_FALSE(half.Empty());
    // Same place in the 1024 x 768 layout: the baseline moves from 20 to 10
    // pixels below the top; the glyphs keep their pixel size.
    EXPECT_EQ(half.left, full.left);
    EXPECT_EQ(half.right, full.right);
    EXPECT_EQ(half.top, full.top - 10);
    EXPECT_EQ(half.bottom, full.bottom - 10);
}

TEST_F(ShellWindow, ClothShowsFromBothSides) {
    ChooseUnlitUntextured();
    // Far outside the hall, which the far plane (100) clips, so only the
    // cloth's first panel is drawn, 3 units from the eye and filling the view.
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) g_ClothParticles[r][c].m_Position[2] += 300;
    const struct {
        const char* side;
        double      eyeZ;
        double      heading;
    } sides[] = {{"front", 303, 0}, {"back", 297, 180}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.side);
        g_ViewX                = -3.9;
        g_ViewY                = -5.1;
        g_ViewZ                = -side.eyeZ;
        g_ViewHeading          = side.heading;
        const STestImage image = DrawAndRead();
        int              drawn = 0, total = 0;
        for (int y = image.m_Height / 10; y < image.m_Height * 9 / 10; ++y)
            for (int x = image.m_Width / 10; x < image.m_Width * 9 / 10; ++x) {
                const unsigned char* p = image.At(x, y);
                drawn += p[0] + p[1] + p[2] > 0;
                ++total;
            }
        EXPECT_EQ(drawn, total);
    }
}

TEST_F(ShellWindow, ClothLeavesBlendingOffAndTheMatricesAsFound) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30, 0.2f, 1, 0);
    glTranslatef(1, 2, 3);
    GLfloat before[16], after[16], colourBefore[4], colourAfter[4];
    GLint   depthBefore = 0, depthAfter = 0, textureBefore = 0, textureAfter = 0;
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    glGetFloatv(GL_CURRENT_COLOR, colourBefore);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &textureBefore);
    glEnable(GL_BLEND);

    g_Cloth->Draw();

    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    glGetFloatv(GL_CURRENT_COLOR, colourAfter);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &textureAfter);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    EXPECT_EQ(std::memcmp(colourBefore, colourAfter, sizeof colourBefore), 0);
    EXPECT_EQ(depthAfter, depthBefore);
    EXPECT_EQ(textureAfter, textureBefore);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glLoadIdentity();
}

TEST_F(ShellWindow, OneClothDrawMakes5928Triangles) {
    auto        genQueries  = reinterpret_cast<PFNGLGENQUERIESPROC>(glutGetProcAddress("glGenQueries"));
    auto        beginQuery  = reinterpret_cast<PFNGLBEGINQUERYPROC>(glutGetProcAddress("glBeginQuery"));
    auto        endQuery    = reinterpret_cast<PFNGLENDQUERYPROC>(glutGetProcAddress("glEndQuery"));
    auto        queryResult = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(glutGetProcAddress("glGetQueryObjectuiv"));
    const char* version     = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_TRUE(version && std::atof(version) >= 3.0) << "primitives queries need GL 3.0: " << version;
    GLuint query = 0;
    genQueries(1, &query);
    beginQuery(GL_PRIMITIVES_GENERATED, query);
    glDisable(GL_CULL_FACE);
    g_Cloth->Draw();
    glEnable(GL_CULL_FACE);
    endQuery(GL_PRIMITIVES_GENERATED);
    GLuint triangles = 0;
    queryResult(query, GL_QUERY_RESULT, &triangles);
    EXPECT_EQ(triangles, 4u * 39u * 19u * 2u);
}

// Output to a file is buffered as output to a pipe is (neither is a
// terminal), so the rate line must still be flushed out.
TEST_F(ShellWindow, ProgramPrintsTheRateThroughAPipe) {
    CChildProcess brelmont(BRELMONT_PROGRAM);
    ASSERT_TRUE(brelmont.Start());
    // The first line comes a little over a second after start; allow for a slow machine.
    std::string line;
    const auto  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((line = brelmont.OutputSoFar()).find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    brelmont.Signal(SIGTERM);
    brelmont.Wait();
    ASSERT_NE(line.find('\n'), std::string::npos) << "no rate line within 20 s: '" << line << "'";
    line.resize(line.find('\n'));
    EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]+\\.[0-9]{6}"))) << line;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new BrelmontWindow);
    return RUN_ALL_TESTS();
}
