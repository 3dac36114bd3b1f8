// Effects written for both effect systems: the corpus's twin files create
// their Direct3D 10 techniques (the Direct3D 9 ones skipped with a warning),
// the older resource syntax samples the texture bound to it, annotations
// read back, and hostile sources fail with file:line instead of hanging,
// growing or crashing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/EffectTest.h"

namespace {

class EffectLegacy : public CEffectTest {
protected:
    // Clears the window and draws a quad over all of it with the technique's first pass.
    void DrawQuad(const char* technique) {
        const std::vector<float> kQuad = {-1, -1, 0.5f, 1, -1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f, -1, 1, 0.5f};
        ID3D10EffectPass*        pass  = Pass(technique);
        CDeviceMesh              mesh(&m_Window, pass, PositionLayout(), 12, kQuad);
        ASSERT_TRUE(mesh.Ok());
        m_Window.Clear(0, 0, 0, 0);
        mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    }
};

// Technique Draw: VS then PS, nothing culled.
const char* const kDrawTechnique = R"(
RasterizerState NoCull { CullMode = NONE; };
technique10 Draw { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
                            SetPixelShader(CompileShader(ps_4_0, PS())); SetRasterizerState(NoCull); } }
)";

const D3D10_SHADER_MACRO kAuthoringDefines[] = {{"DIRECT3D_VERSION", "0xa00"}, {nullptr, nullptr}};

HRESULT CreateFromFile(CFxWindow& window, const std::string& path, UINT flags, ID3D10Effect** effect,
                       std::string* errors) {
    std::wstring wide(path.begin(), path.end());
    ID3D10Blob*  blob = nullptr;
    HRESULT      hr   = D3DX10CreateEffectFromFileW(wide.c_str(), kAuthoringDefines, nullptr, "fx_4_0", flags, 0,
                                                    window.Device(), nullptr, nullptr, effect, &blob, nullptr);
    errors->clear();
    if (blob) {
        *errors = static_cast<const char*>(blob->GetBufferPointer());
        blob->Release();
    }
    return hr;
}

// Every technique of the corpus is a technique10 one the file means to
// create, each valid with every pass applied; the Direct3D 9 twins are gone.
TEST_F(EffectLegacy, CorpusTwinFilesCreateTheirDirect3D10Techniques) {
    struct SFile {
        const char*              m_Name;
        std::vector<const char*> m_Techniques;
        const char*              m_Skipped;  // a Direct3D 9 technique of the file, or null
    };
    const SFile kFiles[] = {{"twin_diffuse.fx", {"Main10"}, "Main"},
                            {"twin_postfx.fx", {"Tint10", "TintLegacyProfiles"}, "Tint"},
                            {"twin_shadows.fx", {"DepthOnly", "Lit"}, nullptr},
                            {"twin_helpers.fx", {"Textured10", "Screen10"}, "Textured"},
                            {"twin_uniforms.fx", {"Main10"}, "Main"},
                            {"particles_streamout.fx", {"Particles", "MoveWithoutGeometryShader"}, nullptr},
                            {"interfaces_by_semantic.fx", {"MixedInterfaces", "FlatOnTheReader"}, nullptr}};
    int         created = 0, expected = 0;
    for (const SFile& f : kFiles) {
        SCOPED_TRACE(f.m_Name);
        ID3D10Effect* effect = nullptr;
        std::string   errors;
        ASSERT_EQ(CreateFromFile(m_Window, std::string(FX_CORPUS_DIR) + "/" + f.m_Name, 0, &effect, &errors), S_OK)
            << errors;
        for (const char* name : f.m_Techniques) {
            ++expected;
            ID3D10EffectTechnique* t = effect->GetTechniqueByName(name);
            D3D10_TECHNIQUE_DESC   desc{};
            bool                   ok = t->IsValid() && SUCCEEDED(t->GetDesc(&desc)) && desc.Passes > 0;
            for (UINT p = 0; ok && p < desc.Passes; ++p) ok = SUCCEEDED(t->GetPassByIndex(p)->Apply(0));
            EXPECT_TRUE(ok) << name;
            created += ok;
        }
        if (f.m_Skipped) {
            EXPECT_FALSE(effect->GetTechniqueByName(f.m_Skipped)->IsValid());
            std::string warning = std::string("warning: technique '") + f.m_Skipped + "' skipped: 'VertexShader ='";
            EXPECT_NE(errors.find(warning), std::string::npos) << errors;
            EXPECT_NE(errors.find(std::string(f.m_Name) + ":"), std::string::npos) << errors;
        }
        effect->Release();

        // Under strictness the older syntax is refused as before.
        if (f.m_Skipped) {
            EXPECT_EQ(CreateFromFile(m_Window, std::string(FX_CORPUS_DIR) + "/" + f.m_Name,
                                     D3D10_SHADER_ENABLE_STRICTNESS, &effect, &errors),
                      E_FAIL);
            EXPECT_NE(errors.find("deprecated"), std::string::npos) << errors;
        }
    }
    std::printf("corpus: %d of %d technique10 techniques create, are valid and apply every pass\n", created, expected);
    EXPECT_EQ(created, expected);
}

TEST_F(EffectLegacy, AnnotationsAndLegacyResourcesReadBack) {
    ID3D10Effect* effect = nullptr;
    std::string   errors;
    ASSERT_EQ(CreateFromFile(m_Window, std::string(FX_CORPUS_DIR) + "/twin_diffuse.fx", 0, &effect, &errors), S_OK);

    ID3D10EffectVariable* shininess = effect->GetVariableByName("Shininess");
    float                 value     = 0;
    EXPECT_EQ(shininess->GetAnnotationByName("UIMax")->AsScalar()->GetFloat(&value), S_OK);
    EXPECT_EQ(value, 128.0f);
    LPCSTR text = nullptr;
    EXPECT_EQ(shininess->GetAnnotationByName("UIName")->AsString()->GetString(&text), S_OK);
    EXPECT_STREQ(text, "Specular Power");
    D3D10_EFFECT_VARIABLE_DESC desc{};
    ASSERT_EQ(shininess->GetAnnotationByIndex(0)->GetDesc(&desc), S_OK);
    EXPECT_STREQ(desc.Name, "UIWidget");
    EXPECT_FALSE(shininess->GetAnnotationByName("Missing")->IsValid());
    EXPECT_FALSE(shininess->GetAnnotationByIndex(5)->IsValid());

    // The texture of the older syntax keeps name, semantic and annotations.
    ID3D10EffectVariable* texture = effect->GetVariableBySemantic("DIFFUSE");
    ASSERT_EQ(texture->GetDesc(&desc), S_OK);
    EXPECT_STREQ(desc.Name, "ColorTexture");
    EXPECT_TRUE(texture->AsShaderResource()->IsValid());
    EXPECT_EQ(texture->GetAnnotationByName("ResourceName")->AsString()->GetString(&text), S_OK);
    EXPECT_STREQ(text, "default_color.dds");
    float colour[4] = {};
    EXPECT_EQ(effect->GetVariableByName("LightColor")->AsVector()->GetFloatVector(colour), S_OK);
    EXPECT_EQ(colour[1], 0.95f);

    ID3D10EffectTechnique* technique = effect->GetTechniqueByName("Main10");
    EXPECT_EQ(technique->GetAnnotationByName("Script")->AsString()->GetString(&text), S_OK);
    EXPECT_STREQ(text, "Pass=p0;");
    EXPECT_EQ(technique->GetPassByIndex(0)->GetAnnotationByName("Script")->AsString()->GetString(&text), S_OK);
    EXPECT_STREQ(text, "Draw=geometry;");
    effect->Release();

    // A string made by a macro's '#' operator, in an included file.
    ASSERT_EQ(CreateFromFile(m_Window, std::string(FX_CORPUS_DIR) + "/twin_postfx.fx", 0, &effect, &errors), S_OK);
    EXPECT_EQ(effect->GetVariableByName("GlowMap")->GetAnnotationByName("Format")->AsString()->GetString(&text), S_OK);
    EXPECT_STREQ(text, "A16B16G16R16F");
    EXPECT_TRUE(effect->GetVariableByName("GlowMap")->AsShaderResource()->IsValid());
    effect->Release();

    // A string variable of the file reads back too.
    ASSERT_EQ(CreateFromFile(m_Window, std::string(FX_CORPUS_DIR) + "/twin_shadows.fx", 0, &effect, &errors), S_OK);
    EXPECT_EQ(effect->GetVariableByName("Description")->AsString()->GetString(&text), S_OK);
    EXPECT_STREQ(text, "Stencil-free shadow test");
    effect->Release();
}

// tex2D through a sampler_state sampler reads the view bound to its texture
// variable, with the sampler's point filter; POSITION and COLOR outputs
// reach the rasterizer and the render target.
TEST_F(EffectLegacy, OlderSamplerSyntaxSamplesTheBoundTexture) {
    const char* const kEffect = R"(
texture Checker : DIFFUSE;
sampler2D CheckerSampler = sampler_state { Texture = <Checker>; MinFilter = Point; MagFilter = Point; MipFilter = None;
                                           AddressU = Clamp; AddressV = Clamp; };
struct VOut { float4 Pos : POSITION; float2 UV : TEXCOORD0; };
VOut VS(float3 p : POSITION) { VOut o; o.Pos = float4(p, 1); o.UV = p.xy * 0.5 + 0.5; o.UV.y = 1 - o.UV.y; return o; }
float4 PS(VOut i) : COLOR { return tex2D(CheckerSampler, i.UV); }
float4 Fetch(sampler2D s, float2 uv) { return tex2D(s, uv); }
float4 PSParam(VOut i, uniform sampler2D s) : COLOR { return Fetch(s, i.UV); }
RasterizerState NoCull { CullMode = NONE; };
technique10 Draw { pass P { SetVertexShader(compile vs_2_0 VS()); SetGeometryShader(NULL);
                            SetPixelShader(CompileShader(ps_3_0, PS())); SetRasterizerState(NoCull); } }
technique10 DrawParam { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
                                 SetPixelShader(CompileShader(ps_4_0, PSParam(CheckerSampler))); SetRasterizerState(NoCull); } }
)";
    ASSERT_TRUE(Create(kEffect, 0));
    // 2 x 2: red, green over blue, white (first row at the top).
    const uint8_t             kTexels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ID3D10ShaderResourceView* view      = m_Window.CreateTextureView(2, 2, kTexels);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_pEffect->GetVariableByName("Checker")->AsShaderResource()->SetResource(view), S_OK);
    const std::vector<float> kQuad = {-1, -1, 0.5f, 1, -1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f, -1, 1, 0.5f};
    // Directly, and through a uniform sampler parameter handed on to a helper.
    for (const char* technique : {"Draw", "DrawParam"}) {
        SCOPED_TRACE(technique);
        ID3D10EffectPass* pass = Pass(technique);
        {
            CDeviceMesh mesh(&m_Window, pass, PositionLayout(), 12, kQuad);
            ASSERT_TRUE(mesh.Ok());
            m_Window.Clear(0, 0, 0, 0);
            mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        }
        m_Window.SavePng(std::string("fx-legacy-") + technique + ".png");
        EXPECT_EQ(m_Window.Pixel(16, 48), (std::vector<int>{255, 0, 0, 255}));
        EXPECT_EQ(m_Window.Pixel(48, 48), (std::vector<int>{0, 255, 0, 255}));
        EXPECT_EQ(m_Window.Pixel(16, 16), (std::vector<int>{0, 0, 255, 255}));
        EXPECT_EQ(m_Window.Pixel(48, 16), (std::vector<int>{255, 255, 255, 255}));
    }
    view->Release();
}

// A static global initialised through a function (with a matrix parameter)
// creates, though the vertex stage never reads it, and the pixel stage sees
// its value worked out from the effect's variables.
TEST_F(EffectLegacy, StaticGlobalThroughACallReadsTheEffectsValues) {
    const std::string kEffect = R"(
float3x3 Swap = { 0, 1, 0,  1, 0, 0,  0, 0, 1 };
float3 Colour = { 1, 0, 0 };
float3 Turn(float3x3 m, float3 v) { return mul(v, m); }
static float3 Turned = Turn(Swap, Colour);
static const float Half = Turn(Swap, float3(0.5, 0, 0)).y;
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }
float4 PS() : SV_Target { return float4(Turned, Half); }
)";
    ASSERT_TRUE(Create(kEffect + kDrawTechnique, 0));
    ASSERT_NO_FATAL_FAILURE(DrawQuad("Draw"));
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{0, 255, 0, 128}));
}

// Each element of a SamplerState array is a sampler of its own: a literal
// index reads with that element's states (here clamped or wrapped beyond
// the edge), an element with no body with the defaults; any other index is
// an error on its line.
TEST_F(EffectLegacy, SamplerArrayElementsSampleWithTheirOwnStates) {
    const char* const kEffect = R"(
Texture2D Strip;
SamplerState Samplers[3]
{
    { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; },
    { Filter = MIN_MAG_MIP_POINT; AddressU = Wrap; AddressV = Clamp; }
};
#define WRAPPING Samplers[1]
struct VOut { float4 Pos : SV_Position; float2 UV : TEXCOORD0; };
VOut VS(float3 p : POSITION) { VOut o; o.Pos = float4(p, 1); o.UV = p.xy * 0.5 + 0.5; return o; }
float4 PS(VOut i) : SV_Target {
    float2 beyond = float2(1.25, 0.5);
    return i.UV.x < 0.5 ? Strip.Sample(Samplers[0u], beyond) : Strip.Sample(WRAPPING, beyond);
}
float4 PSDefault(VOut i) : SV_Target { return Strip.Sample(Samplers[2], float2(1.25, 0.5)); }
RasterizerState NoCull { CullMode = NONE; };
technique10 Draw { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
                            SetPixelShader(CompileShader(ps_4_0, PS())); SetRasterizerState(NoCull); } }
technique10 Default { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
                               SetPixelShader(CompileShader(ps_4_0, PSDefault())); SetRasterizerState(NoCull); } }
)";
    ASSERT_TRUE(Create(kEffect, 0));
    D3D10_EFFECT_VARIABLE_DESC desc;
    ID3D10EffectVariable*      array = m_pEffect->GetVariableByName("Samplers");
    ASSERT_TRUE(array->IsValid());
    D3D10_EFFECT_TYPE_DESC type;
    ASSERT_EQ(array->GetType()->GetDesc(&type), S_OK);
    EXPECT_EQ(type.Elements, 3u);
    EXPECT_EQ(array->GetDesc(&desc), S_OK);
    // Red on the left, green on the right.
    const uint8_t             kTexels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    ID3D10ShaderResourceView* view      = m_Window.CreateTextureView(2, 1, kTexels);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_pEffect->GetVariableByName("Strip")->AsShaderResource()->SetResource(view), S_OK);
    struct SCase {
        const char*      m_Technique;
        std::vector<int> m_Left, m_Right;
    };
    const SCase kCases[] = {
        {"Draw", {0, 255, 0, 255}, {255, 0, 0, 255}},     // clamped: the last texel; wrapped: 0.25, the first
        {"Default", {0, 255, 0, 255}, {0, 255, 0, 255}},  // the defaults clamp
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Technique);
        ASSERT_NO_FATAL_FAILURE(DrawQuad(c.m_Technique));
        EXPECT_EQ(m_Window.Pixel(16, 32), c.m_Left);
        EXPECT_EQ(m_Window.Pixel(48, 32), c.m_Right);
    }
    view->Release();

    const char* const kDynamic = R"(
Texture2D Strip;
SamplerState Samplers[2];
int Which;
float4 PS() : SV_Target {
    return Strip.Sample(Samplers[Which], float2(0, 0));
}
technique10 T { pass P { SetPixelShader(CompileShader(ps_4_0, PS())); } }
)";
    std::string       errors;
    ID3D10Effect*     effect = nullptr;
    EXPECT_EQ(CreateFromFile(m_Window, WriteEffectFile("dynamic.fx", kDynamic), 0, &effect, &errors), E_FAIL);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(errors.find("dynamic.fx:6: error: sampler array 'Samplers' is read other than by a literal index"),
              std::string::npos)
        << errors;
}

// The older semantics of a shader with uniform arguments become system
// values in the wrapper that passes the arguments too, for the vertex
// stage's POSITION and the pixel stage's COLOR alike: the quad is drawn at
// the scale given, in the colour given.
TEST_F(EffectLegacy, UniformArgumentsKeepTheSystemValuesOfOlderSemantics) {
    const char* const kEffect = R"(
float4 VS(float3 p : POSITION, uniform float scale) : POSITION { return float4(p.xy * scale, p.z, 1); }
float4 PS(uniform float4 colour) : COLOR { return colour; }
RasterizerState NoCull { CullMode = NONE; };
technique10 Draw { pass P { SetVertexShader(CompileShader(vs_4_0, VS(0.5))); SetGeometryShader(NULL);
                            SetPixelShader(CompileShader(ps_4_0, PS(float4(0, 1, 0, 1)))); SetRasterizerState(NoCull); } }
)";
    ASSERT_TRUE(Create(kEffect, 0));
    ASSERT_NO_FATAL_FAILURE(DrawQuad("Draw"));
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(m_Window.Pixel(20, 20), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(m_Window.Pixel(8, 8), (std::vector<int>{0, 0, 0, 0}));  // outside the half-size quad
}

// The array limit held exactly: 128 elements, each its own sampler up to
// the last (even elements wrap, odd ones give a blue border; the defaults
// would clamp to the green texel), and 129 refused.
TEST_F(EffectLegacy, ASamplerArrayOfExactly128ElementsReadsEachAndOneMoreIsRefused) {
    std::string states;
    for (int e = 0; e < 128; ++e) {
        states += e % 2 == 0 ? "{ Filter = MIN_MAG_MIP_POINT; AddressU = Wrap; AddressV = Clamp; },\n"
                             : "{ Filter = MIN_MAG_MIP_POINT; AddressU = Border; AddressV = Clamp; "
                               "BorderColor = float4(0, 0, 1, 1); },\n";
    }
    const int   kElements[] = {0, 1, 98, 99, 100, 101, 110, 126, 127};
    std::string techniques;
    for (int e : kElements) {
        const std::string n = std::to_string(e);
        techniques += "float4 PS" + n + "() : SV_Target { return Strip.Sample(Samplers[" + n +
                      "], float2(1.25, 0.5)); }\n"
                      "technique10 T" +
                      n +
                      " { pass P { SetVertexShader(CompileShader(vs_4_0, VS()));\n"
                      "SetGeometryShader(NULL); SetPixelShader(CompileShader(ps_4_0, PS" +
                      n + "())); SetRasterizerState(NoCull); } }\n";
    }
    const std::string kEffect = "Texture2D Strip;\nSamplerState Samplers[128] {\n" + states +
                                "};\nfloat4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n"
                                "RasterizerState NoCull { CullMode = NONE; };\n" +
                                techniques;
    ASSERT_TRUE(Create(kEffect, 0));
    D3D10_EFFECT_TYPE_DESC type;
    ASSERT_EQ(m_pEffect->GetVariableByName("Samplers")->GetType()->GetDesc(&type), S_OK);
    EXPECT_EQ(type.Elements, 128u);
    const uint8_t             kTexels[] = {255, 0, 0, 255, 0, 255, 0, 255};  // red, green
    ID3D10ShaderResourceView* view      = m_Window.CreateTextureView(2, 1, kTexels);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_pEffect->GetVariableByName("Strip")->AsShaderResource()->SetResource(view), S_OK);
    for (int e : kElements) {
        SCOPED_TRACE(testing::Message() << "element " << e);
        ASSERT_NO_FATAL_FAILURE(DrawQuad(("T" + std::to_string(e)).c_str()));
        EXPECT_EQ(m_Window.Pixel(32, 32),
                  e % 2 == 0 ? (std::vector<int>{255, 0, 0, 255}) : (std::vector<int>{0, 0, 255, 255}));
    }
    view->Release();

    std::string       errors;
    ID3D10Effect*     effect = nullptr;
    const std::string kPast =
        "SamplerState Past[129];\nfloat4 PS() : SV_Target { return 0; }\n"
        "technique10 T { pass P { SetPixelShader(CompileShader(ps_4_0, PS())); } }\n";
    EXPECT_EQ(CreateFromFile(m_Window, WriteEffectFile("past.fx", kPast), 0, &effect, &errors), E_FAIL);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(errors.find("past.fx:1: error: the size of sampler array 'Past' must be a number from 1 to 128"),
              std::string::npos)
        << errors;
}

// Texture2DMS.GetDimensions with the sample count: GLSL 330 has no query
// for it, so the stage asks for the extension that has it; the pass links
// and draws.
TEST_F(EffectLegacy, MultisampleSampleCountQueryLinksAndDraws) {
    const std::string kEffect = R"(
Texture2DMS<float4> Colour;
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }
float4 PS() : SV_Target {
    uint w, h, samples;
    Colour.GetDimensions(w, h, samples);
    return samples < 1000 ? float4(0, 1, 0, 1) : float4(1, 0, 0, 1);
}
)";
    ASSERT_TRUE(Create(kEffect + kDrawTechnique, 0));
    ASSERT_NO_FATAL_FAILURE(DrawQuad("Draw"));
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{0, 255, 0, 255}));
}

// Sources that would expand without end, overflow the compiler's stack or
// crash it fail with the file (and line); a folder in place of the file is
// a missing file.
TEST_F(EffectLegacy, HostileSourcesFailWithFileAndLine) {
    std::string deepChain;
    for (int i = 0; i < 40; ++i) {
        WriteEffectFile("chain" + std::to_string(i) + ".fxh", "#include \"chain" + std::to_string(i + 1) + ".fxh\"\n");
    }
    WriteEffectFile("chain40.fxh", "float Deepest;\n");
    WriteEffectFile("ping.fxh", "// ping\n#include \"pong.fxh\"\n");
    WriteEffectFile("pong.fxh", "// pong\n#include \"PING.fxh\"\n");
    std::string parens(5000, '(');
    // Macros that double 40 times: 2^40 terms, in #if, in code from an
    // include, and through a function-like macro nested in itself.
    std::string doubling = "#define A0 1\n";
    for (int i = 1; i <= 40; ++i)
        doubling +=
            "#define A" + std::to_string(i) + " (A" + std::to_string(i - 1) + "+A" + std::to_string(i - 1) + ")\n";
    WriteEffectFile("doubling.fxh", doubling + "static float fromHeader = A40;\n");
    struct SCase {
        const char* m_Name;
        std::string m_Text;
        HRESULT     m_Result;
        std::string m_Message;
    };
    const SCase kCases[] = {
        {"self.fx", "float a;\n#include \"self.fx\"\n", E_FAIL, "self.fx:2: error:"},
        {"cycle.fx", "#include \"ping.fxh\"\n", E_FAIL, "pong.fxh:2: error:"},
        {"deep.fx", "#include \"chain0.fxh\"\n", E_FAIL, "includes nested deeper than 32 files"},
        {"parens.fx", "float a;\nstatic float b = " + parens + "1;\n", E_FAIL,
         "parens.fx:2: error: brackets nested deeper than 128 levels"},
        {"ifparens.fx", "#if " + parens + "1\n#endif\n", E_FAIL, "ifparens.fx:1: error: brackets nested deeper"},
        {"macroparens.fx",
         "#define P(x) (x)\n#define P4(x) P(P(P(P(x))))\n#define P16(x) P4(P4(P4(P4(x))))\n"
         "static float c = P16(P16(P16(P16(P16(P16(P16(P16(P16(1)))))))));\n",
         E_FAIL, "macroparens.fx:4: error: brackets nested"},
        {"bombif.fx", doubling + "#if A40 > 0\n#endif\n", E_FAIL,
         "bombif.fx:42: error: macro 'A40' expands to more than"},
        {"bombinclude.fx", "float a;\n#include \"doubling.fxh\"\n", E_FAIL,
         "doubling.fxh:42: error: macro 'A40' expands to more than"},
        {"bombfunction.fx",
         "#define D(x) x x\n#define D2(x) D(D(x))\n#define D4(x) D2(D2(x))\n#define D8(x) D4(D4(x))\n"
         "#define D16(x) D8(D8(x))\n#define D32(x) D16(D16(x))\nstatic float y = D32(1);\n",
         E_FAIL, "bombfunction.fx:7: error: macro 'D32' expands to more than"},
        // The HLSL compiler dereferences null on this one; it runs in a child.
        {"appendmissing.fx",
         "struct V { float4 p : SV_Position; };\nV VS() { V v; v.p = 0; return v; }\n"
         "[maxvertexcount(1)] void GS(point V i[1], inout PointStream<V> s) { s.Append(Missing(i[0])); }\n"
         "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS()));\n"
         "SetGeometryShader(CompileShader(gs_4_0, GS())); } }\n",
         E_FAIL, "appendmissing.fx: error: the HLSL compiler ended abnormally"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Name);
        std::string   path   = WriteEffectFile(c.m_Name, c.m_Text);
        ID3D10Effect* effect = nullptr;
        std::string   errors;
        EXPECT_EQ(CreateFromFile(m_Window, path, 0, &effect, &errors), c.m_Result);
        EXPECT_EQ(effect, nullptr);
        EXPECT_NE(errors.find(c.m_Message), std::string::npos) << errors;
    }

    // Just under the limit compiles, on the compiler's own threads.
    std::string nested = "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, " + std::string(120, '(') +
                         "1" + std::string(120, ')') +
                         "); }\n"
                         "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); } }\n";
    ID3D10Effect* effect = nullptr;
    std::string   errors;
    ASSERT_EQ(CreateFromFile(m_Window, WriteEffectFile("nested.fx", nested), 0, &effect, &errors), S_OK) << errors;
    effect->Release();
    // Exactly at the limit too: the body's brace, float4's parenthesis and 126 more make 128 levels.
    std::string atLimit = "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, " + std::string(126, '(') +
                          "1" + std::string(126, ')') +
                          "); }\n"
                          "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); } }\n";
    ASSERT_EQ(CreateFromFile(m_Window, WriteEffectFile("atlimit.fx", atLimit), 0, &effect, &errors), S_OK) << errors;
    effect->Release();

    std::string folder = WriteEffectFile("placeholder", "") + "-dir/MainFX10.fx";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_EQ(CreateFromFile(m_Window, folder, 0, &effect, &errors), D3D10_ERROR_FILE_NOT_FOUND);
    EXPECT_NE(errors.find("MainFX10.fx: error: cannot open the effect file"), std::string::npos) << errors;
}

}  // namespace
