// The effect parser alone: state objects with Direct3D 10's defaults, passes,
// variables, what the HLSL compiler is shown, and the errors it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/d3dx10/parser/FxParser.h"

namespace {

const char* const kEffect = R"(// states
DepthStencilState Shadow <string note = "volumes";> {
    DepthEnable = TRUE; DepthWriteMask = ZERO; DepthFunc = LESS_EQUAL;
    StencilEnable = true; StencilReadMask = 0x0F; StencilWriteMask = 0xF0;
    FrontFaceStencilFail = KEEP; FrontFaceStencilDepthFail = D3D10_STENCIL_OP_DECR;
    FrontFaceStencilPass = INCR_SAT; FrontFaceStencilFunc = ALWAYS;
    BackFaceStencilFail = ZERO; BackFaceStencilDepthFail = INCR; BackFaceStencilPass = 8; BackFaceStencilFunc = 3;
};
BlendState Add { AlphaToCoverageEnable = FALSE; BlendEnable[0] = TRUE; BlendEnable[3] = 1;
    SrcBlend = ONE; DestBlend = INV_SRC_ALPHA; BlendOp = REV_SUBTRACT;
    SrcBlendAlpha = BLEND_FACTOR; DestBlendAlpha = ZERO; BlendOpAlpha = MAX; RenderTargetWriteMask[1] = 0x3; };
RasterizerState Raster { FillMode = WIREFRAME; CullMode = FRONT; FrontCounterClockwise = TRUE; DepthBias = -4;
    DepthBiasClamp = 0.5f; SlopeScaledDepthBias = 1.5; DepthClipEnable = FALSE; ScissorEnable = TRUE;
    MultisampleEnable = TRUE; AntialiasedLineEnable = TRUE; };
SamplerState Samp : register(s1) { Filter = ANISOTROPIC; AddressU = WRAP; AddressV = MIRROR; AddressW = BORDER;
    MipLODBias = -1; MaxAnisotropy = 4; ComparisonFunc = GREATER; BorderColor = float4(1, 0.5, 0, 1);
    MinLOD = -2; MaxLOD = 8; };
float4x4 World : WORLD <string ui = "w";> = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
row_major float3x4 Bones[8];
static const float kHalf = 0.5;
float Scale = -2.5f, Other;
Texture2D Diffuse;
cbuffer PerFrame : register(b1) { float4 Light; bool Enabled; };
struct V { float4 p : SV_Position; };
V VS(float3 p : POSITION) { V v; v.p = float4(p * kHalf, 1); return v; }
[maxvertexcount(3)] void GS(triangle V v[3], inout TriangleStream<V> s) { s.Append(v[0]); }
float4 PS(uniform float k, V v) : SV_Target { return k; }
VertexShader SharedVS = CompileShader(vs_4_0, VS());
technique10 Main {
    pass P0 {
        SetVertexShader(SharedVS);
        SetGeometryShader(CompileShader(gs_4_0, GS()));
        SetPixelShader(CompileShader(ps_4_0, PS(0.25)));
        SetDepthStencilState(Shadow, 3);
        SetBlendState(Add, float4(0.1, 0.2, 0.3, 0.4), 0xFFFF);
        SetRasterizerState(Raster);
    }
    pass P1 { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL); SetPixelShader(NULL); }
}
)";

SFxEffectSource Parse(const std::string& text, bool strict = true) {
    SFxEffectSource source;
    std::string     errors;
    EXPECT_TRUE(ParseEffectSource(text, "test.fx", strict, &source, &errors)) << errors;
    return source;
}

const SFxVariable* Find(const SFxEffectSource& s, const char* name) {
    for (const SFxVariable& v : s.m_Variables) {
        if (v.m_Name == name) return &v;
    }
    return nullptr;
}

TEST(FxParser, StateObjectsTakeEveryFieldAndKeepDefaults) {
    SFxEffectSource s = Parse(kEffect);
    ASSERT_EQ(s.m_DepthStencilStates.size(), 1u);
    const SFxDepthStencilDesc& ds = s.m_DepthStencilStates[0];
    EXPECT_TRUE(ds.m_DepthEnable);
    EXPECT_FALSE(ds.m_DepthWriteAll);
    EXPECT_EQ(ds.m_DepthFunc, kFxLessEqual);
    EXPECT_TRUE(ds.m_StencilEnable);
    EXPECT_EQ(ds.m_StencilReadMask, 0x0F);
    EXPECT_EQ(ds.m_StencilWriteMask, 0xF0);
    EXPECT_EQ(ds.m_Front.m_DepthFail, kFxDecr);
    EXPECT_EQ(ds.m_Front.m_Pass, kFxIncrSat);
    EXPECT_EQ(ds.m_Back.m_Fail, kFxZero);
    EXPECT_EQ(ds.m_Back.m_DepthFail, kFxIncr);
    EXPECT_EQ(ds.m_Back.m_Pass, kFxDecr);
    EXPECT_EQ(ds.m_Back.m_Func, kFxEqual);

    const SFxBlendDesc& b = s.m_BlendStates.at(0);
    EXPECT_TRUE(b.m_BlendEnable[0]);
    EXPECT_FALSE(b.m_BlendEnable[1]);
    EXPECT_TRUE(b.m_BlendEnable[3]);
    EXPECT_EQ(b.m_DestBlend, kFxBlendInvSrcAlpha);
    EXPECT_EQ(b.m_BlendOp, kFxOpRevSubtract);
    EXPECT_EQ(b.m_SrcBlendAlpha, kFxBlendFactor);
    EXPECT_EQ(b.m_BlendOpAlpha, kFxOpMax);
    EXPECT_EQ(b.m_WriteMask[0], 0xF);
    EXPECT_EQ(b.m_WriteMask[1], 0x3);

    const SFxRasterizerDesc& r = s.m_RasterizerStates.at(0);
    EXPECT_EQ(r.m_FillMode, kFxWireframe);
    EXPECT_EQ(r.m_CullMode, kFxCullFront);
    EXPECT_TRUE(r.m_FrontCounterClockwise);
    EXPECT_EQ(r.m_DepthBias, -4);
    EXPECT_FLOAT_EQ(r.m_DepthBiasClamp, 0.5f);
    EXPECT_FLOAT_EQ(r.m_SlopeScaledDepthBias, 1.5f);
    EXPECT_FALSE(r.m_DepthClipEnable);
    EXPECT_TRUE(r.m_ScissorEnable && r.m_MultisampleEnable && r.m_AntialiasedLineEnable);

    const SFxSamplerDesc& sm = s.m_Samplers.at(0);
    EXPECT_EQ(sm.m_Filter, kFxFilterAnisotropic);
    EXPECT_EQ(sm.m_AddressU, kFxWrap);
    EXPECT_EQ(sm.m_AddressV, kFxMirror);
    EXPECT_EQ(sm.m_AddressW, kFxBorder);
    EXPECT_FLOAT_EQ(sm.m_MipLODBias, -1);
    EXPECT_EQ(sm.m_MaxAnisotropy, 4u);
    EXPECT_EQ(sm.m_ComparisonFunc, kFxGreater);
    EXPECT_FLOAT_EQ(sm.m_BorderColor[1], 0.5f);
    EXPECT_FLOAT_EQ(sm.m_MinLOD, -2);
    EXPECT_FLOAT_EQ(sm.m_MaxLOD, 8);

    // What no pass sets is Direct3D 10's default.
    SFxDepthStencilDesc dsDefault;
    SFxRasterizerDesc   rDefault;
    SFxSamplerDesc      smDefault;
    EXPECT_TRUE(dsDefault.m_DepthEnable && dsDefault.m_DepthWriteAll && !dsDefault.m_StencilEnable);
    EXPECT_EQ(dsDefault.m_DepthFunc, kFxLess);
    EXPECT_EQ(rDefault.m_CullMode, kFxCullBack);
    EXPECT_TRUE(!rDefault.m_FrontCounterClockwise && rDefault.m_DepthClipEnable);
    EXPECT_EQ(smDefault.m_Filter, kFxFilterMinMagMipLinear);
    EXPECT_EQ(smDefault.m_AddressU, kFxClamp);
}

TEST(FxParser, PassesTechniquesAndVariables) {
    SFxEffectSource s = Parse(kEffect);
    ASSERT_EQ(s.m_Techniques.size(), 1u);
    const SFxTechnique& t = s.m_Techniques[0];
    EXPECT_EQ(t.m_Name, "Main");
    ASSERT_EQ(t.m_Passes.size(), 2u);
    const SFxPass& p = t.m_Passes[0];
    EXPECT_EQ(p.m_Name, "P0");
    EXPECT_EQ(p.m_Shaders[0].m_Function, "VS");
    EXPECT_EQ(p.m_Shaders[0].m_Entry, "VS");
    EXPECT_EQ(p.m_Shaders[1].m_Profile, "gs_4_0");
    EXPECT_EQ(p.m_Shaders[2].m_Function, "PS");
    EXPECT_NE(p.m_Shaders[2].m_Entry, "PS");  // a wrapper passes the uniform argument
    EXPECT_NE(s.m_Hlsl.find(p.m_Shaders[2].m_Entry + "(V v) : SV_Target { return PS((0.25), v); }"), std::string::npos);
    EXPECT_EQ(p.m_DepthStencil, 0);
    EXPECT_EQ(p.m_StencilRef, 3u);
    EXPECT_EQ(p.m_Blend, 0);
    EXPECT_FLOAT_EQ(p.m_BlendFactor[2], 0.3f);
    EXPECT_EQ(p.m_SampleMask, 0xFFFFu);
    EXPECT_EQ(p.m_Rasterizer, 0);
    const SFxPass& p1 = t.m_Passes[1];
    EXPECT_TRUE(p1.m_Shaders[1].m_Null && p1.m_Shaders[2].m_Null && !p1.m_Shaders[0].m_Null);
    EXPECT_EQ(p1.m_DepthStencil, -1);
    EXPECT_EQ(p1.m_SampleMask, 0xffffffffu);

    const SFxVariable* world = Find(s, "World");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->m_Kind, EFxVariableKind::Matrix);
    EXPECT_EQ(world->m_Semantic, "WORLD");
    EXPECT_EQ(world->m_Initial.size(), 16u);
    const SFxVariable* bones = Find(s, "Bones");
    ASSERT_NE(bones, nullptr);
    EXPECT_TRUE(bones->m_RowMajor);
    EXPECT_EQ(bones->m_Rows, 3);
    EXPECT_EQ(bones->m_Columns, 4);
    EXPECT_EQ(bones->m_Elements, 8);
    EXPECT_EQ(Find(s, "kHalf"), nullptr);  // static: no effect variable
    ASSERT_NE(Find(s, "Scale"), nullptr);
    EXPECT_EQ(Find(s, "Scale")->m_Initial, std::vector<double>{-2.5});
    ASSERT_NE(Find(s, "Other"), nullptr);
    EXPECT_EQ(Find(s, "Diffuse")->m_Kind, EFxVariableKind::Texture);
    EXPECT_EQ(Find(s, "Samp")->m_Kind, EFxVariableKind::Sampler);
    EXPECT_EQ(Find(s, "Light")->m_Buffer, "PerFrame");
    EXPECT_EQ(Find(s, "Enabled")->m_Base, EFxBaseType::Bool);
}

TEST(FxParser, CompilerSeesHlslOnlyOnTheSameLines) {
    SFxEffectSource s    = Parse(kEffect);
    std::string     hlsl = s.m_Hlsl.substr(0, std::string(kEffect).size());
    EXPECT_EQ(std::count(hlsl.begin(), hlsl.end(), '\n'), std::count(kEffect, kEffect + hlsl.size(), '\n'));
    for (const char* gone : {"technique10", "DepthStencilState", "BlendState", "RasterizerState", "Filter", "note",
                             "SharedVS", "{1, 2, 3", "-2.5f"}) {
        EXPECT_EQ(hlsl.find(gone), std::string::npos) << gone;
    }
    for (const char* kept : {"SamplerState Samp : register(s1)", "static const float kHalf = 0.5;", "float Scale",
                             "[maxvertexcount(3)] void GS", "cbuffer PerFrame"}) {
        EXPECT_NE(hlsl.find(kept), std::string::npos) << kept;
    }
}

TEST(FxParser, ErrorsNameFileAndLine) {
    struct SCase {
        const char* m_Text;
        bool        m_Strict;
        const char* m_Message;
    };
    const SCase kCases[] = {
        {"float x;\n/* never closed", false, "test.fx:2: error: unterminated comment"},
        {"technique10 T {\n pass P {\n", false, "test.fx:3: error: unterminated pass"},
        {"technique10 T { pass P { Draw(); } }", false, "test.fx:1: error: unknown pass function 'Draw'"},
        {"technique10 T { pass P { VertexShader = compile vs_4_0 VS(); } }", true, "deprecated"},
        {"technique10 T { pass P { ZEnable = true; } }", false, "older effect syntax"},
        {"technique10 T { pass P { SetVertexShader(compile vs_4_0 VS()); } }", true, "'compile' is deprecated"},
        {"technique10 T { pass P { SetVertexShader(CompileShader(vs_5_0, VS())); } }", false, "'vs_5_0' is not valid"},
        {"float x = ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
         "(((((((((((((((((((((((((((((((((((((((((((1",
         false, "test.fx:1: error: brackets nested deeper than 128"},
        {"texture Tex;", true, "test.fx:1: error: 'texture' is deprecated"},
        {"SamplerState S = sampler_state { };", true, "'sampler_state' is deprecated"},
        {"BlendState B[2] { };", false, "arrays of state objects are not supported"},
        {"technique11 T { }", false, "technique11 needs fx_5_0"},
        {"float4 PS(uniform float k) : SV_Target { return k; }\n"
         "technique10 T { pass P { SetPixelShader(CompileShader(ps_4_0, PS())); } }",
         false, "test.fx:2: error: 'PS' takes 1 uniform arguments, 0 given"},
        {"RasterizerState R { CullMode = SIDEWAYS; };", false, "invalid value 'SIDEWAYS' for state 'CullMode'"},
        {"BlendState B { BlendEnable[8] = TRUE; };", false, "index 8 out of range"},
        {"#line 40 \"other.fx\"\nDepthStencilState D { DepthFunc = 9; };", false, "other.fx:40: error: invalid value"},
        {"float f = \"never closed;\n", false, "unterminated string"},
        {"technique10 T { pass P { SetGeometryShader(ConstructGSWithSO(CompileShader(gs_4_0, GS()))); } }", false,
         "expected ','"},
        {"technique10 T { pass P { SetGeometryShader(ConstructGSWithSO(CompileShader(gs_4_0, GS()), P)); } }", false,
         "expected a stream-output declaration"},
        {"technique10 T { pass P { SetGeometryShader(ConstructGSWithSO(NULL, \"POSITION\")); } }", false,
         "ConstructGSWithSO needs a shader"},
        {"technique10 T { pass P { SetPixelShader(ConstructGSWithSO(CompileShader(gs_4_0, GS()), \"P\")); } }", false,
         "ConstructGSWithSO makes a geometry shader"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Text);
        SFxEffectSource source;
        std::string     errors;
        EXPECT_FALSE(ParseEffectSource(c.m_Text, "test.fx", c.m_Strict, &source, &errors));
        EXPECT_NE(errors.find(c.m_Message), std::string::npos) << errors;
    }
}

// ConstructGSWithSO keeps its declaration with the shader it wraps: a
// geometry shader in the pass or through a variable, or a vertex shader.
TEST(FxParser, StreamOutputKeepsItsDeclaration) {
    SFxEffectSource s = Parse(R"(
struct P { float3 pos : POSITION; float4 wpos : SV_Position; };
P VS(P p) { return p; }
[maxvertexcount(1)] void GS(point P p[1], inout PointStream<P> s) { s.Append(p[0]); }
VertexShader Vs = CompileShader(vs_4_0, VS());
GeometryShader Streamed = ConstructGSWithSO(CompileShader(gs_4_0, GS()), "POSITION.xyz; $SKIP.x");
technique10 T {
    pass Direct { SetVertexShader(Vs); SetGeometryShader(ConstructGSWithSO(CompileShader(gs_4_0, GS()), "POSITION"));
                  SetPixelShader(NULL); }
    pass Variable { SetVertexShader(Vs); SetGeometryShader(Streamed); SetPixelShader(NULL); }
    pass FromVertex { SetVertexShader(Vs); SetGeometryShader(ConstructGSWithSO(Vs, " POSITION.xy ")); }
    pass Plain { SetVertexShader(Vs); SetGeometryShader(CompileShader(gs_4_0, GS())); }
}
)",
                              false);
    ASSERT_EQ(s.m_Techniques.size(), 1u);
    const std::vector<SFxPass>& p = s.m_Techniques[0].m_Passes;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].m_Shaders[1].m_StreamOut, "POSITION");
    EXPECT_EQ(p[0].m_Shaders[1].m_Function, "GS");
    EXPECT_EQ(p[1].m_Shaders[1].m_StreamOut, "POSITION.xyz; $SKIP.x");
    EXPECT_EQ(p[2].m_Shaders[1].m_StreamOut, " POSITION.xy ");
    EXPECT_EQ(p[2].m_Shaders[1].m_Profile, "vs_4_0");
    EXPECT_EQ(p[3].m_Shaders[1].m_StreamOut, "");
    // The streamed float3 position stays data; nothing of it becomes SV_Position.
    EXPECT_NE(s.m_Hlsl.find("float3 pos : POSITION"), std::string::npos);
}

// The older syntax reaches the compiler in its Direct3D 10 form, on the
// lines it was written on; the Direct3D 9 twin technique is left out with a
// warning, and strictness refuses all of it.
TEST(FxParser, OlderSyntaxIsTranslatedOnItsOwnLines) {
    const char* const kTwin = R"(texture Tex < string ResourceName = "a.dds"; float Gamma = 2.2; >;
sampler2D Samp = sampler_state { Texture = <Tex>; MinFilter = Point; MagFilter = Linear; MipFilter = None;
    AddressU = MirrorOnce; BorderColor = 0x80FF0000; };
struct VOut { float4 Pos : POSITION; float2 UV : TEXCOORD0; };
VOut VS(float3 p : POSITION) { VOut o = (VOut)0; o.Pos = float4(p, 1); return o; }
float4 Half(sampler2D s, float2 uv) { return tex2Dlod(s, float4(uv, 0,
    1)) * 0.5; }
float4 PS(VOut i) : COLOR { return tex2D(Samp, i.UV) + Half(Samp, i.UV); }
technique10 T10 < string Script = "Pass=p0;"; > { pass p0 { SetVertexShader(compile vs_2_0 VS());
    SetPixelShader(CompileShader(ps_3_0, PS())); } }
technique T9 { pass p0 { VertexShader = compile vs_2_0 VS(); ZEnable = true; } }
)";
    SFxEffectSource   source;
    std::string       errors;
    ASSERT_TRUE(ParseEffectSource(kTwin, "twin.fx", false, &source, &errors)) << errors;
    const std::string& hlsl = source.m_Hlsl;
    EXPECT_EQ(std::count(hlsl.begin(), hlsl.end(), '\n'), std::count(kTwin, kTwin + std::strlen(kTwin), '\n'));
    std::vector<std::string> lines;
    for (size_t start = 0, end; start < hlsl.size(); start = end + 1) {
        end = hlsl.find('\n', start);
        if (end == std::string::npos) end = hlsl.size();
        lines.push_back(hlsl.substr(start, end - start));
    }
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0].find("Texture2D Tex"), 0u) << lines[0];
    EXPECT_NE(lines[1].find("SamplerState Samp"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("sampler_state"), std::string::npos) << lines[1];
    EXPECT_NE(lines[3].find("float4 Pos : SV_Position"), std::string::npos) << lines[3];
    EXPECT_NE(lines[5].find("Texture2D fx_tex_s, SamplerState s"), std::string::npos) << lines[5];
    EXPECT_NE(lines[5].find("fx_tex_s.SampleLevel(s, (float4(uv, 0,"), std::string::npos) << lines[5];
    EXPECT_NE(lines[7].find(": SV_Target0"), std::string::npos) << lines[7];
    EXPECT_NE(lines[7].find("Tex.Sample(Samp, i.UV) + Half(Tex, Samp, i.UV)"), std::string::npos) << lines[7];

    ASSERT_EQ(source.m_Techniques.size(), 1u);
    const SFxTechnique& t = source.m_Techniques[0];
    EXPECT_EQ(t.m_Name, "T10");
    EXPECT_EQ(t.m_Passes[0].m_Shaders[0].m_Profile, "vs_4_0");
    EXPECT_EQ(t.m_Passes[0].m_Shaders[2].m_Profile, "ps_4_0");
    ASSERT_EQ(t.m_Annotations.size(), 1u);
    EXPECT_EQ(t.m_Annotations[0].m_String, "Pass=p0;");
    EXPECT_EQ(source.m_Warnings,
              "twin.fx:11: warning: technique 'T9' skipped: 'VertexShader =' is a Direct3D 9 pass "
              "assignment\n");

    const SFxVariable& tex = source.m_Variables[0];
    EXPECT_EQ(tex.m_Kind, EFxVariableKind::Texture);
    ASSERT_EQ(tex.m_Annotations.size(), 2u);
    EXPECT_EQ(tex.m_Annotations[0].m_Kind, EFxVariableKind::String);
    EXPECT_EQ(tex.m_Annotations[0].m_String, "a.dds");
    EXPECT_EQ(tex.m_Annotations[1].m_Initial, std::vector<double>{2.2});
    const SFxVariable& samp = source.m_Variables[1];
    ASSERT_EQ(samp.m_Kind, EFxVariableKind::Sampler);
    const SFxSamplerDesc& desc = source.m_Samplers[static_cast<size_t>(samp.m_Sampler)];
    EXPECT_EQ(desc.m_Filter, 0x04);  // MIN_POINT_MAG_LINEAR_MIP_POINT
    EXPECT_EQ(desc.m_MaxLOD, 0.0f);
    EXPECT_EQ(desc.m_AddressU, kFxMirrorOnce);
    EXPECT_FLOAT_EQ(desc.m_BorderColor[0], 1.0f);
    EXPECT_FLOAT_EQ(desc.m_BorderColor[3], 128 / 255.0f);

    EXPECT_FALSE(ParseEffectSource(kTwin, "twin.fx", true, &source, &errors));
    EXPECT_NE(errors.find("twin.fx:1: error: 'texture' is deprecated"), std::string::npos) << errors;
}

}  // namespace
