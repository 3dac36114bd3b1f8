// The effect parser alone: state objects with Direct3D 10's defaults, passes,
// variables, what the HLSL compiler is shown, and the errors it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/d3dx10/parser/FxNesting.h"
#include "platform/d3dx10/parser/FxParser.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

// Effect text goes through ParseEffectSource, and the tests check what comes back: the model of
// states, techniques and variables, the HLSL meant for the compiler, and the errors or warnings.
// Parse wraps the call for texts that must succeed, Find looks up a variable in the model, and
// HlslLine reads the HLSL by source line number, following #line directives. Texts in older syntax
// are parsed without strictness, and some are parsed again with it to show the difference. This
// first effect serves three tests, so a change to it has to suit all of them.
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

// The text the compiler reads as line `line` of the source: the physical
// lines numbered so, counting from 1 and after each "#line N", joined.
std::string HlslLine(const std::string& hlsl, int line) {
    // Collects every physical line that bears the wanted number, joined by newlines. A number that
    // never occurs gives an empty string, the same as a line that is empty.
    std::string text;
    int         number = 1;
    // A last line without a newline ends at the end of the text; end + 1 then passes the size and
    // stops the loop.
    for (size_t start = 0, end; start < hlsl.size(); start = end + 1) {
        end = hlsl.find('\n', start);
        if (end == std::string::npos) end = hlsl.size();
        std::string physical = hlsl.substr(start, end - start);
        if (physical.compare(0, 6, "#line ") == 0) {
            number = std::atoi(physical.c_str() + 6);
            continue;
        }
        if (number == line) text += (text.empty() ? "" : "\n") + physical;
        ++number;
    }
    return text;
}
// Reads the HLSL of a parsed effect, so that tests can name lines by their place in the source
// text.
std::string HlslLine(const SFxEffectSource& s, int line) { return HlslLine(s.m_Hlsl, line); }

// Parses under the name test.fx, which therefore appears in warnings and errors. A failure is
// recorded but does not stop the caller, which then works on whatever the parser left in source.
// Strictness is on unless a test turns it off for older syntax.
SFxEffectSource Parse(const std::string& text, bool strict = true) {
    SFxEffectSource source;
    std::string     errors;
    EXPECT_TRUE(ParseEffectSource(text, "test.fx", strict, &source, &errors)) << errors;
    return source;
}

// Gives nullptr when the effect has no such variable, which is how the tests show that a static
// stays out of the model. The pointer leads into s, so s has to be a named object that outlives
// it.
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
    // DepthWriteMask = ZERO ends up as a flag: false stands for writing no depth.
    EXPECT_FALSE(ds.m_DepthWriteAll);
    EXPECT_EQ(ds.m_DepthFunc, kFxLessEqual);
    EXPECT_TRUE(ds.m_StencilEnable);
    EXPECT_EQ(ds.m_StencilReadMask, 0x0F);
    EXPECT_EQ(ds.m_StencilWriteMask, 0xF0);
    // The source writes this value with its full D3D10_STENCIL_OP_ prefix, while its neighbours
    // use the short names; both forms are accepted.
    EXPECT_EQ(ds.m_Front.m_DepthFail, kFxDecr);
    EXPECT_EQ(ds.m_Front.m_Pass, kFxIncrSat);
    EXPECT_EQ(ds.m_Back.m_Fail, kFxZero);
    EXPECT_EQ(ds.m_Back.m_DepthFail, kFxIncr);
    // Values may be plain numbers as well: the source gives 8 for the pass operation, which is
    // DECR, and 3 for the comparison, which is EQUAL.
    EXPECT_EQ(ds.m_Back.m_Pass, kFxDecr);
    EXPECT_EQ(ds.m_Back.m_Func, kFxEqual);

    const SFxBlendDesc& b = s.m_BlendStates.at(0);
    EXPECT_TRUE(b.m_BlendEnable[0]);
    // An index in the source touches just its own slot: 0 and 3 were enabled, so 1 keeps its
    // default of false.
    EXPECT_FALSE(b.m_BlendEnable[1]);
    EXPECT_TRUE(b.m_BlendEnable[3]);
    EXPECT_EQ(b.m_DestBlend, kFxBlendInvSrcAlpha);
    EXPECT_EQ(b.m_BlendOp, kFxOpRevSubtract);
    EXPECT_EQ(b.m_SrcBlendAlpha, kFxBlendFactor);
    EXPECT_EQ(b.m_BlendOpAlpha, kFxOpMax);
    // Slot 0 was never assigned and keeps all four channels, while slot 1 has the 0x3 it was
    // given.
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

    // Samplers are listed in the order they are declared: Samp is bound to register s1 and is
    // still entry 0.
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
    // Freshly constructed descriptions are checked, since a field the source leaves out keeps the
    // value its constructor gave it.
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
    // VS has no uniform parameter, so the function itself is the entry point and no wrapper is
    // made.
    EXPECT_EQ(p.m_Shaders[0].m_Entry, "VS");
    EXPECT_EQ(p.m_Shaders[1].m_Profile, "gs_4_0");
    EXPECT_EQ(p.m_Shaders[2].m_Function, "PS");
    EXPECT_NE(p.m_Shaders[2].m_Entry, "PS");  // a wrapper passes the uniform argument
    // The wrapper keeps the parameters that are not uniform and the return semantic, and puts the
    // pass's argument where k stood. The argument gets its own brackets, so a longer expression
    // would still be passed as one value.
    EXPECT_NE(s.m_Hlsl.find(p.m_Shaders[2].m_Entry + "(V v) : SV_Target { return PS((0.25), v); }"), std::string::npos);
    // The pass holds an index into the effect's list of depth-stencil states, so 0 here means
    // Shadow, the only one.
    EXPECT_EQ(p.m_DepthStencil, 0);
    EXPECT_EQ(p.m_StencilRef, 3u);
    EXPECT_EQ(p.m_Blend, 0);
    EXPECT_FLOAT_EQ(p.m_BlendFactor[2], 0.3f);
    EXPECT_EQ(p.m_SampleMask, 0xFFFFu);
    EXPECT_EQ(p.m_Rasterizer, 0);
    const SFxPass& p1 = t.m_Passes[1];
    // NULL in the source marks the slot as deliberately empty, which is different from a slot that
    // names a function.
    EXPECT_TRUE(p1.m_Shaders[1].m_Null && p1.m_Shaders[2].m_Null && !p1.m_Shaders[0].m_Null);
    // P1 sets no state at all: the index stays -1 and the sample mask stays at all bits, so that
    // no sample is masked out.
    EXPECT_EQ(p1.m_DepthStencil, -1);
    EXPECT_EQ(p1.m_SampleMask, 0xffffffffu);

    const SFxVariable* world = Find(s, "World");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->m_Kind, EFxVariableKind::Matrix);
    EXPECT_EQ(world->m_Semantic, "WORLD");
    // The sixteen numbers of the initialiser are kept in one flat list, whatever the matrix's
    // shape.
    EXPECT_EQ(world->m_Initial.size(), 16u);
    const SFxVariable* bones = Find(s, "Bones");
    ASSERT_NE(bones, nullptr);
    EXPECT_TRUE(bones->m_RowMajor);
    // In float3x4 the first number is the rows and the second the columns; the array size is kept
    // apart in m_Elements.
    EXPECT_EQ(bones->m_Rows, 3);
    EXPECT_EQ(bones->m_Columns, 4);
    EXPECT_EQ(bones->m_Elements, 8);
    EXPECT_EQ(Find(s, "kHalf"), nullptr);  // static: no effect variable
    ASSERT_NE(Find(s, "Scale"), nullptr);
    // One declaration makes two variables here. The minus sign and the f suffix are both resolved,
    // leaving the number -2.5.
    EXPECT_EQ(Find(s, "Scale")->m_Initial, std::vector<double>{-2.5});
    ASSERT_NE(Find(s, "Other"), nullptr);
    EXPECT_EQ(Find(s, "Diffuse")->m_Kind, EFxVariableKind::Texture);
    EXPECT_EQ(Find(s, "Samp")->m_Kind, EFxVariableKind::Sampler);
    // A variable declared inside a cbuffer stays an ordinary variable of the effect and remembers
    // the buffer by name.
    EXPECT_EQ(Find(s, "Light")->m_Buffer, "PerFrame");
    EXPECT_EQ(Find(s, "Enabled")->m_Base, EFxBaseType::Bool);
}

TEST(FxParser, CompilerSeesHlslOnlyOnTheSameLines) {
    SFxEffectSource s    = Parse(kEffect);
    // Just as much of the HLSL as the source is long is compared, because the parser also adds
    // text of its own, such as the wrapper for PS(0.25).
    std::string     hlsl = s.m_Hlsl.substr(0, std::string(kEffect).size());
    // Equal newline counts over the same length show that effect syntax is blanked rather than cut
    // out, which keeps the compiler's line numbers true to the source.
    EXPECT_EQ(std::count(hlsl.begin(), hlsl.end(), '\n'), std::count(kEffect, kEffect + hlsl.size(), '\n'));
    // Initial values of effect variables go as well: the matrix's numbers and -2.5f live in the
    // model, and the compiler sees bare declarations.
    for (const char* gone : {"technique10", "DepthStencilState", "BlendState", "RasterizerState", "Filter", "note",
                             "SharedVS", "{1, 2, 3", "-2.5f"}) {
        EXPECT_EQ(hlsl.find(gone), std::string::npos) << gone;
    }
    // Text the shaders depend on has to survive. The static constant keeps its value, since no
    // effect variable exists that could supply it, and the sampler keeps its register but loses
    // its states.
    for (const char* kept : {"SamplerState Samp : register(s1)", "static const float kHalf = 0.5;", "float Scale",
                             "[maxvertexcount(3)] void GS", "cbuffer PerFrame"}) {
        EXPECT_NE(hlsl.find(kept), std::string::npos) << kept;
    }
}

// The compiler's preprocessor reads tokens of up to 1024 characters and
// names a longer one wrongly: the raw-text check says which limit it
// passes, at the limit and one past it, for strings and names, and leaves
// comments alone.
TEST(FxNesting, TokensAsLongAsTheCompilerReadsAndOneMore) {
    // Both lengths derive from kMaxFxTokenLength, but the expected messages spell out 1024 and
    // 1025, so a change of the limit needs those texts changed too.
    const std::string at(kMaxFxTokenLength, 'a'), past(kMaxFxTokenLength + 1, 'a');
    // An escape counts as the two characters written: backslash and quote plus 1022 letters make
    // exactly 1024 and pass. Digits that run into letters count as one token, so "1" and 1025
    // letters are reported as 1026.
    const struct {
        std::string text, error;
    } cases[] = {
        {"string s = \"" + at + "\";\n", ""},
        {"\nstring s = \"" + past + "\";\n",
         "test.fx:2: error: a string of 1025 characters is longer than the 1024 the compiler reads\n"},
        {"string s = \"\\\"" + at.substr(2) + "\";\n", ""},
        {"float " + at + ";\n", ""},
        {"float " + past + ";\n",
         "test.fx:1: error: a name of 1025 characters is longer than the 1024 the compiler reads\n"},
        {"float x = 1" + past + ";\n", "test.fx:1: error: a name of 1026 characters"},
        {"// " + past + past + "\n/* " + past + " */ float x;\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string error;
        // A row without an expected error must be accepted, and each other row must be refused.
        EXPECT_EQ(CheckFxNesting(c.text, "test.fx", &error), c.error.empty());
        // The expected text is compared as a prefix, which lets the row for 1026 characters leave
        // out the end of its message.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    }
}

TEST(FxParser, ErrorsNameFileAndLine) {
    // m_Strict chooses the mode, since the same older syntax may be translated or refused.
    // m_Message is a part of the error text, with file and line given where the place matters too.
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
        {"SamplerState S[2][2];", false, "test.fx:1: error: arrays of samplers of more than one dimension"},
        {"SamplerState S[N];", false, "test.fx:1: error: the size of sampler array 'S' must be a number from 1"},
        {"SamplerState S[1] { {}, {} };", false, "test.fx:1: error: more bodies than the 1 elements"},
        {"SamplerState S[2] = { };", false, "an array of samplers takes { } bodies"},
        {"SamplerState S[2];\nTexture2D T;\nfloat4 F(float2 p) { return T.Sample(S[2], p); }", false,
         "test.fx:3: error: sampler array 'S' is read other than by a literal index from 0 to 1"},
        {"technique11 T { }", true, "technique11 needs fx_5_0"},
        {"float4 PS(uniform float k) : SV_Target { return k; }\n"
         "technique10 T { pass P { SetPixelShader(CompileShader(ps_4_0, PS())); } }",
         false, "test.fx:2: error: 'PS' takes 1 uniform arguments, 0 given"},
        {"RasterizerState R { CullMode = SIDEWAYS; };", false, "invalid value 'SIDEWAYS' for state 'CullMode'"},
        {"BlendState B { BlendEnable[8] = TRUE; };", false, "index 8 out of range"},
        {"#line 40 \"other.fx\"\nDepthStencilState D { DepthFunc = 9; };", false, "other.fx:40: error: invalid value"},
        {"float f = \"never closed;\n", false, "unterminated string"},
        {"texture T; sampler S = sampler_state { Texture = <T>; };\n"
         "float4 PS(float3 p : TEXCOORD0) : SV_Target { return tex2D(S, p.xy) +\n texCUBE(S, p); }",
         false, "test.fx:3: error: sampler 'S' is read as 2D (line 2) and as CUBE"},
        {"texture A; sampler2D Many[2] = { sampler_state { Texture = <A>; }, sampler_state { Texture = <A>; } };\n"
         "float4 PS(float2 p : TEXCOORD0) : SV_Target { return tex2D(Many[1], p); }",
         false, "test.fx:2: error: 'tex2D' reads an element of the sampler array 'Many'"},
        {"sampler2D Bare;\nfloat4 PS(float2 p : TEXCOORD0) : SV_Target { return tex2Dlod(Bare, float4(p, 0, 0)); }",
         false, "test.fx:2: error: 'tex2Dlod' reads sampler 'Bare', which names no texture"},
        {"technique10 T { pass P { SetGeometryShader(ConstructGSWithSO(CompileShader(gs_4_0, GS()))); } }", false,
         "expected ','"},
        {"technique10 T { pass P { SetGeometryShader(ConstructGSWithSO(CompileShader(gs_4_0, GS()), P)); } }", false,
         "expected a stream-output declaration"},
        {"technique10 T { pass P { SetGeometryShader(ConstructGSWithSO(NULL, \"POSITION\")); } }", false,
         "ConstructGSWithSO needs a shader"},
        {"technique10 T { pass P { SetPixelShader(ConstructGSWithSO(CompileShader(gs_4_0, GS()), \"P\")); } }", false,
         "ConstructGSWithSO makes a geometry shader"},
    };  // namespace
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Text);
        // Source and errors are made afresh for each row, so a message left from the row before
        // cannot satisfy the search below.
        SFxEffectSource source;
        std::string     errors;
        EXPECT_FALSE(ParseEffectSource(c.m_Text, "test.fx", c.m_Strict, &source, &errors));
        EXPECT_NE(errors.find(c.m_Message), std::string::npos) << errors;
    }
}

// A sampler array is one variable of N elements to the model, N samplers
// of their own to the compiler, on the lines they were written on.
TEST(FxParser, SamplerArraysAreSamplersOfTheirOwnToTheCompiler) {
    // The array has three elements but only two bodies, and the bodies span several lines, so both
    // defaults and line keeping are put to the test.
    const char* const  kText = R"(Texture2D T;
SamplerState S[3] <string Use = "post";> {
    { Filter = MIN_MAG_MIP_POINT; },
    { AddressU = Wrap; }
};
float4 F(float2 p) : SV_Target { return T.Sample(S[0], p) + T.Sample(S[2u], p); }
)";
    SFxEffectSource    s     = Parse(kText, true);
    const SFxVariable* v     = Find(s, "S");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_Kind, EFxVariableKind::Sampler);
    EXPECT_EQ(v->m_Elements, 3);
    // Each element gets its own sampler description, with or without a body.
    ASSERT_EQ(s.m_Samplers.size(), 3u);
    EXPECT_EQ(s.m_Samplers[0].m_Filter, kFxFilterMinMagMipPoint);
    EXPECT_EQ(s.m_Samplers[1].m_AddressU, kFxWrap);
    // The third element has no body, so it must equal a freshly constructed description.
    EXPECT_EQ(s.m_Samplers[2].m_AddressU, SFxSamplerDesc().m_AddressU);
    std::string line2 = HlslLine(s, 2);
    EXPECT_EQ(line2.substr(0, line2.find_last_not_of(' ') + 1),
              "SamplerState fx_sampler_S_0; SamplerState fx_sampler_S_1; SamplerState fx_sampler_S_2");
    EXPECT_EQ(HlslLine(s, 5), " ;");  // the body blanked, the declaration's ';' kept
    // The index has to be a literal because it becomes part of a name; the suffix in S[2u] is
    // dropped and gives fx_sampler_S_2.
    EXPECT_NE(HlslLine(s, 6).find("T.Sample(fx_sampler_S_0, p) + T.Sample(fx_sampler_S_2, p)"), std::string::npos)
        << HlslLine(s, 6);
    std::string array;
    int         element = 0;
    // Making a name and splitting it must be inverses. The array's name holds an underscore
    // itself, so the split may not stop at the first one after the prefix.
    EXPECT_TRUE(FxSplitSamplerElementName(FxSamplerElementName("My_Samplers", 12), &array, &element));
    EXPECT_EQ(array + "/" + std::to_string(element), "My_Samplers/12");
    // The bare prefix carries neither array nor index, and the next name has an index but no
    // prefix; neither may be taken for an element.
    EXPECT_FALSE(FxSplitSamplerElementName("fx_sampler_", &array, &element));
    EXPECT_FALSE(FxSplitSamplerElementName("Samplers_0", &array, &element));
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
    // The reference leads into s, which has to stay in scope as long as p is used. Slot 1 of each
    // pass is the geometry stage.
    const std::vector<SFxPass>& p = s.m_Techniques[0].m_Passes;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].m_Shaders[1].m_StreamOut, "POSITION");
    EXPECT_EQ(p[0].m_Shaders[1].m_Function, "GS");
    EXPECT_EQ(p[1].m_Shaders[1].m_StreamOut, "POSITION.xyz; $SKIP.x");
    // The declaration is kept letter for letter, with the spaces at both ends.
    EXPECT_EQ(p[2].m_Shaders[1].m_StreamOut, " POSITION.xy ");
    // When a vertex shader is wrapped, the geometry slot takes over that shader with its own
    // profile, so code that reads slot 1 cannot assume gs_4_0.
    EXPECT_EQ(p[2].m_Shaders[1].m_Profile, "vs_4_0");
    // An empty declaration is how the model says that a geometry shader streams nothing out.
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
    // Without strictness the older syntax is accepted and translated; the same text is refused at
    // the end of this test.
    ASSERT_TRUE(ParseEffectSource(kTwin, "twin.fx", false, &source, &errors)) << errors;
    std::vector<std::string> lines;  // as the compiler numbers them
    for (int line = 1; line <= 8; ++line) lines.push_back(HlslLine(source, line));
    // tex2Dlod writes its p twice: a #line after it keeps the lines after it.
    EXPECT_NE(source.m_Hlsl.find(")).w)\n#line 7 \"twin.fx\"\n * 0.5; }"), std::string::npos) << source.m_Hlsl;
    // The plain texture type names no dimension. It becomes Texture2D here because the sampler
    // that reads it is a sampler2D.
    EXPECT_EQ(lines[0].find("Texture2D Tex"), 0u) << lines[0];
    EXPECT_NE(lines[1].find("SamplerState Samp"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("sampler_state"), std::string::npos) << lines[1];
    EXPECT_NE(lines[3].find("float4 Pos : SV_Position"), std::string::npos) << lines[3];
    // Direct3D 10 keeps texture and sampler apart, so a sampler parameter becomes a pair, and the
    // texture's name is made from the sampler's.
    EXPECT_NE(lines[5].find("Texture2D fx_tex_s, SamplerState s"), std::string::npos) << lines[5];
    EXPECT_NE(lines[5].find("fx_tex_s.SampleLevel(s, (float4(uv, 0,"), std::string::npos) << lines[5];
    EXPECT_NE(lines[7].find(": SV_Target0"), std::string::npos) << lines[7];
    // Calls have to follow the changed parameter list: Half(Samp, ...) gets the texture that Samp
    // names put in front of it.
    EXPECT_NE(lines[7].find("Tex.Sample(Samp, i.UV) + Half(Tex, Samp, i.UV)"), std::string::npos) << lines[7];

    // T9 uses pass assignments of Direct3D 9 and is dropped whole, so just T10 remains, and the
    // warning below gives the reason.
    ASSERT_EQ(source.m_Techniques.size(), 1u);
    const SFxTechnique& t = source.m_Techniques[0];
    EXPECT_EQ(t.m_Name, "T10");
    // The older profiles are raised to the Direct3D 10 ones: vs_2_0 from the compile form and
    // ps_3_0 from CompileShader.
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
    // Number annotations are stored like initial values, in a list of doubles, while strings have
    // a field of their own.
    EXPECT_EQ(tex.m_Annotations[1].m_Initial, std::vector<double>{2.2});
    const SFxVariable& samp = source.m_Variables[1];
    ASSERT_EQ(samp.m_Kind, EFxVariableKind::Sampler);
    const SFxSamplerDesc& desc = source.m_Samplers[static_cast<size_t>(samp.m_Sampler)];
    // The three separate filters are merged into one value. MipFilter = None has no counterpart in
    // it, so it becomes point filtering with MaxLOD 0, which holds sampling to the most detailed
    // level.
    EXPECT_EQ(desc.m_Filter, 0x04);  // MIN_POINT_MAG_LINEAR_MIP_POINT
    EXPECT_EQ(desc.m_MaxLOD, 0.0f);
    EXPECT_EQ(desc.m_AddressU, kFxMirrorOnce);
    // The older colour is packed as alpha, red, green, blue: in 0x80FF0000 the red byte FF gives
    // 1.0 in entry 0, and the alpha byte 80 gives 128 / 255 in entry 3.
    EXPECT_FLOAT_EQ(desc.m_BorderColor[0], 1.0f);
    EXPECT_FLOAT_EQ(desc.m_BorderColor[3], 128 / 255.0f);

    EXPECT_FALSE(ParseEffectSource(kTwin, "twin.fx", true, &source, &errors));
    EXPECT_NE(errors.find("twin.fx:1: error: 'texture' is deprecated"), std::string::npos) << errors;
}

}  // namespace

namespace {

// Direct3D 9 stage outputs reach the compiler as system values wherever the
// position is written: a bare float4 return, an out parameter or a struct
// that is not the pixel shader's input; tex2Dlod's level is p.w.
TEST(FxParser, OlderSemanticsAndSamplingBecomeTheirDirect3D10Forms) {
    // VS returns its position bare and VS2 through an out parameter, while VS3 returns a struct.
    // PS takes PIn, a struct of its own, so the position member of VOut2 cannot be recognised from
    // the pixel shader's side.
    const char* const kText = R"(texture T; sampler S = sampler_state { Texture = <T>; };
struct VOut { float4 c : COLOR0; };
struct PIn { float4 c : COLOR0; };
float4 VS(float3 p : POSITION, out VOut o) : POSITION { o.c = 1; return float4(p, 1); }
void VS2(float3 p : POSITION, out float4 pos : POSITION, out float4 c : COLOR0) { pos = float4(p, 1); c = 1; }
float4 PS(PIn i) : COLOR { return i.c * tex2Dlod(S, float4(0.5, 0.5, 0.25, 3)); }
struct VOut2 { float4 pos : POSITION; float4 c : COLOR0; };
VOut2 VS3(float3 p : POSITION) { VOut2 o; o.pos = float4(p, 1); o.c = 1; return o; }
technique10 C { pass P { SetVertexShader(CompileShader(vs_4_0, VS3())); SetPixelShader(CompileShader(ps_4_0, PS())); } }
technique10 A { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetPixelShader(CompileShader(ps_4_0, PS())); } }
technique10 B { pass P { SetVertexShader(CompileShader(vs_4_0, VS2())); SetPixelShader(CompileShader(ps_4_0, PS())); } }
)";
    SFxEffectSource   s     = Parse(kText, false);
    EXPECT_NE(HlslLine(s, 4).find(") : SV_Position {"), std::string::npos) << HlslLine(s, 4);
    // The same word on an input has to stay: there POSITION names vertex data, not the stage's
    // result.
    EXPECT_NE(HlslLine(s, 4).find("float3 p : POSITION"), std::string::npos) << HlslLine(s, 4);
    EXPECT_NE(HlslLine(s, 5).find("out float4 pos : SV_Position"), std::string::npos) << HlslLine(s, 5);
    EXPECT_NE(HlslLine(s, 6).find(": SV_Target0"), std::string::npos) << HlslLine(s, 6);
    // Of the struct's two members just the position changes; COLOR0 is passed between stages here
    // and is no render target.
    EXPECT_EQ(HlslLine(s, 7), "struct VOut2 { float4 pos : SV_Position; float4 c : COLOR0; };");
    EXPECT_NE(HlslLine(s, 8).find("float3 p : POSITION"), std::string::npos) << HlslLine(s, 8);
    // The argument is written out twice, once for the coordinates and once for the level, each
    // time in brackets so that .xy and .w apply to the whole expression.
    EXPECT_NE(HlslLine(s, 6).find("T.SampleLevel(S, (float4(0.5, 0.5, 0.25, 3)).xy, (float4(0.5, 0.5, 0.25, 3)).w)"),
              std::string::npos)
        << HlslLine(s, 6);
}

// HLSL the platform's compiler takes and the HLSL front end refuses is
// rewritten on its own lines.
TEST(FxParser, HlslTheFrontEndRefusesIsRewritten) {
    // Each of the first six lines holds something to rewrite or its use: a flat array initialiser,
    // a static set by a function call, and a global that a shader writes to. Local has a variable
    // named like the global and checks that it is left alone.
    const char* const kText = R"(static const float2 K[2] = { 1, 2,
    3, 4 };
float4x4 Twice(float4x4 m) { return m * 2; }
static const float4x4 M = Twice(float4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
float4 Tint;
float4 PS() : SV_Target { Tint.a += 1; return Tint * M[0] * K[1].x; }
float4 Local() { float4 Tint = 2; Tint.r = 0; return Tint; }
technique10 T { pass P { SetPixelShader(CompileShader(ps_4_0, PS())); } }
)";
    SFxEffectSource   s     = Parse(kText, false);
    // The flat list is regrouped by element: two float2 take 1, 2 and 3, 4. The new braces go
    // around the numbers where they stand, so the list still breaks across the same two lines.
    EXPECT_EQ(HlslLine(s, 1), "static const float2 K[2] = { {1, 2},");
    EXPECT_EQ(HlslLine(s, 2), "    {3, 4} };");
    // A static whose value comes from a function call becomes a function that returns it, and each
    // use becomes a call: M[0] turns into fx_static_M()[0].
    EXPECT_EQ(HlslLine(s, 4).find("float4x4 fx_static_M() { const float4x4 M = Twice("), 0u) << HlslLine(s, 4);
    EXPECT_NE(HlslLine(s, 4).find("; return M; }"), std::string::npos) << HlslLine(s, 4);
    // The global cannot be written to, so the function starts with a copy of it, and its later
    // reads and writes go to that copy. The read in the return has to change too, or it would miss
    // the added 1.
    EXPECT_EQ(HlslLine(s, 6),
              "float4 PS() : SV_Target { float4 fx_copy_Tint = Tint;  fx_copy_Tint.a += 1; return "
              "fx_copy_Tint * fx_static_M()[0] * K[1].x; }");
    EXPECT_EQ(HlslLine(s, 7), "float4 Local() { float4 Tint = 2; Tint.r = 0; return Tint; }");  // its own Tint
    // Under strictness the file is left as written.
    EXPECT_EQ(HlslLine(Parse(kText, true), 6), "float4 PS() : SV_Target { Tint.a += 1; return Tint * M[0] * K[1].x; }");
}

// ConstructGSWithSO in each of its forms: the stream-output declaration is
// the pass's, beside the shader it wraps.
TEST(FxParser, StreamOutputDeclarationsAreParsed) {
    const char* const kText = R"(struct V { float4 p : POSITION; float2 t : TEXCOORD0; };
V VS(V v) { return v; }
[maxvertexcount(1)] void GS(point V i[1], inout PointStream<V> s) { s.Append(i[0]); }
GeometryShader Emit = ConstructGSWithSO(CompileShader(gs_4_0, GS()), "POSITION.xyz; " "TEXCOORD0.xy");
VertexShader Pass = CompileShader(vs_4_0, VS());
GeometryShader Through = ConstructGSWithSO(Pass, "POSITION.xyzw; $SKIP.x");
technique10 T {
    pass A { SetVertexShader(Pass); SetGeometryShader(Emit); SetPixelShader(NULL); }
    pass B { SetVertexShader(Pass); SetGeometryShader(Through); SetPixelShader(NULL); }
    pass C { SetVertexShader(Pass);
             SetGeometryShader(ConstructGSWithSO(CompileShader(vs_4_0, VS()), "TEXCOORD0.xy")); }
    pass D { SetVertexShader(Pass); SetGeometryShader(CompileShader(gs_4_0, GS())); }
}
)";
    SFxEffectSource   s     = Parse(kText);
    ASSERT_EQ(s.m_Techniques.size(), 1u);
    const std::vector<SFxPass>& p = s.m_Techniques[0].m_Passes;
    ASSERT_EQ(p.size(), 4u);
    // Adjacent string literals are joined as in C, with nothing put between them; the space after
    // the semicolon comes from the first literal.
    EXPECT_EQ(p[0].m_Shaders[1].m_StreamOut, "POSITION.xyz; TEXCOORD0.xy");
    EXPECT_EQ(p[0].m_Shaders[1].m_Profile, "gs_4_0");
    EXPECT_EQ(p[0].m_Shaders[1].m_Function, "GS");
    EXPECT_EQ(p[1].m_Shaders[1].m_StreamOut, "POSITION.xyzw; $SKIP.x");
    // Through wraps the vertex shader held in the variable Pass, so slot 1 has function and
    // profile of that shader, resolved through two variables.
    EXPECT_EQ(p[1].m_Shaders[1].m_Profile, "vs_4_0");
    EXPECT_EQ(p[1].m_Shaders[1].m_Function, "VS");
    EXPECT_EQ(p[2].m_Shaders[1].m_StreamOut, "TEXCOORD0.xy");
    // The line is that of the call itself, not of the pass, which begins one line earlier.
    EXPECT_EQ(p[2].m_Shaders[1].m_Line, 11);
    // An empty declaration alone does not mean an empty slot: pass D has a geometry shader that
    // streams nothing, so both fields are checked.
    EXPECT_EQ(p[3].m_Shaders[1].m_StreamOut, "");
    EXPECT_FALSE(p[3].m_Shaders[1].m_Null);

    SFxEffectSource source;
    std::string     errors;
    // With NULL there is no shader whose output could be streamed, so the declaration has nothing
    // to describe and the effect is refused.
    EXPECT_FALSE(ParseEffectSource("VertexShader V = ConstructGSWithSO(NULL, \"POSITION.xyz\");", "so.fx", false,
                                   &source, &errors));
    EXPECT_NE(errors.find("so.fx:1: error: ConstructGSWithSO makes a geometry shader"), std::string::npos) << errors;
}

// Integer state values as the platform's compiler narrows them; what no
// 32-bit field holds stays refused.
TEST(FxParser, StateValuesAreNarrowedToTheirFields) {
    SFxEffectSource s = Parse(
        "DepthStencilState D { StencilReadMask = 0xFFFFFFFF; StencilWriteMask = -1; };\n"
        "BlendState B { RenderTargetWriteMask[0] = 0x1FF; };\n"
        "RasterizerState R { DepthBias = 0xFFFFFFFE; };",
        false);
    ASSERT_EQ(s.m_DepthStencilStates.size(), 1u);
    // The masks keep their low 8 bits: 0xFFFFFFFF and -1 both become 0xFF, and so does 0x1FF
    // below, which loses its ninth bit.
    EXPECT_EQ(s.m_DepthStencilStates[0].m_StencilReadMask, 0xFF);
    EXPECT_EQ(s.m_DepthStencilStates[0].m_StencilWriteMask, 0xFF);
    EXPECT_EQ(s.m_BlendStates[0].m_WriteMask[0], 0xFF);
    // A 32-bit value is read again as signed: 0xFFFFFFFE is two below 2^32 and becomes -2.
    EXPECT_EQ(s.m_RasterizerStates[0].m_DepthBias, -2);
}

TEST(FxParser, Technique11IsSkippedWithAWarning) {
    SFxEffectSource s = Parse(
        "float x;\ntechnique11 T11 < int a = 1; > { pass P { SetHullShader(NULL); } };\n"
        "technique10 T10 { pass P { } }",
        false);
    // The rest of the effect must come through untouched, so the technique after the skipped one
    // is still found.
    ASSERT_EQ(s.m_Techniques.size(), 1u);
    EXPECT_EQ(s.m_Techniques[0].m_Name, "T10");
    EXPECT_EQ(s.m_Warnings, "test.fx:2: warning: technique 'T11' skipped: technique11 needs fx_5_0\n");
    EXPECT_EQ(HlslLine(s, 2).find_first_not_of(' '), std::string::npos) << HlslLine(s, 2);
}

// A texture of the older syntax takes its dimension from its own type, or
// else its sampler's, whatever the calls read first.
TEST(FxParser, TextureDimensionsComeFromTheDeclarations) {
    // V states its dimension in its own type although its sampler is plain, and C takes it from
    // samplerCUBE. F and its sampler both leave it open and end up as 2D.
    SFxEffectSource s = Parse(R"(texture3D V; sampler SV = sampler_state { Texture = <V>; };
texture C; samplerCUBE SC = sampler_state { Texture = <C>; };
texture F; sampler SF = sampler_state { Texture = <F>; };
float4 PS(float3 p : TEXCOORD0) : SV_Target { return tex3Dlod(SV, float4(p, 0)) + texCUBEbias(SC, float4(p, 1)) +
    tex2Dproj(SF, float4(p, 1)) + tex2D(SF, p.xy); }
technique10 T { pass P { SetPixelShader(CompileShader(ps_4_0, PS())); } }
)",
                              false);
    EXPECT_EQ(HlslLine(s, 1).find("Texture3D V;"), 0u) << HlslLine(s, 1);
    EXPECT_EQ(HlslLine(s, 2).find("TextureCube C;"), 0u) << HlslLine(s, 2);
    EXPECT_EQ(HlslLine(s, 3).find("Texture2D F;"), 0u) << HlslLine(s, 3);
    // The fourth component is the level and the first three are the coordinates, since a 3D
    // texture needs xyz where a 2D one needs xy.
    EXPECT_NE(HlslLine(s, 4).find("V.SampleLevel(SV, (float4(p, 0)).xyz, (float4(p, 0)).w)"), std::string::npos)
        << HlslLine(s, 4);
    // For texCUBEbias the fourth component is a bias added to the computed level, so it becomes
    // SampleBias rather than SampleLevel.
    EXPECT_NE(HlslLine(s, 4).find("C.SampleBias(SC, (float4(p, 1)).xyz, (float4(p, 1)).w)"), std::string::npos)
        << HlslLine(s, 4);
    // A projected read has no method of its own here: the division by w is written into the
    // coordinates.
    EXPECT_NE(HlslLine(s, 5).find("F.Sample(SF, (float4(p, 1)).xy / (float4(p, 1)).w) + F.Sample(SF, p.xy)"),
              std::string::npos)
        << HlslLine(s, 5);
}

// Text that is no effect source is refused with its encoding named.
TEST(FxParser, EncodingsThatAreNoEffectSourceAreNamed) {
    const std::pair<std::string, const char*> kCases[] = {
        {std::string("\xff\xfe"
                     "f\0l\0o\0a\0t\0",
                     12),
         "test.fx:1: error: the file is UTF-16 text"},
        {std::string("f\0l\0o\0a\0t\0 \0x\0;\0", 16), "test.fx:1: error: the file is UTF-16 text"},
        {std::string("float x;\nfloat y;\n\0\0\0\0", 22), "test.fx:3: error: the file holds NUL bytes"},
    };
    for (const auto& c : kCases) {
        SFxEffectSource source;
        std::string     errors;
        EXPECT_FALSE(ParseEffectSource(c.first, "test.fx", false, &source, &errors));
        EXPECT_NE(errors.find(c.second), std::string::npos) << errors;
    }
}

// Names fold ASCII only: under tr_TR, whose C library upper-cases 'i' to
// no 'I', every state name and value still matches. The locale is made in
// a folder of the test's own (no system change); without localedef the
// test says so and skips.
TEST(FxParser, NamesMatchUnderEveryLocale) {
    // The folder has to outlive the setlocale call, which loads the locale from it.
    CTempFolder folder("fx-locale");
    if (!RunShell("localedef -i tr_TR -f UTF-8 '" + folder.Path() + "/tr_TR.UTF-8'").Exited(0))
        GTEST_SKIP() << "localedef could not make tr_TR.UTF-8";
    // LOCPATH has to be set before setlocale, because that is where the C library then looks for
    // the locale.
    setenv("LOCPATH", folder.Path().c_str(), 1);
    bool            turkish = std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
    SFxEffectSource s;
    std::string     errors;
    // The result is only stored here and checked after the locale is restored: a failed ASSERT
    // returns at once and would leave the tests that follow in the Turkish locale.
    bool            parsed = ParseEffectSource(
                   "RasterizerState R { FillMode = Solid; CullMode = none; MultisampleEnable = true; };\n"
                              "DepthStencilState D { depthfunc = less_equal; StencilEnable = TRUE; FrontFaceStencilPass = incr_sat; };",
                   "test.fx", true, &s, &errors);
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    // If the locale had not been taken, the parse would have run under the old one and shown
    // nothing, so this is checked before the result.
    ASSERT_TRUE(turkish);
    ASSERT_TRUE(parsed) << errors;
    // Names and values with an i, such as Solid, FillMode and incr_sat, are the ones a Turkish
    // case conversion would break.
    EXPECT_EQ(s.m_RasterizerStates[0].m_FillMode, kFxSolid);
    EXPECT_EQ(s.m_RasterizerStates[0].m_CullMode, kFxCullNone);
    EXPECT_TRUE(s.m_RasterizerStates[0].m_MultisampleEnable);
    EXPECT_EQ(s.m_DepthStencilStates[0].m_DepthFunc, kFxLessEqual);
    EXPECT_EQ(s.m_DepthStencilStates[0].m_Front.m_Pass, kFxIncrSat);
}

}  // namespace
