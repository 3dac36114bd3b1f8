// Which camera the movement keys move, after each press and release:
// the viewer by default, the model while the right button is held, the
// light while the middle button is held.
#include <gtest/gtest.h>

#include <vector>

#include "korvane/Korvane.h"

namespace {

struct SStep {
    bool left, right, middle;   // buttons after the message
    bool viewer, model, light;  // keyboard movement afterwards
};

struct SSequence {
    const char*        name;
    std::vector<SStep> steps;
};

void ResetToStart() {
    g_bLeftButtonDown = g_bRightButtonDown = g_bMiddleButtonDown = false;
    g_FPSModelViewCamera.SetEnablePositionMovement(true);
    g_ModelCamera.SetEnablePositionMovement(false);
    g_LightCamera.SetEnablePositionMovement(false);
}

TEST(MouseButtonRules, Table) {
    // What the cameras start with, before any rule ran.
    EXPECT_TRUE(g_FPSModelViewCamera.IsPositionMovementEnabled());
    EXPECT_FALSE(g_ModelCamera.IsPositionMovementEnabled());
    EXPECT_FALSE(g_LightCamera.IsPositionMovementEnabled());

    const SSequence sequences[] = {
        {"left click", {{1, 0, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 0}}},
        {"right click", {{0, 1, 0, 0, 1, 0}, {0, 0, 0, 1, 0, 0}}},
        {"middle click", {{0, 0, 1, 0, 0, 1}, {0, 0, 0, 1, 0, 0}}},
        {"right released under the left",
         {{1, 0, 0, 1, 0, 0}, {1, 1, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}}},
        {"middle with the right", {{0, 1, 0, 0, 1, 0}, {0, 1, 1, 0, 1, 1}, {0, 0, 1, 0, 0, 1}, {0, 0, 0, 1, 0, 0}}},
        {"left released under the middle", {{1, 0, 0, 1, 0, 0}, {1, 0, 1, 0, 0, 1}, {0, 0, 1, 0, 0, 1}}},
        {"left pressed under the right", {{0, 1, 0, 0, 1, 0}, {1, 1, 0, 1, 1, 0}, {1, 0, 0, 1, 0, 0}}},
        {"wheel with no change", {{0, 1, 0, 0, 1, 0}, {0, 1, 0, 0, 1, 0}}},
    };
    for (const SSequence& sequence : sequences) {
        ResetToStart();
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            const SStep& s = sequence.steps[i];
            SCOPED_TRACE(testing::Message() << sequence.name << ", step " << i);
            OnMouseButtons(s.left, s.right, s.middle, false, false, 0, 10, 10, nullptr);
            EXPECT_EQ(g_FPSModelViewCamera.IsPositionMovementEnabled(), s.viewer);
            EXPECT_EQ(g_ModelCamera.IsPositionMovementEnabled(), s.model);
            EXPECT_EQ(g_LightCamera.IsPositionMovementEnabled(), s.light);
        }
    }
}

}  // namespace
