// The colonnade: where the pillars stand, and the rails' alpha test.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "brelmont/MenuChoices.h"
#include "brelmont/Shell.h"
#include "brelmont/scene/Environment.h"
#include "brelmont/textures/TextureTable.h"
#include "tests/brelmont/scene/SceneWindow.h"

using namespace scene_test;

namespace {

// Dividing the sums by the pixel count gives the centre of the region. A finished blob has at
// least its starting pixel, so the division is valid.
struct SBlob {
    double m_SumX = 0, m_SumY = 0;
    int    m_Pixels = 0;
};

// Connected regions of drawn pixels in the back buffer (4-neighbourhood).
std::vector<SBlob> FindBlobs() {
    std::vector<GLubyte> pixels(kWidth * kHeight * 4);
    ReadBackPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<int>   seen(kWidth * kHeight, 0);
    // A pixel counts as drawn when its red, green or blue is not zero; alpha is ignored. This
    // relies on a black background.
    auto               drawn = [&](int i) { return pixels[4 * i] | pixels[4 * i + 1] | pixels[4 * i + 2]; };
    std::vector<SBlob> blobs;
    for (int start = 0; start < kWidth * kHeight; ++start) {
        if (seen[start] || !drawn(start)) continue;
        SBlob            blob;
        // An explicit stack takes the place of recursion, so a large region cannot exhaust the
        // call stack.
        std::vector<int> stack = {start};
        seen[start]            = 1;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % kWidth, y = i / kWidth;
            blob.m_SumX += x + 0.5;
            blob.m_SumY += y + 0.5;
            ++blob.m_Pixels;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                // The test must come before the index is formed: x = kWidth would otherwise name
                // the first pixel of the next row and join regions across the window's edge.
                if (n[0] < 0 || n[0] >= kWidth || n[1] < 0 || n[1] >= kHeight) continue;
                const int j = n[1] * kWidth + n[0];
                if (!seen[j] && drawn(j)) {
                    // Pixels are marked when pushed, not when popped; otherwise one reachable from
                    // two neighbours could be pushed and counted twice.
                    seen[j] = 1;
                    stack.push_back(j);
                }
            }
        }
        blobs.push_back(blob);
    }
    return blobs;
}

}  // namespace

// The lattice explains the count: a square from -25 to 25 has 50 / 5 = 10 places per side without
// counting corners twice, so 40 in all.
TEST(Colonnade, FortyPillarsStandOnTheBoundaryOfTheSquare) {
    OpenHall();
    ApplyMode(kMenuLightingOff);
    // Straight down, orthographic: 80 x 60 units over the window.
    glMatrixMode(GL_PROJECTION);
    // The hall's own projection is saved and put back after drawing, so later drawing does not
    // inherit the orthographic one.
    glPushMatrix();
    glLoadIdentity();
    // Without perspective a pillar's top and foot fall on the same spot, so each blob's centre
    // gives the pillar's position directly.
    glOrtho(-40, 40, -30, 30, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    ViewFrom({0, 50, 0}, {0, 0, 0});
    DrawPillars();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    const std::vector<SBlob> blobs = FindBlobs();
    EXPECT_EQ(blobs.size(), 40u);
    std::set<std::pair<int, int>> places;
    for (const SBlob& blob : blobs) {
        // Turns the mean pixel into world units: a centre halfway across the window gives 0.5 * 80
        // - 40 = 0.
        const double x  = blob.m_SumX / blob.m_Pixels / kWidth * 80 - 40;
        const double z  = -(blob.m_SumY / blob.m_Pixels / kHeight * 60 - 30);  // -z is up on screen
        // Rounds to the nearest multiple of 5, so 24.9 becomes lround(4.98) * 5 = 25.
        const int    gx = static_cast<int>(std::lround(x / 5)) * 5, gz = static_cast<int>(std::lround(z / 5)) * 5;
        EXPECT_LT(std::hypot(x - gx, z - gz), 0.2) << "pillar at " << x << ", " << z << " off the 5-unit lattice";
        // One coordinate must lie on a side of the square; the next check keeps the other from
        // running past the corner.
        EXPECT_TRUE(std::abs(gx) == 25 || std::abs(gz) == 25)
            << "pillar at " << gx << ", " << gz << " inside the square";
        EXPECT_LE(std::max(std::abs(gx), std::abs(gz)), 25);
        // Seen from above a pillar is its 1.3 x 1.3 top block: about 16 x 16 pixels.
        EXPECT_NEAR(blob.m_Pixels, 1.3 * 12.8 * 1.3 * 12.8, 60);
        places.insert({gx, gz});
    }
    EXPECT_EQ(places.size(), 40u) << "two pillars on one place";
}

// The two middle values bracket the cut-off: 114 / 255 is about 0.447 and 115 / 255 about 0.451.
TEST(Rails, DiscardTexelsOfAlphaUpTo114AndDrawFrom115) {
    OpenHall();
    ApplyMode(kMenuLightingOff);
    const SVec3 onRail = {0, 8.8, -19.95};  // the rail on z = -20, its side facing the hall
    struct SCase {
        int  m_Alpha;
        bool m_bDrawn;
    };
    for (const SCase c : {SCase{114, false}, SCase{115, true}, SCase{116, true}, SCase{0, false}, SCase{255, true}}) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.m_Alpha);
        // On a white image the rail's own cyan shows unchanged, so a drawn texel reads (0, 255,
        // 255) and a discarded one leaves black.
        FillSlot(kRailsTexture, 255, 255, 255, c.m_Alpha);
        ViewFrom({0, 8.8, 0}, onRail);
        DrawRails();
        EXPECT_TRUE(Near(PixelAt(onRail), c.m_bDrawn ? SRgb{0, 255, 255} : SRgb{0, 0, 0}, 1)) << PixelAt(onRail);
    }
}

// Shows that the alpha test, once switched on by the rails, stays on into the next frame. The
// floor, drawn ahead of the rails, therefore appears in the first frame and vanishes in the
// second.
TEST(Rails, FirstFrameDrawsThePiecesBeforeTheRailsWithoutAlphaTest) {
    OpenHall();
    // Floor (drawn before the rails) and window (after them) both get an
    // image of alpha 0.2, which the rails' alpha test discards.
    FillSlot(kFloorTexture, 255, 255, 255, 51);
    FillSlot(kWindowsTexture, 255, 255, 255, 51);
    g_ViewX = -15, g_ViewY = -5, g_ViewZ = -15, g_ViewHeading = 0;  // eye at (15, 5, 15) looking -z
    const SVec3 floorPoint = {16.5, 0, 2}, windowPoint = {0, 17, -31};
    // Loads the camera transform afresh, then asks which surface was drawn at the point's place on
    // screen. A result within 0.3 units means the piece itself is there, not something behind it.
    auto        drawnAt = [](const SVec3& p) {
        glLoadIdentity();
        ApplyCameraTransform();
        return Distance(DrawnPointAt(p), p) < 0.3;
    };
    // The first frame's expectations hold only if the alpha test starts out disabled.
    ASSERT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    DrawFrame();
    EXPECT_TRUE(drawnAt(floorPoint)) << "first frame: the floor is not alpha-tested";
    EXPECT_FALSE(drawnAt(windowPoint)) << "first frame: the window comes after the rails";
    PresentFrame();
    DrawFrame();
    EXPECT_FALSE(drawnAt(floorPoint)) << "second frame: the alpha test is on from the start";
    EXPECT_FALSE(drawnAt(windowPoint));
    PresentFrame();
}
