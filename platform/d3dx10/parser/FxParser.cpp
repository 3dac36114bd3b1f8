/*
 * Turns the text of an effect file into a model of its techniques, states, samplers, variables and
 * functions, and into the HLSL the compiler gets. ParseEffectSource checks and tokenizes the text,
 * then CFxParser walks the tokens once, front to back, and the translation passes and the writer
 * follow. The parser's findings go into the shared SFxSyntax: the model, the source ranges to
 * blank, and token positions for the later passes. Names are looked up in maps filled on the way,
 * so a state, shader variable or base struct must be declared before its use. The first error ends
 * the run.
 */
#include "platform/d3dx10/parser/FxParser.h"

#include "base/AsciiText.h"
#include "platform/d3dx10/parser/FxCompat.h"
#include "platform/d3dx10/parser/FxDialect.h"
#include "platform/d3dx10/parser/FxNesting.h"
#include "platform/d3dx10/parser/FxSyntax.h"
#include "platform/d3dx10/parser/FxWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <type_traits>

namespace {

const size_t kNoToken = kFxNoToken;

// Where a named state object lies: m_Kind picks the list in the model and m_Index the entry in it.
// The kind is kept so that ParseStateReference can refuse, say, a blend state given to
// SetRasterizerState.
struct SFxStateRef {
    EFxStateKind m_Kind;
    int          m_Index;
};

// Words that may stand before a type. The declaration, member, annotation and parameter readers
// step over them to find the type name.
const char* const kModifiers[]          = {"static",   "const",     "uniform",       "extern",  "shared",
                                           "volatile", "row_major", "column_major",  "precise", "nointerpolation",
                                           "linear",   "centroid",  "noperspective", "sample",  "groupshared",
                                           "unsigned", "snorm",     "unorm",         "inline"};
// Type names refused as deprecated under strictness. The match is exact in case, so Texture2D and
// SamplerState are not affected.
const char* const kLegacyTypes[]        = {"texture", "sampler", "sampler1D", "sampler2D", "sampler3D", "samplerCUBE"};
// Each entry begins with the seven letters of "texture" in some case, and ParseDeclarators relies
// on that when it cuts the dimension off with substr(7). A new entry must keep to it. Texture2D in
// its modern spelling is not listed and so is no legacy texture.
const char* const kLegacyTextureTypes[] = {"texture",   "Texture",     "texture1D", "texture2D",
                                           "texture3D", "textureCUBE", "TEXTURE",   "texturecube",
                                           "Texture1d", "Texture2d",   "Texture3d"};
// This table and the two below are indexed by an EFxStage cast to int, so their rows must stay in
// the order of the enumerators: vertex, geometry, pixel.
const char* const kStageProfiles[]      = {"vs_4_0", "gs_4_0", "ps_4_0"};
const char* const kStageSetters[]       = {"SetVertexShader", "SetGeometryShader", "SetPixelShader"};
const char* const kStageTypes[]         = {"VertexShader", "GeometryShader", "PixelShader"};

bool InList(const std::string& s, const char* const* list, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (s == list[i]) return true;
    }
    return false;
}
// The count comes from sizeof, so list must be a real array in scope; a pointer would give a wrong
// count.
#define IN_LIST(s, list) InList(s, list, sizeof(list) / sizeof(list[0]))

bool StartsWith(const std::string& s, const char* prefix) { return FxStartsWith(s, prefix); }

// The shader-model 4 profile that stands for a profile of the older models
// (vs_1_1 .. vs_3_0, vs_2_a, vs_4_0_level_9_1, vs_4_1), "" for none.
std::string ModernProfile(const std::string& profile, EFxStage stage) {
    static const char* const kPrefixes[] = {"vs_", "gs_", "ps_"};
    int                      s           = static_cast<int>(stage);
    if (profile == kStageProfiles[s]) return profile;
    // The size test runs before profile[4] is read. In "vs_2_a" the major version is the '2' at
    // index 3 and the '_' at index 4 must follow it.
    if (!StartsWith(profile, kPrefixes[s]) || profile.size() < 6 || profile[4] != '_') return "";
    char major = profile[3];
    if (major < '1' || major > '4') return "";
    // Majors 1 to 3 may have any minor part. For 4 only "4_1" and the "4_0_level_9_" family are
    // taken here, plain "4_0" having been returned above. A "" result matches no stage profile, so
    // the caller reports the profile as invalid.
    if (major == '4' && !(StartsWith(profile.substr(3), "4_0_level_9_") || profile.substr(3) == "4_1")) return "";
    return kStageProfiles[s];
}

// Scalar, vector and matrix type names: float, float3, float4x4, int2, ...
bool ClassifyNumeric(const std::string& type, SFxVariable* v) {
    // No name in this table is a prefix of another, so the order of the rows does not matter and
    // the first match settles the base type. A new name that begins with a listed one would have
    // to stand before it.
    static const struct {
        const char* m_Name;
        EFxBaseType m_Base;
    } kBases[] = {
        {"min16float", EFxBaseType::Float}, {"min10float", EFxBaseType::Float}, {"min16uint", EFxBaseType::UInt},
        {"min16int", EFxBaseType::Int},     {"min12int", EFxBaseType::Int},     {"float", EFxBaseType::Float},
        {"half", EFxBaseType::Float},       {"double", EFxBaseType::Float},     {"dword", EFxBaseType::UInt},
        {"uint", EFxBaseType::UInt},        {"int", EFxBaseType::Int},          {"bool", EFxBaseType::Bool}};
    for (const auto& b : kBases) {
        if (!StartsWith(type, b.m_Name)) continue;
        std::string rest = type.substr(std::strlen(b.m_Name));
        v->m_Base        = b.m_Base;
        if (rest.empty()) {
            v->m_Kind = EFxVariableKind::Scalar;
            return true;
        }
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
            v->m_Kind    = EFxVariableKind::Vector;
            v->m_Columns = rest[0] - '0';
            return true;
        }
        // For "float3x4" the rest is "3x4": 3 rows and 4 columns.
        if (rest.size() == 3 && rest[0] >= '1' && rest[0] <= '4' && rest[1] == 'x' && rest[2] >= '1' &&
            rest[2] <= '4') {
            v->m_Kind    = EFxVariableKind::Matrix;
            v->m_Rows    = rest[0] - '0';
            v->m_Columns = rest[2] - '0';
            return true;
        }
        // A known base with another suffix, such as "float5", is no numeric type. m_Base has been
        // written by now but m_Kind has not, so a caller that gets false must set the kind itself,
        // as ClassifyType does.
        return false;
    }
    return false;
}

// A recursive-descent parser over the token list. Its methods share the cursor m_P, which only
// Next moves and only forward; lookahead goes through Peek or through token indices. A method that
// fails has put its message in m_Errors, and its callers just pass the false on. Results that
// later passes need are written through references into SFxSyntax, while the maps owned by the
// class serve name lookup during the parse.
class CFxParser {
public:
    // The parser keeps a reference to the syntax, which must outlive it.
    explicit CFxParser(SFxSyntax* syntax) : m_S(*syntax) {}

    // The model of the whole file, and what the passes after it need.
    bool Run() {
        m_Out->m_Files = m_Files;
        while (Peek().m_Kind != EFxToken::End) {
            // The model keeps whatever was added before the failing declaration, so it is complete
            // only when Run returns true.
            if (!TopLevel()) return false;
        }
        return true;
    }

    std::string m_Errors;

private:
    // Must stay the first member: the references below are initialised from it, and members are
    // initialised in order of declaration.
    SFxSyntax&                                            m_S;
    const std::vector<SFxToken>&                          m_T         = m_S.m_T;
    const std::vector<std::string>&                       m_Files     = m_S.m_Files;
    const std::string&                                    m_Text      = m_S.m_Text;
    const bool                                            m_Strict    = m_S.m_Strict;
    SFxEffectSource* const                                m_Out       = m_S.m_Out;
    size_t                                                m_P         = 0;
    std::map<std::string, SFxFunction>&                   m_Functions = m_S.m_Functions;
    // State objects and shader variables share one set of names: both DeclareState and
    // ParseShaderVariable look in this map and the next one before adding a name.
    std::map<std::string, SFxStateRef>                    m_States;
    // The stage is kept beside the shader so that a use in another stage's place can be refused.
    // The shader's m_Key holds its joined arguments.
    std::map<std::string, std::pair<EFxStage, SFxShader>> m_ShaderVariables;
    std::vector<SFxShaderUse>&                            m_Uses            = m_S.m_Uses;
    std::map<std::string, std::vector<size_t>>&           m_StructSemantics = m_S.m_StructSemantics;
    // The members of each named struct declared so far, a base's first. Variables and members of a
    // struct type take copies from here.
    std::map<std::string, std::vector<SFxVariable>>       m_StructMembers;
    std::vector<SFxVariable>                              m_Constants;     // static const scalars with a value
    std::map<std::string, std::pair<size_t, size_t>>      m_StructBodies;  // tokens inside each struct's braces
    // Static variables whose initial value calls a function of the file. ParseVariableInitializer
    // adds an entry and ParseDeclaration either completes it with token positions or removes it.
    std::vector<SFxStaticCall>&                           m_StaticCalls    = m_S.m_StaticCalls;
    std::map<std::string, SFxLegacyTexture>&              m_LegacyTextures = m_S.m_LegacyTextures;
    std::map<std::string, SFxLegacySampler>&              m_LegacySamplers = m_S.m_LegacySamplers;
    std::vector<SFxBody>&                                 m_Bodies         = m_S.m_Bodies;
    std::vector<SFxSamplerParam>&                         m_SamplerParams  = m_S.m_SamplerParams;

    // Looking past the end gives the last token, which is the End token, so lookahead by any k
    // needs no bounds check.
    const SFxToken& Peek(size_t k = 0) const {
        size_t i = m_P + k;
        return i < m_T.size() ? m_T[i] : m_T.back();
    }
    // The cursor stops on the last token, so calling this at the end gives End again and again.
    // The reference points into the token list and stays good after the cursor has moved on.
    const SFxToken& Next() {
        const SFxToken& t = Peek();
        if (m_P + 1 < m_T.size()) ++m_P;
        return t;
    }
    bool AtEnd() const { return Peek().m_Kind == EFxToken::End; }

    bool FailAt(int file, int line, const std::string& message) {
        return FxFailAt(m_S, file, line, message, &m_Errors);
    }
    // The text of the token is cut to 40 characters to keep a long string out of the message. The
    // result is false in each case, so callers can write "return Fail(...)".
    bool Fail(const SFxToken& at, const std::string& message) {
        std::string near = at.m_Kind == EFxToken::End ? "end of file" : "'" + at.m_Text.substr(0, 40) + "'";
        return FailAt(at.m_File, at.m_Line, message + " (at " + near + ")");
    }
    bool Expect(const char* punct) {
        if (!Peek().Is(punct)) return Fail(Peek(), std::string("expected '") + punct + "'");
        Next();
        return true;
    }
    bool ExpectIdentifier(std::string* name) {
        if (Peek().m_Kind != EFxToken::Identifier) return Fail(Peek(), "expected an identifier");
        *name = Next().m_Text;
        return true;
    }
    bool Deprecated(const SFxToken& at) {
        return Fail(at, "'" + at.m_Text + "' is deprecated syntax, not allowed under strictness");
    }

    // Effect syntax the compiler must not see: blanked by the writer.
    void        Blank(size_t begin, size_t end) { m_S.m_Blanks.emplace_back(begin, end); }
    // Cuts one piece from the start of the first token to the end of the last, so the spacing
    // between them is kept as written. The tokens must therefore be consecutive ones of the
    // source.
    std::string Source(const std::vector<SFxToken>& tokens) const {
        if (tokens.empty()) return "";
        return m_Text.substr(tokens.front().m_Begin, tokens.back().m_End - tokens.front().m_Begin);
    }
    // The end of the last token consumed. Callers pair it with a start noted earlier to blank
    // exactly what they have read, without the space after it.
    size_t PrevEnd() const { return m_P > 0 ? m_T[m_P - 1].m_End : 0; }

    // At an opening token: moves past its matching close.
    bool SkipBalanced(const char* open, const char* close) {
        // The cursor must be on the opening token: the loop consumes one token before it tests the
        // depth. Only the given pair is counted, so for "{ ( } " the parenthesis plays no part. An
        // unmatched opener is reported at its own line, not at the end of the file.
        const SFxToken& start = Peek();
        int             depth = 0;
        do {
            if (AtEnd()) return Fail(start, std::string("unmatched '") + open + "'");
            if (Peek().Is(open))
                ++depth;
            else if (Peek().Is(close))
                --depth;
            Next();
        } while (depth > 0);
        return true;
    }

    // Collects tokens up to (not including) one of the terminators at nesting
    // depth 0 of (), [] and {}.
    bool CollectUntil(const char* terminators, std::vector<SFxToken>* out) {
        out->clear();
        int             depth = 0;
        const SFxToken& start = Peek();
        while (true) {
            const SFxToken& t = Peek();
            if (t.m_Kind == EFxToken::End) return Fail(start, "unexpected end of file");
            // The terminator is tested before the depth changes, so a ")" that ends an argument
            // list stops the loop and is not taken for an unbalanced one. With ",)" the text "f(a,
            // b), c" gives "f(a, b)" and the cursor rests on the second comma. The caller consumes
            // the terminator, and *out may be empty.
            if (depth == 0 && t.m_Kind == EFxToken::Punct && t.m_Text.size() == 1 &&
                std::strchr(terminators, t.m_Text[0])) {
                return true;
            }
            if (t.Is("(") || t.Is("[") || t.Is("{")) ++depth;
            if (t.Is(")") || t.Is("]") || t.Is("}")) {
                if (--depth < 0) return Fail(t, "unbalanced '" + t.m_Text + "'");
            }
            out->push_back(Next());
        }
    }

    // <annotations>: kept where asked for, blanked for the compiler.
    bool SkipAnnotations(std::vector<SFxVariable>* out = nullptr) {
        if (!Peek().Is("<")) return true;
        size_t begin = Peek().m_Begin;
        // The first token after '<'. Once the block is skipped, m_P - 1 is the index of the '>',
        // which gives ReadAnnotations a range without either bracket.
        size_t first = m_P + 1;
        if (!SkipBalanced("<", ">")) return false;
        // This range is pushed before that of a technique or state object around it, so m_Blanks
        // can hold nested ranges and is not in order of their starts.
        Blank(begin, PrevEnd());
        if (out) ReadAnnotations(first, m_P - 1, out);
        return true;
    }

    // "type name = value;" ... between tokens first and last (exclusive);
    // ones that are not of that form are left out.
    void ReadAnnotations(size_t first, size_t last, std::vector<SFxVariable>* out) {
        size_t i = first;
        while (i < last) {
            size_t end   = i;
            int    depth = 0;
            // A ';' inside braces or parentheses does not end the annotation, since it only counts
            // at depth 0.
            while (end < last && !(depth == 0 && m_T[end].Is(";"))) {
                if (m_T[end].Is("{") || m_T[end].Is("(")) ++depth;
                if ((m_T[end].Is("}") || m_T[end].Is(")")) && depth > 0) --depth;
                ++end;
            }
            size_t k = i;
            while (k < end && m_T[k].m_Kind == EFxToken::Identifier && IN_LIST(m_T[k].m_Text, kModifiers)) ++k;
            // In "string UIName = "Size";" the type is at k, the name at k + 1, the '=' at k + 2
            // and the value from k + 3 up to the ';'. The test on k + 3 keeps the reads within the
            // annotation.
            if (k + 3 <= end && m_T[k].m_Kind == EFxToken::Identifier && m_T[k + 1].m_Kind == EFxToken::Identifier &&
                m_T[k + 2].Is("=")) {
                SFxVariable a;
                a.m_Type = m_T[k].m_Text;
                a.m_Name = m_T[k + 1].m_Text;
                a.m_Line = m_T[k].m_Line;
                ClassifyType(a.m_Type, {}, &a);
                std::vector<SFxToken> value(m_T.begin() + static_cast<long>(k) + 3,
                                            m_T.begin() + static_cast<long>(end));
                // Either the declared type or a leading string token makes the annotation a
                // string. Adjacent string tokens are joined, as in C.
                if (a.m_Type == "string" || (!value.empty() && value[0].m_Kind == EFxToken::String)) {
                    a.m_Kind = EFxVariableKind::String;
                    for (const SFxToken& t : value) {
                        if (t.m_Kind == EFxToken::String) a.m_String += Unquote(t.m_Text);
                    }
                } else {
                    ReadInitializer(value, &a.m_Initial);
                }
                out->push_back(a);
            }
            i = end + 1;
        }
    }

    // Expects the token text with its quotes: the loop starts after the opening one and stops
    // before the closing one. Besides \n and \t, an escaped character stands for itself, so \"
    // gives a plain quote.
    static std::string Unquote(const std::string& quoted) {
        std::string s;
        for (size_t i = 1; i + 1 < quoted.size(); ++i) {
            char c = quoted[i];
            // The test on i + 2 keeps a backslash just before the closing quote from pulling that
            // quote into the result.
            if (c == '\\' && i + 2 < quoted.size()) {
                c = quoted[++i];
                if (c == 'n')
                    c = '\n';
                else if (c == 't')
                    c = '\t';
            }
            s += c;
        }
        return s;
    }

    // Picks the reader by the first token alone, except for "shared", which needs one token more.
    // What is no effect keyword falls through to ParseDeclaration, which sorts out structs,
    // variables and functions.
    bool TopLevel() {
        const SFxToken& t = Peek();
        if (t.Is(";")) {
            Next();
            return true;
        }
        if (t.Is("[")) return ParseDeclaration("");
        if (t.m_Kind != EFxToken::Identifier) return Fail(t, "unexpected token");
        if (t.m_Text == "technique10" || t.m_Text == "technique") return ParseTechnique();
        if (t.m_Text == "technique11") return SkipTechnique11();
        if (t.m_Text == "DepthStencilState") return ParseStateObject(EFxStateKind::DepthStencil);
        if (t.m_Text == "BlendState") return ParseStateObject(EFxStateKind::Blend);
        if (t.m_Text == "RasterizerState") return ParseStateObject(EFxStateKind::Rasterizer);
        if (t.m_Text == "SamplerState" || t.m_Text == "SamplerComparisonState") return ParseSampler();
        for (int s = 0; s < 3; ++s) {
            if (t.m_Text == kStageTypes[s]) return ParseShaderVariable(static_cast<EFxStage>(s));
        }
        if (t.m_Text == "cbuffer" || t.m_Text == "tbuffer") return ParseBuffer();
        if (t.m_Text == "shared" && (Peek(1).Is("cbuffer") || Peek(1).Is("tbuffer"))) {
            // Effect pools share such buffers; alone the effect reads it as its own.
            Blank(t.m_Begin, t.m_End);
            Next();
            return ParseBuffer();
        }
        if (t.m_Text == "typedef") {
            // A typedef is stepped over without being blanked here, and it adds nothing to the
            // model.
            std::vector<SFxToken> skipped;
            return CollectUntil(";", &skipped) && Expect(";");
        }
        return ParseDeclaration("");
    }

    // A technique11 block needs fx_5_0: refused under strictness, else left
    // out with a warning as a Direct3D 9 technique is.
    bool SkipTechnique11() {
        const SFxToken& keyword = Peek();
        if (m_Strict) return Fail(keyword, "technique11 needs fx_5_0");
        size_t begin = keyword.m_Begin;
        Next();
        std::string name;
        if (Peek().m_Kind == EFxToken::Identifier) name = Next().m_Text;
        if (!SkipAnnotations()) return false;
        if (!Peek().Is("{")) return Fail(Peek(), "expected '{'");
        if (!SkipBalanced("{", "}")) return false;
        if (Peek().Is(";")) Next();
        m_Out->m_Warnings += FileName(keyword.m_File) + ":" + std::to_string(keyword.m_Line) +
                             ": warning: technique '" + name + "' skipped: technique11 needs fx_5_0\n";
        Blank(begin, PrevEnd());
        return true;
    }

    // An index outside the list falls back to the effect file itself, so a message can still name
    // a file.
    const std::string& FileName(int file) const {
        return file >= 0 && static_cast<size_t>(file) < m_Files.size() ? m_Files[static_cast<size_t>(file)]
                                                                       : m_Files[0];
    }

    // struct [Name] { members } at the keyword: the struct into the model,
    // its members' semantics noted for translation; *name is its name.
    // "struct [Name] { ... }" or "struct Name" (one declared before): the
    // name and the struct's members.
    bool ParseStructBody(std::string* name, std::vector<SFxVariable>* members) {
        const SFxToken& keyword = Next();
        SFxStruct       st;
        st.m_Line = keyword.m_Line;
        if (Peek().m_Kind == EFxToken::Identifier) st.m_Name = Next().m_Text;
        *name = st.m_Name;
        // struct Derived : Base { ... }: the base's members come first.
        SFxStructBase base{kNoToken, 0, 0, 0};
        // Only a struct with a name can have a base. The position of the colon doubles as the mark
        // that there is one, tested again once the body has been read.
        if (Peek().Is(":") && !st.m_Name.empty()) {
            base.m_Colon = m_P;
            Next();
            const SFxToken& baseToken = Peek();
            std::string     baseName;
            if (!ExpectIdentifier(&baseName)) return false;
            auto found = m_StructBodies.find(baseName);
            if (found == m_StructBodies.end())
                return Fail(baseToken, "'" + baseName + "' is no struct declared before");
            base.m_BodyBegin             = found->second.first;
            base.m_BodyEnd               = found->second.second;
            // The derived struct starts from copies of the base's members and semantic positions,
            // and its own are appended below, so the base's stay in front in both lists.
            st.m_Members                 = m_StructMembers[baseName];
            m_StructSemantics[st.m_Name] = m_StructSemantics[baseName];
        }
        size_t open = m_P;
        // Without a body this is a use of the struct as a type. For a name not seen before
        // *members is left as the caller gave it.
        if (!Peek().Is("{")) {
            if (st.m_Name.empty()) return Fail(Peek(), "expected '{'");
            // a use of a struct declared elsewhere
            auto declared = m_StructMembers.find(st.m_Name);
            if (declared != m_StructMembers.end()) *members = declared->second;
            return true;
        }
        if (!SkipBalanced("{", "}")) return false;
        // The range runs from the token after '{' up to, but not including, the '}'. A struct
        // derived from this one finds its base's body through it.
        if (!st.m_Name.empty()) m_StructBodies[st.m_Name] = {open + 1, m_P - 1};
        if (base.m_Colon != kNoToken) {
            base.m_Open = open;
            m_S.m_StructBases.push_back(base);
        }
        std::vector<size_t>& semantics = m_StructSemantics[st.m_Name];
        // Notes the token after each ':' in the body, unless it is a register or packoffset. For
        // "float4 pos : POSITION;" that is the index of POSITION, not of the colon.
        for (size_t i = open; i + 1 < m_P; ++i) {
            if (m_T[i].Is(":") && m_T[i + 1].m_Kind == EFxToken::Identifier && !m_T[i + 1].Is("register") &&
                !m_T[i + 1].Is("packoffset")) {
                semantics.push_back(i + 1);
            }
        }
        std::vector<SFxVariable> own;
        ReadMembers(open + 1, m_P - 1, &own);
        st.m_Members.insert(st.m_Members.end(), own.begin(), own.end());
        // The members are stored only after the body has been read, so a struct is not yet known
        // while its own members are looked up.
        if (!st.m_Name.empty()) m_StructMembers[st.m_Name] = st.m_Members;
        *members = st.m_Members;
        m_Out->m_Structs.push_back(st);
        return true;
    }

    // The members "type name [n] [: SEMANTIC], ...;" between tokens first and
    // last (exclusive); a member of a struct type gets that struct's members.
    void ReadMembers(size_t first, size_t last, std::vector<SFxVariable>* out) const {
        size_t i = first;
        while (i < last) {
            size_t end   = i;
            int    depth = 0;
            // A member ends at a ';' outside all brackets. Angle brackets count too here, as
            // member types can have template arguments.
            while (end < last && !(depth == 0 && m_T[end].Is(";"))) {
                if (m_T[end].Is("{") || m_T[end].Is("(") || m_T[end].Is("<")) ++depth;
                if ((m_T[end].Is("}") || m_T[end].Is(")") || m_T[end].Is(">")) && depth > 0) --depth;
                ++end;
            }
            // Holds what the declarators of one member line share. For "row_major float4x4 a, b;"
            // both a and b start as copies of it and so both are row major.
            SFxVariable prototype;
            size_t      k = i;
            while (k < end && m_T[k].m_Kind == EFxToken::Identifier &&
                   (IN_LIST(m_T[k].m_Text, kModifiers) || m_T[k].Is("in") || m_T[k].Is("out"))) {
                prototype.m_RowMajor |= m_T[k].Is("row_major");
                ++k;
            }
            if (k < end && m_T[k].m_Kind == EFxToken::Identifier) {
                std::string           type = m_T[k++].m_Text;
                std::vector<SFxToken> templateArgs;
                if (k < end && m_T[k].Is("<")) {
                    while (k < end && !m_T[k].Is(">")) templateArgs.push_back(m_T[k++]);
                    ++k;
                }
                prototype.m_Type = type;
                ClassifyType(type, templateArgs, &prototype);
                // The nested members are copied as they are now, which gives each variable a whole
                // tree of members of its own.
                auto nested = m_StructMembers.find(type);
                if (nested != m_StructMembers.end()) prototype.m_Members = nested->second;
                while (k < end) {
                    if (m_T[k].m_Kind != EFxToken::Identifier) break;
                    SFxVariable v = prototype;
                    v.m_Name      = m_T[k].m_Text;
                    v.m_Line      = m_T[k].m_Line;
                    ++k;
                    // Each further [n] multiplies the element count through AddArraySize, so
                    // "m[2][3]" counts 6 elements.
                    while (k < end && m_T[k].Is("[")) {
                        std::vector<SFxToken> size;
                        for (++k; k < end && !m_T[k].Is("]"); ++k) size.push_back(m_T[k]);
                        ++k;
                        AddArraySize(size, &v);
                    }
                    if (k + 1 < end && m_T[k].Is(":") && m_T[k + 1].m_Kind == EFxToken::Identifier) {
                        v.m_Semantic = m_T[k + 1].m_Text;
                        k += 2;
                    }
                    // After the variable is stored, whatever else stands before the next comma is
                    // passed over, and the loop goes on with the next name of the same type.
                    out->push_back(v);
                    while (k < end && !m_T[k].Is(",")) ++k;
                    if (k < end) ++k;
                }
            }
            i = end + 1;
        }
    }

    // { Field[index] = value; ... } of a state object or sampler, into desc:
    // the state at index state of kind's list (the model's samplers for one).
    template <class Desc>
    bool ParseStateFields(Desc* desc, EFxStateKind kind, int state) {
        if (!Expect("{")) return false;
        while (!Peek().Is("}")) {
            const SFxToken& fieldToken = Peek();
            std::string     field;
            if (!ExpectIdentifier(&field)) return false;
            int index = 0;
            if (Peek().Is("[")) {
                Next();
                std::vector<SFxToken> indexTokens;
                double                number = 0;
                if (!CollectUntil("]", &indexTokens)) return false;
                // The range is tested before the cast below, because turning a double that does
                // not fit into an int is undefined.
                if (!ParseFxNumber(indexTokens, &number) || number < 0 || number > 64) {
                    return Fail(fieldToken, "bad index for state '" + field + "'");
                }
                index = static_cast<int>(number);
                Next();
            }
            if (!Expect("=")) return false;
            std::vector<SFxToken> value;
            // Stopping at '}' as well as ';' makes a last field without its semicolon fail at the
            // brace, where Expect looks for the ';', and not somewhere in the next declaration.
            if (!CollectUntil(";}", &value) || !Expect(";")) return false;
            if (m_Strict && !value.empty() && value[0].Is("compile")) return Deprecated(value[0]);
            // Direct3D 10 ignores a texture named in a sampler's body.
            if (!m_Strict && std::is_same<Desc, SFxSamplerDesc>::value && EqualsAsciiNoCase(field, "Texture")) continue;
            std::string message;
            // The value is tried as a literal first. Only if that fails is it read as an
            // expression, and the literal reader's message goes along so that the final error can
            // still quote it.
            if (!SetFxStateField(desc, field, index, value, &message) &&
                !ParseStateExpression(fieldToken, desc, kind, state, field, index, value, message)) {
                return false;
            }
        }
        Next();
        return true;
    }

    // A state value that is no literal: an expression over the variables
    // declared so far. One that reads none is folded into desc; the others
    // are kept for Apply. literalMessage is what the literal reading said.
    template <class Desc>
    bool ParseStateExpression(const SFxToken& at, Desc* desc, EFxStateKind kind, int state, const std::string& field,
                              int index, const std::vector<SFxToken>& value, const std::string& literalMessage) {
        int         components = 1;
        std::string message;
        // Checking the field and index first gives a misspelled field its own error, where
        // otherwise its value would be blamed. It also yields how many components the field takes.
        if (!CheckFxStateField(kind, field, index, &components, &message)) return Fail(at, message);
        SFxExpression e;
        if (!ParseFxExpression(value, m_Out->m_Variables, &e, &message)) {
            return Fail(at, literalMessage + ": " + message);
        }
        int n = e.m_Type.m_Components;
        // A scalar is accepted for a field of several components; any other difference in size is
        // an error.
        if (n != 1 && n != components) {
            return Fail(at, "state '" + field + "': " + FxExprTypeName(e.m_Type) + " where " +
                                (components == 1 ? "a scalar" : "a float" + std::to_string(components)) +
                                " is expected");
        }
        if (e.m_Constant) {
            std::vector<double> folded;
            EvaluateFxExpression(e, nullptr, &folded);
            if (folded.size() != static_cast<size_t>(components)) folded.assign(components, folded[0]);
            if (!SetFxStateField(desc, field, index, folded, &message)) return Fail(at, literalMessage);
            return true;
        }
        // The state is named by its kind and its position in that kind's list. A pointer would not
        // do, since the lists grow and move as more states are declared.
        m_Out->m_StateExpressions.push_back({kind, state, field, index, std::move(e)});
        return true;
    }

    bool DeclareState(const SFxToken& at, const std::string& name, EFxStateKind kind, int index) {
        if (m_States.count(name) || m_ShaderVariables.count(name)) return Fail(at, "redefinition of '" + name + "'");
        m_States[name] = SFxStateRef{kind, index};
        return true;
    }

    // These overloads let the template ParseStateBody find the kind from the type of the list it
    // was given; the argument's value is not read.
    static EFxStateKind KindOf(const SFxDepthStencilDesc&) { return EFxStateKind::DepthStencil; }
    static EFxStateKind KindOf(const SFxBlendDesc&) { return EFxStateKind::Blend; }
    static EFxStateKind KindOf(const SFxRasterizerDesc&) { return EFxStateKind::Rasterizer; }

    // A new state object in list, with the fields of its body if it has one;
    // *index is where it lies in list.
    template <class Desc>
    bool ParseStateBody(std::vector<Desc>* list, int* index) {
        list->emplace_back();
        *index = static_cast<int>(list->size() - 1);
        // A bare "Name;" keeps the default desc. The pointer to the last entry holds during the
        // call because reading fields adds nothing to this list.
        return Peek().Is(";") || ParseStateFields(&list->back(), KindOf(list->back()), *index);
    }

    // DepthStencilState | BlendState | RasterizerState Name [<annotations>] [{ fields }] ;
    bool ParseStateObject(EFxStateKind kind) {
        size_t begin = Peek().m_Begin;
        Next();
        const SFxToken& nameToken = Peek();
        std::string     name;
        if (!ExpectIdentifier(&name)) return false;
        if (Peek().Is("[")) return Fail(Peek(), "arrays of state objects are not supported");
        if (!SkipAnnotations()) return false;
        int  index = 0;
        bool ok    = true;
        switch (kind) {
        case EFxStateKind::DepthStencil: ok = ParseStateBody(&m_Out->m_DepthStencilStates, &index); break;
        case EFxStateKind::Blend: ok = ParseStateBody(&m_Out->m_BlendStates, &index); break;
        default: ok = ParseStateBody(&m_Out->m_RasterizerStates, &index); break;
        }
        // The name is declared only after the body and the ';' have been read, so a syntax error
        // in the body is reported before a redefinition.
        if (!ok || !Expect(";") || !DeclareState(nameToken, name, kind, index)) return false;
        // The whole declaration goes, from the keyword to the ';'. The model alone carries it from
        // here on.
        Blank(begin, PrevEnd());
        return true;
    }

    // SamplerState Name [: register(sN)] [<annotations>] [{ fields }] ;
    // The compiler sees "SamplerState Name;".
    bool ParseSampler() {
        Next();
        const SFxToken& nameToken = Peek();
        SFxVariable     v;
        v.m_Kind         = EFxVariableKind::Sampler;
        v.m_Type         = "SamplerState";
        v.m_Line         = nameToken.m_Line;
        size_t nameIndex = m_P;
        if (!ExpectIdentifier(&v.m_Name)) return false;
        // The start of the '[' if there is one. ParseSamplerArray blanks from here, which removes
        // the size, any binding and the bodies in one range.
        size_t arrayBegin = Peek().m_Begin;
        if (Peek().Is("[")) {
            const SFxToken& open = Peek();
            Next();
            std::vector<SFxToken> size;
            if (!CollectUntil("]", &size)) return false;
            Next();
            AddArraySize(size, &v);
            if (Peek().Is("[")) return Fail(Peek(), "arrays of samplers of more than one dimension are not supported");
            // A size that cannot be read, or one above 65536, leaves m_Elements at 0, so the lower
            // bound refuses those as well.
            if (v.m_Elements < 1 || v.m_Elements > 128 || v.m_DeclaredElements != v.m_Elements) {
                return Fail(open, "the size of sampler array '" + v.m_Name + "' must be a number from 1 to 128");
            }
        }
        if (Peek().Is(":")) {
            Next();
            std::string reg;
            // A register gives the variable its slot. Any other word after the colon, with its
            // parentheses if it has them, is passed over and not kept.
            if (Peek().Is("register")) {
                Next();
                if (!ParseRegister('s', v.m_Name, &v.m_Slot)) return false;
            } else {
                if (!ExpectIdentifier(&reg)) return false;
                if (Peek().Is("(") && !SkipBalanced("(", ")")) return false;
            }
        }
        if (!SkipAnnotations()) return false;
        if (v.m_Elements > 0) return ParseSamplerArray(&v, nameIndex, arrayBegin);
        if (Peek().Is("=")) {
            // "= sampler_state { ... }" is the older form, so strictness refuses it. Outside
            // strictness it is the only initializer accepted here.
            if (m_Strict && Peek(1).Is("sampler_state")) return Deprecated(Peek(1));
            if (!Peek(1).Is("sampler_state")) return Fail(Peek(), "sampler initializers are not supported");
            size_t begin = Peek().m_Begin;
            Next();
            std::vector<SFxToken> init;
            // ReadLegacySampler adds the sampler to the model and sets m_Sampler itself, which is
            // why this branch returns before the code below would add a second one.
            if (!CollectUntil(";", &init) || !ReadLegacySampler(v.m_Type, init, &v)) return false;
            // Blanks from the '=' up to the ';', which stays behind to end the declaration for the
            // compiler.
            Blank(begin, PrevEnd());
            if (!Expect(";")) return false;
            m_Out->m_Variables.push_back(v);
            return true;
        }
        m_Out->m_Samplers.emplace_back();
        // The variable refers to its sampler by position in the model's list, here the entry just
        // added.
        v.m_Sampler = static_cast<int>(m_Out->m_Samplers.size() - 1);
        if (Peek().Is("{")) {
            size_t begin = Peek().m_Begin;
            if (!ParseStateFields(&m_Out->m_Samplers.back(), EFxStateKind::Sampler, v.m_Sampler)) return false;
            Blank(begin, PrevEnd());
        }
        if (!Expect(";")) return false;
        m_Out->m_Variables.push_back(v);
        return true;
    }

    // SamplerState Name[N] [<annotations>] [{ { fields }, { fields } ... }] ;
    // Each element is a sampler of its own; elements without a body take
    // the defaults. The compiler sees "SamplerState Name" (its elements,
    // written by the compatibility passes) and the ';'.
    bool ParseSamplerArray(SFxVariable* v, size_t nameIndex, size_t arrayBegin) {
        if (Peek().Is("=")) return Fail(Peek(), "an array of samplers takes { } bodies, not '='");
        // The index of the first element; element e lies at m_Sampler + e. All entries are made
        // before any body is read, so they are adjacent and those without a body keep the
        // defaults.
        v->m_Sampler = static_cast<int>(m_Out->m_Samplers.size());
        for (int e = 0; e < v->m_Elements; ++e) m_Out->m_Samplers.emplace_back();
        if (Peek().Is("{")) {
            Next();
            // The test for '}' at the top also allows a comma after the last body. For an array of
            // 2, a third body arrives with e equal to 2 and is refused before it could be written
            // past the array's entries.
            for (int e = 0; !Peek().Is("}"); ++e) {
                if (e == v->m_Elements) {
                    return Fail(Peek(), "more bodies than the " + std::to_string(v->m_Elements) +
                                            " elements of sampler array '" + v->m_Name + "'");
                }
                if (!Peek().Is("{"))
                    return Fail(Peek(), "expected '{' for an element of sampler array '" + v->m_Name + "'");
                if (!ParseStateFields(&m_Out->m_Samplers[static_cast<size_t>(v->m_Sampler + e)], EFxStateKind::Sampler,
                                      v->m_Sampler + e)) {
                    return false;
                }
                if (!Peek().Is(",")) break;
                Next();
            }
            if (!Expect("}")) return false;
        }
        // Runs from the '[' to just before the ';', so "SamplerState s[2] { ... };" keeps its
        // keyword, its name and its semicolon.
        Blank(arrayBegin, PrevEnd());
        if (!Expect(";")) return false;
        // The token index of the name tells the later passes where the elements have to be
        // written.
        m_S.m_SamplerArrays.push_back({v->m_Name, nameIndex, v->m_Elements});
        m_Out->m_Variables.push_back(*v);
        return true;
    }

    // VertexShader Name = CompileShader(...) | NULL ;
    bool ParseShaderVariable(EFxStage stage) {
        size_t begin = Peek().m_Begin;
        Next();
        const SFxToken& nameToken = Peek();
        std::string     name;
        if (!ExpectIdentifier(&name) || !Expect("=")) return false;
        SFxShader                shader;
        std::vector<std::string> args;
        if (!ParseShaderExpression(stage, &shader, &args) || !Expect(";")) return false;
        // Both maps are searched because a state object and a shader variable may not share a
        // name.
        if (m_States.count(name) || m_ShaderVariables.count(name))
            return Fail(nameToken, "redefinition of '" + name + "'");
        // The arguments travel in the key until the wrapper is made.
        shader.m_Key            = JoinArgs(args);
        // Nothing is added to m_Uses here, so a shader variable that no pass sets is never noted
        // for compiling.
        m_ShaderVariables[name] = {stage, shader};
        Blank(begin, PrevEnd());
        return true;
    }

    // Joins the arguments with the control character 0x1f, which source text has no use for: "1"
    // and "x" become one string that SplitArgs can take apart again.
    static std::string JoinArgs(const std::vector<std::string>& args) {
        std::string s;
        for (size_t i = 0; i < args.size(); ++i) s += (i ? "\x1f" : "") + args[i];
        return s;
    }
    static std::vector<std::string> SplitArgs(const std::string& s) {
        std::vector<std::string> args;
        // An empty string means no arguments, not one empty argument. The two cannot be confused,
        // since ParseShaderExpression refuses an empty argument.
        if (s.empty()) return args;
        size_t start = 0;
        while (true) {
            size_t sep = s.find('\x1f', start);
            args.push_back(s.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
            if (sep == std::string::npos) return args;
            start = sep + 1;
        }
    }

    // NULL | 0 | CompileShader(profile, Function(args)) | shader variable
    bool ParseShaderExpression(EFxStage stage, SFxShader* shader, std::vector<std::string>* args) {
        const SFxToken& t = Peek();
        shader->m_Line    = t.m_Line;
        // Both spellings of "no shader" end here, before the zero could be taken for an unexpected
        // token.
        if (t.Is("NULL") || t.Is("0")) {
            Next();
            shader->m_Null = true;
            return true;
        }
        if (t.Is("compile") && m_Strict) return Deprecated(t);
        if (t.Is("ConstructGSWithSO")) return ParseStreamOutput(stage, shader, args);
        if (t.Is("CompileShader") || t.Is("compile")) {
            // CompileShader(profile, f(args)) or compile profile f(args)
            bool call = t.Is("CompileShader");
            Next();
            if (call && !Expect("(")) return false;
            const SFxToken& profileToken = Peek();
            std::string     profile;
            if (!ExpectIdentifier(&profile)) return false;
            if (!m_Strict) profile = ModernProfile(profile, stage);
            // Outside strictness the profile has been mapped to its shader-model 4 form, or to ""
            // if it has none, which fails here. A profile of the wrong stage fails too, such as
            // ps_4_0 in SetVertexShader. The message quotes the token as written, not the mapped
            // form.
            if (profile != kStageProfiles[static_cast<int>(stage)]) {
                return Fail(profileToken, "profile '" + profileToken.m_Text + "' is not valid for " +
                                              kStageSetters[static_cast<int>(stage)] + " in fx_4_0");
            }
            if (call && !Expect(",")) return false;
            std::string function;
            if (!ExpectIdentifier(&function) || !Expect("(")) return false;
            args->clear();
            if (!Peek().Is(")")) {
                while (true) {
                    std::vector<SFxToken> arg;
                    // Nested parentheses are skipped over, so VS(1, float2(0, 1)) has the two
                    // arguments "1" and "float2(0, 1)". They are kept as source text.
                    if (!CollectUntil(",)", &arg)) return false;
                    if (arg.empty()) return Fail(Peek(), "empty argument");
                    args->push_back(Source(arg));
                    // Consumes the terminator either way: a comma goes round for the next argument
                    // and a ')' ends the list.
                    if (Next().Is(")")) break;
                }
            } else {
                Next();
            }
            if (call && !Expect(")")) return false;
            shader->m_Null     = false;
            shader->m_Profile  = profile;
            shader->m_Function = function;
            return true;
        }
        if (t.m_Kind == EFxToken::Identifier) {
            auto found = m_ShaderVariables.find(t.m_Text);
            if (found == m_ShaderVariables.end()) return Fail(t, "undeclared identifier '" + t.m_Text + "'");
            // A shader variable is bound to the stage of its declaration, whatever profile its
            // shader was compiled for.
            if (found->second.first != stage) return Fail(t, "'" + t.m_Text + "' is a shader of another stage");
            Next();
            int line       = shader->m_Line;
            *shader        = found->second.second;
            // The copied shader would carry the line of its declaration; the line of the reference
            // is put back so that it names the pass that sets it.
            shader->m_Line = line;
            *args          = SplitArgs(shader->m_Key);
            return true;
        }
        return Fail(t, "expected a shader");
    }

    // ConstructGSWithSO(shader, "declaration") in a geometry shader's place:
    // the shader (compiled for the geometry or the vertex stage, or a shader
    // variable of either) and the stream-output declaration it carries.
    bool ParseStreamOutput(EFxStage stage, SFxShader* shader, std::vector<std::string>* args) {
        const SFxToken& at = Next();
        if (stage != EFxStage::Geometry) return Fail(at, "ConstructGSWithSO makes a geometry shader");
        if (!Expect("(")) return false;
        // The stage of the inner shader must be known before it is parsed. A shader variable tells
        // its own; otherwise the profile is looked up ahead, at token 2 in "CompileShader(vs_4_0"
        // and at token 1 in "compile vs_4_0". A vertex profile is thereby accepted in a geometry
        // shader's place.
        auto variable = m_ShaderVariables.find(Peek().m_Text);
        bool vertex   = variable != m_ShaderVariables.end()
                            ? variable->second.first == EFxStage::Vertex
                            : StartsWith(Peek(Peek().Is("CompileShader") ? 2 : 1).m_Text, "vs_");
        // A pixel shader variable is neither kind: it is parsed as a geometry shader and refused
        // there as one of another stage.
        if (!ParseShaderExpression(vertex ? EFxStage::Vertex : EFxStage::Geometry, shader, args)) return false;
        if (shader->m_Null) return Fail(at, "ConstructGSWithSO needs a shader");
        if (!Expect(",")) return false;
        std::string declaration;
        if (Peek().m_Kind != EFxToken::String) return Fail(Peek(), "expected a stream-output declaration");
        while (Peek().m_Kind == EFxToken::String) declaration += Unquote(Next().m_Text);
        if (!Expect(")")) return false;
        // The line of the construct replaces that of the inner shader.
        shader->m_Line      = at.m_Line;
        shader->m_StreamOut = declaration;
        return true;
    }

    bool ParseStateReference(EFxStateKind kind, int* index) {
        const SFxToken& t = Peek();
        if (t.Is("NULL") || t.Is("0")) {
            Next();
            *index = -1;
            return true;
        }
        std::string name;
        if (!ExpectIdentifier(&name)) return false;
        auto found = m_States.find(name);
        if (found == m_States.end()) return Fail(t, "undeclared identifier '" + name + "'");
        // The index alone would be valid in the wrong list, so the kind has to match before it is
        // handed out.
        if (found->second.m_Kind != kind) return Fail(t, "'" + name + "' is a state object of another kind");
        *index = found->second.m_Index;
        return true;
    }

    // An argument of a pass function: a number, or an expression over the
    // variables declared so far; one that reads none is folded here, the
    // others kept for Apply.
    bool ParseStateArgument(const SFxToken& at, const std::vector<SFxToken>& value, int components, const char* what,
                            std::optional<SFxExpression>* kept, std::vector<double>* folded) {
        // Has two ways to succeed. A constant expression fills folded and leaves kept alone; one
        // that reads variables fills kept and leaves folded empty. Callers tell the two apart by
        // whether folded is empty.
        SFxExpression e;
        std::string   message;
        if (!ParseFxExpression(value, m_Out->m_Variables, &e, &message)) return Fail(at, what + (": " + message));
        int n = e.m_Type.m_Components;
        if (n != 1 && n != components) {
            return Fail(at, std::string(what) + ": " + FxExprTypeName(e.m_Type) + " where " +
                                (components == 1 ? "a scalar" : "a float" + std::to_string(components)) +
                                " is expected");
        }
        if (!e.m_Constant) {
            *kept = std::move(e);
            return true;
        }
        EvaluateFxExpression(e, nullptr, folded);
        return true;
    }

    bool ParseUnsigned(unsigned* out, std::optional<SFxExpression>* kept) {
        std::vector<SFxToken> value;
        double                number = 0;
        const SFxToken&       at     = Peek();
        if (!CollectUntil(",)", &value)) return false;
        if (!ParseFxNumber(value, &number)) {
            std::vector<double> folded;
            if (!ParseStateArgument(at, value, 1, "expected an integer", kept, &folded)) return false;
            // The expression was kept, so there is no number yet and *out stays as it was.
            if (folded.empty()) return true;
            number = folded[0];
        }
        uint32_t whole = 0;
        // The value has come through a double, which holds each 32-bit integer exactly, so a mask
        // such as 0xffffffff loses nothing on the way.
        if (!FxStateInteger(number, &whole)) return Fail(at, "expected an integer");
        *out = whole;
        return true;
    }

    // The shader of stage s that a pass sets, noted for compiling.
    bool ParseStageShader(size_t technique, SFxPass* pass, int s, const SFxToken& at) {
        SFxShader&   shader = pass->m_Shaders[s];
        // The pass index is 0 for now. The pass joins its technique only when its body is
        // complete, and ParseTechnique then fills the index in.
        SFxShaderUse use{technique, 0, static_cast<EFxStage>(s), {}, at.m_File};
        if (!ParseShaderExpression(static_cast<EFxStage>(s), &shader, &use.m_Args)) return false;
        // Set for NULL as well, which tells a stage the pass clears from one it does not mention.
        shader.m_Named = true;
        if (!shader.m_Null) m_Uses.push_back(use);
        return true;
    }

    bool ParsePassStatement(size_t technique, SFxPass* pass) {
        const SFxToken& t = Peek();
        std::string     call;
        if (!ExpectIdentifier(&call)) return false;
        // An '=' or '[' after the name marks a state assignment. A plain "technique" containing
        // one was already left out whole by ParseTechnique, so the loop below deals with
        // technique10, and it takes only the three shader assignments.
        if (Peek().Is("=") || Peek().Is("[")) {
            if (m_Strict) return Deprecated(t);
            // VertexShader = compile vs_4_0 VS(); the platform's compiler
            // takes it in a technique10 pass too, with a warning.
            for (int s = 0; s < 3; ++s) {
                if (call != kStageTypes[s] || !Peek().Is("=")) continue;
                Next();
                m_Out->m_Warnings += FileName(t.m_File) + ":" + std::to_string(t.m_Line) + ": warning: '" + call +
                                     " =' is the older effect syntax; " + kStageSetters[s] + " is its form in fx_4_0\n";
                return ParseStageShader(technique, pass, s, t) && Expect(";");
            }
            return Fail(t, "state assignments in passes are the older effect syntax; use the Set functions");
        }
        if (!Expect("(")) return false;
        for (int s = 0; s < 3; ++s) {
            if (call != kStageSetters[s]) continue;
            return ParseStageShader(technique, pass, s, t) && Expect(")") && Expect(";");
        }
        // The && chain reads the arguments strictly in order and stops at the first failure. Each
        // helper leaves the cursor on the ',' or ')' after its argument for Expect to take.
        if (call == "SetDepthStencilState") {
            return ParseStateReference(EFxStateKind::DepthStencil, &pass->m_DepthStencil) && Expect(",") &&
                   ParseUnsigned(&pass->m_StencilRef, &pass->m_StencilRefExpression) && Expect(")") && Expect(";");
        }
        if (call == "SetBlendState") {
            if (!ParseStateReference(EFxStateKind::Blend, &pass->m_Blend) || !Expect(",")) return false;
            std::vector<SFxToken> factor;
            const SFxToken&       at = Peek();
            if (!CollectUntil(",)", &factor)) return false;
            // A literal factor is written straight into the pass. Otherwise folded holds one or
            // four values, or none if the expression was kept, and with none the loops below leave
            // the factor untouched.
            if (!ParseFxFloat4(factor, pass->m_BlendFactor)) {
                std::vector<double> folded;
                if (!ParseStateArgument(at, factor, 4, "expected a float4 blend factor", &pass->m_BlendFactorExpression,
                                        &folded)) {
                    return false;
                }
                for (size_t i = 0; i < folded.size() && i < 4; ++i)
                    pass->m_BlendFactor[i] = static_cast<float>(folded[i]);
                // A scalar stands for all four components: 0.5 becomes 0.5, 0.5, 0.5, 0.5.
                if (folded.size() == 1)
                    std::fill(pass->m_BlendFactor + 1, pass->m_BlendFactor + 4, pass->m_BlendFactor[0]);
            }
            return Expect(",") && ParseUnsigned(&pass->m_SampleMask, &pass->m_SampleMaskExpression) && Expect(")") &&
                   Expect(";");
        }
        if (call == "SetRasterizerState") {
            return ParseStateReference(EFxStateKind::Rasterizer, &pass->m_Rasterizer) && Expect(")") && Expect(";");
        }
        return Fail(t, "unknown pass function '" + call + "'");
    }

    // The first statement "Name =" or "Name[i] =" of a pass in the technique
    // body starting at token open ('{'), or kNoToken.
    size_t FindStateAssignment(size_t open) const {
        // Depth 1 is the technique's body and depth 2 a pass's. Annotations of a pass stand before
        // its '{', at depth 1, so their "name = value" is not taken for a state assignment. The
        // cursor does not move.
        int depth = 0;
        for (size_t i = open; i < m_T.size() && m_T[i].m_Kind != EFxToken::End; ++i) {
            const SFxToken& t = m_T[i];
            if (t.Is("{"))
                ++depth;
            else if (t.Is("}") && --depth == 0)
                break;
            else if (depth == 2 && t.m_Kind == EFxToken::Identifier && (m_T[i - 1].Is("{") || m_T[i - 1].Is(";")) &&
                     (m_T[i + 1].Is("=") || m_T[i + 1].Is("["))) {
                return i;
            }
        }
        return kNoToken;
    }

    bool ParseTechnique() {
        const SFxToken& keyword = Peek();
        size_t          begin   = keyword.m_Begin;
        // Under strictness only the spelling technique10 is allowed.
        if (m_Strict && keyword.m_Text == "technique") return Deprecated(keyword);
        Next();
        SFxTechnique technique;
        technique.m_Line = keyword.m_Line;
        if (Peek().m_Kind == EFxToken::Identifier) technique.m_Name = Next().m_Text;
        if (!SkipAnnotations(&technique.m_Annotations)) return false;
        if (keyword.m_Text == "technique" && Peek().Is("{")) {
            // The search runs before anything is added to the model, so a technique that is left
            // out leaves no entry behind.
            size_t assignment = FindStateAssignment(m_P);
            if (assignment != kNoToken) {
                // A Direct3D 9 technique beside the Direct3D 10 ones: left out.
                const SFxToken& a = m_T[assignment];
                m_Out->m_Warnings += m_Files[static_cast<size_t>(a.m_File)] + ":" + std::to_string(a.m_Line) +
                                     ": warning: technique '" + technique.m_Name + "' skipped: '" + a.m_Text +
                                     " =' is a Direct3D 9 pass assignment\n";
                if (!SkipBalanced("{", "}")) return false;
                if (Peek().Is(";")) Next();
                Blank(begin, PrevEnd());
                return true;
            }
        }
        if (!Expect("{")) return false;
        // The technique is added before its passes are read, and reached by index afterwards. The
        // same index goes into each shader use.
        size_t index = m_Out->m_Techniques.size();
        m_Out->m_Techniques.push_back(technique);
        while (!Peek().Is("}")) {
            const SFxToken& passToken = Peek();
            if (!passToken.Is("pass")) return Fail(passToken, "expected 'pass'");
            Next();
            SFxPass pass;
            pass.m_Line = passToken.m_Line;
            if (Peek().m_Kind == EFxToken::Identifier) pass.m_Name = Next().m_Text;
            if (!SkipAnnotations(&pass.m_Annotations) || !Expect("{")) return false;
            // Uses from here on belong to the pass being read.
            size_t firstUse = m_Uses.size();
            while (!Peek().Is("}")) {
                if (AtEnd()) return Fail(Peek(), "unterminated pass");
                if (!ParsePassStatement(index, &pass)) return false;
            }
            Next();
            if (Peek().Is(";")) Next();
            // An older technique's pass sets every stage.
            if (keyword.m_Text == "technique") {
                for (SFxShader& shader : pass.m_Shaders) shader.m_Named = true;
            }
            std::vector<SFxPass>& passes = m_Out->m_Techniques[index].m_Passes;
            // The pass will land at passes.size(), so the uses it added get that number before it
            // is pushed: 1 for the second pass of a technique. Pushing first would make them off
            // by one.
            for (size_t u = firstUse; u < m_Uses.size(); ++u) m_Uses[u].m_Pass = passes.size();
            passes.push_back(pass);
        }
        Next();
        if (Peek().Is(";")) Next();
        // Covers the technique from its keyword to its '}' or ';', as HLSL has no such construct.
        Blank(begin, PrevEnd());
        return true;
    }

    bool ParseBuffer() {
        size_t keyword = m_P;
        Next();
        std::string name;
        if (!ExpectIdentifier(&name)) return false;
        if (Peek().Is(":")) {
            Next();
            int slot = -1;
            if (!Peek().Is("register")) return Fail(Peek(), "expected register(b#) after the cbuffer's name");
            Next();
            if (!ParseRegister('b', name, &slot)) return false;
            // Kept by buffer name and only for buffers with a register; the others have no entry.
            m_Out->m_BufferSlots[name] = slot;
        }
        if (!SkipAnnotations() || !Expect("{")) return false;
        while (!Peek().Is("}")) {
            if (AtEnd()) return Fail(Peek(), "unterminated cbuffer");
            // Stray semicolons between the members are allowed.
            if (Peek().Is(";")) {
                Next();
                continue;
            }
            // Looks at the first token only, before ParseDeclaration consumes it.
            bool   isStatic = Peek().Is("static");
            size_t first    = m_P;
            // Passing the buffer's name marks each variable as its member, and makes
            // ParseDeclaration refuse a function.
            if (!ParseDeclaration(name)) return false;
            // Records the buffer's keyword and the tokens of the static declaration, from first up
            // to but not including m_P.
            if (isStatic) m_S.m_BufferStatics.push_back({keyword, first, m_P});
        }
        Next();
        if (Peek().Is(";")) Next();
        return true;
    }

    // What the declarators of one declaration share: the variable each starts
    // from, and what its type says about reading and keeping them.
    struct SDeclaredType {
        // ParseDeclarators copies this for each name, so nothing that belongs to a single
        // declarator, such as its sizes or its slot, may be stored in it.
        SFxVariable m_Prototype;
        std::string m_Name;        // the type's first token: float4, Texture2D, sampler2D, ...
        size_t      m_Token  = 0;  // index of that token
        bool        m_Static = false, m_Const = false, m_String = false;
        bool        m_LegacyTexture = false, m_LegacySampler = false;
    };

    // A variable declaration (one or more declarators) or a function.
    bool ParseDeclaration(const std::string& buffer) {
        size_t      begin = Peek().m_Begin;
        size_t      first = m_P;
        std::string attributes;
        // Attributes such as [maxvertexcount(3)] are kept as source text, each followed by a
        // space, and passed on to the function they stand before.
        while (Peek().Is("[")) {
            size_t attributeBegin = Peek().m_Begin;
            if (!SkipBalanced("[", "]")) return false;
            attributes += m_Text.substr(attributeBegin, PrevEnd() - attributeBegin) + " ";
        }
        SDeclaredType type;
        while (Peek().m_Kind == EFxToken::Identifier && IN_LIST(Peek().m_Text, kModifiers)) {
            type.m_Static |= Peek().m_Text == "static";
            type.m_Const |= Peek().m_Text == "const";
            type.m_Prototype.m_RowMajor |= Peek().m_Text == "row_major";
            Next();
        }
        const SFxToken& typeToken = Peek();
        type.m_Token              = m_P;
        if (typeToken.m_Kind != EFxToken::Identifier) return Fail(typeToken, "expected a declaration");
        if (m_Strict && IN_LIST(typeToken.m_Text, kLegacyTypes)) return Deprecated(typeToken);
        if (typeToken.Is("struct")) {
            // struct [Name] { ... } [declarators] ;  the struct defined in place.
            std::vector<SFxVariable> members;
            if (!ParseStructBody(&type.m_Name, &members)) return false;
            // "struct S { ... };" declares no variable and ends here. With names after the '}',
            // the rest is read like any other list of declarators.
            if (Peek().Is(";")) {
                Next();
                return true;
            }
            type.m_Prototype.m_Type    = type.m_Name;
            type.m_Prototype.m_Buffer  = buffer;
            type.m_Prototype.m_Kind    = EFxVariableKind::Other;
            type.m_Prototype.m_Members = members;
            const SFxToken& first      = Peek();
            std::string     name;
            if (!ExpectIdentifier(&name)) return false;
            return ParseDeclarators(type, name, first.m_Line) && Expect(";");
        }
        type.m_Name = Next().m_Text;
        std::vector<SFxToken> templateArgs;
        if (Peek().Is("<")) {
            size_t open = m_P;
            if (!SkipBalanced("<", ">")) return false;
            // Takes the tokens between the brackets: for "Texture2D<float4>" just float4. After
            // the skip, m_P - 1 is the '>'.
            templateArgs.assign(m_T.begin() + static_cast<long>(open) + 1, m_T.begin() + static_cast<long>(m_P) - 1);
        }
        std::string     typeText  = m_Text.substr(typeToken.m_Begin, PrevEnd() - typeToken.m_Begin);
        const SFxToken& nameToken = Peek();
        std::string     name;
        if (!ExpectIdentifier(&name)) return false;
        // Only here, after type and name, does a function differ from a variable.
        if (Peek().Is("(")) {
            if (!buffer.empty()) return Fail(nameToken, "functions cannot be declared in a cbuffer");
            std::string returnType = m_Text.substr(typeToken.m_Begin, typeToken.m_End - typeToken.m_Begin);
            // Without template arguments the return type is the type token alone; with them it is
            // the text up to the '>'.
            if (!templateArgs.empty()) returnType = typeText;
            SFxFunctionInfo info;
            info.m_Name       = name;
            info.m_ReturnType = returnType;
            info.m_Line       = nameToken.m_Line;
            // Starts at the attributes and modifiers, not at the return type, so the range from
            // m_Begin to m_End covers the whole declaration.
            info.m_Begin      = first;
            if (!ParseFunction(attributes, returnType, name, &info.m_StreamVertexType)) return false;
            const SFxFunction& f = m_Functions[name];
            info.m_Semantic      = f.m_Semantic;
            info.m_End           = m_P;
            info.m_BodyBegin = info.m_BodyEnd = m_P;
            // For a prototype that follows its definition, m_Functions still holds the definition,
            // whose body is somewhere else. A prototype ends in ';' and not '}', so this test
            // leaves its body range empty at m_P.
            if (f.m_BodyBegin != kNoToken && f.m_BodyEnd <= m_P && m_T[m_P - 1].Is("}")) {
                info.m_BodyBegin = f.m_BodyBegin;
                info.m_BodyEnd   = f.m_BodyEnd;
            }
            m_Out->m_Functions.push_back(info);
            return true;
        }

        type.m_Prototype.m_Type   = typeText;
        type.m_Prototype.m_Buffer = buffer;
        ClassifyType(type.m_Name, templateArgs, &type.m_Prototype);
        type.m_String = type.m_Name == "string";
        if (type.m_String) type.m_Prototype.m_Kind = EFxVariableKind::String;
        // Template arguments mark the modern form, so a type that has them is never translated as
        // a legacy one.
        type.m_LegacyTexture = !m_Strict && IN_LIST(type.m_Name, kLegacyTextureTypes) && templateArgs.empty();
        type.m_LegacySampler =
            !m_Strict && StartsWith(type.m_Name, "sampler") && type.m_Name != "sampler_state" && templateArgs.empty();
        size_t staticCalls = m_StaticCalls.size();
        if (!ParseDeclarators(type, name, nameToken.m_Line)) return false;
        // An entry survives only if the declaration added exactly one, it belongs to the first
        // name, and no attributes stand in front. Then the positions of its first token and its
        // ';' are filled in. Otherwise all entries this declaration added are dropped.
        if (m_StaticCalls.size() == staticCalls + 1 && m_StaticCalls.back().m_Name == name && Peek().Is(";") &&
            attributes.empty()) {
            m_StaticCalls.back().m_First     = first;
            m_StaticCalls.back().m_Semicolon = m_P;
        } else {
            m_StaticCalls.resize(staticCalls);
        }
        if (!Expect(";")) return false;
        // Strings live in the model only; the compiler sees nothing of the declaration, its ';'
        // included.
        if (type.m_String) Blank(begin, PrevEnd());
        return true;
    }

    // name [sizes] [: register | semantic] [<annotations>] [= value] {, name ...}
    // after the type: a variable each (a static one is left out); stops at the ';'.
    bool ParseDeclarators(const SDeclaredType& type, std::string name, int line) {
        while (true) {
            SFxVariable v = type.m_Prototype;
            v.m_Name      = name;
            v.m_Line      = line;
            auto members  = m_StructMembers.find(type.m_Name);
            if (members != m_StructMembers.end()) v.m_Members = members->second;
            // The order is that of the syntax: sizes, then bindings, then annotations, then the
            // value. ParseBindings needs the kind, which came with the prototype.
            if (!ParseArraySizes(&v) || !ParseBindings(&v) || !SkipAnnotations(&v.m_Annotations)) return false;
            if (Peek().Is("=") && !ParseVariableInitializer(type, &v)) return false;
            if (type.m_LegacyTexture) {
                // Every name of one declaration records the same type token. For "texture2D" the
                // part after the seventh letter is "2D".
                m_LegacyTextures[v.m_Name] = SFxLegacyTexture{type.m_Token, DimensionOf(type.m_Name.substr(7))};
            }
            if (!type.m_Static) m_Out->m_Variables.push_back(v);
            // Only a single number qualifies. Once here, the constant can be used in array sizes
            // and in the values of later static constants.
            if (type.m_Static && type.m_Const && v.m_Elements == 0 && v.m_Initial.size() == 1 &&
                (v.m_Kind == EFxVariableKind::Scalar)) {
                m_Constants.push_back(v);
            }
            if (!Peek().Is(",")) return true;
            Next();
            if (!ExpectIdentifier(&name)) return false;
        }
    }

    // [n][m]...: multiplies the element count; a size that is no number from
    // 1 to 65536 is left out of it, and the count stops at 65536.
    bool ParseArraySizes(SFxVariable* v) {
        while (Peek().Is("[")) {
            Next();
            std::vector<SFxToken> size;
            if (!CollectUntil("]", &size)) return false;
            Next();
            AddArraySize(size, v);
        }
        return true;
    }

    // One [size] of a declaration: multiplies the element count, and the
    // size as declared, which may be past any limit.
    void AddArraySize(const std::vector<SFxToken>& size, SFxVariable* v) const {
        double number = 0;
        if (!ParseFxNumber(size, &number) && !ConstantValue(size, &number)) return;
        // Written as a negation so that a NaN is refused along with sizes below 1.
        if (!(number >= 1)) return;
        // Kept as a double because the product of several large sizes may not fit an int. For
        // "a[4][3]" it goes from 4 to 12. A size of 100000 is counted here but not in m_Elements.
        v->m_DeclaredElements = (v->m_DeclaredElements > 0 ? v->m_DeclaredElements : 1) * std::floor(number);
        if (number <= 65536) {
            v->m_Elements = (v->m_Elements ? v->m_Elements : 1) * static_cast<int>(number);
            if (v->m_Elements > 65536) v->m_Elements = 65536;
        }
    }

    // An integer expression over the static constants declared so far
    // (static const int N = 4; float4 a[N * 2];).
    bool ConstantValue(const std::vector<SFxToken>& tokens, double* out) const {
        SFxExpression e;
        std::string   message;
        // The expression may only name entries of m_Constants, and its result must be a scalar.
        // With N equal to 4, "N * 2" gives 8.
        if (!ParseFxExpression(tokens, m_Constants, &e, &message) || e.m_Type.m_Components != 1) return false;
        std::vector<double> value;
        auto                read = [this](const std::string& name, std::vector<double>* components) {
            // The loop runs to the end of the list, so if a name occurs twice the later constant
            // gives the value.
            for (const SFxVariable& c : m_Constants) {
                if (c.m_Name == name) *components = c.m_Initial;
            }
            return true;
        };
        if (!EvaluateFxExpression(e, read, &value)) return false;
        *out = value[0];
        return true;
    }

    // (c<register>[.x|y|z|w]) after packoffset: the byte offset in the
    // cbuffer, a component counting 4 bytes.
    bool ParsePackOffset(SFxVariable* v) {
        const SFxToken& at = Peek();
        // The buffer's name is empty for a variable at file level, where there is nothing to
        // offset into.
        if (v->m_Buffer.empty()) return Fail(at, "packoffset of '" + v->m_Name + "' outside a cbuffer");
        if (!Expect("(")) return false;
        const SFxToken& reg = Peek();
        std::string     name;
        if (!ExpectIdentifier(&name)) return false;
        uint64_t index = 0;
        if (!ReadRegisterName(name, 'c', &index) || index >= 4096) {
            return Fail(reg, "packoffset(" + name + ") of '" + v->m_Name +
                                 "': expected a register c0 to c4095, the 4,096 of a constant buffer");
        }
        // Without a component the offset is that of x, the start of the register.
        uint64_t component = 0;
        if (Peek().Is(".")) {
            Next();
            const SFxToken&          c           = Peek();
            static const std::string kComponents = "xyzw";
            if (c.m_Kind != EFxToken::Identifier || c.m_Text.size() != 1 ||
                kComponents.find(c.m_Text[0]) == std::string::npos) {
                return Fail(c, "packoffset(" + name + ".?) of '" + v->m_Name + "': expected a component x, y, z or w");
            }
            component = kComponents.find(c.m_Text[0]);
            Next();
        }
        // A register is 16 bytes, so c2.y gives 2 * 16 + 1 * 4 = 36.
        v->m_PackOffset = static_cast<int64_t>(index * 16 + component * 4);
        return Expect(")");
    }

    // "<letter><number>", the number into *index (saturating); false for
    // another letter or no number.
    static bool ReadRegisterName(const std::string& name, char letter, uint64_t* index) {
        // The limit of 12 characters leaves at most 11 digits, which cannot overflow the 64-bit
        // index. The letter in the source may be of either case; the one passed in must be lower
        // case.
        if (name.size() < 2 || AsciiLower(name[0]) != letter || name.size() > 12) return false;
        *index = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (!AsciiIsDigit(name[i])) return false;
            *index = *index * 10 + static_cast<uint64_t>(name[i] - '0');
        }
        return true;
    }

    // ([profile,] <letter><number>) after register, for a variable whose
    // kind binds slots of class letter: the slot into *slot. A letter of
    // another class, or a slot past the stage's count, is an error.
    bool ParseRegister(char letter, const std::string& what, int* slot) {
        if (!Expect("(")) return false;
        // "register(ps_4_0, t3)" names a profile first. It is stepped over, and the slot holds for
        // all stages.
        if (Peek().m_Kind == EFxToken::Identifier && Peek(1).Is(",")) {
            Next();
            Next();
        }
        const SFxToken& reg = Peek();
        std::string     name;
        if (!ExpectIdentifier(&name)) return false;
        // The number of slots of each class in a Direct3D 10 stage, and the words for the error
        // messages. Each letter passed in by a caller must have a row here, or *slot would stay
        // unset without an error.
        static const struct {
            char        m_Letter;
            uint64_t    m_Count;
            const char* m_Kind;
        } kClasses[] = {{'b', 14, "a constant buffer"},
                        {'t', 128, "a texture"},
                        {'s', 16, "a sampler"},
                        {'c', 4096, "a numeric variable"}};
        for (const auto& k : kClasses) {
            if (k.m_Letter != letter) continue;
            uint64_t index = 0;
            if (!ReadRegisterName(name, letter, &index)) {
                return Fail(reg, "register(" + name + ") of '" + what + "': " + k.m_Kind + " binds to " + letter + "#");
            }
            // The count is one past the last slot: 't' takes t0 to t127, and register(t128) is
            // refused with that range in the message.
            if (index >= k.m_Count) {
                return Fail(reg, "register(" + name + ") of '" + what + "': " + k.m_Kind + " binds to " + letter +
                                     "0 to " + letter + std::to_string(k.m_Count - 1));
            }
            *slot = static_cast<int>(index);
        }
        return Expect(")");
    }

    // : register(...), : packoffset(...) or : SEMANTIC, any number of them;
    // a semantic is kept in v and blanked for the compiler.
    bool ParseBindings(SFxVariable* v) {
        while (Peek().Is(":")) {
            size_t colon = Peek().m_Begin;
            Next();
            std::string what;
            if (!ExpectIdentifier(&what)) return false;
            if (what == "packoffset") {
                if (!ParsePackOffset(v)) return false;
            } else if (what == "register") {
                // The letter follows from the kind that ClassifyType found, so "Texture2D t :
                // register(s0)" is an error. Everything that is no texture or sampler, structs
                // included, takes 'c'.
                if (!ParseRegister(v->m_Kind == EFxVariableKind::Texture   ? 't'
                                   : v->m_Kind == EFxVariableKind::Sampler ? 's'
                                                                           : 'c',
                                   v->m_Name, &v->m_Slot)) {
                    return false;
                }
            } else {
                // The effect answers for a variable's semantic; the compiler
                // would read POSITION or COLOR on a uniform as a stage input.
                v->m_Semantic = what;
                Blank(colon, PrevEnd());
            }
        }
        return true;
    }

    // At '=': the initial value (numbers, a string, or an older sampler_state
    // block) into v; a uniform's value is blanked for the compiler.
    bool ParseVariableInitializer(const SDeclaredType& type, SFxVariable* v) {
        size_t initBegin = Peek().m_Begin;
        Next();
        std::vector<SFxToken> init;
        if (!CollectUntil(",;", &init)) return false;
        if (init.empty()) return Fail(Peek(), "expected a value after '=' for '" + v->m_Name + "'");
        // CollectUntil keeps every token it passes, so stepping back by their number gives the
        // index of the first one of the value.
        size_t initFirst = m_P - init.size();
        // The copy of *v is taken before the value is read: it has the name, type and sizes but no
        // initial value.
        if (!m_Strict && (type.m_Static || type.m_Const)) m_S.m_ArrayInitializers.push_back({*v, initFirst, m_P});
        if (!m_Strict && type.m_Static && v->m_Elements == 0) {
            for (size_t k = initFirst; k + 1 < m_P; ++k) {
                // Only functions declared earlier in the file are found, since m_Functions is
                // filled as the parse goes on. One call is enough to note the variable.
                if (m_T[k].m_Kind == EFxToken::Identifier && m_T[k + 1].Is("(") && m_Functions.count(m_T[k].m_Text)) {
                    // The two token positions are still unknown here; ParseDeclaration sets them
                    // once it has reached the ';'.
                    m_StaticCalls.push_back({v->m_Name, v->m_Type, kNoToken, kNoToken});
                    break;
                }
            }
        }
        for (const SFxToken& t : init) {
            if (m_Strict && t.Is("sampler_state")) return Deprecated(t);
        }
        if (type.m_LegacySampler && !init.empty() && init[0].Is("sampler_state")) {
            if (!ReadLegacySampler(type.m_Name, init, v)) return false;
            // Notes the type token of the declaration for the later passes.
            m_S.m_LegacySamplerTypes.push_back(type.m_Token);
        } else if (type.m_String) {
            for (const SFxToken& t : init) {
                if (t.m_Kind == EFxToken::String) v->m_String += Unquote(t.m_Text);
            }
        } else {
            ReadInitializer(init, &v->m_Initial);
        }
        // A static constant may be worked out from the ones before it.
        if (type.m_Static && type.m_Const && v->m_Kind == EFxVariableKind::Scalar && v->m_Elements == 0) {
            double value = 0;
            // ReadInitializer only gathers literals, so "N * 2" has left 2 in the list. That is
            // thrown away and the worked-out value put in: 8 for N equal to 4. If it cannot be
            // worked out the list stays empty, and ParseDeclarators does not take the variable as
            // a constant.
            v->m_Initial.clear();
            if (ConstantValue(init, &value)) v->m_Initial.push_back(value);
        }
        // A uniform's initial value is the effect's to set, not the compiler's.
        if (!type.m_Static && !type.m_Const) Blank(initBegin, PrevEnd());
        return true;
    }

    // Brings the suffix of a type name into one spelling: "2d" and "2D" give "2D", "cube" gives
    // "CUBE". A type that names no dimension, such as plain "sampler" or "SamplerState", gives "".
    static std::string DimensionOf(const std::string& suffix) {
        if (EqualsAsciiNoCase(suffix, "CUBE")) return "CUBE";
        if (EqualsAsciiNoCase(suffix, "1D") || EqualsAsciiNoCase(suffix, "2D") || EqualsAsciiNoCase(suffix, "3D")) {
            return std::string(1, suffix[0]) + "D";
        }
        return "";
    }

    // sampler_state { Texture = <t>; MinFilter = Linear; AddressU = Wrap; ... }
    // of a sampler variable: its state, and the texture it reads. Fields
    // this layer has no use for (SRGBTexture, MaxMipLevel, ...) are left out.
    bool ReadLegacySampler(const std::string& typeName, const std::vector<SFxToken>& init, SFxVariable* v) {
        m_Out->m_Samplers.emplace_back();
        // The reference holds to the end of the method because no further sampler is added here.
        SFxSamplerDesc& desc = m_Out->m_Samplers.back();
        v->m_Kind            = EFxVariableKind::Sampler;
        v->m_Sampler         = static_cast<int>(m_Out->m_Samplers.size() - 1);
        // typeName must have at least seven characters, as substr throws past the end. Both
        // callers pass a name that begins with "sampler" or "Sampler".
        SFxLegacySampler legacy{"", DimensionOf(typeName.substr(7))};
        // Linear is the start value of each, but the three only count once a filter field has been
        // seen. "MinFilter = Point;" alone gives point for min and linear for mag and mip.
        int              filters[3] = {1, 1, 1};  // min, mag, mip: 0 point, 1 linear, 2 anisotropic
        bool             filtered   = false;
        // init[0] is the word sampler_state itself, so reading begins after it.
        size_t           i          = 1;
        if (i < init.size() && init[i].Is("{")) ++i;
        while (i < init.size() && !init[i].Is("}")) {
            size_t end = i;
            while (end < init.size() && !init[end].Is(";") && !init[end].Is("}")) ++end;
            // Asks for a name, an '=' and at least one token of value, so value is never empty
            // below.
            if (end >= i + 3 && init[i].m_Kind == EFxToken::Identifier && init[i + 1].Is("=")) {
                const std::string&       field = init[i].m_Text;
                std::vector<SFxToken>    value(init.begin() + static_cast<long>(i) + 2,
                                               init.begin() + static_cast<long>(end));
                static const char* const kFilterFields[] = {"MinFilter", "MagFilter", "MipFilter"};
                bool                     isFilter        = false;
                for (int f = 0; f < 3; ++f) {
                    if (!EqualsAsciiNoCase(field, kFilterFields[f])) continue;
                    isFilter = filtered     = true;
                    const std::string& name = value.back().m_Text;
                    filters[f]              = EqualsAsciiNoCase(name, "ANISOTROPIC")                                ? 2
                                              : EqualsAsciiNoCase(name, "POINT") || EqualsAsciiNoCase(name, "NONE") ? 0
                                                                                                                    : 1;
                    // Direct3D 10 has no "no mipmaps" filter. Holding the highest level of detail
                    // at 0 keeps sampling on the largest level instead.
                    if (f == 2 && EqualsAsciiNoCase(name, "NONE")) desc.m_MaxLOD = 0;
                }
                if (isFilter) {
                    // combined below
                } else if (EqualsAsciiNoCase(field, "Texture")) {
                    // The last identifier of the value is taken, so Texture = <t>, Texture = (t)
                    // and Texture = t all give t.
                    for (const SFxToken& t : value) {
                        if (t.m_Kind == EFxToken::Identifier) legacy.m_Texture = t.m_Text;
                    }
                } else if (value.size() == 1 && EqualsAsciiNoCase(value[0].m_Text, "MIRRORONCE")) {
                    SFxToken named = value[0];
                    // The older name of this address mode differs from the Direct3D 10 one only in
                    // the underscore, so the token is rewritten and read like any other value.
                    named.m_Text   = "MIRROR_ONCE";
                    std::string ignored;
                    SetFxStateField(&desc, field, 0, {named}, &ignored);
                } else if (EqualsAsciiNoCase(field, "BorderColor") && value.size() == 1 &&
                           value[0].m_Kind == EFxToken::Number) {
                    double packed = 0;
                    // The range test keeps the conversion to 32 bits defined.
                    if (ParseFxNumber(value, &packed) && packed >= 0 && packed <= 4294967295.0) {
                        uint32_t argb         = static_cast<uint32_t>(packed);
                        // The packed form is alpha, red, green, blue from the top byte down, while
                        // the desc wants red first. 0x80ff0000 gives red 1, green and blue 0, and
                        // alpha 128 / 255, about 0.5.
                        desc.m_BorderColor[0] = ((argb >> 16) & 0xff) / 255.0f;
                        desc.m_BorderColor[1] = ((argb >> 8) & 0xff) / 255.0f;
                        desc.m_BorderColor[2] = (argb & 0xff) / 255.0f;
                        desc.m_BorderColor[3] = ((argb >> 24) & 0xff) / 255.0f;
                    }
                } else {
                    std::string ignored;
                    const char* name = EqualsAsciiNoCase(field, "MipMapLodBias") ? "MipLODBias" : nullptr;
                    // A field or value that is not accepted here is passed over: the message goes
                    // into ignored and the parse continues.
                    SetFxStateField(&desc, name ? std::string(name) : field, 0, value, &ignored);
                }
            }
            i = end + 1;
        }
        if (filtered) {
            // Anisotropic is one filter for all three, so a single field asking for it decides.
            // Otherwise each linear field sets its own bit and point leaves it clear: linear,
            // point, linear sets the min and mip bits.
            if (filters[0] == 2 || filters[1] == 2 || filters[2] == 2)
                desc.m_Filter = kFxFilterAnisotropic;
            else
                desc.m_Filter = static_cast<EFxFilter>((filters[0] ? kFxFilterMinLinear : 0) |
                                                       (filters[1] ? kFxFilterMagLinear : 0) |
                                                       (filters[2] ? kFxFilterMipLinear : 0));
        }
        m_LegacySamplers[v->m_Name] = legacy;
        return true;
    }

    static void ClassifyType(const std::string& written, const std::vector<SFxToken>& args, SFxVariable* v) {
        const std::string type = FxTypeKeyword(written);
        // The generic spellings are rewritten into the short ones and classified as those:
        // vector<float, 3> becomes float3 and matrix<int, 2, 3> becomes int2x3. Left out parts
        // default to float, 4 and 4x4.
        if (type == "vector" || type == "matrix") {
            std::string      base = "float";
            std::vector<int> dims;
            for (const SFxToken& t : args) {
                if (t.m_Kind == EFxToken::Identifier) base = t.m_Text;
                if (t.m_Kind == EFxToken::Number && t.m_Text.size() == 1 && t.m_Text[0] >= '1' && t.m_Text[0] <= '4') {
                    dims.push_back(t.m_Text[0] - '0');
                }
            }
            std::string name = base;
            if (type == "vector")
                name += std::to_string(dims.size() >= 1 ? dims[0] : 4);
            else
                name += dims.size() >= 2 ? std::to_string(dims[0]) + "x" + std::to_string(dims[1]) : "4x4";
            if (!ClassifyNumeric(name, v)) v->m_Kind = EFxVariableKind::Other;
            return;
        }
        // Numeric names are tried first, then name prefixes, which cover variants such as
        // Texture2DArray and SamplerComparisonState without a list of them.
        if (ClassifyNumeric(type, v)) return;
        if (StartsWith(type, "Texture") || StartsWith(type, "texture") || type == "Buffer") {
            v->m_Kind = EFxVariableKind::Texture;
        } else if (StartsWith(type, "Sampler") || StartsWith(type, "sampler")) {
            v->m_Kind = EFxVariableKind::Sampler;
        } else {
            v->m_Kind = EFxVariableKind::Other;
        }
    }

    // Picks the literals out of a value in order and skips constructor names, braces and commas:
    // float3(1, -2, 0.5) gives 1, -2 and 0.5. Nothing is computed.
    static void ReadInitializer(const std::vector<SFxToken>& init, std::vector<double>* out) {
        for (size_t i = 0; i < init.size(); ++i) {
            std::vector<SFxToken> one;
            // A sign is a token of its own, so it is read together with the number after it and
            // both are consumed.
            if (init[i].Is("-") && i + 1 < init.size() && init[i + 1].m_Kind == EFxToken::Number) {
                one = {init[i], init[i + 1]};
                ++i;
            } else if (init[i].m_Kind == EFxToken::Number || init[i].Is("true") || init[i].Is("false")) {
                one = {init[i]};
            } else {
                continue;
            }
            double v = 0;
            if (ParseFxNumber(one, &v)) out->push_back(v);
        }
    }

    // Type, name, semantic token, uniform and out of the parameter whose tokens
    // (p->m_Begin to p->m_End) are param; a sampler2D parameter of the older
    // syntax is noted for translation.
    void ReadParam(const std::vector<SFxToken>& param, SFxParam* p) {
        int  depth    = 0;
        bool semantic = false;
        for (size_t k = 0; k < param.size(); ++k) {
            const SFxToken& t = param[k];
            if (t.Is("=")) {
                // The default is everything after the '=', as text. Leaving the loop keeps
                // identifiers in it from being taken for the parameter's name.
                p->m_Default = Source(std::vector<SFxToken>(param.begin() + static_cast<long>(k) + 1, param.end()));
                break;
            }
            if (t.Is(":")) {
                semantic = true;
                if (k + 1 < param.size() && param[k + 1].m_Kind == EFxToken::Identifier &&
                    !param[k + 1].Is("register")) {
                    // k counts within param, so the parameter's first token index is added to get
                    // a position in the whole list.
                    p->m_SemanticToken = p->m_Begin + k + 1;
                }
                continue;
            }
            // Past the colon only an '=' is still of interest; the semantic itself must not become
            // the name.
            if (semantic) continue;
            if (t.Is("[")) ++depth;
            if (t.Is("]")) --depth;
            if (t.Is("uniform")) p->m_Uniform = true;
            if (t.Is("out") || t.Is("inout")) p->m_Out = true;
            // Identifiers inside [ ] are sizes: in "float4 v[N]" the name stays v.
            if (depth != 0 || t.m_Kind != EFxToken::Identifier) continue;
            if ((t.Is("PointStream") || t.Is("LineStream") || t.Is("TriangleStream")) && k + 3 < param.size() &&
                param[k + 1].Is("<") && param[k + 2].m_Kind == EFxToken::Identifier && param[k + 3].Is(">")) {
                p->m_StreamVertexType = param[k + 2].m_Text;
            }
            // The first identifier that is no modifier becomes the type. The name is overwritten
            // by each identifier in turn, so the last one stands: "uniform float4 tint" ends with
            // tint.
            if (p->m_TypeName.empty() && !IN_LIST(t.m_Text, kModifiers) && !t.Is("in") && !t.Is("out") &&
                !t.Is("inout")) {
                p->m_TypeName = t.m_Text;
            }
            p->m_Name = t.m_Text;
        }
        if (!m_Strict && StartsWith(p->m_TypeName, "sampler") && p->m_TypeName != "sampler_state") {
            // Finds the type token again in the whole list, because the later passes need its
            // index there.
            for (size_t k = p->m_Begin; k < p->m_End; ++k) {
                if (m_T[k].m_Text != p->m_TypeName) continue;
                p->m_SamplerType = k;
                m_SamplerParams.push_back({k, p->m_Name, DimensionOf(p->m_TypeName.substr(7))});
                break;
            }
        }
    }

    // The declaration or definition of function name; *streamType the
    // vertex type of the stream-output parameter it takes ("" for none).
    bool ParseFunction(const std::string& attributes, const std::string& returnType, const std::string& name,
                       std::string* streamType) {
        SFxFunction f;
        f.m_Attributes = attributes;
        f.m_ReturnType = returnType;
        Next();  // (
        // "(void)" is the same as "()": void is dropped so that it does not count as a parameter.
        if (Peek().Is("void") && Peek(1).Is(")")) Next();
        while (!Peek().Is(")")) {
            std::vector<SFxToken> param;
            SFxParam              p;
            p.m_Begin = m_P;
            if (!CollectUntil(",)", &param)) return false;
            if (param.empty()) return Fail(Peek(), "expected a parameter");
            // One past the last token of the parameter: the cursor is now on the ',' or ')' after
            // it.
            p.m_End  = m_P;
            p.m_Text = Source(param);
            ReadParam(param, &p);
            if (!p.m_StreamVertexType.empty()) *streamType = p.m_StreamVertexType;
            f.m_Params.push_back(p);
            if (Peek().Is(",")) Next();
        }
        Next();  // )
        if (Peek().Is(":")) {
            Next();
            f.m_SemanticToken = m_P;
            if (!ExpectIdentifier(&f.m_Semantic)) return false;
        }
        if (Peek().Is("{")) {
            // The body runs from the token after '{' up to the index of its '}', which is not part
            // of it.
            f.m_BodyBegin = m_P + 1;
            if (!SkipBalanced("{", "}")) return false;
            f.m_BodyEnd = m_P - 1;
            SFxBody body{f.m_BodyBegin, f.m_BodyEnd, {}};
            // The names of the older sampler parameters go with the body, so that a later pass can
            // tell which identifiers in it refer to them.
            for (const SFxParam& p : f.m_Params) {
                if (p.m_SamplerType != kNoToken) body.m_SamplerParams.push_back(p.m_Name);
            }
            m_Bodies.push_back(body);
            // A definition replaces what was known under the name, while the emplace below adds a
            // prototype only if the name is new. A definition is therefore never displaced by a
            // prototype after it.
            m_Functions[name] = f;
        } else if (!Expect(";")) {
            return false;
        } else {
            m_Functions.emplace(name, f);
        }
        return true;
    }
};

}  // namespace

std::string FxLineAfter(const SFxSyntax& syntax, const SFxToken& at) {
    const std::vector<std::string>& files = syntax.m_Files;
    const std::string&              name  = at.m_File >= 0 && static_cast<size_t>(at.m_File) < files.size()
                                                ? files[static_cast<size_t>(at.m_File)]
                                                : files[0];
    // The directive must start a line of its own, hence the newline in front. The text after it is
    // then numbered from the line of the given token.
    return "\n#line " + std::to_string(at.m_Line) + " \"" + name + "\"\n";
}

bool FxFailAt(const SFxSyntax& syntax, int file, int line, const std::string& message, std::string* errors) {
    const std::vector<std::string>& files = syntax.m_Files;
    const std::string&              name =
        file >= 0 && static_cast<size_t>(file) < files.size() ? files[static_cast<size_t>(file)] : files[0];
    *errors += name + ":" + std::to_string(line) + ": error: " + message + "\n";
    // The constant false lets callers report and fail in one return statement.
    return false;
}

bool ParseEffectSyntax(SFxSyntax* syntax, std::string* errors) {
    CFxParser parser(syntax);
    if (parser.Run()) return true;
    *errors += parser.m_Errors;
    return false;
}

// The parser builds the model; outside strictness the compatibility passes
// add their edits, then the dialect passes theirs (reading the former's);
// the writer makes the compiler's HLSL.
bool ParseEffectSource(const std::string& text, const std::string& fileName, bool strict, SFxEffectSource* out,
                       std::string* errors) {
    *out = SFxEffectSource();
    // The model has been emptied by now, so nothing of an earlier parse survives, even when a
    // check below fails.
    SFxTokenList tokens;
    // The nesting check works on the tokens, so it comes after the tokenizer. The || stops at the
    // first failing step, and that step's message goes straight to the caller.
    if (!CheckEffectEncoding(text, fileName, errors) || !TokenizeEffect(text, fileName, &tokens, errors) ||
        !CheckFxTokenNesting(tokens, errors)) {
        return false;
    }
    SFxSyntax   syntax(tokens, text, strict, out);
    SFxEdits    edits;
    // Messages of the parser and the passes collect here and replace *errors only on failure; on
    // success *errors is not touched from here on.
    std::string failures;
    if (!ParseEffectSyntax(&syntax, &failures)) {
        *errors = failures;
        return false;
    }
    if (!TranslateCompatibility(syntax, &edits, &failures) || !TranslateDialect(syntax, &edits, &failures) ||
        !WriteEffectHlsl(syntax, edits, &failures)) {
        *errors = failures;
        return false;
    }
    return true;
}

namespace {
// Both functions below use this prefix, one to build names and the other to recognise them, so
// they cannot drift apart.
const char kSamplerElementPrefix[] = "fx_sampler_";
}

// Element 2 of the array shadow is called "fx_sampler_shadow_2".
std::string FxSamplerElementName(const std::string& array, int element) {
    return kSamplerElementPrefix + array + "_" + std::to_string(element);
}

bool FxSplitSamplerElementName(const std::string& name, std::string* array, int* element) {
    // sizeof counts the terminating zero, which is taken off: 11 characters.
    const size_t prefix = sizeof(kSamplerElementPrefix) - 1;
    // Searching from the back allows underscores in the array's own name: "fx_sampler_my_map_3"
    // splits into my_map and 3.
    size_t       last   = name.rfind('_');
    // Refuses names with another prefix, without an array name between the prefix and the last
    // '_', or with no digits or more than three after it. Three are enough, as ParseSampler limits
    // an array to 128 elements. The outputs are written only once the whole name has passed.
    if (name.compare(0, prefix, kSamplerElementPrefix) != 0 || last == std::string::npos || last <= prefix ||
        last + 1 == name.size() || name.size() - last > 4) {
        return false;
    }
    int number = 0;
    for (size_t i = last + 1; i < name.size(); ++i) {
        if (!AsciiIsDigit(name[i])) return false;
        number = number * 10 + (name[i] - '0');
    }
    *array   = name.substr(prefix, last - prefix);
    *element = number;
    return true;
}
