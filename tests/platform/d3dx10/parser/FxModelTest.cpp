// The parsed model of the corpus files, with no compiler involved: their
// techniques, passes, shaders, states and variables are what each file
// declares.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/d3dx10/parser/FxParser.h"

namespace {

// Corpus files, and one effect written inline, are parsed into an SFxEffectSource whose contents
// are compared with what the source declares. ParseCorpus reads a file whole and parses it without
// strictness; a read or parse failure is recorded by EXPECT and does not stop the calling test.
// Find and Names then reduce a variable list to one entry or one string. Passes name their state
// objects by index into lists on the same model, so the model has to outlive the pointers and
// references taken into it.
SFxEffectSource ParseCorpus(const std::string& name) {
    std::ifstream     in(std::string(FX_CORPUS_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    SFxEffectSource source;
    std::string     errors;
    EXPECT_TRUE(in.good()) << name;
    EXPECT_TRUE(ParseEffectSource(text.str(), name, false, &source, &errors)) << errors;
    return source;
}

// Gives the first variable of that name, or nullptr. The pointer leads into list, so the list must
// stay alive and unchanged while it is used.
const SFxVariable* Find(const std::vector<SFxVariable>& list, const std::string& name) {
    for (const SFxVariable& v : list) {
        if (v.m_Name == name) return &v;
    }
    return nullptr;
}

// Joins names in list order with single spaces, so one string comparison checks order, number and
// spelling. An empty list gives an empty string.
std::string Names(const std::vector<SFxVariable>& list) {
    std::string s;
    for (const SFxVariable& v : list) s += (s.empty() ? "" : " ") + v.m_Name;
    return s;
}

TEST(FxModel, CorpusFilesDeclareTheirTechniquesPassesAndVariables) {
    // One corpus file and what its model must hold. Techniques the parser skipped do not appear in
    // m_Techniques, only in the warnings.
    struct SCase {
        const char* m_File;
        const char* m_Techniques;  // "name:passes ..."
        const char* m_Shaders;     // the first pass: vs ps functions
        const char* m_Variables;
        const char* m_Warning;  // in the warnings, "" for none
    };
    const SCase kCases[] = {
        {"twin_uniforms.fx", "Main10:1", "std_VS std_PS", "WorldViewProjXf Lamp0Pos ColorTexture ColorSampler",
         "technique 'Main' skipped"},
        {"twin_helpers.fx", "Textured10:1 Screen10:1", "TexturedVS TexturedPS",
         "ParamID WvpXf SurfaceTint UseEnvironment BlendMode EnvTexture EnvSampler BaseTexture BaseSampler "
         "PointSampler DetailTexture",
         "technique 'Textured' skipped"},
        {"twin_inplace.fx", "Lit10:1", "LitVS LitPS", "gLight gMaterial gBackMaterial gWorldViewProj",
         "technique 'Lit' skipped"},
        {"twin_masks.fx", "Mark10:1", "VS PS", "gWorldViewProj", ""},
        {"twin_technique11.fx", "Tinted10:1", "VS PS", "gWorldViewProj gTint",
         "twin_technique11.fx:8: warning: technique 'Tinted11' skipped: technique11 needs fx_5_0"},
        {"twin_initialisers.fx", "Filtered10:1", "VS PS", "Kernel gWorldViewProj gColour MaskTexture MaskSampler",
         "technique 'Filtered' skipped"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_File);
        SFxEffectSource s = ParseCorpus(c.m_File);
        std::string     techniques;
        for (const SFxTechnique& t : s.m_Techniques) {
            // Builds the form the table uses, a name and its pass count: two techniques of one
            // pass each give "Textured10:1 Screen10:1".
            techniques += (techniques.empty() ? "" : " ") + t.m_Name + ":" + std::to_string(t.m_Passes.size());
        }
        EXPECT_EQ(techniques, c.m_Techniques);
        // The next line indexes the first technique, so an empty list has to end the test here.
        ASSERT_FALSE(s.m_Techniques.empty());
        const SFxPass& pass = s.m_Techniques[0].m_Passes[0];
        // Shader slots are fixed by stage: 0 is vertex, 1 geometry and 2 pixel.
        EXPECT_EQ(pass.m_Shaders[0].m_Function + " " + pass.m_Shaders[2].m_Function, c.m_Shaders);
        EXPECT_EQ(pass.m_Shaders[0].m_Profile, "vs_4_0");
        EXPECT_EQ(pass.m_Shaders[2].m_Profile, "ps_4_0");
        EXPECT_TRUE(pass.m_Shaders[1].m_Null);
        EXPECT_EQ(Names(s.m_Variables), c.m_Variables);
        // An empty m_Warning demands that there be no warnings at all; otherwise it is enough that
        // the text occurs somewhere in them.
        if (*c.m_Warning)
            EXPECT_NE(s.m_Warnings.find(c.m_Warning), std::string::npos) << s.m_Warnings;
        else
            EXPECT_EQ(s.m_Warnings, "");
    }
}

TEST(FxModel, VariablesCarryTypesMembersAndInitialValues) {
    // The model is kept in a local because lamp points into its variable list.
    SFxEffectSource    uniforms = ParseCorpus("twin_uniforms.fx");
    const SFxVariable* lamp     = Find(uniforms.m_Variables, "Lamp0Pos");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->m_Kind, EFxVariableKind::Vector);
    EXPECT_EQ(lamp->m_Columns, 3);
    EXPECT_EQ(lamp->m_Semantic, "Position");
    EXPECT_EQ(lamp->m_Initial, (std::vector<double>{-0.5, 2.0, 1.25}));
    EXPECT_EQ(Find(uniforms.m_Variables, "WorldViewProjXf")->m_Kind, EFxVariableKind::Matrix);

    // Structs defined in place: the variables have the struct's members.
    SFxEffectSource    inplace = ParseCorpus("twin_inplace.fx");
    const SFxVariable* light   = Find(inplace.m_Variables, "gLight");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->m_Type, "Light");
    // Members are SFxVariable entries themselves, so Names and the kind checks work on them as on
    // top-level variables.
    EXPECT_EQ(Names(light->m_Members), "Position Colour Range");
    EXPECT_EQ(light->m_Members[2].m_Kind, EFxVariableKind::Scalar);
    EXPECT_EQ(Names(Find(inplace.m_Variables, "gBackMaterial")->m_Members), "Diffuse Specular");
    std::string structs;
    for (const SFxStruct& st : inplace.m_Structs) structs += st.m_Name + " ";
    // The loop adds a space after each name, hence the one at the end of the expected text.
    EXPECT_EQ(structs, "Light Material VOut ");
    ASSERT_EQ(inplace.m_Structs[2].m_Members.size(), 2u);
    EXPECT_EQ(inplace.m_Structs[2].m_Members[1].m_Semantic, "TEXCOORD0");
    std::string functions;
    for (const SFxFunctionInfo& f : inplace.m_Functions) functions += f.m_Name + ":" + f.m_Semantic + " ";
    // The model reports POSITION and COLOR here, not the system values that the compiler's HLSL
    // gets in their place.
    EXPECT_EQ(functions, "LitVS:POSITION LitPS:COLOR ");

    SFxEffectSource    init   = ParseCorpus("twin_initialisers.fx");
    const SFxVariable* kernel = Find(init.m_Variables, "Kernel");
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(kernel->m_Elements, 3);
    // Initial values of an array lie in one flat list: 3 elements of 4 values make 12.
    EXPECT_EQ(kernel->m_Initial.size(), 12u);
    EXPECT_EQ(Find(init.m_Variables, "Halved"), nullptr);  // static: the shaders' own
}

// Values wider than their fields are narrowed as the platform's compiler
// narrows them.
TEST(FxModel, StatesOfTheCorpusAreNarrowedToTheirFields) {
    SFxEffectSource s = ParseCorpus("twin_masks.fx");
    ASSERT_EQ(s.m_Techniques.size(), 1u);
    const SFxPass& pass = s.m_Techniques[0].m_Passes[0];
    // A pass that sets no state holds -1, which the cast to size_t would turn into a huge index,
    // so each index is checked before use.
    ASSERT_GE(pass.m_DepthStencil, 0);
    const SFxDepthStencilDesc& ds = s.m_DepthStencilStates[static_cast<size_t>(pass.m_DepthStencil)];
    EXPECT_EQ(ds.m_StencilReadMask, 0xFF);
    EXPECT_EQ(ds.m_StencilWriteMask, 0x0F);
    EXPECT_EQ(ds.m_Front.m_Pass, kFxIncr);
    EXPECT_EQ(ds.m_Back.m_Pass, kFxDecr);
    EXPECT_FALSE(ds.m_DepthWriteAll);
    // The stencil reference keeps all 32 bits, unlike the read and write masks above, which are
    // cut to 8.
    EXPECT_EQ(pass.m_StencilRef, 0xFFFFFFFFu);
    ASSERT_GE(pass.m_Blend, 0);
    // The write mask keeps a whole byte, so bits above the four colour channels survive.
    EXPECT_EQ(s.m_BlendStates[static_cast<size_t>(pass.m_Blend)].m_WriteMask[0], 0xF0);
    ASSERT_GE(pass.m_Rasterizer, 0);
    // Depth bias is a signed field, so a negative value is expected.
    EXPECT_EQ(s.m_RasterizerStates[static_cast<size_t>(pass.m_Rasterizer)].m_DepthBias, -1);
    EXPECT_EQ(s.m_RasterizerStates[static_cast<size_t>(pass.m_Rasterizer)].m_CullMode, kFxCullNone);
}

}  // namespace

namespace {

// Functions that take a stream-output parameter are found where they lie in
// the HLSL the compiler sees, after the older semantics before them were
// rewritten (COLOR is SV_Target, POSITION SV_Position: the text moves) and
// with the entry point written for a shader given a uniform argument.
TEST(FxModel, StreamFunctionsAreWhereTheCompilerSeesThem) {
    // The functions differ in form: Lines is only a prototype, GSA has its attribute on the same
    // line, and GSB has it on the line above, with spaces inside the angle brackets. After takes
    // no stream and must stay out of the list.
    const char* const kEffect = R"(
struct VOut { float4 p : POSITION; float4 c : COLOR0; };
VOut VS(float4 p : POSITION) { VOut o; o.p = p; o.c = p; return o; }
float4 PS(VOut i) : COLOR { return i.c; }
struct SOut { float4 p : SV_Position; };
void Lines(point VOut i[1], inout LineStream<VOut> s);
[maxvertexcount(1)] void GSA(point VOut i[1], inout PointStream<VOut> s) { s.Append(i[0]); }
[maxvertexcount(3)]
void GSB(point VOut i[1], inout TriangleStream < SOut > s, uniform float k) {
    SOut o; o.p = i[0].p * k; s.Append(o); }
float4 After() : COLOR { return 0; }
technique10 T {
  pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(CompileShader(gs_4_0, GSA()));
           SetPixelShader(CompileShader(ps_4_0, PS())); }
  pass Q { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(CompileShader(gs_4_0, GSB(2.0)));
           SetPixelShader(CompileShader(ps_4_0, PS())); }
}
)";
    SFxEffectSource   source;
    std::string       errors;
    ASSERT_TRUE(ParseEffectSource(kEffect, "streams.fx", false, &source, &errors)) << errors;
    // Replacing COLOR by SV_Target adds four characters ahead of the later functions. Without that
    // shift, offsets taken before the rewriting would pass too.
    ASSERT_NE(source.m_Hlsl.find("float4 PS(VOut i) : SV_Target"), std::string::npos) << "no text moved";
    const struct {
        const char* m_Name;
        const char* m_VertexType;
        const char* m_Text;  // how its bytes start; they end with its '}' or ';'
    } kFunctions[] = {
        {"Lines", "VOut", "void Lines("},
        {"GSA", "VOut", "[maxvertexcount(1)] void GSA("},
        {"GSB", "SOut", "[maxvertexcount(3)]\nvoid GSB("},
        {"fx_entry_0", "SOut", "[maxvertexcount(3)] void fx_entry_0("},
    };
    // Three functions come from the source and one is generated: GSB(2.0) needs an entry point
    // that supplies k, while GSA has no uniform parameter and needs none.
    ASSERT_EQ(source.m_StreamFunctions.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const SFxStreamFunction& f = source.m_StreamFunctions[i];
        SCOPED_TRACE(kFunctions[i].m_Name);
        EXPECT_EQ(f.m_Name, kFunctions[i].m_Name);
        EXPECT_EQ(f.m_VertexType, kFunctions[i].m_VertexType);
        // These two checks come before substr so that the length cannot wrap below zero and text
        // is not empty when back() reads it.
        ASSERT_LT(f.m_Begin, f.m_End);
        ASSERT_LE(f.m_End, source.m_Hlsl.size());
        const std::string text = source.m_Hlsl.substr(f.m_Begin, f.m_End - f.m_Begin);
        // rfind with position 0 can match only at the start, so this tests a prefix: the range
        // must begin at the attribute where there is one, not at void.
        EXPECT_EQ(text.rfind(kFunctions[i].m_Text, 0), 0u) << text;
        EXPECT_EQ(text.back(), i == 0 ? ';' : '}') << text;
    }
}

}  // namespace
