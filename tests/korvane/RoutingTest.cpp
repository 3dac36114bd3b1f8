// Korvane's handlers behind the framework's routing on a real window: the
// button takes its click (full screen toggles, the viewer does not turn),
// the wheel moves no camera, drags elsewhere do, the button shows hover and
// pressed states in the pixels, and the key T switches the frame-time
// readout.
#include <gtest/gtest.h>

#include <vector>

#include "korvane/FrameTime.h"
#include "korvane/Korvane.h"
#include "platform/d3d10/GLDevice.h"

namespace {

class RoutingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterHandlers();
        InitInterface();
        InitFrameTimeReadout();
    }
    void SetUp() override {
        DXUTInit(false, true);
        ASSERT_EQ(DXUTCreateWindow(L"An Interactive Environment"), S_OK);
        ASSERT_EQ(DXUTCreateDevice(true, 1024, 768), S_OK);
    }
    void TearDown() override { DXUTShutdown(); }

    static void Send(UINT msg, WPARAM buttons, int x, int y) {
        DXUTStaticWndProc(DXUTGetHWND(), msg, buttons, MAKELPARAM(x, y));
    }
    static void Frame() { OnFrameMove(0.0, 0.1f, nullptr); }

    struct SMatrices {
        D3DXMATRIX viewer, model, light;
    };
    static SMatrices Now() {
        return {*g_FPSModelViewCamera.GetViewMatrix(), *g_ModelCamera.GetWorldMatrix(),
                *g_LightCamera.GetWorldMatrix()};
    }
    static bool Near(const D3DXMATRIX& a, const D3DXMATRIX& b) {
        for (int i = 0; i < 16; ++i)
            if (std::abs(static_cast<const float*>(a)[i] - static_cast<const float*>(b)[i]) > 1e-5f) return false;
        return true;
    }
};

TEST_F(RoutingTest, ClickOnTheButtonTogglesFullScreenAndTheViewerDoesNotTurn) {
    Frame();
    SMatrices before = Now();
    Send(WM_MOUSEMOVE, 0, 50, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 20);
    EXPECT_TRUE(g_bLeftButtonDown);  // the mouse handler saw it first
    Send(WM_MOUSEMOVE, MK_LBUTTON, 300, 300);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 52, 21);
    EXPECT_TRUE(DXUTIsWindowed());  // the click comes with the release
    Send(WM_LBUTTONUP, 0, 52, 21);
    EXPECT_FALSE(DXUTIsWindowed());
    Frame();
    EXPECT_TRUE(Near(Now().viewer, before.viewer));

    // A press that leaves the button before its release does not click.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 20);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 400, 400);
    Send(WM_LBUTTONUP, 0, 400, 400);
    EXPECT_FALSE(DXUTIsWindowed());

    Send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 20);
    Send(WM_LBUTTONUP, 0, 50, 20);
    EXPECT_TRUE(DXUTIsWindowed());
    EXPECT_EQ(DXUTGetDXGIBackBufferSurfaceDesc()->Width, 1024u);
    Frame();
    EXPECT_TRUE(Near(Now().viewer, before.viewer));
}

TEST_F(RoutingTest, TheWheelMovesNoCameraButDragsElsewhereDo) {
    Frame();
    SMatrices before = Now();
    DXUTStaticWndProc(DXUTGetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(500, 400));
    DXUTStaticWndProc(DXUTGetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, -360), MAKELPARAM(500, 400));
    Frame();
    SMatrices after = Now();
    EXPECT_TRUE(Near(after.viewer, before.viewer));
    EXPECT_TRUE(Near(after.model, before.model));
    EXPECT_TRUE(Near(after.light, before.light));

    // Left drags turn the viewer only; right drags the model, middle the light.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 500, 400);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 560, 400);
    Send(WM_LBUTTONUP, 0, 560, 400);
    Frame();
    after = Now();
    EXPECT_FALSE(Near(after.viewer, before.viewer));
    EXPECT_TRUE(Near(after.model, before.model));
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 500, 400);
    Send(WM_MOUSEMOVE, MK_RBUTTON, 560, 400);
    Send(WM_RBUTTONUP, 0, 560, 400);
    Send(WM_MBUTTONDOWN, MK_MBUTTON, 500, 400);
    Send(WM_MOUSEMOVE, MK_MBUTTON, 500, 450);
    Send(WM_MBUTTONUP, 0, 500, 450);
    Frame();
    EXPECT_FALSE(Near(Now().model, before.model));
    EXPECT_FALSE(Near(Now().light, before.light));

    // Escape ends the run; the light starts at (-4, 5.1, -4) in the world.
    D3DXVECTOR4 light(g_LightInit.m_LightPosition, 1.0f), world;
    D3DXVec4Transform(&world, &light, &before.light);
    EXPECT_NEAR(world.y, 5.1f, 1e-5f);
    DXUTStaticWndProc(DXUTGetHWND(), WM_KEYDOWN, VK_ESCAPE, 1);
    DXUTMainLoop();
    EXPECT_EQ(DXUTGetExitCode(), 0);
    EXPECT_EQ(DXUTGetD3D10Device(), nullptr);
}

// A key pressed and released between two frames counts for the next frame:
// a tap moves the viewer for that one frame, and Home brings it back.
TEST_F(RoutingTest, KeyTapsBetweenFramesAreNotLost) {
    auto key = [](UINT msg, WPARAM vk) { DXUTStaticWndProc(DXUTGetHWND(), msg, vk, msg == WM_KEYUP ? 0xC0000001 : 1); };
    auto tap = [&](WPARAM vk) {
        key(WM_KEYDOWN, vk);
        key(WM_KEYUP, vk);
    };
    Frame();
    const D3DXVECTOR3 start = *g_FPSModelViewCamera.GetEyePt();
    tap('W');
    Frame();
    const D3DXVECTOR3 tapped = *g_FPSModelViewCamera.GetEyePt();
    EXPECT_NEAR(tapped.z - start.z, 0.5f, 1e-4f);  // 5 units a second for the frame's 0.1 s
    Frame();
    EXPECT_EQ(g_FPSModelViewCamera.GetEyePt()->z, tapped.z);  // the tap counts once

    // A held key keeps moving until released; the release does not undo it.
    key(WM_KEYDOWN, 'D');
    Frame();
    Frame();
    key(WM_KEYUP, 'D');
    Frame();
    EXPECT_NEAR(g_FPSModelViewCamera.GetEyePt()->x - start.x, 1.0f, 1e-4f);

    tap(VK_HOME);
    Frame();
    const D3DXVECTOR3 home = *g_FPSModelViewCamera.GetEyePt();
    EXPECT_NEAR(home.x, 0.0f, 1e-5f);
    EXPECT_NEAR(home.y, 3.0f, 1e-5f);
    EXPECT_NEAR(home.z, -8.0f, 1e-5f);
}

TEST_F(RoutingTest, TheButtonShowsHoverAndPressedStates) {
    auto fill = [] {
        OnFrameRender(DXUTGetD3D10Device(), 0.0, 0.016f, nullptr);
        std::vector<uint8_t> rgba;
        UINT                 w = 0, h = 0;
        EXPECT_TRUE(D3D10ReadSwapChain(DXUTGetDXGISwapChain(), &rgba, &w, &h));
        const uint8_t* p = &rgba[(12 * w + 40) * 4];  // inside the border, left of the label
        return std::vector<uint8_t>(p, p + 3);
    };
    Send(WM_MOUSEMOVE, 0, 600, 600);
    std::vector<uint8_t> normal = fill();
    Send(WM_MOUSEMOVE, 0, 40, 12);
    std::vector<uint8_t> hover = fill();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 40, 12);
    std::vector<uint8_t> pressed = fill();
    Send(WM_MOUSEMOVE, MK_LBUTTON, 600, 600);
    Send(WM_LBUTTONUP, 0, 600, 600);
    EXPECT_NE(normal, std::vector<uint8_t>(3, 0));  // the button is drawn over the black clear
    EXPECT_NE(hover, normal);
    EXPECT_NE(pressed, hover);
    EXPECT_NE(pressed, normal);
    EXPECT_EQ(fill(), normal);
}

// Off by default; a press of T switches it (a held key's repeats do not).
// When on, its text is drawn in its box beside the button, and nothing else
// of the frame changes.
TEST_F(RoutingTest, TheKeyTSwitchesTheFrameTimeReadoutDrawnInItsBoxOnly) {
    UINT w = 0, h = 0;
    auto frame = [&] {
        OnFrameRender(DXUTGetD3D10Device(), 0.0, 0.016f, nullptr);
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(D3D10ReadSwapChain(DXUTGetDXGISwapChain(), &rgba, &w, &h));
        return rgba;
    };
    auto press = [](LPARAM bits) {
        DXUTStaticWndProc(DXUTGetHWND(), WM_KEYDOWN, 'T', bits);
        DXUTStaticWndProc(DXUTGetHWND(), WM_KEYUP, 'T', 0xC0000001);
    };
    EXPECT_FALSE(g_bShowFrameTime);
    const std::vector<uint8_t> off = frame();
    press(1);
    EXPECT_TRUE(g_bShowFrameTime);
    const std::vector<uint8_t> on = frame();
    DXUTStaticWndProc(DXUTGetHWND(), WM_KEYDOWN, 'T', 0x40000001);  // a repeat
    EXPECT_TRUE(g_bShowFrameTime);
    press(1);
    EXPECT_FALSE(g_bShowFrameTime);
    EXPECT_EQ(frame(), off);

    ASSERT_EQ(on.size(), off.size());
    size_t inside = 0, outside = 0;
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            const size_t at      = (size_t(y) * w + x) * 4;
            const bool   differs = on[at] != off[at] || on[at + 1] != off[at + 1] || on[at + 2] != off[at + 2];
            const bool   inBox   = x >= 170 && x < 430 && y >= 10 && y < 32;
            (inBox ? inside : outside) += differs;
        }
    EXPECT_GT(inside, 100u) << "no readout drawn";
    EXPECT_EQ(outside, 0u);
}

TEST(FrameTimeText, MillisecondsAndTheRateTheyMake) {
    EXPECT_EQ(FormatFrameTime(16.6667), L"Frame time: 16.67 ms (60.0 fps)");
    EXPECT_EQ(FormatFrameTime(1000.0), L"Frame time: 1000.00 ms (1.0 fps)");
    EXPECT_EQ(FormatFrameTime(0.0), L"Frame time: 0.00 ms");
}

}  // namespace
