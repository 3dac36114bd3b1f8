// What reaches the vertex shader and the pixel shader's texture: the input
// layout made from a pass's signature matches by semantic (so "TEXTURE"
// works), SetResource binds the view, SamplerState takes effect.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/EffectTest.h"

namespace {

class EffectInput : public CEffectTest {
protected:
    // The full-window quad with the technique over a texture of two texels,
    // red then green, that DiffuseTexture names.
    void DrawTwoTexels(const char* technique);
};

const char* const kInputEffect = R"(
Texture2D DiffuseTexture;
SamplerState PointWrap { Filter = MIN_MAG_MIP_POINT; AddressU = WRAP; AddressV = WRAP; };
SamplerState PointBorder { Filter = MIN_MAG_MIP_POINT; AddressU = BORDER; AddressV = BORDER;
                           BorderColor = float4(0, 0, 1, 1); };

struct VSIn { float3 Pos : POSITION; float2 Tex : TEXTURE; float3 Norm : NORMAL; };
struct VSOut { float4 Pos : SV_Position; float2 Tex : TEXCOORD0; float3 Norm : TEXCOORD1; };

VSOut VS(VSIn i) {
    VSOut o;
    o.Pos = float4(i.Pos, 1);
    o.Tex = i.Tex;
    o.Norm = i.Norm;
    return o;
}
float4 PSAttributes(VSOut i) : SV_Target { return float4(i.Tex, i.Norm.z, 1); }
float4 PSTexture(VSOut i) : SV_Target { return DiffuseTexture.Sample(PointWrap, i.Tex); }
float4 PSBorder(VSOut i) : SV_Target { return DiffuseTexture.Sample(PointBorder, i.Tex); }

// Reads fewer inputs than the layout's pass, declared in another order.
struct VSInFew { float3 Norm : NORMAL; float3 Pos : POSITION; };
VSOut VSFew(VSInFew i) {
    VSOut o;
    o.Pos = float4(i.Pos, 1);
    o.Tex = float2(0, 0);
    o.Norm = i.Norm;
    return o;
}
float4 PSNormal(VSOut i) : SV_Target { return float4(abs(i.Norm.x), abs(i.Norm.y), i.Norm.z, 1); }

RasterizerState NoCull { CullMode = NONE; };
technique10 Attributes { pass P0 { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
    SetPixelShader(CompileShader(ps_4_0, PSAttributes())); SetRasterizerState(NoCull); } }
technique10 FewInputs { pass P0 { SetVertexShader(CompileShader(vs_4_0, VSFew())); SetGeometryShader(NULL);
    SetPixelShader(CompileShader(ps_4_0, PSNormal())); SetRasterizerState(NoCull); } }
technique10 Textured { pass P0 { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
    SetPixelShader(CompileShader(ps_4_0, PSTexture())); SetRasterizerState(NoCull); } }
technique10 Bordered { pass P0 { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
    SetPixelShader(CompileShader(ps_4_0, PSBorder())); SetRasterizerState(NoCull); } }
)";

// Korvane's vertex: position, normal, texture coordinate; the layout names
// the texture coordinate before the normal.
const std::vector<D3D10_INPUT_ELEMENT_DESC> kKorvaneLayout = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"TEXTURE", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 24, D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0},
};

// A full-window quad: texture coordinate u runs 0..2 left to right, v is
// 0.25 unless given; the normal's z is 0.5.
std::vector<float> Quad(float texV = 0.25f) {
    std::vector<float> v;
    const float        corners[6][2] = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    for (const auto& c : corners) {
        float u      = c[0] + 1;
        float add[8] = {c[0], c[1], 0.5f, 0, 0, 0.5f, u, texV};
        v.insert(v.end(), add, add + 8);
    }
    return v;
}

// A vertex shader may read 16 inputs, whatever their semantics: each is
// placed and fed by its own element (three of them seen in the colour, the
// other twelve summed in alpha).
TEST_F(EffectInput, AVertexShaderReadingSixteenInputsGetsEachFromItsElement) {
    std::string parameters = "float3 p : POSITION", sum = "0";
    for (int i = 0; i < 15; ++i) {
        const std::string n = std::to_string(i);
        parameters += ", float t" + n + " : BLENDWEIGHT" + n;
        if (i != 0 && i != 7 && i != 14) sum += " + t" + n;
    }
    const std::string kEffect =
        "struct VOut { float4 Pos : SV_Position; float4 Colour : COLOR0; };\n"
        "VOut VS(" +
        parameters + ") { VOut o; o.Pos = float4(p, 1); o.Colour = float4(t0, t7, t14, " + sum +
        "); return o; }\n"
        "float4 PS(VOut i) : SV_Target { return i.Colour; }\n"
        "RasterizerState NoCull { CullMode = NONE; };\n"
        "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);\n"
        "SetPixelShader(CompileShader(ps_4_0, PS())); SetRasterizerState(NoCull); } }\n";
    ASSERT_TRUE(Create(kEffect));
    std::vector<D3D10_INPUT_ELEMENT_DESC> layout = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0}};
    for (UINT i = 0; i < 15; ++i) {
        layout.push_back(
            {"BLENDWEIGHT", i, DXGI_FORMAT_R32_FLOAT, 0, D3D10_APPEND_ALIGNED_ELEMENT, D3D10_INPUT_PER_VERTEX_DATA, 0});
    }
    std::vector<float> vertices;
    const float        corners[6][2] = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    for (const auto& c : corners) {
        vertices.insert(vertices.end(), {c[0], c[1], 0.5f});
        for (int i = 0; i < 15; ++i) vertices.push_back(i == 0 ? 0.25f : i == 7 ? 0.5f : i == 14 ? 0.75f : 1 / 16.0f);
    }
    ID3D10EffectPass* pass = Pass("T");
    CDeviceMesh       mesh(&m_Window, pass, layout, 18 * sizeof(float), vertices);
    ASSERT_TRUE(mesh.Ok());
    m_Window.Clear(0, 0, 0, 0);
    mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    const std::vector<int> p = m_Window.Pixel(32, 32);
    EXPECT_NEAR(p[0], 64, 1);
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_NEAR(p[2], 191, 1);
    EXPECT_NEAR(p[3], 191, 1);
}

TEST_F(EffectInput, TextureSemanticFeedsItsAttribute) {
    ASSERT_TRUE(Create(kInputEffect));
    ID3D10EffectPass* pass = Pass("Attributes");
    CDeviceMesh       mesh(&m_Window, pass, kKorvaneLayout, 32, Quad());
    ASSERT_TRUE(mesh.Ok());
    m_Window.Clear(0, 0, 0, 0);
    mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // At x = 16 of 64, u = 0.5 + half a pixel's worth.
    std::vector<int> p = m_Window.Pixel(16, 32);
    EXPECT_NEAR(p[0], 132, 2);
    EXPECT_NEAR(p[1], 64, 1);
    EXPECT_NEAR(p[2], 128, 1);
}

// One layout, made from one pass's signature, serves every pass of the
// effect: a vertex shader that reads a subset of its semantics, in another
// order, still gets each attribute by semantic.
TEST_F(EffectInput, LayoutFromOnePassFeedsAnotherPassBySemantic) {
    ASSERT_TRUE(Create(kInputEffect));
    ID3D10EffectPass* layoutPass = Pass("Attributes");
    ID3D10EffectPass* drawPass   = Pass("FewInputs");
    CDeviceMesh       mesh(&m_Window, layoutPass, kKorvaneLayout, 32, Quad());
    ASSERT_TRUE(mesh.Ok());
    m_Window.Clear(0, 0, 0, 0);
    mesh.Draw(drawPass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // The normal is (0, 0, 0.5); positions would give x and y of magnitude 1.
    std::vector<int> p = m_Window.Pixel(16, 32);
    EXPECT_NEAR(p[0], 0, 1);
    EXPECT_NEAR(p[1], 0, 1);
    EXPECT_NEAR(p[2], 128, 1);
}

void EffectInput::DrawTwoTexels(const char* technique) {
    const uint8_t             texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    ID3D10ShaderResourceView* view      = m_Window.CreateTextureView(2, 1, texels);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_pEffect->GetVariableByName("DiffuseTexture")->AsShaderResource()->SetResource(view), S_OK);
    SAFE_RELEASE(view);
    ID3D10EffectPass* pass = Pass(technique);
    CDeviceMesh       mesh(&m_Window, pass, kKorvaneLayout, 32, Quad());
    m_Window.Clear(0, 0, 0, 0);
    mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

TEST_F(EffectInput, SetResourceBindsTheViewWithTheSamplerState) {
    ASSERT_TRUE(Create(kInputEffect));
    DrawTwoTexels("Textured");
    // u = 0..2 with point filtering and wrapping: red, green, red, green.
    const int kRed[4] = {255, 0, 0, 255};
    for (int band = 0; band < 4; ++band) {
        std::vector<int> p        = m_Window.Pixel(band * 16 + 8, 32);
        std::vector<int> expected = band % 2 ? std::vector<int>{0, 255, 0, 255} : std::vector<int>(kRed, kRed + 4);
        EXPECT_EQ(p, expected) << "band " << band;
    }
}

// Past u = 1 a border sampler reads its border colour, blue.
TEST_F(EffectInput, ABorderSamplerReadsItsBorderColour) {
    ASSERT_TRUE(Create(kInputEffect));
    DrawTwoTexels("Bordered");
    const std::vector<int> kBands[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    for (int band = 0; band < 4; ++band) EXPECT_EQ(m_Window.Pixel(band * 16 + 8, 32), kBands[band]) << "band " << band;
}

// A 2 x 2 texture of one colour whose rows lie pitch bytes apart in the
// initial data; every other byte of the data, past the rows too, is gap.
ID3D10ShaderResourceView* SolidTexture(ID3D10Device* device, const uint8_t colour[4], UINT pitch,
                                       const uint8_t gap[4]) {
    std::vector<uint8_t> bytes(pitch * 2 + 16);
    for (size_t i = 0; i < bytes.size(); i += 4) std::memcpy(&bytes[i], gap, 4);
    for (UINT row = 0; row < 2; ++row)
        for (UINT x = 0; x < 2; ++x) std::memcpy(&bytes[row * pitch + x * 4], colour, 4);
    D3D10_TEXTURE2D_DESC desc = {
        2, 2, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 0};
    D3D10_SUBRESOURCE_DATA    data    = {bytes.data(), pitch, 0};
    ID3D10Texture2D*          texture = nullptr;
    ID3D10ShaderResourceView* view    = nullptr;
    if (SUCCEEDED(device->CreateTexture2D(&desc, &data, &texture)))
        device->CreateShaderResourceView(texture, nullptr, &view);
    SAFE_RELEASE(texture);
    return view;
}

// Textures and buffers made after others were deleted (and so perhaps under
// their GL names) are the ones drawn; a texture's rows are read at its own
// pitch, whatever the texture before had.
TEST_F(EffectInput, ObjectsMadeAfterOthersWentAreTheOnesDrawn) {
    ASSERT_TRUE(Create(kInputEffect));
    ID3D10EffectShaderResourceVariable* variable   = m_pEffect->GetVariableByName("DiffuseTexture")->AsShaderResource();
    ID3D10EffectPass*                   pass       = Pass("Textured");
    ID3D10Device*                       device     = m_Window.Device();
    const uint8_t                       magenta[4] = {255, 0, 255, 255};
    const struct {
        uint8_t colour[4];
        UINT    pitch;
    } textures[] = {{{0, 0, 255, 255}, 16}, {{255, 255, 0, 255}, 8}, {{0, 255, 0, 255}, 12}};
    for (const auto& t : textures) {
        SCOPED_TRACE("pitch " + std::to_string(t.pitch));
        ID3D10ShaderResourceView* view = SolidTexture(device, t.colour, t.pitch, magenta);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(variable->SetResource(view), S_OK);
        const std::vector<int> expected(t.colour, t.colour + 4);
        for (float v : {0.25f, 0.75f}) {  // the first row, the second
            CDeviceMesh mesh(&m_Window, pass, kKorvaneLayout, 32, Quad(v));
            ASSERT_TRUE(mesh.Ok());
            m_Window.Clear(0, 0, 0, 0);
            mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
            EXPECT_EQ(m_Window.Pixel(8, 32), expected) << "v " << v;
            EXPECT_EQ(m_Window.Pixel(40, 32), expected) << "v " << v;
            // The device lets go of the mesh's buffers, which go with the mesh.
            ID3D10Buffer* none = nullptr;
            UINT          zero = 0;
            device->IASetVertexBuffers(0, 1, &none, &zero, &zero);
            device->IASetInputLayout(nullptr);
        }
        ASSERT_EQ(variable->SetResource(nullptr), S_OK);
        SAFE_RELEASE(view);
    }
}

}  // namespace
