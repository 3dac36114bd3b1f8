// The pool: fog-coloured bottom, fog-shaded rim, water blending by mode.
#include <gtest/gtest.h>

#include <vector>

#include "brelmont/MenuChoices.h"
#include "brelmont/Shell.h"
#include "brelmont/scene/Environment.h"
#include "brelmont/textures/TextureTable.h"
#include "tests/brelmont/scene/SceneWindow.h"

using namespace scene_test;

namespace {

// 0.5 * 255 = 127.5 and 0.9 * 255 = 229.5, rounded up to 128 and 230.
const SRgb kFog     = {0, 128, 230};  // (0, 0.5, 0.9)
const SRgb kMagenta = {255, 0, 255};
const SRgb kRed     = {255, 0, 0};
const SRgb kBlack   = {0, 0, 0};

struct SFrameCensus {
    int m_Fog = 0, m_Red = 0, m_Other = 0;
};

// Sorts every drawn (non-black) pixel of the back buffer.
SFrameCensus CountColours() {
    std::vector<GLubyte> pixels(kWidth * kHeight * 4);
    ReadBackPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    SFrameCensus census;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const SRgb c = {pixels[i], pixels[i + 1], pixels[i + 2]};
        // The tolerance is 0, so even a very dark pixel counts as drawn and lands in one of the
        // three classes.
        if (Near(c, kBlack, 0)) continue;
        if (Near(c, kFog, 2))
            ++census.m_Fog;
        else if (Near(c, kRed, 2))
            ++census.m_Red;
        else
            ++census.m_Other;
    }
    return census;
}

// A share of 1 gives the fogged colour and 0 the clear one; adding 0.5 rounds to nearest. Half fog
// over magenta gives (128, 64, 243).
SRgb Mix(const SRgb& fogged, const SRgb& clear, double fogShare) {
    auto mix = [&](int a, int b) { return static_cast<int>(a * fogShare + b * (1 - fogShare) + 0.5); };
    return {mix(fogged.r, clear.r), mix(fogged.g, clear.g), mix(fogged.b, clear.b)};
}

}  // namespace

TEST(PoolBottom, IsTheFogColourInEveryModeOutlineIncluded) {
    OpenHall();
    // Without the entry point the pool is drawn untinted, so the colours expected below could not
    // appear.
    ASSERT_NE(g_pglFogCoordfEXT, nullptr) << "the tests need GL_EXT_fog_coord";
    FillSlot(kPoolBottomTexture, 255, 40, 40, 255);  // a reddish bottom image that the fog must hide
    const SVec3 centre = {0, 0.9, 0};
    for (int mode = kMenuNone; mode <= kMenuPoolTransparencyOn; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        if (mode != kMenuNone) ApplyMode(mode);
        ViewFrom({0, 15, 0}, centre);
        // Yellow is neither the fog colour nor the red of the normal marks, so a bottom that
        // missed the fog would be counted under m_Other or m_Red.
        glColor3f(1, 1, 0);
        DrawPoolBottom();
        const SFrameCensus census = CountColours();
        EXPECT_EQ(census.m_Other, 0);
        // Comparing the two conditions checks both directions: red must appear in the mode with
        // normals and must be absent in the others.
        EXPECT_EQ(census.m_Red > 0, mode == kMenuDrawWireframeWithNormals) << "normal mark";
        if (mode == kMenuDrawWireframe || mode == kMenuDrawWireframeWithNormals) {
            // Only the 8 x 8 outline: a few pixels wide, some 1300 pixels around.
            EXPECT_TRUE(Near(PixelAt(centre), kBlack, 0));
            EXPECT_GT(census.m_Fog, 1000);
            EXPECT_LT(census.m_Fog, 3000);
        } else {
            EXPECT_TRUE(Near(PixelAt(centre), kFog, 2)) << PixelAt(centre);
            // A point just inside the corner at (4, -4) shows that the fog colour reaches the edge
            // of the square.
            EXPECT_TRUE(Near(PixelAt({3.9, 0.9, -3.9}), kFog, 2));
            EXPECT_GT(census.m_Fog, 100000);
        }
    }
}

TEST(PoolRim, InnerFacesShadeFromFogAtTheBottomToUntintedAtTheTop) {
    OpenHall();
    ASSERT_NE(g_pglFogCoordfEXT, nullptr);
    ApplyMode(kMenuLightingOff);  // lighting off: untinted is the rim's own magenta on a white image
    struct SInnerFace {
        double x, z;
    };
    const SInnerFace kInnerFaces[] = {{0, 3.7}, {0, -3.7}, {-3.4, 0}, {3.4, 0}};
    for (const SInnerFace& face : kInnerFaces) {
        SCOPED_TRACE(testing::Message() << "inner face at x " << face.x << ", z " << face.z);
        ViewFrom({0, 1.5, 0}, {face.x, 1.5, face.z});
        DrawPoolRim();
        // The heights stay 0.03 inside the face, which runs from 0.9 to 2.1, so that no probe
        // falls on an edge.
        for (double y : {0.93, 1.2, 1.5, 1.8, 2.07}) {
            // The fog share falls linearly with height: 0.975 at y 0.93, 0.5 at 1.5 and 0.025 at
            // 2.07.
            const SRgb expected = Mix(kFog, kMagenta, 1 - (y - 0.9) / 1.2);
            const SRgb actual   = PixelAt({face.x, y, face.z});
            EXPECT_TRUE(Near(actual, expected, 5)) << "y " << y << ": " << actual << " expected " << expected;
        }
    }
    // Outer, end and top faces are never tinted.
    struct SUntintedProbe {
        SVec3 eye, point;
    };
    // Each eye stands on the side its face looks towards, so the probed face is not hidden by
    // another part of the rim.
    const SUntintedProbe kUntinted[] = {
        {{0, 1.5, 10}, {0, 1.0, 4.3}},     {{0, 1.5, 10}, {0, 2.0, 4.3}}, {{10, 1.5, 0}, {4, 1.0, 0}},
        {{-10, 1.5, 0}, {-4, 1.0, 1}},     {{0, 10, 0}, {0, 2.1, 4}},     {{0, 10, 0}, {-3.7, 2.1, 0}},
        {{10, 1.5, 4.15}, {4, 1.0, 4.15}},  // the end of block 1 (its right face)
    };
    for (const SUntintedProbe& probe : kUntinted) {
        ViewFrom(probe.eye, probe.point);
        DrawPoolRim();
        EXPECT_TRUE(Near(PixelAt(probe.point), kMagenta, 2))
            << PixelAt(probe.point) << " at " << probe.point.x << ", " << probe.point.y << ", " << probe.point.z;
    }
    // Fog left enabled would tint whatever is drawn after the rim.
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST(WaterSurface, IsOpaqueOnlyWhileTransparencyOffIsTheLatestChoice) {
    OpenHall();
    // Lighting is switched off directly, not through ApplyMode, because the first step must see
    // the state before any menu choice.
    glDisable(GL_LIGHTING);
    // Alpha 128 weighs the added magenta by about one half: red 0 + 128, green 128 + 0, and blue
    // 230 + 128, which clamps to 255.
    FillSlot(kWaterTexture, 255, 255, 255, 128);
    // Over the fog-blue bottom: additive adds half the magenta, opaque replaces it.
    const SRgb kAdded = {128, 128, 255};
    struct SStep {
        int  m_Mode;
        bool m_bOpaque;
    };
    // Transparency off is followed in turn by a lighting choice, a wind choice and transparency
    // on. Each of them must bring the blending back, so it is the latest choice that counts and
    // not a remembered setting.
    const SStep kSteps[] = {{kMenuNone, false},
                            {kMenuPoolTransparencyOn, false},
                            {kMenuPoolTransparencyOff, true},
                            {kMenuLightingOff, false},
                            {kMenuPoolTransparencyOff, true},
                            {kMenuBlowWind, false},
                            {kMenuPoolTransparencyOff, true},
                            {kMenuPoolTransparencyOn, false}};
    for (const SStep& step : kSteps) {
        SCOPED_TRACE(testing::Message() << "mode " << step.m_Mode);
        if (step.m_Mode != kMenuNone) ApplyMode(step.m_Mode);
        // Looking straight down puts the bottom directly behind the water, so the probe sees both
        // layers.
        ViewFrom({0, 15, 0}, {0, 1.9, 0});
        DrawPoolBottom();
        glColor3f(1, 0, 1);  // the support beam's colour, current when the water is drawn
        DrawWaterSurface();
        const SRgb seen = PixelAt({0.5, 1.9, 0.5});
        EXPECT_TRUE(Near(seen, step.m_bOpaque ? kMagenta : kAdded, 3)) << seen;
        // The state left behind is part of what is checked: a texture binding, and blending and
        // fog switched off.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), g_TextureNames[kClothTexture]) << "the cloth's texture is left bound";
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_FOG));
    }
}

TEST(Pool, WithoutTheFogCoordinateEntryPointIsDrawnUntinted) {
    OpenHall();
    ApplyMode(kMenuLightingOff);
    // The pointer is a global used by other tests, so it must be put back. The checks in between
    // are EXPECT, not ASSERT, since an early return would skip the restore.
    const FogCoordfProc saved = g_pglFogCoordfEXT;
    g_pglFogCoordfEXT         = nullptr;
    ViewFrom({0, 15, 0}, {0, 0.9, 0});
    glColor3f(1, 1, 0);
    DrawPoolBottom();
    EXPECT_TRUE(Near(PixelAt({0, 0.9, 0}), (SRgb{255, 255, 0}), 2)) << PixelAt({0, 0.9, 0});
    ViewFrom({0, 1.5, 0}, {0, 1.5, 3.7});
    DrawPoolRim();
    // At y 0.95 the fog share would be about 0.96, so pure magenta here shows that no tint was
    // applied.
    EXPECT_TRUE(Near(PixelAt({0, 0.95, 3.7}), kMagenta, 2)) << PixelAt({0, 0.95, 3.7});
    g_pglFogCoordfEXT = saved;
    // Covers both drawings made without the entry point.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
