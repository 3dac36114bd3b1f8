// Effect creation's failures, includes, the lookups and their invalid
// handles, pass descriptions and the live-object count.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/d3d10/GLInterop.h"
#include "tests/support/EffectTest.h"
#include "tests/support/TempFolder.h"

namespace {

// Effects are built from text through the fixture's window, or from files through
// D3DX10CreateEffectFromFileW, and checked by result code, error text, handles and live-object
// count. Technique wraps a pass body in shader text of known length, so the line numbers in the
// expected messages can be worked out by hand. Effects that are created must be released by the
// test, because the count of live objects is compared before and after.
class EffectApi : public CEffectTest {};

const char* const kShaders = R"(
float4 Colour;
float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
float4 PS() : SV_Target { return Colour; }
)";

// The shaders (four lines after an empty one), then technique T on line 5
// with the pass body on line 7.
std::string Technique(const std::string& passBody, const std::string& shaders = kShaders) {
    // Other shader text moves the technique: it starts on the line after the last line break in
    // shaders, and the pass body comes two lines later.
    return shaders + "technique10 T {\n pass P0 {\n" + passBody + "\n }\n}\n";
}

const char* const kGoodPass =
    "SetVertexShader(CompileShader(vs_4_0, VS())); SetPixelShader(CompileShader(ps_4_0, PS()));";

// 40 float4 outputs, each of its own value, read by the pixel shader: more
// than twice the 16 registers Direct3D 10 has between stages, and more than GL
// drivers offer. part: 0 the members, 1 their values, 2 their sum.
std::string WideInterface(int part) {
    // The three parts must agree on the member names. For i = 2 they add "float4 c2 : TEXCOORD2;
    // ", "v.c2 = q * 2; " and " + v.c2".
    std::string s;
    for (int i = 0; i < 40; ++i) {
        std::string n = std::to_string(i);
        if (part == 0) s += "float4 c" + n + " : TEXCOORD" + n + "; ";
        if (part == 1) s += "v.c" + n + " = q * " + n + "; ";
        // The first term goes without a plus, so the sum can follow "return" directly.
        if (part == 2) s += (i ? " + v.c" : "v.c") + n;
    }
    return s;
}
const std::string kWideInterface = WideInterface(0), kWideValues = WideInterface(1), kWideSum = WideInterface(2);

TEST_F(EffectApi, FailuresReturnACodeAndSayWhereAsATable) {
    struct SCase {
        const char* m_What;
        std::string m_Text;
        HRESULT     m_Result;
        const char* m_Message;  // expected in the error text
        // Rows that leave out the last two members get this profile and strictness; only the
        // "other profile" row overrides the profile.
        const char* m_Profile = "fx_4_0";
        UINT        m_Flags   = D3D10_SHADER_ENABLE_STRICTNESS;
    };
    const SCase kCases[] = {
        {"syntax error in a pass", Technique("SetVertexShader(CompileShader(vs_4_0, VS());"), E_FAIL,
         ".fx:7: error: expected ')'"},
        {"unknown function", Technique("SetVertexShader(CompileShader(vs_4_0, Missing()));"), E_FAIL,
         ".fx:7: error: undeclared function 'Missing'"},
        {"HLSL compile error",
         Technique(kGoodPass,
                   "\nfloat4 VS() : SV_Position {\n return undefinedThing; }\n"
                   "float4 PS() : SV_Target { return 1; }\n"),
         E_FAIL, ".fx:3: error: 'undefinedThing'"},
        {"stages that do not link (more interface than any stage has room for)",
         Technique("SetVertexShader(CompileShader(vs_4_0, VSOut())); SetPixelShader(CompileShader(ps_4_0, PSIn()));",
                   "\nstruct V { float4 p : SV_Position; " + kWideInterface +
                       " };\n"
                       "V VSOut(float4 q : POSITION) { V v; v.p = q; " +
                       kWideValues +
                       "return v; }\n"
                       "float4 PSIn(V v) : SV_Target { return " +
                       kWideSum + "; }\n"),
         E_FAIL, ".fx:6: error: pass 'P0' of technique 'T' does not link"},
        {"unknown state field", "DepthStencilState S {\n DepthEnabled = TRUE;\n};\n", E_FAIL,
         ".fx:2: error: unknown state 'DepthEnabled'"},
        {"bad state value", "BlendState B { SrcBlend = SOMETIMES; };\n", E_FAIL, "invalid value 'SOMETIMES'"},
        {"profile of another stage", Technique("SetPixelShader(CompileShader(vs_4_0, PS()));"), E_FAIL,
         ".fx:7: error: profile 'vs_4_0' is not valid for SetPixelShader"},
        {"undeclared state object", Technique("SetRasterizerState(Nowhere);"), E_FAIL,
         "undeclared identifier 'Nowhere'"},
        {"older technique syntax under strictness", std::string(kShaders) + "technique T { pass P0 { } }\n", E_FAIL,
         "deprecated"},
        {"preprocessor error", "#if 1\nfloat x;\n", E_FAIL, "missing #endif"},
        {"binary garbage", std::string("\x7f\x45\x4c\x46\x00\x01{\xff\xfe}}}((", 14), E_FAIL, "error"},
        {"other profile", Technique(kGoodPass), E_FAIL, "fx_4_0", "fx_5_0"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_What);
        // A non-null start value shows that a failed creation sets the pointer to null, rather
        // than leaving it as it was.
        ID3D10Effect* effect = reinterpret_cast<ID3D10Effect*>(0x1);
        std::string   errors;
        // Taken anew for each row, so an object left behind by a failed creation is reported under
        // the row that caused it.
        long          live = D3D10LiveObjectCount();
        EXPECT_EQ(m_Window.CreateEffect(c.m_Text, &effect, c.m_Flags, &errors, c.m_Profile), c.m_Result);
        EXPECT_EQ(effect, nullptr);
        EXPECT_NE(errors.find(c.m_Message), std::string::npos) << errors;
        EXPECT_EQ(D3D10LiveObjectCount(), live);
    }

    // A missing file has its own code.
    ID3D10Effect* effect = nullptr;
    EXPECT_EQ(D3DX10CreateEffectFromFileW(L"/nonexistent/MainFX10.fx", nullptr, nullptr, "fx_4_0", 0, 0,
                                          m_Window.Device(), nullptr, nullptr, &effect, nullptr, nullptr),
              D3D10_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(effect, nullptr);
    // The older technique keyword is accepted without strictness.
    ASSERT_EQ(m_Window.CreateEffect(std::string(kShaders) + "technique T { pass P0 { } }\n", &effect, 0), S_OK);
    // The text is the same as in the strictness row above, so the flags of 0 alone turn E_FAIL
    // into S_OK.
    effect->Release();
}

TEST_F(EffectApi, IncludesAndMacrosResolveAndErrorsKeepTheirLines) {
    WriteEffectFile("common.fxh", kShaders);
    std::string              path = WriteEffectFile("includer.fx",
                                                    "#include \"common.fxh\"\n\nfloat4 Twice() : SV_Target { return Colour * "
                                                                 "SCALE; }\ntechnique10 T { pass P0 { SetVertexShader("
                                                                 "CompileShader(vs_4_0, VS())); SetPixelShader(CompileShader(ps_4_0, "
                                                                 "Twice())); } }\n");
    // Widening char by char is right only while the path is plain ASCII.
    std::wstring             wide(path.begin(), path.end());
    // The pair of nulls ends the list; the array's length is not passed.
    const D3D10_SHADER_MACRO defines[] = {{"SCALE", "2"}, {nullptr, nullptr}};
    ID3D10Effect*            effect    = nullptr;
    ASSERT_EQ(D3DX10CreateEffectFromFileW(wide.c_str(), defines, nullptr, "fx_4_0", D3D10_SHADER_ENABLE_STRICTNESS, 0,
                                          m_Window.Device(), nullptr, nullptr, &effect, nullptr, nullptr),
              S_OK);
    EXPECT_TRUE(effect->GetVariableByName("Colour")->AsVector()->IsValid());
    effect->Release();
    // Without the macro the pixel shader fails, on its own line of the includer.
    ID3D10Blob* errors = nullptr;
    EXPECT_EQ(D3DX10CreateEffectFromFileW(wide.c_str(), nullptr, nullptr, "fx_4_0", D3D10_SHADER_ENABLE_STRICTNESS, 0,
                                          m_Window.Device(), nullptr, nullptr, &effect, &errors, nullptr),
              E_FAIL);
    // The blob is read next, so the test has to stop here if no errors came back.
    ASSERT_NE(errors, nullptr);
    EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("includer.fx:3: error"),
              std::string::npos);
    errors->Release();
}

// The include search goes from the including file's folder to the root
// file's: a file there that anyone may replace is passed over, and said so.
TEST_F(EffectApi, AnIncludeOthersCouldHavePlacedIsPassedOverForTheNextFolders) {
    // main.fx includes inc/inner.fxh, which includes shared/common.fxh. From inc that name first
    // means inc/shared/common.fxh, and from the root folder shared/common.fxh, which is the one
    // that must be used.
    const std::string root = ProcessTempDir() + "include-trust", open = root + "/inc/shared";
    // Parents come before their children, since mkdir makes one level at a time. It also fails on
    // a folder that already exists.
    for (const std::string& folder : {root, root + "/inc", open, root + "/shared"})
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder;
    // The mode given to mkdir is cut by the umask (0777 under 022 becomes 0755), so the open mode
    // needs a separate chmod.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    WriteEffectFile("include-trust/shared/common.fxh", kShaders);
    // This text does not parse and declares no Colour, so the creation can succeed only if the
    // file was not used.
    WriteEffectFile("include-trust/inc/shared/common.fxh", "planted {\n");
    WriteEffectFile("include-trust/inc/inner.fxh", "#include \"shared/common.fxh\"\n");
    const std::string path =
        WriteEffectFile("include-trust/main.fx", Technique(kGoodPass, "#include \"inc/inner.fxh\"\n"));
    const std::wstring wide(path.begin(), path.end());
    ID3D10Effect*      effect = nullptr;
    // Capture has to start before the creation and be collected before the first ASSERT, which
    // would otherwise leave the test with stderr still captured.
    testing::internal::CaptureStderr();
    const HRESULT hr =
        D3DX10CreateEffectFromFileW(wide.c_str(), nullptr, nullptr, "fx_4_0", D3D10_SHADER_ENABLE_STRICTNESS, 0,
                                    m_Window.Device(), nullptr, nullptr, &effect, nullptr, nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(hr, S_OK) << said;
    EXPECT_TRUE(effect->GetVariableByName("Colour")->AsVector()->IsValid());
    effect->Release();
    const std::string line = "skipped " + open + "/common.fxh: in a folder others can write without the sticky bit\n";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    // The first and the last match are the same only if the line occurs once. They would also be
    // equal if it were absent, which the check before this one rules out.
    EXPECT_EQ(said.find(line), said.rfind(line)) << "said more than once:\n" << said;
}

TEST_F(EffectApi, LookupsDescriptionsAndInvalidHandles) {
    // The baseline is taken before the effect exists; the counts after creation and after release
    // are both measured against it.
    long          live   = D3D10LiveObjectCount();
    ID3D10Effect* effect = nullptr;
    std::string   text   = std::string(kShaders) + "float4x4 World : WORLD;\nfloat Scale;\nTexture2D Tex;\n" +
                       "BlendState B { BlendEnable[0] = TRUE; };\nDepthStencilState D { StencilEnable = TRUE; };\n" +
                       "technique10 First { pass One { " + kGoodPass +
                       " SetBlendState(B, float4(0.25, 0.5, 0.75, 1), 0x0F); SetDepthStencilState(D, 7); }\n" +
                       " pass Two { " + kGoodPass + " } }\ntechnique10 Second { pass { " + kGoodPass + " } }\n";
    ASSERT_EQ(m_Window.CreateEffect(text, &effect), S_OK);
    // The effect and the device's objects it holds: B and D, the defaults
    // the passes share (blend, depth-stencil and one rasterizer for both),
    // one vertex and one pixel shader for all three passes, and the buffer
    // of the globals.
    EXPECT_EQ(D3D10LiveObjectCount(), live + 1 + 5 + 2 + 1);

    D3D10_TECHNIQUE_DESC td = {};
    ASSERT_EQ(effect->GetTechniqueByIndex(0)->GetDesc(&td), S_OK);
    EXPECT_STREQ(td.Name, "First");
    EXPECT_EQ(td.Passes, 2u);
    EXPECT_TRUE(effect->GetTechniqueByName("Second")->IsValid());
    EXPECT_TRUE(effect->GetTechniqueByName("First")->GetPassByName("Two")->IsValid());

    D3D10_PASS_DESC pd = {};
    ASSERT_EQ(effect->GetTechniqueByName("First")->GetPassByIndex(0)->GetDesc(&pd), S_OK);
    EXPECT_STREQ(pd.Name, "One");
    // These three come from the state calls of pass One: reference 7 from SetDepthStencilState,
    // mask 0x0F and the second blend factor 0.5 from SetBlendState.
    EXPECT_EQ(pd.StencilRef, 7u);
    EXPECT_EQ(pd.SampleMask, 0x0Fu);
    EXPECT_EQ(pd.BlendFactor[1], 0.5f);
    std::vector<SInputSignatureElement> signature;
    ASSERT_TRUE(DecodeInputSignature(pd.pIAInputSignature, pd.IAInputSignatureSize, &signature));
    // VS takes pos as its only input, so the signature has exactly one element.
    ASSERT_EQ(signature.size(), 1u);
    EXPECT_EQ(signature[0].semanticName, "POSITION");
    EXPECT_GE(signature[0].location, 0);

    EXPECT_TRUE(effect->GetVariableByName("World")->AsMatrix()->IsValid());
    // The effect declares the semantic as WORLD, so the lookup must ignore case. Comparing
    // pointers shows that both lookups give the same handle.
    EXPECT_EQ(effect->GetVariableBySemantic("world"), effect->GetVariableByName("World"));
    // Indices follow the order of declaration, and Colour comes first in kShaders.
    EXPECT_EQ(effect->GetVariableByIndex(0), effect->GetVariableByName("Colour"));
    EXPECT_TRUE(effect->GetVariableByName("Scale")->AsScalar()->IsValid());
    EXPECT_TRUE(effect->GetVariableByName("Tex")->AsShaderResource()->IsValid());

    // Missing names and wrong kinds: one shared invalid handle, whose use does nothing.
    ID3D10EffectVariable* missing = effect->GetVariableByName("Nothing");
    EXPECT_FALSE(missing->IsValid());
    // A vector asked for as a matrix gives the very handle that a missing name gives, not merely
    // another invalid one.
    EXPECT_EQ(effect->GetVariableByName("Colour")->AsMatrix(), missing->AsMatrix());
    EXPECT_FALSE(effect->GetVariableByName("World")->AsVector()->IsValid());
    EXPECT_FALSE(effect->GetVariableByName("Scale")->AsShaderResource()->IsValid());
    const float m[16] = {};
    EXPECT_EQ(missing->AsMatrix()->SetMatrix(m), E_FAIL);
    EXPECT_EQ(missing->AsVector()->SetFloatVector(m), E_FAIL);
    EXPECT_EQ(missing->AsScalar()->SetFloat(1), E_FAIL);
    EXPECT_EQ(missing->AsShaderResource()->SetResource(nullptr), E_FAIL);
    ID3D10EffectTechnique* noTechnique = effect->GetTechniqueByName("Missing");
    EXPECT_FALSE(noTechnique->IsValid());
    // The effect has two techniques, so index 9 is out of range and must give the same handle as
    // an unknown name.
    EXPECT_EQ(noTechnique, effect->GetTechniqueByIndex(9));
    EXPECT_FALSE(noTechnique->GetPassByIndex(0)->IsValid());
    // The invalid technique still returns a pass, so chained calls never meet a null pointer; the
    // failure shows up in the result code.
    EXPECT_EQ(noTechnique->GetPassByIndex(0)->Apply(0), E_FAIL);
    EXPECT_EQ(noTechnique->GetPassByIndex(0)->GetDesc(&pd), E_FAIL);
    // First has passes 0 and 1, so 2 is the first index out of range.
    EXPECT_FALSE(effect->GetTechniqueByName("First")->GetPassByIndex(2)->IsValid());

    // Values read back as set; a matrix round-trips through the block.
    float world[16];
    // Sixteen different values make a transposed or shifted matrix show: a transposition would
    // swap elements 1 and 4.
    for (int i = 0; i < 16; ++i) world[i] = static_cast<float>(i);
    float back[16] = {};
    ASSERT_EQ(effect->GetVariableByName("World")->AsMatrix()->SetMatrix(world), S_OK);
    ASSERT_EQ(effect->GetVariableByName("World")->AsMatrix()->GetMatrix(back), S_OK);
    EXPECT_EQ(std::vector<float>(back, back + 16), std::vector<float>(world, world + 16));

    // A count of 0 shows that none of the lookups above added a reference to the effect.
    EXPECT_EQ(effect->Release(), 0u);
    // Back at the baseline, so the state objects, shaders and globals buffer went with the effect.
    EXPECT_EQ(D3D10LiveObjectCount(), live);
}

}  // namespace
