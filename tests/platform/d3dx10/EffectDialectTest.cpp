// HLSL that the platform's compiler takes and the HLSL front end refuses:
// each row an effect whose pixel shader shows, in the frame, the value the
// construct must give; layouts checked against offsets worked out by hand.
#include <gtest/gtest.h>

#include "platform/d3d10/RefPtr.h"
#include "tests/support/EffectTest.h"

namespace {

// Compiles small HLSL effects, draws them and reads the result back as bytes, so a construct that
// compiles but yields the wrong value fails too. Tests that go through Draw join their body to the
// vertex shader here and to the PASS macro, which expands to a technique named T. The two
// diagnostic tests write their own technique and check the HRESULT and the error text instead. The
// fixture's m_pEffect holds the current effect, so one must have been created before Offset or a
// pass lookup uses it.
const char* const kHeader = R"(
float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
#define PASS technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); \
                                     SetPixelShader(CompileShader(ps_4_0, PS())); } }
)";

class EffectDialect : public CEffectTest {
protected:
    // Swaps the current effect for one built from body and draws its technique T over the window.
    // The effect stays in m_pEffect afterwards, so a test can query its variables or draw it again
    // with new values.
    std::vector<int> Draw(const std::string& body, UINT flags = D3D10_SHADER_ENABLE_STRICTNESS) {
        SAFE_RELEASE(m_pEffect);
        EXPECT_TRUE(Create(kHeader + body + "\nPASS\n", flags));
        // EXPECT_TRUE records a failed compile without leaving the method; the empty result lets a
        // caller's size check fail before it reads a component.
        if (!m_pEffect) return {};
        return DrawFullScreen(&m_Window, Pass("T"));
    }
    UINT Offset(const char* variable) {
        D3D10_EFFECT_VARIABLE_DESC desc{};
        EXPECT_EQ(m_pEffect->GetVariableByName(variable)->GetDesc(&desc), S_OK) << variable;
        return desc.BufferOffset;
    }
};

TEST_F(EffectDialect, ConstructsShowTheirValues) {
    // In the inheritance rows the initialiser 0.25, 0.5, 1 fills members in layout order: with b
    // placed first the pixel would start 128, 255, 64. The array-size row reads index 2 * 2 - 1 =
    // 3, the one colour that is not zero.
    const struct {
        const char*      what;
        const char*      body;
        std::vector<int> pixel;
    } rows[] = {
        {"a cast of a vector to an array, indexed",
         "float4 Weights[2] = { float4(0, 0.25, 0.5, 0.75), float4(1, 0, 0, 0) };\n"
         "float4 PS() : SV_Target { uint i = 2; uint j = 4;\n"
         "    return float4(((float[4])(Weights[i / 4]))[i % 4], ((float[4])Weights[j / 4])[j % 4],\n"
         "                  ((float[4])(Weights[0]))[1], 1); }",
         {128, 255, 64, 255}},
        {"a cast of a matrix to an array, row by row",
         "float4x4 M = { 0, 0.25, 0, 0,  0, 0, 0.5, 0,  0, 0, 0, 0,  0, 0, 0, 1 };\n"
         "float4 PS() : SV_Target { float a[16] = (float[16])M; return float4(a[1], a[6], a[0], a[15]); }",
         {64, 128, 0, 255}},
        {"members of the base struct first, then the derived one's",
         "struct Base { float r; float g; };\n"
         "struct Derived : Base { float b; };\n"
         "float4 PS() : SV_Target { Derived d = { 0.25, 0.5, 1 }; return float4(d.r, d.g, d.b, 1); }",
         {64, 128, 255, 255}},
        {"members of every base, the first base's first",
         "struct Root { float r; };\n"
         "struct Base : Root { float g; };\n"
         "struct Derived : Base { float b; };\n"
         "float4 PS() : SV_Target { Derived d = { 0.25, 0.5, 1 }; return float4(d.r, d.g, d.b, 1); }",
         {64, 128, 255, 255}},
        {"Matrix and Vector spelled with a capital",
         "Matrix Tint = { 0.5, 0, 0, 0,  0, 1, 0, 0,  0, 0, 0, 0,  0, 0, 0, 1 };\n"
         "Vector<float, 4> Base = float4(1, 0.25, 1, 1);\n"
         "float4 PS() : SV_Target { return mul(Base, Tint); }",
         {128, 64, 0, 255}},
        {"a static constant of a cbuffer as an array size",
         "cbuffer Lights { static const int kCount = 2; float4 Colours[kCount * 2] = { float4(0, 0, 0, 0),\n"
         "    float4(0, 0, 0, 0), float4(0, 0, 0, 0), float4(0.5, 0.25, 1, 1) }; };\n"
         "float4 PS() : SV_Target { return Colours[kCount * 2 - 1]; }",
         {128, 64, 255, 255}},
        {"a uniform parameter left to its default",
         "float4 Shade(uniform float level = 0.5, uniform float alpha = 1) { return float4(level, level / 2, 0, "
         "alpha); }\n"
         "float4 PS() : SV_Target { return Shade(); }",
         {128, 64, 0, 255}},
        {"mul of a scalar and a vector, both ways",
         "float k = 0.5;\n"
         "float4 PS() : SV_Target { return float4(mul(k, float2(1, 0.5)), mul(float2(0, 2), k)); }",
         {128, 64, 0, 255}},
    };
    for (const auto& row : rows) {
        std::vector<int> pixel = Draw(row.body);
        // A row that does not draw ends the test here, as the loop below indexes four components;
        // a wrong colour is recorded and the later rows still run.
        ASSERT_EQ(pixel.size(), 4u) << row.what;
        // 0.5 * 255 is 127.5, which may be stored as 127 or 128, hence the tolerance of one.
        for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(pixel[c], row.pixel[c], 1) << row.what << ", component " << c;
    }
}

// The platform lays a derived struct out with its base's members first:
// Derived { Base { float3 a; float b; } float2 c; float d; } packs a at 0,
// b at 12, c at 16, d at 24; the struct variable after it starts at 32.
TEST_F(EffectDialect, DerivedStructsPackTheirBaseFirst) {
    // Called for the effect it leaves behind; the pixel is dropped because the buffer's values are
    // set further down.
    Draw(
        "struct Base { float3 a; float b; };\n"
        "struct Derived : Base { float2 c; float d; };\n"
        "cbuffer Frame { Derived s; float after; };\n"
        "float4 PS() : SV_Target { return float4(s.a.x, s.b, s.c.y, after); }");
    ASSERT_NE(m_pEffect, nullptr);
    ID3D10EffectVariable* s         = m_pEffect->GetVariableByName("s");
    const char*           names[]   = {"a", "b", "c", "d"};
    // a takes 12 bytes and b fills the last 4 of that register; c opens the next one at 16 and
    // takes 8, so d follows at 24. s starts the buffer, so these hold counted from the struct or
    // from the buffer.
    const UINT            offsets[] = {0, 12, 16, 24};
    for (int i = 0; i < 4; ++i) {
        D3D10_EFFECT_VARIABLE_DESC desc{};
        ASSERT_EQ(s->GetMemberByIndex(static_cast<UINT>(i))->GetDesc(&desc), S_OK);
        EXPECT_STREQ(desc.Name, names[i]);
        EXPECT_EQ(desc.BufferOffset, offsets[i]) << names[i];
    }
    // d ends at byte 28; 32 is the next 16-byte boundary.
    EXPECT_EQ(Offset("after"), 32u);
    // The shader reads the members where the bytes put them.
    const float a[3] = {0.25f, 0, 0}, c[2] = {0, 0.75f};
    ASSERT_EQ(s->GetMemberByName("a")->AsVector()->SetFloatVector(a), S_OK);
    ASSERT_EQ(s->GetMemberByName("b")->AsScalar()->SetFloat(0.5f), S_OK);
    ASSERT_EQ(s->GetMemberByName("c")->AsVector()->SetFloatVector(c), S_OK);
    // after supplies the alpha, so 255 there shows that the shader reads it where the effect wrote
    // it.
    m_pEffect->GetVariableByName("after")->AsScalar()->SetFloat(1);
    std::vector<int> pixel       = DrawFullScreen(&m_Window, Pass("T"));
    const int        expected[4] = {64, 128, 191, 255};
    for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(pixel[c], expected[c], 1) << c;
}

// The older shader assignment in a technique10 pass: taken with a warning,
// refused under strictness.
TEST_F(EffectDialect, OlderShaderAssignmentWarnsOrFailsUnderStrictness) {
    const std::string text = std::string(kHeader) +
                             "float4 PS() : SV_Target { return float4(1, 0, 0, 1); }\n"
                             "technique10 Old { pass P { VertexShader = compile vs_4_0 VS();\n"
                             "                           PixelShader = compile ps_4_0 PS(); } }\n";
    ID3D10Effect* effect = nullptr;
    std::string   errors;
    ASSERT_EQ(m_Window.CreateEffect(text, &effect, 0, &errors), S_OK) << errors;
    EXPECT_NE(errors.find(":6: warning: 'VertexShader =' is the older effect syntax"), std::string::npos) << errors;
    EXPECT_EQ(effect->GetTechniqueByName("Old")->GetPassByIndex(0)->Apply(0), S_OK);
    SAFE_RELEASE(effect);
    // Emptied so that the search below cannot meet text from the first compile.
    errors.clear();
    EXPECT_NE(m_Window.CreateEffect(text, &effect, D3D10_SHADER_ENABLE_STRICTNESS, &errors), S_OK);
    EXPECT_NE(errors.find(":6: error: 'VertexShader' is deprecated syntax"), std::string::npos) << errors;
    SAFE_RELEASE(effect);
}

// Uniform arguments past the defaults still have to be given.
TEST_F(EffectDialect, UniformsWithoutDefaultsMustBeGiven) {
    // a has no default and b has one, so PS accepts one or two arguments; the pass gives none.
    const std::string text = std::string(kHeader) +
                             "float4 PS(uniform float a, uniform float b = 1) : SV_Target { return a * b; }\n"
                             "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS()));\n"
                             "    SetPixelShader(CompileShader(ps_4_0, PS())); } }\n";
    ID3D10Effect* effect = nullptr;
    std::string   errors;
    EXPECT_NE(m_Window.CreateEffect(text, &effect, D3D10_SHADER_ENABLE_STRICTNESS, &errors), S_OK);
    EXPECT_NE(errors.find("'PS' takes 1 to 2 uniform arguments, 0 given"), std::string::npos) << errors;
    SAFE_RELEASE(effect);
}

}  // namespace

namespace {

// bool outputs and inputs of the program's own semantics reach the next
// stage with their values, true and false (SV_IsFrontFace stays the
// built-in it is). A uint between stages is flat: each triangle takes its
// first vertex's values, here (-1, -1)'s for both.
TEST_F(EffectDialect, BoolStageInterfacesCarryTheirValues) {
    // At the vertex (-1, -1) left and both parts of lower are true and never is false, so with a
    // front-facing triangle the four components all come out as 1.
    ASSERT_TRUE(Create(R"(
struct VOut { float4 pos : SV_Position; bool left : TEXCOORD1; bool2 lower : TEXCOORD2; bool never : TEXCOORD3; };
VOut VS(float3 p : POSITION) {
    VOut o; o.pos = float4(p, 1); o.left = p.x < 0; o.lower = bool2(p.y < 0, true); o.never = p.x > 5; return o;
}
float4 PS(VOut i, bool front : SV_IsFrontFace) : SV_Target {
    return float4(i.left ? 1 : 0, i.lower.x && i.lower.y ? 1 : 0, front ? 1 : 0, i.never ? 0 : 1);
}
technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetPixelShader(CompileShader(ps_4_0, PS())); } }
)"));
    ASSERT_EQ(DrawFullScreen(&m_Window, Pass("T")).size(), 4u);
    // Two of the points are in the right half of the window, where p.x < 0 would be false if
    // judged per pixel; white there shows the first vertex's value carried across.
    for (const auto& at : {std::make_pair(8, 8), std::make_pair(56, 56), std::make_pair(56, 8)}) {
        EXPECT_EQ(m_Window.Pixel(at.first, at.second), (std::vector<int>{255, 255, 255, 255}))
            << at.first << "," << at.second;
    }
}

}  // namespace

namespace {

// The colour of a 1x1 RGBA8 render target, through a staging copy.
std::vector<int> TargetColour(ID3D10Device* device, ID3D10Texture2D* texture) {
    // Starting from the target's own description keeps size and format equal, as CopyResource
    // requires. A staging texture may have no bind flags and needs CPU read access to be mapped.
    D3D10_TEXTURE2D_DESC d{};
    texture->GetDesc(&d);
    d.Usage          = D3D10_USAGE_STAGING;
    d.BindFlags      = 0;
    d.CPUAccessFlags = D3D10_CPU_ACCESS_READ;
    CRefPtr<ID3D10Texture2D> staging;
    EXPECT_EQ(device->CreateTexture2D(&d, nullptr, staging.Receive()), S_OK);
    if (!staging) return {};
    device->CopyResource(staging.Get(), texture);
    D3D10_MAPPED_TEXTURE2D mapped{};
    EXPECT_EQ(staging->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
    const uint8_t*   p = static_cast<const uint8_t*>(mapped.pData);
    // One texel is four bytes, so the row pitch does not matter. They are copied out before Unmap,
    // after which the pointer is no longer valid.
    std::vector<int> out(p, p + 4);
    staging->Unmap(0);
    return out;
}

// An array output writes one target an element: c[k] : SV_Target0 is SV_Target<k>.
TEST_F(EffectDialect, ArrayOutputsWriteConsecutiveTargets) {
    // c covers targets 0 and 1, so last has to name SV_Target2 to come after it.
    ASSERT_TRUE(Create(std::string(kHeader) + R"(
struct Targets { float4 c[2] : SV_Target0; float4 last : SV_Target2; };
Targets PS() { Targets o; o.c[0] = float4(1, 0, 0, 1); o.c[1] = float4(0, 1, 0, 1); o.last = float4(0, 0, 1, 1); return o; }
PASS
)"));
    ID3D10Device*                   device = m_Window.Device();
    CRefPtr<ID3D10Texture2D>        textures[3];
    CRefPtr<ID3D10RenderTargetView> views[3];
    // Plain pointers for OMSetRenderTargets; views keeps the ownership.
    ID3D10RenderTargetView*         bound[3];
    for (int i = 0; i < 3; ++i) {
        D3D10_TEXTURE2D_DESC d = {
            1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D10_USAGE_DEFAULT, D3D10_BIND_RENDER_TARGET, 0, 0};
        ASSERT_EQ(device->CreateTexture2D(&d, nullptr, textures[i].Receive()), S_OK);
        ASSERT_EQ(device->CreateRenderTargetView(textures[i].Get(), nullptr, views[i].Receive()), S_OK);
        bound[i] = views[i].Get();
    }
    device->OMSetRenderTargets(3, bound, nullptr);
    // The viewport has to match the 1x1 targets, so that the quad covers their single pixel.
    D3D10_VIEWPORT viewport = {0, 0, 1, 1, 0, 1};
    device->RSSetViewports(1, &viewport);
    ID3D10EffectPass*        pass = Pass("T");
    // Both triangles run clockwise, which is front-facing by default; PASS sets no rasterizer
    // state that would turn culling off.
    const std::vector<float> quad = {-1, -1, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f, 1, -1, 0.5f};
    CDeviceMesh              mesh(&m_Window, pass, PositionLayout(), 12, quad);
    ASSERT_TRUE(mesh.Ok());
    mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    const std::vector<int> expected[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TargetColour(device, textures[i].Get()), expected[i]) << "target " << i;
    // Unbinds the targets before the smart pointers above release them.
    device->OMSetRenderTargets(0, nullptr, nullptr);
}

}  // namespace
