// The compatibility passes and the writer, each alone: what edits the
// passes make over a parsed file, and what the writer makes of edits,
// overlapping ones included.
#include <gtest/gtest.h>

#include "platform/d3dx10/parser/FxCompat.h"
#include "platform/d3dx10/parser/FxNesting.h"
#include "platform/d3dx10/parser/FxWriter.h"

namespace {

// A source, its tokens and the model the parser (or nothing) fills.
struct SParsed {
    explicit SParsed(const std::string& source) : m_Text(source) {
        std::string errors;
        EXPECT_TRUE(TokenizeEffect(m_Text, "passes.fx", &m_Tokens, &errors)) << errors;
    }
    std::string     m_Text;
    SFxTokenList    m_Tokens;
    SFxEffectSource m_Model;
};

size_t TokenIndex(const SFxTokenList& tokens, const std::string& text, size_t nth = 0) {
    for (size_t i = 0; i < tokens.m_Tokens.size(); ++i) {
        if (tokens.m_Tokens[i].m_Text == text && nth-- == 0) return i;
    }
    ADD_FAILURE() << text;
    return 0;
}

// With no passes run the writer gives the text as it was; edits that touch
// the same bytes are an error naming the line, and neither is made.
TEST(FxPasses, WriterMakesEditsAndRefusesOverlappingOnes) {
    SParsed     p("float4 a;\nfloat4 PS() : COLOR { return a; }\n");
    SFxSyntax   syntax(p.m_Tokens, p.m_Text, false, &p.m_Model);
    SFxEdits    edits;
    std::string errors;
    ASSERT_TRUE(WriteEffectHlsl(syntax, edits, &errors)) << errors;
    EXPECT_EQ(p.m_Model.m_Hlsl, p.m_Text);

    size_t color          = TokenIndex(p.m_Tokens, "COLOR");
    edits.m_Tokens[color] = "SV_Target0";
    size_t          body  = TokenIndex(p.m_Tokens, "return");
    const SFxToken& first = p.m_Tokens.m_Tokens[body];
    const SFxToken& last  = p.m_Tokens.m_Tokens[body + 2];
    edits.m_Ranges.push_back({first.m_Begin, last.m_End, "return a\n * 2;", body, body + 2});
    ASSERT_TRUE(WriteEffectHlsl(syntax, edits, &errors)) << errors;
    EXPECT_EQ(p.m_Model.m_Hlsl, "float4 a;\nfloat4 PS() : SV_Target0 { return a\n * 2;\n#line 2 \"passes.fx\"\n }\n");

    // A second edit of the semantic's bytes overlaps the first.
    edits.m_Ranges.push_back(
        {p.m_Tokens.m_Tokens[color - 1].m_Begin, p.m_Tokens.m_Tokens[color].m_End, ": COLOR0", color - 1, color});
    EXPECT_FALSE(WriteEffectHlsl(syntax, edits, &errors));
    EXPECT_NE(errors.find("passes.fx:2: error: two translations overlap"), std::string::npos) << errors;
}

// The parser edits nothing; the passes add edits and change no text
// themselves: the older syntax's tokens get their Direct3D 10 text.
TEST(FxPasses, ParserEditsNothingAndThePassesOnlyAddEdits) {
    SParsed p(
        "texture T;\nsampler2D S = sampler_state { Texture = <T>; };\n"
        "float4 PS(float2 uv : TEXCOORD0) : COLOR { return tex2D(S, uv); }\n"
        "technique10 A { pass P { SetPixelShader(CompileShader(ps_2_0, PS())); } }\n");
    SFxSyntax   syntax(p.m_Tokens, p.m_Text, false, &p.m_Model);
    std::string errors;
    ASSERT_TRUE(ParseEffectSyntax(&syntax, &errors)) << errors;
    EXPECT_EQ(p.m_Model.m_Hlsl, "");
    ASSERT_EQ(p.m_Model.m_Techniques.size(), 1u);
    EXPECT_EQ(p.m_Model.m_Techniques[0].m_Passes[0].m_Shaders[2].m_Profile, "ps_4_0");
    EXPECT_FALSE(syntax.m_Blanks.empty());  // the sampler_state body and the technique

    SFxEdits edits;
    ASSERT_TRUE(TranslateCompatibility(syntax, &edits, &errors)) << errors;
    EXPECT_EQ(edits.m_Tokens[TokenIndex(p.m_Tokens, "texture")], "Texture2D");
    EXPECT_EQ(edits.m_Tokens[TokenIndex(p.m_Tokens, "sampler2D")], "SamplerState");
    EXPECT_EQ(edits.m_Tokens[TokenIndex(p.m_Tokens, "COLOR")], "SV_Target0");
    ASSERT_EQ(edits.m_Ranges.size(), 1u);  // the body of PS
    EXPECT_EQ(edits.m_Ranges[0].m_Text, "return T.Sample(S, uv);");
}

}  // namespace
