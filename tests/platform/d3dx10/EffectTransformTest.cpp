// Effect variables reach the shaders where they read them: a D3DX matrix
// given to SetMatrix transforms as row vector x matrix under mul(v, M),
// whether the shader packs it column-major (the default) or row_major; the
// initial values of a vector and a scalar, and a uniform argument given in
// CompileShader, reach the pixel shader.
#include <gtest/gtest.h>

#include "tests/support/EffectTest.h"

namespace {

class EffectTransform : public CEffectTest {};

const char* const kTransformEffect = R"(
float4x4 Transform;
float4 Colour = float4(0, 1, 0, 1);
float Brightness = 1.0;
row_major float4x4 RowTransform;

struct VSIn { float3 Pos : POSITION; };
float4 VS(VSIn i) : SV_Position { return mul(float4(i.Pos, 1), Transform); }
float4 VSRow(VSIn i) : SV_Position { return mul(float4(i.Pos, 1), RowTransform); }
float4 PS() : SV_Target { return Colour * Brightness; }
float4 PSScaled(uniform float scale) : SV_Target { return Colour * scale; }

RasterizerState NoCull { CullMode = NONE; };
technique10 Draw {
    pass P0 {
        SetVertexShader(CompileShader(vs_4_0, VS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PS()));
        SetRasterizerState(NoCull);
    }
}
technique10 DrawHalf {
    pass P0 {
        SetVertexShader(CompileShader(vs_4_0, VS()));
        SetPixelShader(CompileShader(ps_4_0, PSScaled(0.5)));
        SetRasterizerState(NoCull);
    }
}
technique10 DrawRowMajor {
    pass P0 {
        SetVertexShader(CompileShader(vs_4_0, VSRow()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PS()));
        SetRasterizerState(NoCull);
    }
}
)";

// A small triangle about the origin.
const std::vector<float> kTriangle = {-0.1f, -0.1f, 0.5f, 0.1f, -0.1f, 0.5f, 0.0f, 0.1f, 0.5f};

// D3DX convention: translation in the fourth row.
const float kTranslate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, -0.5f, 0, 1};

TEST_F(EffectTransform, SetMatrixTransformsAsRowVectorTimesMatrix) {
    ASSERT_TRUE(Create(kTransformEffect));
    // SetMatrixTranspose given the transpose draws what SetMatrix draws.
    float transposed[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) transposed[4 * c + r] = kTranslate[4 * r + c];
    const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const struct {
        const char* technique;
        bool        bTranspose;
    } cases[] = {{"Draw", false}, {"Draw", true}, {"DrawRowMajor", false}, {"DrawRowMajor", true}};
    for (const auto& c : cases) {
        const char* technique  = c.technique;
        const bool  bTranspose = c.bTranspose;
        SCOPED_TRACE(testing::Message() << technique << (bTranspose ? " SetMatrixTranspose" : " SetMatrix"));
        const char*                 variable = std::string(technique) == "Draw" ? "Transform" : "RowTransform";
        ID3D10EffectMatrixVariable* matrix   = m_pEffect->GetVariableByName(variable)->AsMatrix();
        ASSERT_EQ(matrix->SetMatrix(kIdentity), S_OK);
        ASSERT_EQ(bTranspose ? matrix->SetMatrixTranspose(transposed) : matrix->SetMatrix(kTranslate), S_OK);
        ID3D10EffectPass* pass = Pass(technique);
        CDeviceMesh       mesh(&m_Window, pass, PositionLayout(), 12, kTriangle);
        ASSERT_TRUE(mesh.Ok());
        m_Window.Clear(0, 0, 0, 0);
        mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        EXPECT_EQ(glGetError(), 0u);
        // NDC (0.5, -0.5) is pixel (48, 16) counted from the bottom.
        EXPECT_EQ(m_Window.Pixel(48, 16), (std::vector<int>{0, 255, 0, 255}));
        EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{0, 0, 0, 0}));
    }
    m_Window.SavePng("fx-transform.png");

    // A uniform argument in CompileShader reaches the function.
    ID3D10EffectPass* pass = Pass("DrawHalf");
    CDeviceMesh       mesh(&m_Window, pass, PositionLayout(), 12, kTriangle);
    m_Window.Clear(0, 0, 0, 0);
    mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_NEAR(m_Window.Pixel(48, 16)[1], 128, 1);
}

}  // namespace
