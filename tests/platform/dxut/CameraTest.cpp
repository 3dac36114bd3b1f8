// The cameras' matrices against ones computed by hand, and how keys and
// drags move them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/dxut/DXUTCamera.h"
#include "tests/support/MatrixNear.h"

namespace {

// The viewer's start: eye (0, 3, -8), look-at (0, 3.1, 0), pi/4, 4:3, 0.1..500.
TEST(Cameras, ViewAndProjectionMatchHandComputedOnes) {
    CFirstPersonCamera camera;
    D3DXVECTOR3        eye(0, 3, -8), at(0, 3.1f, 0);
    camera.SetViewParams(&eye, &at);
    camera.SetProjParams(D3DX_PI / 4, 1024.0f / 768.0f, 0.1f, 500.0f);

    // z along the view direction, x = up x z, y = z x x; translation -axis . eye.
    float      len = std::sqrt(0.1f * 0.1f + 64.0f);
    float      zy = 0.1f / len, zz = 8.0f / len;
    D3DXMATRIX view(1, 0, 0, 0,     //
                    0, zz, zy, 0,   //
                    0, -zy, zz, 0,  //
                    0, -(3 * zz + 8 * zy), -(3 * zy - 8 * zz), 1);
    ExpectNear(*camera.GetViewMatrix(), view);

    float      yScale = 1.0f / std::tan(D3DX_PI / 8), q = 500.0f / (500.0f - 0.1f);
    D3DXMATRIX proj(yScale * 768.0f / 1024.0f, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -0.1f * q, 0);
    ExpectNear(*camera.GetProjMatrix(), proj);

    // A frame without input keeps the view; the near plane maps to depth 0.
    camera.FrameMove(0.1f);
    ExpectNear(*camera.GetViewMatrix(), view, 1e-4f);
    D3DXVECTOR3 nearPoint(0, 0, 0.1f), projected;
    D3DXVec3TransformCoord(&projected, &nearPoint, camera.GetProjMatrix());
    EXPECT_NEAR(projected.z, 0.0f, 1e-5f);
}

TEST(Cameras, KeysMoveOnlyWithKeyboardMovementAndHomeResets) {
    CFirstPersonCamera camera;
    D3DXVECTOR3        eye(0, 0, 0), at(0, 0, 1);
    camera.SetViewParams(&eye, &at);
    camera.HandleMessages(nullptr, WM_KEYDOWN, 'W', 0);
    camera.SetEnablePositionMovement(false);
    camera.FrameMove(1.0f);
    EXPECT_NEAR(camera.GetEyePt()->z, 0.0f, 1e-6f);
    camera.SetEnablePositionMovement(true);
    camera.FrameMove(0.5f);  // 5 units a second along +z
    EXPECT_NEAR(camera.GetEyePt()->z, 2.5f, 1e-5f);
    camera.HandleMessages(nullptr, WM_KEYUP, 'W', 0);
    camera.HandleMessages(nullptr, WM_KEYDOWN, VK_RIGHT, 0);
    camera.HandleMessages(nullptr, WM_KEYDOWN, VK_PRIOR, 0);
    camera.FrameMove(0.2f);
    EXPECT_NEAR(camera.GetEyePt()->x, 1.0f, 1e-5f);
    EXPECT_NEAR(camera.GetEyePt()->y, 1.0f, 1e-5f);
    camera.HandleMessages(nullptr, WM_KEYUP, VK_RIGHT, 0);
    camera.HandleMessages(nullptr, WM_KEYUP, VK_PRIOR, 0);
    camera.HandleMessages(nullptr, WM_KEYDOWN, VK_HOME, 0);
    camera.FrameMove(0.1f);
    EXPECT_EQ(*camera.GetEyePt(), eye);
}

TEST(Cameras, DragTurnsTheViewerOnlyWithItsRotateButton) {
    CFirstPersonCamera camera;
    D3DXVECTOR3        eye(0, 0, 0), at(0, 0, 1);
    camera.SetViewParams(&eye, &at);
    camera.SetRotateButtons(true, false, false);
    auto drag = [&](UINT down, UINT up, WPARAM mk) {
        camera.HandleMessages(nullptr, down, mk, MAKELPARAM(100, 100));
        camera.HandleMessages(nullptr, WM_MOUSEMOVE, mk, MAKELPARAM(150, 100));
        camera.HandleMessages(nullptr, up, 0, MAKELPARAM(150, 100));
        camera.FrameMove(0.0f);
    };
    drag(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
    EXPECT_NEAR(camera.GetLookAtPt()->x, 0.0f, 1e-6f);
    drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);  // 50 pixels right: yaw 0.5
    EXPECT_NEAR(camera.GetLookAtPt()->x, std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(camera.GetLookAtPt()->z, std::cos(0.5f), 1e-5f);
}

// A drag from the centre of the arcball's window by s of the ball's radius
// to the right turns the model by 2 asin(s) about -y (its front to the right),
// then the world matrix moves it to the look-at point.
TEST(Cameras, ModelArcballWorldIsRotationThenTranslation) {
    CModelViewerCamera camera;
    D3DXVECTOR3        eye(0, 3, -8), at(0, 3.1f, 0);
    camera.SetViewParams(&eye, &at);
    camera.SetWindow(1000, 800, 0.9f);
    camera.SetButtonMasks(MOUSE_RIGHT_BUTTON, 0, 0);
    camera.FrameMove(0.0f);
    ExpectNear(*camera.GetWorldMatrix(), Translation(0, 3.1f, 0));

    camera.HandleMessages(nullptr, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(500, 400));
    camera.HandleMessages(nullptr, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(725, 400));  // s = 225 / 450 = 0.5
    camera.HandleMessages(nullptr, WM_RBUTTONUP, 0, MAKELPARAM(725, 400));
    camera.FrameMove(0.0f);
    D3DXMATRIX rotation;
    D3DXMatrixRotationY(&rotation, -2 * std::asin(0.5f));
    ExpectNear(*camera.GetWorldMatrix(), rotation * Translation(0, 3.1f, 0));

    // The left button and the wheel are not this camera's; keys are off by default.
    D3DXMATRIX before = *camera.GetWorldMatrix(), view = *camera.GetViewMatrix();
    camera.HandleMessages(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 400));
    camera.HandleMessages(nullptr, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(900, 100));
    camera.HandleMessages(nullptr, WM_LBUTTONUP, 0, MAKELPARAM(900, 100));
    camera.HandleMessages(nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(500, 400));
    camera.HandleMessages(nullptr, WM_KEYDOWN, 'W', 0);
    camera.FrameMove(1.0f);
    ExpectNear(*camera.GetWorldMatrix(), before);
    ExpectNear(*camera.GetViewMatrix(), view);

    // With keyboard movement on, W shifts the look-at point along the view.
    camera.SetEnablePositionMovement(true);
    camera.FrameMove(0.2f);
    EXPECT_NEAR(camera.GetWorldMatrix()->_43, 1.0f * 8.0f / std::sqrt(64.01f), 1e-4f);
    EXPECT_NEAR(camera.GetLookAtPt()->z, camera.GetWorldMatrix()->_43, 1e-6f);
}

}  // namespace
