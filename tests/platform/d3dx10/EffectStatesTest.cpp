// Depth-stencil, blend and rasterizer states of a pass reach the pipeline,
// with Direct3D 10's defaults where the pass sets none.
#include <gtest/gtest.h>

#include "tests/support/EffectTest.h"

namespace {

const char* const kStateEffect = R"(
float4 Colour = float4(0.5, 0.5, 0, 1);
float Depth = 0.5;

float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos.xy, pos.z * Depth * 2, 1); }
float4 PS() : SV_Target { return Colour; }

DepthStencilState CountFaces {
    DepthEnable = TRUE;
    DepthWriteMask = ZERO;
    DepthFunc = LESS_EQUAL;
    StencilEnable = TRUE;
    FrontFaceStencilFunc = ALWAYS;
    FrontFaceStencilPass = INCR;
    BackFaceStencilFunc = ALWAYS;
    BackFaceStencilPass = DECR;
};
DepthStencilState FrontFacesOnly {
    DepthEnable = FALSE;
    StencilEnable = TRUE;
    FrontFaceStencilFunc = ALWAYS;
    FrontFaceStencilPass = INCR;
    BackFaceStencilFunc = NEVER;
    BackFaceStencilPass = INCR;
};
DepthStencilState BothFacesAlike {
    DepthEnable = FALSE;
    StencilEnable = TRUE;
    FrontFaceStencilFunc = ALWAYS;
    FrontFaceStencilPass = INCR;
    BackFaceStencilFunc = ALWAYS;
    BackFaceStencilPass = INCR;
};
DepthStencilState WriteReference {
    DepthEnable = FALSE;
    StencilEnable = TRUE;
    FrontFaceStencilFunc = ALWAYS;
    FrontFaceStencilPass = REPLACE;
};
DepthStencilState WriteHighBits {
    DepthEnable = FALSE;
    StencilEnable = TRUE;
    StencilWriteMask = 0xF0;
    FrontFaceStencilFunc = ALWAYS;
    FrontFaceStencilPass = REPLACE;
};
DepthStencilState NoDepth { DepthEnable = FALSE; };
BlendState NoColour { RenderTargetWriteMask[0] = 0; };
BlendState Additive { BlendEnable[0] = TRUE; SrcBlend = ONE; DestBlend = ONE; BlendOp = ADD; };
BlendState ByFactor { BlendEnable[0] = TRUE; SrcBlend = BLEND_FACTOR; DestBlend = ZERO; };
BlendState Subtractive { BlendEnable[0] = TRUE; SrcBlend = ONE; DestBlend = ONE; BlendOp = REV_SUBTRACT; };
RasterizerState NoCull { CullMode = NONE; };
RasterizerState CullFront { CullMode = FRONT; };
RasterizerState CounterClockwise { FrontCounterClockwise = TRUE; };
RasterizerState Wireframe { FillMode = WIREFRAME; CullMode = NONE; };
RasterizerState NoDepthClip { DepthClipEnable = FALSE; CullMode = NONE; };

#define PASS_SHADERS SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL); \
                     SetPixelShader(CompileShader(ps_4_0, PS()))

technique10 Stencil { pass P0 { PASS_SHADERS; SetDepthStencilState(CountFaces, 0);
                                SetBlendState(NoColour, float4(0, 0, 0, 0), 0xFFFFFFFF);
                                SetRasterizerState(NoCull); } }
technique10 FrontStencil { pass P0 { PASS_SHADERS; SetDepthStencilState(FrontFacesOnly, 0);
                                     SetRasterizerState(NoCull); } }
technique10 BothStencil { pass P0 { PASS_SHADERS; SetDepthStencilState(BothFacesAlike, 0);
                                    SetRasterizerState(NoCull); } }
technique10 Reference { pass One { PASS_SHADERS; SetDepthStencilState(WriteReference, 1); }
                        pass Two { PASS_SHADERS; SetDepthStencilState(WriteReference, 2); }
                        pass High { PASS_SHADERS; SetDepthStencilState(WriteHighBits, 0xFF); } }
technique10 Factor { pass Half { PASS_SHADERS; SetDepthStencilState(NoDepth, 0);
                                  SetBlendState(ByFactor, float4(0.5, 0.5, 0.5, 1), 0xFFFFFFFF); }
                     pass Whole { PASS_SHADERS; SetDepthStencilState(NoDepth, 0);
                                  SetBlendState(ByFactor, float4(1, 1, 1, 1), 0xFFFFFFFF); } }
technique10 Defaults { pass P0 { PASS_SHADERS; } }
technique10 Add { pass P0 { PASS_SHADERS; SetBlendState(Additive, float4(0, 0, 0, 0), 0xFFFFFFFF);
                            SetRasterizerState(NoCull); } }
technique10 Subtract { pass P0 { PASS_SHADERS; SetBlendState(Subtractive, float4(0, 0, 0, 0), 0xFFFFFFFF);
                                 SetRasterizerState(NoCull); } }
technique10 Front { pass P0 { PASS_SHADERS; SetRasterizerState(CullFront); } }
technique10 Ccw { pass P0 { PASS_SHADERS; SetRasterizerState(CounterClockwise); } }
technique10 Wire { pass P0 { PASS_SHADERS; SetRasterizerState(Wireframe); } }
technique10 Clip { pass P0 { PASS_SHADERS; SetDepthStencilState(NoDepth, 0); SetRasterizerState(NoCull); } }
technique10 Clamp { pass P0 { PASS_SHADERS; SetDepthStencilState(NoDepth, 0); SetRasterizerState(NoDepthClip); } }
)";

std::vector<float> Quad(float x0, float x1, bool clockwise, float z = 0.5f) {
    // Clockwise on screen: bottom-left, top-left, top-right, ...
    std::vector<float> cw  = {x0, -1, z, x0, 1, z, x1, 1, z, x0, -1, z, x1, 1, z, x1, -1, z};
    std::vector<float> ccw = {x0, -1, z, x1, 1, z, x0, 1, z, x0, -1, z, x1, -1, z, x1, 1, z};
    return clockwise ? cw : ccw;
}

class EffectStates : public CEffectTest {
protected:
    void SetUp() override {
        CEffectTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Create(kStateEffect));
    }

    void DrawQuad(const char* technique, float x0, float x1, bool clockwise, float z = 0.5f) {
        ID3D10EffectPass* pass = Pass(technique);
        ASSERT_TRUE(pass->IsValid());
        CDeviceMesh mesh(&m_Window, pass, PositionLayout(), 12, Quad(x0, x1, clockwise, z));
        ASSERT_TRUE(mesh.Ok());
        mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        EXPECT_EQ(glGetError(), 0u);
    }
};

TEST_F(EffectStates, TwoSidedStencilCountsFacesAndWraps) {
    m_Window.Clear(0.25f, 0, 0, 1);
    DrawQuad("Stencil", -1, 0, true);
    DrawQuad("Stencil", -1, 0, true);
    DrawQuad("Stencil", -0.5f, 1, false);
    EXPECT_EQ(m_Window.Stencil(8, 32), 2);     // two front faces
    EXPECT_EQ(m_Window.Stencil(24, 32), 1);    // two front, one back
    EXPECT_EQ(m_Window.Stencil(48, 32), 255);  // one back face: 0 - 1 wraps
    // No depth and no colour written.
    EXPECT_EQ(m_Window.Depth(8, 32), 1.0f);
    EXPECT_EQ(m_Window.Pixel(8, 32), (std::vector<int>{64, 0, 0, 255}));
}

// Each face takes its own function: the back face's NEVER keeps its INCR out.
TEST_F(EffectStates, BackFacesTestWithTheirOwnStencilFunction) {
    m_Window.Clear(0, 0, 0, 1);
    DrawQuad("FrontStencil", -1, 0, true);
    DrawQuad("FrontStencil", -0.5f, 1, false);
    EXPECT_EQ(m_Window.Stencil(8, 32), 1);   // front face only
    EXPECT_EQ(m_Window.Stencil(24, 32), 1);  // one front, one back
    EXPECT_EQ(m_Window.Stencil(48, 32), 0);  // back face only
}

// A pass whose back faces test and count as its front faces do gets that for
// its back faces, whatever the pass before set for them.
TEST_F(EffectStates, BackFacesAlikeTheFrontFacesFollowThePass) {
    m_Window.Clear(0, 0, 0, 1);
    DrawQuad("FrontStencil", 0, 1, false);  // back faces pass NEVER here
    EXPECT_EQ(m_Window.Stencil(48, 32), 0);
    DrawQuad("BothStencil", -1, 1, false);
    DrawQuad("BothStencil", -1, 0, true);
    EXPECT_EQ(m_Window.Stencil(48, 32), 1);  // one back face
    EXPECT_EQ(m_Window.Stencil(8, 32), 2);   // a back face and a front face
}

// The viewport's depth range maps each draw's depth, range after range.
TEST_F(EffectStates, EachViewportDepthRangeMapsItsDraws) {
    m_Window.Clear(0, 0, 0, 1);
    const struct {
        float minDepth, maxDepth, depth;
    } ranges[] = {{0.5f, 1.0f, 0.75f}, {0.0f, 0.5f, 0.25f}, {0.0f, 0.25f, 0.125f}};
    for (const auto& r : ranges) {
        D3D10_VIEWPORT viewport = {0, 0, CFxWindow::kSize, CFxWindow::kSize, r.minDepth, r.maxDepth};
        m_Window.Device()->RSSetViewports(1, &viewport);
        DrawQuad("Defaults", -1, 1, true, 0.5f);
        EXPECT_NEAR(m_Window.Depth(32, 32), r.depth, 1e-4) << r.minDepth << ".." << r.maxDepth;
    }
    D3D10_VIEWPORT whole = {0, 0, CFxWindow::kSize, CFxWindow::kSize, 0.0f, 1.0f};
    m_Window.Device()->RSSetViewports(1, &whole);
}

// Two effects on one device each draw with their own variables, in turn.
TEST_F(EffectStates, EffectsInTurnDrawWithTheirOwnVariables) {
    ID3D10Effect* other = nullptr;
    ASSERT_EQ(m_Window.CreateEffect(kStateEffect, &other), S_OK);
    const float blue[4] = {0, 0, 1, 1};
    other->GetVariableByName("Colour")->AsVector()->SetFloatVector(blue);
    ID3D10EffectPass* mine   = Pass("Clip");
    ID3D10EffectPass* theirs = other->GetTechniqueByName("Clip")->GetPassByIndex(0);
    m_Window.Clear(0, 0, 0, 1);
    const float xs[3][2] = {{-1, -0.5f}, {-0.5f, 0}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        ID3D10EffectPass* pass = i == 1 ? theirs : mine;
        CDeviceMesh       mesh(&m_Window, pass, PositionLayout(), 12, Quad(xs[i][0], xs[i][1], true));
        ASSERT_TRUE(mesh.Ok());
        mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    }
    EXPECT_EQ(m_Window.Pixel(8, 32), (std::vector<int>{128, 128, 0, 255}));
    EXPECT_EQ(m_Window.Pixel(24, 32), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(m_Window.Pixel(48, 32), (std::vector<int>{128, 128, 0, 255}));
    other->Release();
}

// Passes alike but for their stencil reference or write mask each write
// their own: the reference through their own mask.
TEST_F(EffectStates, EachPassTakesItsOwnStencilReferenceAndWriteMask) {
    m_Window.Clear(0, 0, 0, 1);
    const struct {
        UINT pass;
        int  stencil;
    } draws[] = {{0, 1}, {1, 2}, {2, 0xF2}, {0, 1}, {2, 0xF1}};
    for (const auto& draw : draws) {
        ID3D10EffectPass* p = Pass("Reference", draw.pass);
        CDeviceMesh       mesh(&m_Window, p, PositionLayout(), 12, Quad(-1, 1, true));
        ASSERT_TRUE(mesh.Ok());
        mesh.Draw(p, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        EXPECT_EQ(m_Window.Stencil(32, 32), draw.stencil) << "pass " << draw.pass;
    }
}

// Passes alike but for their blend factor each blend with their own.
TEST_F(EffectStates, EachPassBlendsWithItsOwnFactor) {
    m_Window.Clear(0, 0, 0, 1);
    const struct {
        UINT pass;
        int  level;
    } draws[] = {{0, 64}, {1, 128}, {0, 64}};
    for (const auto& draw : draws) {
        ID3D10EffectPass* p = Pass("Factor", draw.pass);
        CDeviceMesh       mesh(&m_Window, p, PositionLayout(), 12, Quad(-1, 1, true));
        ASSERT_TRUE(mesh.Ok());
        mesh.Draw(p, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        std::vector<int> pixel = m_Window.Pixel(32, 32);
        EXPECT_NEAR(pixel[0], draw.level, 1) << "pass " << draw.pass;
        EXPECT_NEAR(pixel[1], draw.level, 1) << "pass " << draw.pass;
    }
}

// What a program sets after Apply holds for the draw: a blend factor, a
// rasterizer state and a stencil reference of its own over the pass's.
TEST_F(EffectStates, StatesSetAfterApplyWin) {
    ID3D10Device* device = m_Window.Device();
    m_Window.Clear(0, 0, 0, 1);
    ID3D10EffectPass* half = Pass("Factor", 0);
    CDeviceMesh       quad(&m_Window, half, PositionLayout(), 12, Quad(-1, 1, true));
    ASSERT_TRUE(quad.Ok());
    quad.Draw(half, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST, [device] {
        ID3D10BlendState* blend     = nullptr;
        FLOAT             factor[4] = {};
        UINT              mask      = 0;
        device->OMGetBlendState(&blend, factor, &mask);
        EXPECT_NE(blend, nullptr);
        EXPECT_EQ(factor[0], 0.5f);
        const FLOAT quarter[4] = {0.25f, 0.25f, 0.25f, 1.0f};
        device->OMSetBlendState(blend, quarter, mask);
        SAFE_RELEASE(blend);
    });
    EXPECT_NEAR(m_Window.Pixel(32, 32)[0], 32, 1);  // 128 x 0.25, not x 0.5

    // The pass culls counter-clockwise quads; the program turns culling off.
    m_Window.Clear(0, 0, 0, 1);
    ID3D10EffectPass*      defaults = Pass("Defaults");
    CDeviceMesh            ccw(&m_Window, defaults, PositionLayout(), 12, Quad(-1, 1, false));
    D3D10_RASTERIZER_DESC  noCull = {D3D10_FILL_SOLID, D3D10_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    ID3D10RasterizerState* raster = nullptr;
    ASSERT_EQ(device->CreateRasterizerState(&noCull, &raster), S_OK);
    ccw.Draw(defaults, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST, [device, raster] { device->RSSetState(raster); });
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{128, 128, 0, 255}));
    raster->Release();

    // The pass writes its reference 1; the program's 7 is written instead.
    ID3D10EffectPass* one = Pass("Reference", 0);
    quad.Draw(one, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST, [device] {
        ID3D10DepthStencilState* state = nullptr;
        device->OMGetDepthStencilState(&state, nullptr);
        device->OMSetDepthStencilState(state, 7);
        SAFE_RELEASE(state);
    });
    EXPECT_EQ(m_Window.Stencil(32, 32), 7);
}

// A pass that culls after one that did not: its back faces are culled.
TEST_F(EffectStates, CullingReturnsAfterAPassWithout) {
    m_Window.Clear(0, 0, 0, 1);
    DrawQuad("Clip", -1, 0, false);  // counter-clockwise, not culled
    DrawQuad("Defaults", 0, 1, false);
    EXPECT_EQ(m_Window.Pixel(16, 32), (std::vector<int>{128, 128, 0, 255}));
    EXPECT_EQ(m_Window.Pixel(48, 32), (std::vector<int>{0, 0, 0, 255}));
}

TEST_F(EffectStates, DefaultsTestAndWriteDepthAndCullBackFaces) {
    m_Window.Clear(0, 0, 0, 1);
    DrawQuad("Defaults", -1, 1, true, 0.5f);
    EXPECT_NEAR(m_Window.Depth(32, 32), 0.5f, 1e-4);
    // Behind what is there: the depth test (LESS) rejects it.
    m_pEffect->GetVariableByName("Colour")->AsVector()->SetFloatVector(std::vector<float>{0, 0, 1, 1}.data());
    DrawQuad("Defaults", -1, 1, true, 0.75f);
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{128, 128, 0, 255}));
    // In front but counter-clockwise: culled as a back face.
    DrawQuad("Defaults", -1, 1, false, 0.25f);
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{128, 128, 0, 255}));
    EXPECT_EQ(m_Window.Stencil(32, 32), 0);
}

TEST_F(EffectStates, AdditiveBlendingAddsToTheTarget) {
    m_Window.Clear(0.25f, 0, 0.5f, 1);
    DrawQuad("Add", -1, 1, true);
    std::vector<int> p = m_Window.Pixel(32, 32);
    EXPECT_NEAR(p[0], 191, 1);
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_NEAR(p[2], 128, 1);
}

// Each pass blends with its own operation, whatever the pass before used.
TEST_F(EffectStates, BlendOperationsFollowThePass) {
    // Each quad nearer than the last, so the default depth test keeps it.
    m_Window.Clear(0.25f, 0, 0.5f, 1);
    DrawQuad("Add", -1, 1, true, 0.5f);
    DrawQuad("Subtract", -1, 1, true, 0.25f);  // the target less the colour
    std::vector<int> p = m_Window.Pixel(32, 32);
    EXPECT_NEAR(p[0], 64, 1);
    EXPECT_EQ(p[1], 0);
    EXPECT_NEAR(p[2], 128, 1);
    DrawQuad("Add", -1, 1, true, 0.125f);
    p = m_Window.Pixel(32, 32);
    EXPECT_NEAR(p[0], 191, 1);
    EXPECT_NEAR(p[1], 128, 1);
}

TEST_F(EffectStates, RasterizerCullsAndWindsAsDirect3D) {
    struct SCase {
        const char* m_Technique;
        bool        m_DrawsClockwise;
        bool        m_DrawsCounterClockwise;
    };
    const SCase kCases[] = {
        {"Defaults", true, false},
        {"Front", false, true},
        {"Ccw", false, true},
        {"Add", true, true},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Technique);
        m_Window.Clear(0, 0, 0, 0);
        DrawQuad(c.m_Technique, -1, 0, true);
        DrawQuad(c.m_Technique, 0, 1, false);
        EXPECT_EQ(m_Window.Pixel(16, 32)[1] != 0, c.m_DrawsClockwise);
        EXPECT_EQ(m_Window.Pixel(48, 32)[1] != 0, c.m_DrawsCounterClockwise);
    }
}

TEST_F(EffectStates, WireframeLeavesTheInsideAndDepthClampKeepsFarGeometry) {
    m_Window.Clear(0, 0, 0, 0);
    DrawQuad("Wire", -0.5f, 0.5f, true);
    EXPECT_EQ(m_Window.Pixel(32, 40)[1], 0);
    m_Window.Clear(0, 0, 0, 0);
    // Beyond the far plane: clipped by default, clamped without depth clip.
    DrawQuad("Clip", -1, 0, true, 1.5f);
    DrawQuad("Clamp", 0, 1, true, 1.5f);
    EXPECT_EQ(m_Window.Pixel(16, 32)[1], 0);
    EXPECT_NE(m_Window.Pixel(48, 32)[1], 0);
}

}  // namespace
