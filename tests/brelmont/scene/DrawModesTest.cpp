// The menu modes as the hall shows them: line loops in the two wireframe
// modes, red normal marks in mode 2 only, and no GL error in any mode.
#include <gtest/gtest.h>

#include <cmath>

#include "brelmont/MenuChoices.h"
#include "brelmont/Shell.h"
#include "tests/brelmont/scene/SceneWindow.h"

using namespace scene_test;

namespace {

// Red lines are also counted in m_Lines, so m_RedLines is a part of that number and not a separate
// class.
struct SCensus {
    int m_Polygons = 0, m_Lines = 0, m_RedLines = 0, m_Other = 0;
};

// A fed vertex holds x, y, z and then red, green, blue, so the colour starts at index 3.
bool IsRed(const std::vector<float>& v) {
    return std::fabs(v[3] - 1) < 1e-3 && std::fabs(v[4]) < 1e-3 && std::fabs(v[5]) < 1e-3;
}

// What the hall would rasterize from the start view.
SCensus FeedHall() {
    SCensus census;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ApplyCameraTransform();
    // Feedback mode returns the primitives left after clipping and culling, without writing
    // pixels.
    for (const SFedPrimitive& p : Feedback(DrawEnvironment)) {
        if (p.m_Token == GL_POLYGON_TOKEN) {
            ++census.m_Polygons;
        } else if (p.m_Token == GL_LINE_TOKEN || p.m_Token == GL_LINE_RESET_TOKEN) {
            // The first segment of a line loop arrives as a reset token and the rest as plain line
            // tokens, so both must be counted.
            ++census.m_Lines;
            if (IsRed(p.m_Vertices[0]) && IsRed(p.m_Vertices[1])) ++census.m_RedLines;
        } else {
            ++census.m_Other;
        }
    }
    return census;
}

}  // namespace

TEST(DrawModes, WireframeModesDrawLinesOnlyAndOnlyModeTwoRedNormals) {
    OpenHall();
    // Relies on the menu values being consecutive. kMenuNone stands for the state before a choice
    // and is not applied.
    for (int mode = kMenuNone; mode <= kMenuPoolTransparencyOn; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        if (mode != kMenuNone) ApplyMode(mode);
        const SCensus census = FeedHall();
        EXPECT_EQ(census.m_Other, 0);
        if (mode == kMenuDrawWireframe || mode == kMenuDrawWireframeWithNormals) {
            EXPECT_EQ(census.m_Polygons, 0);
            // The lower bound keeps an empty hall, which also has no polygons, from passing.
            EXPECT_GT(census.m_Lines, 1000);
            if (mode == kMenuDrawWireframeWithNormals)
                EXPECT_GT(census.m_RedLines, 20);
            else
                EXPECT_EQ(census.m_RedLines, 0);
        } else {
            EXPECT_GT(census.m_Polygons, 1000);
            EXPECT_EQ(census.m_Lines, 0);
        }
    }
}

TEST(DrawModes, NoGlErrorThroughFramesInEveryMode) {
    OpenHall();
    // Checked first so that an error left by start-up is not blamed on a mode.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "after start-up";
    for (int mode = kMenuNone; mode <= kMenuPoolTransparencyOn; ++mode) {
        if (mode != kMenuNone) MenuHandler(mode);
        // Several frames per mode let state left by one frame take effect in the next.
        for (int frame = 0; frame < 3; ++frame) {
            Idle();
            Display();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "mode " << mode << ", frame " << frame;
        }
    }
}
