// Pass arguments written as expressions over effect variables: each Apply
// sets what the expression gives for the variables' values at that moment,
// read back from the frame; one that does not type is refused with its line.
#include <gtest/gtest.h>

#include "tests/support/EffectTest.h"

namespace {

// Compiles small effects from strings, gives their variables values, applies passes and checks
// what reaches the frame or the device. The fixture builds the first effect into m_pEffect before
// each test; tests that need other text build an effect of their own and release it. Results are
// read as the pixel of a full-screen draw, as the stencil value under it, or as fields of the
// state objects bound after Apply. Variables keep their values from one table row to the next, so
// in some tables the order of rows matters. The refusal tests put one bad expression on a known
// line and look for that line number and the message in the error text.
const char* const kExpressionEffect = R"(
float4 Colour = float4(0.5, 0.25, 0, 1);
float  Strength = 1;
uint   Layer = 3;
int    Bias = 1;
bool   Lit = true;

float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }

BlendState ByFactor { BlendEnable[0] = TRUE; SrcBlend = BLEND_FACTOR; DestBlend = ZERO; };
DepthStencilState WriteReference {
    DepthEnable = FALSE;
    StencilEnable = TRUE;
    FrontFaceStencilFunc = ALWAYS;
    FrontFaceStencilPass = REPLACE;
};

#define PASS_SHADERS SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL); \
                     SetPixelShader(CompileShader(ps_4_0, PS()))

technique10 Factor {
    pass P0 {
        PASS_SHADERS;
        SetBlendState(ByFactor, float4(Colour.r, Colour.g * Strength, Lit ? 0.5 : 0, 1), 0xFFFFFFFF);
    }
}
technique10 Broadcast { pass P0 { PASS_SHADERS; SetBlendState(ByFactor, saturate(Strength) * 0.5, 0xFFFFFFFF); } }
technique10 Reference { pass P0 { PASS_SHADERS; SetDepthStencilState(WriteReference, Layer * 2 + Bias); } }
technique10 Folded { pass P0 { PASS_SHADERS; SetDepthStencilState(WriteReference, (1 << 4) | 3);
                                SetBlendState(ByFactor, (0.25, 0.5, 0.75, 1).bgra, 0xF0 >> 4); } }
)";

class EffectStateExpression : public CEffectTest {
protected:
    // A fatal assertion in the base SetUp returns from that function alone, so the failure has to
    // be tested here before Create uses what the base should have prepared.
    void SetUp() override {
        CEffectTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Create(kExpressionEffect));
    }
    // Applies the named pass by drawing with it, so variables must be set before the call. The
    // assertions end this helper but not the test that called it, which goes on to its own reads.
    // Four values are expected back, one per colour component.
    void Draw(const char* technique) {
        ID3D10EffectPass* pass = Pass(technique);
        ASSERT_TRUE(pass->IsValid());
        ASSERT_EQ(DrawFullScreen(&m_Window, pass).size(), 4u);
    }
    // Writes the floats as raw bytes from the start of the variable, four bytes each, with no
    // check of type: four values for Colour make 16 bytes. The list must not be longer than the
    // variable.
    void SetFloats(const char* name, const std::vector<float>& values) {
        ID3D10EffectVariable* v = m_pEffect->GetVariableByName(name);
        ASSERT_EQ(v->SetRawValue(values.data(), 0, static_cast<UINT>(4 * values.size())), S_OK) << name;
    }
};

// The factor follows Colour, Strength and Lit from one Apply to the next.
TEST_F(EffectStateExpression, BlendFactorFollowsTheVariables) {
    // The shader outputs white, the source is multiplied by the blend factor and the destination
    // by zero, so the pixel is the factor itself scaled to 255. In the second row green is 1.0 *
    // 0.5, giving 128, and Lit chooses 0.5 for blue, also 128. In the third green is 0.5 * 2 = 1,
    // giving 255, and a false Lit makes blue 0.
    const struct {
        float            colour[2], strength;
        BOOL             lit;
        std::vector<int> pixel;
    } rows[] = {
        {{0.5f, 0.25f}, 1.0f, TRUE, {128, 64, 128, 255}},
        {{1.0f, 1.0f}, 0.5f, TRUE, {255, 128, 128, 255}},
        {{0.0f, 0.5f}, 2.0f, FALSE, {0, 255, 0, 255}},
    };
    for (const auto& row : rows) {
        SetFloats("Colour", {row.colour[0], row.colour[1], 0, 1});
        m_pEffect->GetVariableByName("Strength")->AsScalar()->SetFloat(row.strength);
        m_pEffect->GetVariableByName("Lit")->AsScalar()->SetBool(row.lit);
        Draw("Factor");
        std::vector<int> pixel = m_Window.Pixel(32, 32);
        // A half scales to 127.5, which may round either way, hence the tolerance of one.
        for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(pixel[c], row.pixel[c], 1) << "strength " << row.strength;
        // The pass description has to report the evaluated factor as well: after the third row
        // BlendFactor[1] is 0.5 * 2 = 1, not the plain value of Colour.g.
        D3D10_PASS_DESC desc{};
        ASSERT_EQ(Pass("Factor")->GetDesc(&desc), S_OK);
        EXPECT_FLOAT_EQ(desc.BlendFactor[0], row.colour[0]);
        EXPECT_FLOAT_EQ(desc.BlendFactor[1], row.colour[1] * row.strength);
    }
}

// A scalar factor stands for all four components.
TEST_F(EffectStateExpression, ScalarFactorFillsEveryComponent) {
    // A strength of 4 is there for saturate, which clamps it to 1 before the halving, so it must
    // give the same level as 1.0.
    for (float strength : {1.0f, 0.5f, 4.0f}) {
        m_pEffect->GetVariableByName("Strength")->AsScalar()->SetFloat(strength);
        Draw("Broadcast");
        // Repeats the effect's arithmetic on the CPU, with min standing for saturate as the
        // strengths are positive: 1 and 4 give 128, 0.5 gives 64. Green and blue are then read
        // because a factor that filled the first component alone would leave them black.
        int level = static_cast<int>(std::min(strength, 1.0f) * 0.5f * 255 + 0.5f);
        EXPECT_NEAR(m_Window.Pixel(32, 32)[1], level, 1) << strength;
        EXPECT_NEAR(m_Window.Pixel(32, 32)[2], level, 1) << strength;
    }
}

// The stencil reference is worked out from uint and int variables at Apply.
TEST_F(EffectStateExpression, StencilReferenceFollowsTheVariables) {
    // The stencil test passes everywhere and replaces, so the buffer holds the reference after the
    // draw. 3 * 2 + 1 is 7, and 5 * 2 - 2 is 8, which needs a negative int to add correctly to a
    // uint. 200 * 2 is 400, of which an eight-bit stencil keeps the low byte, 144.
    const struct { int layer, bias, stencil; } rows[] = {{3, 1, 7}, {5, -2, 8}, {0, 0, 0}, {200, 0, 400 & 0xff}};
    for (const auto& row : rows) {
        m_pEffect->GetVariableByName("Layer")->AsScalar()->SetInt(row.layer);
        m_pEffect->GetVariableByName("Bias")->AsScalar()->SetInt(row.bias);
        Draw("Reference");
        EXPECT_EQ(m_Window.Stencil(32, 32), row.stencil) << row.layer << " " << row.bias;
    }
}

// Expressions of literals alone are folded when the effect is made.
TEST_F(EffectStateExpression, ConstantExpressionsFoldIntoThePass) {
    // The description is read before the pass has been applied in this test, so the values must
    // already be there from creation. (1 << 4) | 3 is 16 + 3 = 19, and 0xF0 >> 4 is 0xF.
    D3D10_PASS_DESC desc{};
    ASSERT_EQ(Pass("Folded")->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.StencilRef, 19u);
    EXPECT_EQ(desc.SampleMask, 0xFu);
    // The parenthesised list counts as a four-component vector, not as a comma operator that would
    // leave just the 1. Its .bgra swizzle swaps the first and third components, so 0.25, 0.5, 0.75
    // becomes 0.75, 0.5, 0.25.
    const float factor[4] = {0.75f, 0.5f, 0.25f, 1};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(desc.BlendFactor[i], factor[i]);
    // The folded sample mask 0xF still has bit 0 set, so the draw covers the pixel and writes the
    // reference.
    Draw("Folded");
    EXPECT_EQ(m_Window.Stencil(32, 32), 19);
}

// Arguments that do not type are refused at creation, naming the line.
TEST_F(EffectStateExpression, IllTypedArgumentsAreRefusedWithTheirLine) {
    // Each argument has a single mistake, of a different kind: too few components, a bad swizzle
    // letter, an unknown name, a matrix operand, a swizzle beyond a scalar, a call that is not
    // allowed, or a bit operation on a float. Mask fails because the text below declares no such
    // variable.
    const struct {
        const char* argument;
        const char* message;
    } rows[] = {
        {"SetBlendState(B, Colour.rgb, 0xFFFFFFFF)", "float3 where a float4 is expected"},
        {"SetBlendState(B, float4(Colour.rg, 1), 0xFFFFFFFF)", "float4 needs 4 components, not 3"},
        {"SetBlendState(B, Colour.xq, 0xFFFFFFFF)", "'xq' is not a swizzle"},
        {"SetBlendState(B, Colour, Mask.x + 1)", "undeclared identifier 'Mask'"},
        {"SetBlendState(B, Colour, Colour.xy)", "float2 where a scalar is expected"},
        {"SetDepthStencilState(D, World)", "'World' (float4x4) is not a scalar or vector variable"},
        {"SetDepthStencilState(D, Strength.z)", "'.z' reads past a float"},
        {"SetDepthStencilState(D, noise(Strength))", "'noise' is no intrinsic a state expression may call"},
        {"SetDepthStencilState(D, Strength & 1)", "'&' needs integer operands"},
    };
    for (const auto& row : rows) {
        std::string text =
            "float4 Colour; float Strength; float4x4 World;\n"
            "BlendState B { }; DepthStencilState D { };\n"
            "float4 VS() : SV_Position { return Colour; }\n"
            "technique10 T { pass P {\n"
            "    SetVertexShader(CompileShader(vs_4_0, VS())); " +
            std::string(row.argument) + "; } }\n";
        // Starts as null so that the release at the end of the loop does nothing when creation
        // fails as expected, yet frees the effect if it succeeds.
        ID3D10Effect* effect = nullptr;
        std::string   errors;
        EXPECT_NE(m_Window.CreateEffect(text, &effect, D3D10_SHADER_ENABLE_STRICTNESS, &errors), S_OK) << row.argument;
        EXPECT_NE(errors.find(":5: error: "), std::string::npos) << errors;
        EXPECT_NE(errors.find(row.message), std::string::npos) << errors;
        SAFE_RELEASE(effect);
    }
}

// Mixes fields that read variables with constant ones inside the same blocks, so that
// re-evaluating the first kind can be seen to leave the second alone. The constants are 0x30 | 3 =
// 0x33, 2.5 * 3 = 7.5 and 0.75, the last two not whole on purpose. DepthBias adds a float to an
// int product, which makes the sum a float that must be converted.
const char* const kStateValueEffect = R"(
bool g_DepthOn = true;
uint  g_Mask = 15;
int   g_Bias = 1;
bool  g_On = false;
float g_Frac = 0;

float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }

DepthStencilState DS { DepthEnable = g_DepthOn; StencilReadMask = g_Mask & 0xFF; StencilWriteMask = 0x30 | 3;
                       DepthWriteMask = 0.75; };
BlendState BS { BlendEnable[0] = g_On; RenderTargetWriteMask[0] = g_Mask; RenderTargetWriteMask[1] = g_Mask * 0.5;
                RenderTargetWriteMask[2] = 2.5 * 3; };
RasterizerState RS { DepthBias = g_Bias * 2 + g_Frac; CullMode = NONE; };

technique10 T { pass P0 {
    SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL); SetPixelShader(CompileShader(ps_4_0, PS()));
    SetDepthStencilState(DS, 0); SetBlendState(BS, float4(0, 0, 0, 0), 0xFFFFFFFF); SetRasterizerState(RS);
} }
)";

// Lets a table row name the field it checks. A trailing digit is the render target's index in the
// blend description's arrays.
enum class EStateField {
    DepthEnable,
    DepthWriteMask,
    StencilReadMask,
    StencilWriteMask,
    BlendEnable0,
    WriteMask0,
    WriteMask1,
    WriteMask2,
    DepthBias,
    CullMode
};

// A field of the states the device holds now.
int DeviceField(ID3D10Device* device, EStateField field) {
    ID3D10DepthStencilState* ds     = nullptr;
    ID3D10BlendState*        blend  = nullptr;
    ID3D10RasterizerState*   raster = nullptr;
    // The getters hand these back along with the state objects; the function does not use them.
    UINT                     ref = 0, mask = 0;
    float                    factor[4];
    // Each of these getters adds a reference to the object it returns, which is why all three are
    // released below. A null object means that the device's default state is bound.
    device->OMGetDepthStencilState(&ds, &ref);
    device->OMGetBlendState(&blend, factor, &mask);
    device->RSGetState(&raster);
    // Zeroed first, so a field of a state that came back null reads as 0.
    D3D10_DEPTH_STENCIL_DESC d{};
    D3D10_BLEND_DESC         b{};
    D3D10_RASTERIZER_DESC    r{};
    if (ds) ds->GetDesc(&d);
    if (blend) blend->GetDesc(&b);
    if (raster) raster->GetDesc(&r);
    // The descriptions are copies, so they stay valid for the switch after the objects are
    // released.
    SAFE_RELEASE(ds);
    SAFE_RELEASE(blend);
    SAFE_RELEASE(raster);
    switch (field) {
    case EStateField::DepthEnable: return d.DepthEnable;
    case EStateField::DepthWriteMask: return d.DepthWriteMask;
    case EStateField::StencilReadMask: return d.StencilReadMask;
    case EStateField::StencilWriteMask: return d.StencilWriteMask;
    case EStateField::BlendEnable0: return b.BlendEnable[0];
    case EStateField::WriteMask0: return b.RenderTargetWriteMask[0];
    case EStateField::WriteMask1: return b.RenderTargetWriteMask[1];
    case EStateField::WriteMask2: return b.RenderTargetWriteMask[2];
    case EStateField::DepthBias: return r.DepthBias;
    case EStateField::CullMode: return r.CullMode;
    }
    // Reached only by a value outside the enumeration; no row expects -1, so it would show up as a
    // mismatch.
    return -1;
}

// State values that read variables follow them from one Apply to the next;
// constant ones are folded and literal ones stay. An integer field given a
// value that is not whole takes it truncated toward zero, as the platform
// converts a float to an integer (7.5 is 7, -5.25 is -5).
TEST_F(EffectStateExpression, StateValuesFollowTheVariables) {
    ID3D10Effect* effect = nullptr;
    std::string   errors;
    ASSERT_EQ(m_Window.CreateEffect(kStateValueEffect, &effect, D3D10_SHADER_ENABLE_STRICTNESS, &errors), S_OK)
        << errors;
    // The pass belongs to the effect: it is not released itself and must not be used once the
    // effect is.
    ID3D10EffectPass* pass   = effect->GetTechniqueByName("T")->GetPassByIndex(0);
    ID3D10Device*     device = m_Window.Device();
    // Rows build on each other, since a variable keeps its value until a later row changes it. The
    // g_Frac rows need g_Bias still at -3, which gives the base of -6: adding 0.75, -0.6 and 2.6
    // makes -5.25, -6.6 and -3.4, truncated to -5, -6 and -3. With g_Mask at 0x0A, half of it is
    // 5, while its initial 15 gives 7.5 and so 7.
    const struct {
        const char* variable;  // null: none set
        int         value;
        EStateField field;
        int         expected;
    } rows[] = {
        {nullptr, 0, EStateField::DepthEnable, 1},
        {nullptr, 0, EStateField::StencilReadMask, 15},
        {nullptr, 0, EStateField::DepthBias, 2},
        {nullptr, 0, EStateField::BlendEnable0, 0},
        {nullptr, 0, EStateField::StencilWriteMask, 0x33},
        {nullptr, 0, EStateField::CullMode, D3D10_CULL_NONE},
        {nullptr, 0, EStateField::WriteMask1, 7},
        {nullptr, 0, EStateField::WriteMask2, 7},                                // folded at creation
        {nullptr, 0, EStateField::DepthWriteMask, D3D10_DEPTH_WRITE_MASK_ZERO},  // 0.75 is 0
        {"g_DepthOn", 0, EStateField::DepthEnable, 0},
        {"g_DepthOn", 1, EStateField::DepthEnable, 1},
        {"g_Mask", 0x1F3, EStateField::StencilReadMask, 0xF3},
        {"g_Mask", 0x0A, EStateField::WriteMask0, 0x0A},
        {"g_Mask", 0x0A, EStateField::StencilReadMask, 0x0A},
        {"g_Mask", 0x0A, EStateField::WriteMask1, 5},
        {"g_Bias", -3, EStateField::DepthBias, -6},
        {"g_Frac", 75, EStateField::DepthBias, -5},   // -6 + 0.75
        {"g_Frac", -60, EStateField::DepthBias, -6},  // -6 - 0.6
        {"g_Frac", 260, EStateField::DepthBias, -3},  // -6 + 2.6
        {"g_On", 1, EStateField::BlendEnable0, 1},
        {"g_On", 0, EStateField::BlendEnable0, 0},
        {"g_On", 0, EStateField::StencilWriteMask, 0x33},
    };
    for (const auto& row : rows) {
        // Rows without a variable check what the initial values in the effect text give.
        if (row.variable) {
            ID3D10EffectScalarVariable* v = effect->GetVariableByName(row.variable)->AsScalar();
            // Each variable is set by the call that suits its declared type; g_Mask, a uint, takes
            // the row's int as its four raw bytes.
            if (std::string(row.variable) == "g_Mask")
                ASSERT_EQ(v->SetRawValue(&row.value, 0, 4), S_OK);
            else if (std::string(row.variable) == "g_Bias")
                ASSERT_EQ(v->SetInt(row.value), S_OK);
            else if (std::string(row.variable) == "g_Frac")
                ASSERT_EQ(v->SetFloat(row.value / 100.0f), S_OK);  // hundredths
            else
                ASSERT_EQ(v->SetBool(row.value != 0), S_OK);
        }
        // Apply alone must bring the states up to date, with no draw, as the field is read
        // straight from the device afterwards.
        ASSERT_EQ(pass->Apply(0), S_OK);
        EXPECT_EQ(DeviceField(device, row.field), row.expected)
            << (row.variable ? row.variable : "initial") << " = " << row.value;
    }
    SAFE_RELEASE(effect);
}

// State values that do not type are refused at creation, naming the line.
TEST_F(EffectStateExpression, IllTypedStateValuesAreRefusedWithTheirLine) {
    // DepthFunc shows that a constant expression is range-checked after folding: 4 + 5 is 9, one
    // past ALWAYS, the last comparison function at 8. CullMode has a conditional with its operands
    // left out, which fails as a value before any typing.
    const struct {
        const char* state;
        const char* message;
    } rows[] = {
        {"DepthStencilState S { DepthEnable = Colour; };", "state 'DepthEnable': float4 where a scalar is expected"},
        {"DepthStencilState S { StencilReadMask = Missing & 1; };", "undeclared identifier 'Missing'"},
        {"BlendState S { BlendEnable[0] = Tex; };", "'Tex' (Texture2D) is not a scalar or vector variable"},
        {"RasterizerState S { DepthBias = Strength & 1; };", "'&' needs integer operands"},
        {"RasterizerState S { CullMode = Strength ? ; };", "invalid value"},
        {"DepthStencilState S { DepthFunc = 4 + 5; };", "invalid value '4 + 5' for state 'DepthFunc'"},
        {"SamplerState S { BorderColor = Colour.xyz; };", "state 'BorderColor': float3 where a float4 is expected"},
        {"SamplerState S { MaxAnisotropy = Colour; };", "state 'MaxAnisotropy': float4 where a scalar is expected"},
        {"SamplerState S { AddressU = Tex; };", "'Tex' (Texture2D) is not a scalar or vector variable"},
    };
    for (const auto& row : rows) {
        std::string text = "float4 Colour; float Strength; Texture2D Tex;\n" + std::string(row.state) +
                           "\nfloat4 VS() : SV_Position { return Colour; }\n"
                           "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); } }\n";
        ID3D10Effect* effect = nullptr;
        std::string   errors;
        EXPECT_NE(m_Window.CreateEffect(text, &effect, D3D10_SHADER_ENABLE_STRICTNESS, &errors), S_OK) << row.state;
        EXPECT_NE(errors.find(":2: error: "), std::string::npos) << errors;
        EXPECT_NE(errors.find(row.message), std::string::npos) << errors;
        SAFE_RELEASE(effect);
    }
}

}  // namespace

namespace {

// All three pixel shaders sample at u = 1.5 and v = 0.5: u lies outside the texture and v inside,
// so AddressU alone decides between texel and border. Point filtering keeps the two from blending,
// which makes the expected colours exact.
const char* const kSamplerValueEffect = R"(
Texture2D Tex;
float4 g_Border = float4(0, 0, 1, 1);
float  g_Address = 4.6;  // BORDER, truncated
float  g_Bias = 0;
float  g_Level = 0.5;

SamplerState S { Filter = MIN_MAG_MIP_POINT; AddressU = g_Address; AddressV = CLAMP; BorderColor = g_Border;
                 MipLODBias = g_Bias * 2; };
SamplerState Fixed { Filter = MIN_MAG_MIP_POINT; AddressU = BORDER; AddressV = BORDER; BorderColor = float4(1, 1, 0, 1); };

float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
float4 PS() : SV_Target { return Tex.Sample(S, float2(1.5, 0.5)); }
float4 PSFixed() : SV_Target { return Tex.Sample(Fixed, float2(1.5, 0.5)); }
SamplerState Grey { Filter = MIN_MAG_MIP_POINT; AddressU = BORDER; BorderColor = g_Level; };
float4 PSGrey() : SV_Target { return Tex.Sample(Grey, float2(1.5, 0.5)); }

technique10 T {
    pass P0 { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
              SetPixelShader(CompileShader(ps_4_0, PS())); }
    pass P1 { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
              SetPixelShader(CompileShader(ps_4_0, PSFixed())); }
    pass P2 { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
              SetPixelShader(CompileShader(ps_4_0, PSGrey())); }
}
)";

// A sampler whose values read variables gives the draw after each Apply the
// sampler for their values then: a one-texel red texture read past its
// right edge shows the border colour g_Border while g_Address is BORDER
// (4.6 truncated; 5, MIRROR_ONCE, would read red), and red once it wraps.
// A sampler of literals beside it keeps its own; a scalar border colour
// stands for all four components.
TEST_F(EffectStateExpression, SamplerValuesFollowTheVariables) {
    ID3D10Effect* effect = nullptr;
    std::string   errors;
    ASSERT_EQ(m_Window.CreateEffect(kSamplerValueEffect, &effect, D3D10_SHADER_ENABLE_STRICTNESS, &errors), S_OK)
        << errors;
    const uint8_t             red[4] = {255, 0, 0, 255};
    ID3D10ShaderResourceView* view   = m_Window.CreateTextureView(1, 1, red);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(effect->GetVariableByName("Tex")->AsShaderResource()->SetResource(view), S_OK);
    // The draws below still sample this view, so they depend on the effect holding a reference of
    // its own.
    view->Release();
    ID3D10EffectPass* pass  = effect->GetTechniqueByName("T")->GetPassByIndex(0);
    ID3D10EffectPass* fixed = effect->GetTechniqueByName("T")->GetPassByIndex(1);
    // Address 1 is WRAP, which brings u = 1.5 back to 0.5 and reads the red texel. The other rows
    // truncate to 4 and show their border colour. The last row repeats the first one's values
    // after others were used, so an earlier sampler must come back correctly.
    const struct {
        float            border[4], address;
        std::vector<int> pixel;
    } rows[] = {
        {{0, 0, 1, 1}, 4.6f, {0, 0, 255, 255}},   {{0, 1, 0, 1}, 4.6f, {0, 255, 0, 255}},
        {{0, 1, 0, 1}, 1.0f, {255, 0, 0, 255}},                                            // WRAP
        {{1, 0, 1, 1}, 4.0f, {255, 0, 255, 255}}, {{0, 0, 1, 1}, 4.6f, {0, 0, 255, 255}},  // back to the first sampler
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address);
        ASSERT_EQ(effect->GetVariableByName("g_Border")->AsVector()->SetFloatVector(const_cast<float*>(row.border)),
                  S_OK);
        ASSERT_EQ(effect->GetVariableByName("g_Address")->AsScalar()->SetFloat(row.address), S_OK);
        // Compared exactly, as the border components are all 0 or 1 and scale to 0 or 255 without
        // rounding.
        EXPECT_EQ(DrawFullScreen(&m_Window, pass), row.pixel);
        // Drawn after every change so that a sampler wrongly shared or rebuilt from S's values
        // would lose its yellow border.
        EXPECT_EQ(DrawFullScreen(&m_Window, fixed), (std::vector<int>{255, 255, 0, 255}));
    }
    ID3D10EffectPass* grey = effect->GetTechniqueByName("T")->GetPassByIndex(2);
    // Two levels are used so that the second draw must pick up a changed value. Alpha is checked
    // with the colours: at 0.25 all four components must be near 63.75.
    for (float level : {0.5f, 0.25f}) {
        ASSERT_EQ(effect->GetVariableByName("g_Level")->AsScalar()->SetFloat(level), S_OK);
        std::vector<int> pixel = DrawFullScreen(&m_Window, grey);
        // Without this check an empty result would let the loop below pass without comparing
        // anything.
        ASSERT_EQ(pixel.size(), 4u);
        for (int c : pixel) EXPECT_NEAR(c, level * 255, 1) << level;
    }
    SAFE_RELEASE(effect);
}

}  // namespace
