// Brelmont's real window and GL state for tests of the hall's pieces, with
// probes that look at what was drawn: pixels and depth read back, and the
// primitives that feedback mode returns.
#pragma once

#include <GL/gl.h>

#include <functional>

#include <ostream>
#include <vector>
#include "tests/support/ReadBack.h"

namespace scene_test {

constexpr int kWidth  = 1024;
constexpr int kHeight = 768;

struct SVec3 {
    double x, y, z;
};

struct SRgb {
    int r, g, b;
};

// The window and state of a started Brelmont (the shell's start-up, InitGL
// included), the 1024 x 768 perspective set, every texture slot given a
// white opaque image of the test's own. Once per process.
void OpenHall();

// Gives slot `slot` of g_TextureNames a 4 x 4 image of one RGBA texel, with
// the filters and wrapping the texture loader sets.
void FillSlot(int slot, int r, int g, int b, int a);

// A menu choice followed by the idle call that applies its GL state.
void ApplyMode(int mode);

// Clears colour and depth and puts the eye at `eye` looking at `target`.
void ViewFrom(const SVec3& eye, const SVec3& target);

// The pixel of the back buffer at window coordinates (x, y), bottom-left origin.
SRgb ReadPixel(int x, int y);

// Window position of a world point under the current matrices.
SVec3 Project(const SVec3& world);

// The drawn colour where `world` lands on screen.
SRgb PixelAt(const SVec3& world);

// The world point whose depth is stored where `world` lands on screen: equal
// to `world` (up to a pixel's size) when that surface was drawn there.
SVec3 DrawnPointAt(const SVec3& world);

double Distance(const SVec3& a, const SVec3& b);
bool   Near(const SRgb& actual, const SRgb& expected, int tolerance);

// One primitive as feedback mode returns it (GL_3D_COLOR: x, y, z, r, g, b, a).
struct SFedPrimitive {
    GLenum                          m_Token;  // GL_POLYGON_TOKEN, GL_LINE_TOKEN, GL_LINE_RESET_TOKEN, ...
    std::vector<std::vector<float>> m_Vertices;
};

// Runs `draw` in feedback mode and returns what would have been rasterized
// (after clipping and culling).
std::vector<SFedPrimitive> Feedback(const std::function<void()>& draw);

// Readable failures for colours.
inline std::ostream& operator<<(std::ostream& out, const SRgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace scene_test
