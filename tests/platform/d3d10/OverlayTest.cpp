// The overlay the GUI draws with, on the device's back buffer: vertex
// colour times texture, alpha-blended over the whole target whatever states
// and viewport the device has bound,
// each run clipped to its rectangle (pixels from the top left), lists
// placed one after another by first index and base vertex; Destroy deletes
// what Create made.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d10/GLOverlay.h"
#include "platform/d3d10/GLState.h"

#include "tests/support/FxWindow.h"

namespace {

const uint32_t kHalfRed = 0x800000FFu, kGreen = 0xFF00FF00u;  // RGBA8 in memory order

// A quad from x0 to x1 over the whole height, in pixels.
std::vector<SOverlayVertex> Quad(float x0, float x1, uint32_t rgba) {
    return {
        {x0, 0, 0.5f, 0.5f, rgba}, {x1, 0, 0.5f, 0.5f, rgba}, {x1, 64, 0.5f, 0.5f, rgba}, {x0, 64, 0.5f, 0.5f, rgba}};
}
const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

TEST(Overlay, BlendsClipsAndPlacesItsListsWhateverTheDeviceHasBound) {
    CFxWindow window;
    ASSERT_TRUE(window.Ok());
    ID3D10Device*       device   = window.Device();
    const unsigned char white[4] = {255, 255, 255, 255};
    CGLOverlay          overlay;
    ASSERT_TRUE(overlay.Create(device, white, 1, 1, 2));

    // States the overlay must not draw under: no colour written, the depth
    // test never passing, front faces culled.
    D3D10_BLEND_DESC blend = {};
    blend.SrcBlend = blend.SrcBlendAlpha = D3D10_BLEND_ONE;
    blend.DestBlend = blend.DestBlendAlpha = D3D10_BLEND_ZERO;
    blend.BlendOp = blend.BlendOpAlpha = D3D10_BLEND_OP_ADD;
    D3D10_DEPTH_STENCILOP_DESC face    = {D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP,
                                          D3D10_COMPARISON_ALWAYS};
    D3D10_DEPTH_STENCIL_DESC   depth   = {TRUE, D3D10_DEPTH_WRITE_MASK_ALL, D3D10_COMPARISON_NEVER, FALSE, 0, 0, face,
                                          face};
    D3D10_RASTERIZER_DESC      raster = {D3D10_FILL_SOLID, D3D10_CULL_FRONT, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    ID3D10BlendState*          pBlend = nullptr;
    ID3D10DepthStencilState*   pDepth = nullptr;
    ID3D10RasterizerState*     pRaster = nullptr;
    ASSERT_EQ(device->CreateBlendState(&blend, &pBlend), S_OK);
    ASSERT_EQ(device->CreateDepthStencilState(&depth, &pDepth), S_OK);
    ASSERT_EQ(device->CreateRasterizerState(&raster, &pRaster), S_OK);
    device->OMSetBlendState(pBlend, nullptr, D3D10_DEFAULT_SAMPLE_MASK);
    device->OMSetDepthStencilState(pDepth, 0);
    device->RSSetState(pRaster);
    const D3D10_VIEWPORT quarter = {0, 0, 32, 32, 0.0f, 1.0f};  // the overlay covers the whole target
    device->RSSetViewports(1, &quarter);

    window.Clear(0, 0, 1, 1);
    // Half-transparent red on the left half, green on the right; the red
    // clipped to the top half, the green drawn whole.
    std::vector<SOverlayVertex> left = Quad(0, 32, kHalfRed), right = Quad(32, 64, kGreen);
    overlay.Begin(device, 64, 64, 8, 12);
    GLint program = 0;  // the overlay's, in use from Begin on
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    overlay.Append(left.data(), 4, kQuadIndices, 6);
    overlay.Append(right.data(), 4, kQuadIndices, 6);
    overlay.Draw(overlay.Texture(), 0, 0, 64, 32, 6, 0, 0);
    overlay.Draw(overlay.Texture(), 0, 0, 64, 64, 6, 6, 4);
    overlay.End(device);

    // Red at alpha 0.5 over blue: (128, 0, 128), alpha 0.5 + 1 x 0.5.
    std::vector<int> top = window.Pixel(16, 48);
    EXPECT_NEAR(top[0], 128, 1);
    EXPECT_EQ(top[1], 0);
    EXPECT_NEAR(top[2], 127, 1);
    EXPECT_EQ(top[3], 255);
    EXPECT_EQ(window.Pixel(16, 16), (std::vector<int>{0, 0, 255, 255}));  // below the clip
    EXPECT_EQ(window.Pixel(48, 16), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(window.Pixel(48, 48), (std::vector<int>{0, 255, 0, 255}));

    const GLuint texture = overlay.Texture();
    overlay.Destroy(device);
    EXPECT_FALSE(overlay.Ok());
    EXPECT_EQ(overlay.Texture(), 0u);
    EXPECT_FALSE(glIsTexture(texture));
    GLStateCacheOf(device).UseProgram(0);  // a program in use lives on until it is not
    EXPECT_FALSE(glIsProgram(static_cast<GLuint>(program)));
    pBlend->Release();
    pDepth->Release();
    pRaster->Release();
}

}  // namespace
