// The shell of the hall faces inwards: each surface is drawn when seen from
// inside and culled when seen from behind it (beyond a wall, under the
// floor, above the roof).
#include <gtest/gtest.h>

#include "brelmont/scene/Environment.h"
#include "tests/brelmont/scene/SceneWindow.h"

using namespace scene_test;

namespace {

struct SShellCase {
    const char* m_Name;
    void (*m_Draw)();
    SVec3 m_Point;    // a point on the surface
    SVec3 m_Inside;   // an eye in the hall
    SVec3 m_Outside;  // an eye behind the surface
};

// Points on the roof lie half-way between profile points 9 and 10.
const SShellCase kCases[] = {
    {"floor", DrawFloor, {5, 0, 5}, {0, 6, 0}, {0, -6, 0}},
    {"wall z=30", DrawWalls, {5, 6, 30}, {0, 6, 0}, {0, 6, 40}},
    {"wall z=-30", DrawWalls, {5, 6, -30}, {0, 6, 0}, {0, 6, -40}},
    {"wall x=30", DrawWalls, {30, 6, 5}, {0, 6, 0}, {40, 6, 0}},
    {"wall x=-30", DrawWalls, {-30, 6, 5}, {0, 6, 0}, {-40, 6, 0}},
    {"end wall z=33", DrawEndWalls, {5, 20, 33}, {0, 15, 0}, {0, 20, 45}},
    {"end wall z=-33", DrawEndWalls, {5, 20, -33}, {0, 15, 0}, {0, 20, -45}},
    {"window", DrawWindow, {1, 17, -31}, {0, 15, 0}, {0, 17, -40}},
    {"roof, right half", DrawRoof, {15.0, 17.625, 0}, {0, 8, 0}, {15.0, 40, 0}},
    {"roof, left half", DrawRoof, {-15.0, 17.625, 0}, {0, 8, 0}, {-15.0, 40, 0}},
    {"roof near its far end", DrawRoof, {-15.0, 17.625, 32}, {0, 8, 0}, {-15.0, 40, 32}},
};

// True when the surface through `point` is what the depth buffer holds there.
bool DrawnFrom(const SShellCase& c, const SVec3& eye) {
    ViewFrom(eye, c.m_Point);
    c.m_Draw();
    return Distance(DrawnPointAt(c.m_Point), c.m_Point) < 0.3;
}

}  // namespace

TEST(RoomShell, SeenFromInsideTheHallAndCulledFromBehind) {
    OpenHall();
    for (const SShellCase& c : kCases) {
        SCOPED_TRACE(c.m_Name);
        EXPECT_TRUE(DrawnFrom(c, c.m_Inside)) << "from inside";
        EXPECT_FALSE(DrawnFrom(c, c.m_Outside)) << "from outside";
        // In view from outside too: only culling hides it.
        glDisable(GL_CULL_FACE);
        EXPECT_TRUE(DrawnFrom(c, c.m_Outside)) << "from outside, culling off";
        glEnable(GL_CULL_FACE);
    }
}
