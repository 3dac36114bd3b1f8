// Stage interfaces linked by semantic as Direct3D 10 links them: a table of
// writers and readers that GLSL alone would refuse or mislink, each drawn
// over the window and checked at two pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/EffectTest.h"

namespace {

// Draws one effect for each row of a table and compares two pixels with the row's colours, to show
// what a shader input holds when its declaration differs from the output that feeds it. EffectText
// splices the row's HLSL fragments into fixed vertex, geometry and pixel shaders. The test
// compiles that text into the fixture's m_pEffect, builds a mesh against pass T, clears, draws and
// reads back, with Near absorbing rounding. The effect member is reused, so it is released before
// the next row is compiled.
class EffectInterface : public CEffectTest {};

// The strings are pieces of HLSL pasted in as they stand: m_Body must assign to o and end its
// statements with semicolons, while m_Colour is a bare expression. Rows are filled by position, so
// the order of the fields matters.
struct SCase {
    const char*      m_Name;
    const char*      m_Writes;         // the vertex shader's outputs beside SV_Position
    const char*      m_Body;           // sets them from p, the vertex position
    const char*      m_Reads;          // the pixel shader's input struct
    const char*      m_Colour;         // the pixel shader's result from i
    bool             m_Geometry;       // a geometry shader passes COLOR0 on as float4
    std::vector<int> m_Left, m_Right;  // at (16, 32) and (48, 32)
};

// GS is in the text of every row but is bound only when m_Geometry is set. GSIn takes COLOR0 as
// float4, so a geometry row has to write that semantic, and a missing w is then filled in between
// the vertex and geometry shaders.
std::string EffectText(const SCase& c) {
    std::string gs = c.m_Geometry ? "SetGeometryShader(CompileShader(gs_4_0, GS()));" : "SetGeometryShader(NULL);";
    return std::string("struct VSOut { float4 pos : SV_Position; ") + c.m_Writes +
           " };\n"
           "struct PSIn { " +
           c.m_Reads +
           " };\n"
           "struct GSIn { float4 pos : SV_Position; float4 c : COLOR0; };\n"
           "VSOut VS(float3 p : POSITION) { VSOut o; o.pos = float4(p, 1); " +
           c.m_Body +
           " return o; }\n"
           "[maxvertexcount(3)] void GS(triangle GSIn v[3], inout TriangleStream<GSIn> s) {\n"
           "    for (int k = 0; k < 3; ++k) s.Append(v[k]); }\n"
           "float4 PS(PSIn i) : SV_Target { return " +
           c.m_Colour +
           "; }\n"
           "RasterizerState NoCull { CullMode = NONE; };\n"
           "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); " +
           gs + " SetPixelShader(CompileShader(ps_4_0, PS())); SetRasterizerState(NoCull); } }\n";
}

// Compares component by component; differing sizes count as a mismatch, which also keeps b[i] in
// range.
bool Near(const std::vector<int>& a, const std::vector<int>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Three steps absorb rounding and interpolation error, yet stay far below the gap between
        // 66 and 193 that tells an interpolated colour from a flat one.
        if (std::abs(a[i] - b[i]) > 3) return false;
    }
    return true;
}

TEST_F(EffectInterface, StagesMeetBySemanticAsDirect3D10LinksThem) {
    // The window-covering triangle's vertices have x = -1, -1, 3; a colour
    // of x * 0.5 + 0.5 interpolates to 66 and 193 at the two pixels and is 0
    // at the first vertex, whose value a nointerpolation input takes.
    const SCase kCases[] = {
        {"float3 written, float4 read: w is 1",
         "float3 c : COLOR0;",
         "o.c = float3(1, 0.5, 0.25);",
         "float4 c : COLOR0;",
         "i.c",
         false,
         {255, 128, 64, 255},
         {255, 128, 64, 255}},
        {"float4 written, float2 read",
         "float4 c : COLOR0;",
         "o.c = float4(0.25, 0.5, 0.75, 0);",
         "float2 c : COLOR0;",
         "float4(i.c, 0, 1)",
         false,
         {64, 128, 0, 255},
         {64, 128, 0, 255}},
        {"float2 written, float4 read: z is 0",
         "float2 c : TEXCOORD3;",
         "o.c = float2(1, 1);",
         "float4 c : TEXCOORD3;",
         "float4(i.c.xy, 0.5 + i.c.z, i.c.w)",
         false,
         {255, 255, 128, 255},
         {255, 255, 128, 255}},
        {"nointerpolation on the writer only",
         "nointerpolation float4 c : COLOR0;",
         "o.c = float4(p.x * 0.5 + 0.5, 0, 0, 1);",
         "float4 c : COLOR0;",
         "i.c",
         false,
         {66, 0, 0, 255},
         {193, 0, 0, 255}},
        {"nointerpolation on the reader only",
         "float4 c : COLOR0;",
         "o.c = float4(p.x * 0.5 + 0.5, 0, 0, 1);",
         "nointerpolation float4 c : COLOR0;",
         "i.c + float4(0, 0.5, 0, 0)",
         false,
         {0, 128, 0, 255},
         {0, 128, 0, 255}},
        {"another order, an output nobody reads",
         "float4 a : TEXCOORD0; float2 u : TEXCOORD5; float4 b : TEXCOORD1;",
         "o.a = float4(1, 0, 0, 1); o.u = 1; o.b = float4(0, 1, 0, 1);",
         "float4 b : TEXCOORD1; float4 a : TEXCOORD0;",
         "float4(i.a.x, i.b.y, 0.5, 1)",
         false,
         {255, 255, 128, 255},
         {255, 255, 128, 255}},
        {"an input nothing writes reads (0, 0, 0, 1)",
         "float4 c : COLOR0;",
         "o.c = 0.5;",
         "float4 c : COLOR0; float4 m : TEXCOORD7;",
         "i.m + float4(0, 0, i.c.z, 0)",
         false,
         {0, 0, 128, 255},
         {0, 0, 128, 255}},
        // Registers hold bits: a type read other than written keeps them,
        // both ways (1.0 is 0x3F800000, 0x3F000000 is 0.5).
        {"float written, int read: the same bits",
         "nointerpolation float c : TEXCOORD2;",
         "o.c = 1.0;",
         "nointerpolation int c : TEXCOORD2;",
         "i.c == 0x3F800000 ? float4(0, 1, 0, 1) : float4(1, 0, 0, 1)",
         false,
         {0, 255, 0, 255},
         {0, 255, 0, 255}},
        {"float2 written, uint2 read: the same bits",
         "nointerpolation float2 c : TEXCOORD2;",
         "o.c = float2(1.0, 0.5);",
         "nointerpolation uint2 c : TEXCOORD2;",
         "float4(i.c.x == 0x3F800000u, i.c.y == 0x3F000000u, 0, 1)",
         false,
         {255, 255, 0, 255},
         {255, 255, 0, 255}},
        {"int written, float read: the same bits",
         "nointerpolation int c : TEXCOORD2;",
         "o.c = 0x3F000000;",
         "nointerpolation float c : TEXCOORD2;",
         "float4(i.c, 0, 0, 1)",
         false,
         {128, 0, 0, 255},
         {128, 0, 0, 255}},
        {"uint3 written, float4 read: the same bits, w is 1",
         "nointerpolation uint3 c : TEXCOORD2;",
         "o.c = uint3(0x3F000000u, 0x3F800000u, 0);",
         "nointerpolation float4 c : TEXCOORD2;",
         "float4(i.c.x, i.c.y, i.c.z, i.c.w * 0.5)",
         false,
         {128, 255, 0, 128},
         {128, 255, 0, 128}},
        {"float3 written, float4 read by a geometry shader",
         "float3 c : COLOR0;",
         "o.c = float3(1, 0.5, 0.25);",
         "float4 c : COLOR0;",
         "i.c",
         true,
         {255, 128, 64, 255},
         {255, 128, 64, 255}},
    };
    // The long edge runs through (1, 1), so this one triangle covers the whole window and a flat
    // input has the same value at both pixels. At pixel 16 of 64 the centre gives 16.5 / 64 * 255,
    // about 66; at pixel 48 it gives about 193.
    const std::vector<float> triangle = {-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Name);
        std::string errors;
        // Lets go of the previous row's effect before CreateEffect writes a new pointer into the
        // member.
        SAFE_RELEASE(m_pEffect);
        // Goes to the window's CreateEffect to get the compiler's messages, which are printed if a
        // row does not compile. That ends the test, so the rows after it are not run.
        ASSERT_EQ(m_Window.CreateEffect(EffectText(c), &m_pEffect, D3D10_SHADER_ENABLE_STRICTNESS, &errors), S_OK)
            << errors;
        ID3D10EffectPass* pass = Pass("T");
        // The stride of 12 bytes is three floats, the position alone; the other values are
        // computed by the vertex shader from p.
        CDeviceMesh       mesh(&m_Window, pass, PositionLayout(), 12, triangle);
        ASSERT_TRUE(mesh.Ok());
        // Clears to zero in all four components, a colour no row expects, so a draw that leaves
        // the window untouched cannot pass.
        m_Window.Clear(0, 0, 0, 0);
        mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        // One pixel on each side of the middle: equal colours mean a constant or flat value,
        // different ones an interpolated value.
        std::vector<int> left = m_Window.Pixel(16, 32), right = m_Window.Pixel(48, 32);
        EXPECT_TRUE(Near(left, c.m_Left)) << left[0] << " " << left[1] << " " << left[2] << " " << left[3];
        EXPECT_TRUE(Near(right, c.m_Right)) << right[0] << " " << right[1] << " " << right[2] << " " << right[3];
    }
}

}  // namespace
