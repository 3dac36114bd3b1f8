// The shell's logic that needs no window: HUD text, the frame-rate report,
// the exit statuses.
#include "brelmont/MenuChoices.h"
#include "brelmont/Shell.h"

#include <gtest/gtest.h>

#include <string>

TEST(HudText, DefaultStreamFormatting) {
    const struct {
        float       fps;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {59.9401f, "59.9401"},
        {59.94012f, "59.9401"},  // six significant digits
        {1234.5678f, "1234.57"},
        {60.0f, "60"},  // no trailing zeros
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFrameRate(c.fps), c.text) << c.fps;
}

TEST(FrameRateReport, OnceASecondCountingIdleCalls) {
    g_FrameCount  = 0.0f;
    g_LastFpsTime = 0.0f;
    g_Fps         = 0.0f;
    testing::internal::CaptureStdout();
    // 100 idle calls 10 ms apart reach 1000 ms: not more than a second yet.
    for (int t = 10; t <= 1000; t += 10) MeasureFrameRate(static_cast<float>(t));
    EXPECT_EQ(g_Fps, 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    MeasureFrameRate(1010.0f);  // the 101st call, 1010 ms after the last report
    EXPECT_FLOAT_EQ(g_Fps, 100.0f);
    EXPECT_EQ(g_FrameCount, 0.0f);
    EXPECT_EQ(g_LastFpsTime, 1010.0f);
    // The next window is measured from that report: 1000 ms later is not enough.
    for (int t = 1020; t <= 2010; t += 10) MeasureFrameRate(static_cast<float>(t));
    MeasureFrameRate(2510.0f);  // 101 calls in 1500 ms
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "100.000000\n67.333336\n");
}

// The names keep the values the menu hands out, each beside its label.
TEST(MenuChoices, KeepTheMenuValuesAndLabels) {
    const struct {
        int         choice;
        int         value;
        const char* label;
    } entries[] = {
        {kMenuDrawWireframe, 1, "Draw Wireframe"},
        {kMenuDrawWireframeWithNormals, 2, "Draw Wireframe with Normals"},
        {kMenuLightingSmooth, 3, "Lighting On (Smooth Shading)"},
        {kMenuLightingFlat, 4, "Lighting On (Flat Shading)"},
        {kMenuLightingOff, 5, "Lighting Off"},
        {kMenuTexturesOn, 6, "Textures On"},
        {kMenuTexturesOff, 7, "Textures Off"},
        {kMenuFullscreen, 8, "Fullscreen"},
        {kMenuBlowWind, 9, "Blow Wind"},
        {kMenuStopWind, 10, "Stop Wind"},
        {kMenuPoolTransparencyOff, 11, "Pool Transparency Off"},
        {kMenuPoolTransparencyOn, 12, "Pool Transparency On"},
        {kMenuQuit, 13, "Quit"},
    };
    EXPECT_EQ(kMenuNone, 0);
    for (const auto& e : entries) {
        EXPECT_EQ(e.choice, e.value) << e.label;
        EXPECT_STREQ(kMenuLabels[e.value - 1], e.label);
    }
}

TEST(ExitStatus, QuitEntryEndsWithZeroAndQKeyWithMinusOne) {
    EXPECT_EXIT(MenuHandler(kMenuQuit), testing::ExitedWithCode(0), "");
    // exit(-1) reaches the parent as 255.
    EXPECT_EXIT(Keyboard('q', 0, 0), testing::ExitedWithCode(255), "");
    EXPECT_EXIT(Keyboard('Q', 0, 0), testing::ExitedWithCode(255), "");
}
