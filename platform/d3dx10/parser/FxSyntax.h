// What the parser finds in an effect file beside the model it builds
// (SFxEffectSource): the tokens, and where among them the functions, their
// bodies, the older resource syntax and the semantics lie. The compatibility
// passes (FxCompat) read it and make edits; the writer (FxWriter) makes the
// HLSL the compiler sees from it and the edits. The parser edits nothing.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3dx10/parser/FxLexer.h"
#include "platform/d3dx10/parser/FxParser.h"

const size_t kFxNoToken = static_cast<size_t>(-1);

inline bool FxStartsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The type keywords the platform's compiler also takes capitalised
// (Matrix, Vector) as the HLSL front end spells them; any other text as it is.
inline std::string FxTypeKeyword(const std::string& text) {
    if (text == "Matrix") return "matrix";
    if (text == "Vector") return "vector";
    return text;
}

struct SFxParam {
    std::string m_Text;
    std::string m_Name;
    std::string m_TypeName;
    std::string m_Default;  // the default value's text after '=', "" for none
    bool        m_Uniform = false;
    bool        m_Out     = false;
    size_t      m_Begin = 0, m_End = 0;  // token range of the parameter
    size_t      m_SemanticToken = kFxNoToken;
    size_t      m_SamplerType   = kFxNoToken;  // the type token of a sampler2D (...) parameter
    std::string m_StreamVertexType;            // T of a PointStream<T>, LineStream<T> or TriangleStream<T> parameter
};

struct SFxFunction {
    std::string           m_Attributes;
    std::string           m_ReturnType;
    std::string           m_Semantic;
    size_t                m_SemanticToken = kFxNoToken;
    std::vector<SFxParam> m_Params;
    size_t                m_BodyBegin = kFxNoToken, m_BodyEnd = kFxNoToken;  // tokens inside the braces
};

// A texture variable of the older syntax (texture, texture2D, ...) or a
// sampler variable initialized with sampler_state.
struct SFxLegacyTexture {
    size_t      m_TypeToken;
    std::string m_Dimension;  // "1D", "2D", "3D", "CUBE" or "" when the type says none
};
struct SFxLegacySampler {
    std::string m_Texture;
    std::string m_Dimension;
};

// A shader a pass compiles, by (technique, pass, stage); its entry point is
// made once all functions are known.
struct SFxShaderUse {
    size_t                   m_Technique, m_Pass;
    EFxStage                 m_Stage;
    std::vector<std::string> m_Args;
    int                      m_File;
};

// A static global initialised through a call.
struct SFxStaticCall {
    std::string m_Name, m_Type;
    size_t      m_First, m_Semicolon;  // the declaration's first token and its ';'
};

struct SFxBody {
    size_t                   m_Begin, m_End;   // tokens inside the braces
    std::vector<std::string> m_SamplerParams;  // names of its sampler2D (...) parameters
};

struct SFxSamplerParam {
    size_t      m_TypeToken;
    std::string m_Name;
    std::string m_Dimension;
};

// The initializer "{ ... }" (tokens [m_First, m_End)) of an array the
// compiler sees (static or const).
struct SFxArrayInitializer {
    SFxVariable m_Variable;
    size_t      m_First, m_End;
};

// SamplerState Name[N]: the compiler sees N samplers of their own
// (FxSamplerElementName), and each Name[literal] the one it names.
struct SFxSamplerArray {
    std::string m_Name;
    size_t      m_NameToken;
    int         m_Elements;
};

// struct Derived : Base { ... }: the ':' (the base's name follows it), the
// derived struct's '{', and the tokens inside the base's braces.
struct SFxStructBase {
    size_t m_Colon, m_Open;
    size_t m_BodyBegin, m_BodyEnd;
};

// A static declaration inside a cbuffer: the compiler sees it before the
// cbuffer (its tokens [m_First, m_End), up to and with the ';').
struct SFxBufferStatic {
    size_t m_Keyword;  // the cbuffer's keyword
    size_t m_First, m_End;
};

struct SFxSyntax {
    SFxSyntax(const SFxTokenList& tokens, const std::string& text, bool strict, SFxEffectSource* model)
        : m_T(tokens.m_Tokens), m_Files(tokens.m_Files), m_Text(text), m_Strict(strict), m_Out(model) {}

    const std::vector<SFxToken>&               m_T;
    const std::vector<std::string>&            m_Files;
    const std::string&                         m_Text;
    const bool                                 m_Strict;
    SFxEffectSource* const                     m_Out;  // the model
    std::map<std::string, SFxFunction>         m_Functions;
    std::vector<SFxShaderUse>                  m_Uses;
    std::map<std::string, std::vector<size_t>> m_StructSemantics;  // struct name -> its fields' semantic tokens
    std::vector<SFxStaticCall>                 m_StaticCalls;
    std::map<std::string, SFxLegacyTexture>    m_LegacyTextures;
    std::map<std::string, SFxLegacySampler>    m_LegacySamplers;
    std::vector<size_t>                        m_LegacySamplerTypes;  // sampler2D .. of sampler_state variables
    std::vector<SFxBody>                       m_Bodies;
    std::vector<SFxSamplerParam>               m_SamplerParams;
    std::vector<SFxArrayInitializer>           m_ArrayInitializers;
    std::vector<SFxSamplerArray>               m_SamplerArrays;
    std::vector<SFxStructBase>                 m_StructBases;
    std::vector<SFxBufferStatic>               m_BufferStatics;
    std::vector<std::pair<size_t, size_t>>     m_Blanks;  // byte ranges of effect syntax the compiler must not see
};

struct SFxRangeEdit {
    size_t      m_Begin, m_End;  // bytes of the source
    std::string m_Text;
    size_t      m_Token;  // the first token it replaces, for messages
    size_t      m_Last;   // the last one
};

// Text the compiler sees instead of the source's: whole tokens, or ranges.
struct SFxEdits {
    std::map<size_t, std::string> m_Tokens;  // token index -> its text for the compiler
    std::vector<SFxRangeEdit>     m_Ranges;
};

// "\n#line N \"file\"\n" that gives the text after token at (on its line)
// that line again: what follows a translation that changed the number of
// lines keeps its own.
std::string FxLineAfter(const SFxSyntax& syntax, const SFxToken& at);

// The parser alone: the model into syntax.m_Out and the rest of syntax,
// from its tokens; nothing written (m_Hlsl stays empty). False with
// "file:line: error: ..." lines in errors.
bool ParseEffectSyntax(SFxSyntax* syntax, std::string* errors);

// Adds "file:line: error: message" to errors; returns false.
bool FxFailAt(const SFxSyntax& syntax, int file, int line, const std::string& message, std::string* errors);
