// Geometry shaders: triangleadj input read from an adjacency index buffer,
// TriangleStream and LineStream output, attributes passed VS -> GS -> PS by
// semantic.
#include <gtest/gtest.h>

#include "tests/support/EffectTest.h"

namespace {

// Draws through two techniques of one effect and reads single pixels back. Both share the vertex
// and pixel shaders and differ in the geometry shader: one emits a triangle and then a second one
// made of its adjacent vertices, the other replaces its input with a line. Each test creates the
// effect, builds a mesh for the chosen pass from the same vertices with its own indices, clears to
// transparent black, draws, and samples both covered and empty places.
class EffectGeometryShader : public CEffectTest {};

// In GSAdjacent, v[k * 2 + t] reads 0, 2, 4 for t = 0 and 1, 3, 5 for t = 1, and RestartStrip
// keeps the second triangle from continuing the first one's strip. The tests never set Tint, so
// its initialiser has to reach the shader for the colours to come out unchanged.
const char* const kAdjacencyEffect = R"(
float4 Tint = float4(1, 1, 1, 1);
struct VSOut { float4 Pos : SV_Position; float4 Col : COLOR0; };
struct GSOut { float4 Col : COLOR0; float4 Pos : SV_Position; };

VSOut VS(float3 pos : POSITION, float4 col : COLOR0) {
    VSOut o;
    o.Pos = float4(pos, 1);
    o.Col = col;
    return o;
}

// The triangle itself (vertices 0, 2, 4), then the one its adjacent
// vertices (1, 3, 5) make, each in its first vertex's colour.
[maxvertexcount(6)]
void GSAdjacent(triangleadj VSOut v[6], inout TriangleStream<GSOut> stream) {
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) {
            GSOut o;
            o.Pos = v[k * 2 + t].Pos;
            o.Col = v[t].Col * Tint;
            stream.Append(o);
        }
        stream.RestartStrip();
    }
}

// A horizontal line through the middle of the window, whatever comes in.
[maxvertexcount(2)]
void GSLine(triangle VSOut v[3], inout LineStream<GSOut> stream) {
    GSOut o;
    o.Col = v[0].Col;
    o.Pos = float4(-1, 0.01, 0.5, 1);
    stream.Append(o);
    o.Pos = float4(1, 0.01, 0.5, 1);
    stream.Append(o);
}

float4 PS(GSOut i) : SV_Target { return i.Col; }

technique10 Adjacent {
    pass P0 {
        SetVertexShader(CompileShader(vs_4_0, VS()));
        SetGeometryShader(CompileShader(gs_4_0, GSAdjacent()));
        SetPixelShader(CompileShader(ps_4_0, PS()));
    }
}
technique10 Lines {
    pass P0 {
        SetVertexShader(CompileShader(vs_4_0, VS()));
        SetGeometryShader(CompileShader(gs_4_0, GSLine()));
        SetPixelShader(CompileShader(ps_4_0, PS()));
    }
}
)";

// Clockwise on screen, as Direct3D's default front face: a triangle on the
// left (0, 1, 2) and one on the right (3, 4, 5) that only adjacency reaches.
const std::vector<float> kVertices = {
    -0.9f, -0.5f, 0.5f, 1, 0, 0, 1,  //
    -0.5f, 0.5f,  0.5f, 1, 0, 0, 1,  //
    -0.1f, -0.5f, 0.5f, 1, 0, 0, 1,  //
    0.1f,  -0.5f, 0.5f, 0, 1, 0, 1,  //
    0.5f,  0.5f,  0.5f, 0, 1, 0, 1,  //
    0.9f,  -0.5f, 0.5f, 0, 1, 0, 1,  //
};

TEST_F(EffectGeometryShader, TriangleAdjacencyReachesTheAdjacentVertices) {
    ASSERT_TRUE(Create(kAdjacencyEffect));
    ID3D10EffectPass* pass = Pass("Adjacent");
    // One triangle with adjacency: corners 0, 1, 2 with 3, 4, 5 between them.
    CDeviceMesh mesh(&m_Window, pass, PositionColourLayout(), 28, kVertices, {0, 3, 1, 4, 2, 5});
    ASSERT_TRUE(mesh.Ok());
    m_Window.Clear(0, 0, 0, 0);
    // GSAdjacent takes six vertices for each primitive, so the draw needs the adjacency topology;
    // the six indices make exactly one primitive.
    mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ);
    EXPECT_EQ(glGetError(), 0u);
    m_Window.SavePng("fx-adjacency.png");
    EXPECT_EQ(m_Window.Pixel(16, 24), (std::vector<int>{255, 0, 0, 255}));
    // Green comes only from vertices 3, 4 and 5, which sit in the odd slots of the index list.
    EXPECT_EQ(m_Window.Pixel(48, 24), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(m_Window.Pixel(32, 60), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(EffectGeometryShader, LineStreamDrawsLines) {
    ASSERT_TRUE(Create(kAdjacencyEffect));
    ID3D10EffectPass* pass = Pass("Lines");
    // Vertex 3 comes first, so v[0] gives the line its green.
    CDeviceMesh       mesh(&m_Window, pass, PositionColourLayout(), 28, kVertices, {3, 4, 5});
    ASSERT_TRUE(mesh.Ok());
    m_Window.Clear(0, 0, 0, 0);
    mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_EQ(glGetError(), 0u);
    // The input triangle spans x from 0.1 to 0.9, so green this far left can only come from the
    // line, which runs from -1 to 1.
    EXPECT_EQ(m_Window.Pixel(5, 32), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(m_Window.Pixel(60, 32), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(m_Window.Pixel(32, 40), (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace
