#include "platform/d3dx10/parser/FxParser.h"

#include <cstring>
#include <map>

namespace {

struct CFxParam {
    std::string m_Text;
    std::string m_Name;
    bool m_Uniform = false;
};

struct CFxFunction {
    std::string m_Attributes;
    std::string m_ReturnType;
    std::string m_Semantic;
    std::vector<CFxParam> m_Params;
};

struct CFxStateRef {
    EFxStateKind m_Kind;
    int m_Index;
};

struct CFxShaderUse {
    EFxStage m_Stage;
    CFxShader* m_Shader;  // resolved after parsing; points into m_Techniques
    std::vector<std::string> m_Args;
    int m_File;
};

const char* const kModifiers[] = {"static", "const", "uniform", "extern", "shared", "volatile", "row_major",
                                  "column_major", "precise", "nointerpolation", "linear", "centroid",
                                  "noperspective", "sample", "groupshared", "unsigned", "snorm", "unorm", "inline"};
const char* const kLegacyTypes[] = {"texture", "sampler", "sampler1D", "sampler2D", "sampler3D", "samplerCUBE"};
const char* const kStageProfiles[] = {"vs_4_0", "gs_4_0", "ps_4_0"};
const char* const kStageSetters[] = {"SetVertexShader", "SetGeometryShader", "SetPixelShader"};
const char* const kStageTypes[] = {"VertexShader", "GeometryShader", "PixelShader"};

bool InList(const std::string& s, const char* const* list, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (s == list[i]) return true;
    }
    return false;
}
#define IN_LIST(s, list) InList(s, list, sizeof(list) / sizeof(list[0]))

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// Scalar, vector and matrix type names: float, float3, float4x4, int2, ...
bool ClassifyNumeric(const std::string& type, CFxVariable* v) {
    static const struct {
        const char* m_Name;
        EFxBaseType m_Base;
    } kBases[] = {{"min16float", EFxBaseType::Float}, {"min10float", EFxBaseType::Float}, {"min16uint", EFxBaseType::UInt},
                  {"min16int", EFxBaseType::Int},     {"min12int", EFxBaseType::Int},     {"float", EFxBaseType::Float},
                  {"half", EFxBaseType::Float},       {"double", EFxBaseType::Float},     {"dword", EFxBaseType::UInt},
                  {"uint", EFxBaseType::UInt},        {"int", EFxBaseType::Int},          {"bool", EFxBaseType::Bool}};
    for (const auto& b : kBases) {
        if (!StartsWith(type, b.m_Name)) continue;
        std::string rest = type.substr(std::strlen(b.m_Name));
        v->m_Base = b.m_Base;
        if (rest.empty()) {
            v->m_Kind = EFxVariableKind::Scalar;
            return true;
        }
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
            v->m_Kind = EFxVariableKind::Vector;
            v->m_Columns = rest[0] - '0';
            return true;
        }
        if (rest.size() == 3 && rest[0] >= '1' && rest[0] <= '4' && rest[1] == 'x' && rest[2] >= '1' && rest[2] <= '4') {
            v->m_Kind = EFxVariableKind::Matrix;
            v->m_Rows = rest[0] - '0';
            v->m_Columns = rest[2] - '0';
            return true;
        }
        return false;
    }
    return false;
}

class CFxParser {
public:
    CFxParser(const CFxTokenList& tokens, const std::string& text, bool strict, CFxEffectSource* out)
        : m_T(tokens.m_Tokens), m_Files(tokens.m_Files), m_Text(text), m_Strict(strict), m_Out(out) {}

    bool Run() {
        m_Out->m_Hlsl = m_Text;
        m_Out->m_Files = m_Files;
        while (Peek().m_Kind != EFxToken::End) {
            if (!TopLevel()) return false;
        }
        return Resolve();
    }

    std::string m_Errors;

private:
    const std::vector<CFxToken>& m_T;
    const std::vector<std::string>& m_Files;
    const std::string& m_Text;
    bool m_Strict;
    CFxEffectSource* m_Out;
    size_t m_P = 0;
    std::map<std::string, CFxFunction> m_Functions;
    std::map<std::string, CFxStateRef> m_States;
    std::map<std::string, std::pair<EFxStage, CFxShader>> m_ShaderVariables;
    // Shader uses by (technique, pass, stage); resolved once all functions are known.
    struct SUse {
        size_t m_Technique, m_Pass;
        EFxStage m_Stage;
        std::vector<std::string> m_Args;
        int m_File;
    };
    std::vector<SUse> m_Uses;

    const CFxToken& Peek(size_t k = 0) const {
        size_t i = m_P + k;
        return i < m_T.size() ? m_T[i] : m_T.back();
    }
    const CFxToken& Next() {
        const CFxToken& t = Peek();
        if (m_P + 1 < m_T.size()) ++m_P;
        return t;
    }
    bool AtEnd() const { return Peek().m_Kind == EFxToken::End; }

    bool FailAt(int file, int line, const std::string& message) {
        const std::string& name = file >= 0 && static_cast<size_t>(file) < m_Files.size() ? m_Files[file] : m_Files[0];
        m_Errors += name + ":" + std::to_string(line) + ": error: " + message + "\n";
        return false;
    }
    bool Fail(const CFxToken& at, const std::string& message) {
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
    bool Deprecated(const CFxToken& at) {
        return Fail(at, "'" + at.m_Text + "' is deprecated syntax, not allowed under strictness");
    }

    void Blank(size_t begin, size_t end) {
        for (size_t i = begin; i < end && i < m_Out->m_Hlsl.size(); ++i) {
            if (m_Out->m_Hlsl[i] != '\n') m_Out->m_Hlsl[i] = ' ';
        }
    }
    std::string Source(const std::vector<CFxToken>& tokens) const {
        if (tokens.empty()) return "";
        return m_Text.substr(tokens.front().m_Begin, tokens.back().m_End - tokens.front().m_Begin);
    }
    size_t PrevEnd() const { return m_P > 0 ? m_T[m_P - 1].m_End : 0; }

    // At an opening token: moves past its matching close.
    bool SkipBalanced(const char* open, const char* close) {
        const CFxToken& start = Peek();
        int depth = 0;
        do {
            if (AtEnd()) return Fail(start, std::string("unmatched '") + open + "'");
            if (Peek().Is(open)) ++depth;
            else if (Peek().Is(close)) --depth;
            Next();
        } while (depth > 0);
        return true;
    }

    // Collects tokens up to (not including) one of the terminators at nesting
    // depth 0 of (), [] and {}.
    bool CollectUntil(const char* terminators, std::vector<CFxToken>* out) {
        out->clear();
        int depth = 0;
        const CFxToken& start = Peek();
        while (true) {
            const CFxToken& t = Peek();
            if (t.m_Kind == EFxToken::End) return Fail(start, "unexpected end of file");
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

    // <annotations>: skipped and blanked.
    bool SkipAnnotations() {
        if (!Peek().Is("<")) return true;
        size_t begin = Peek().m_Begin;
        if (!SkipBalanced("<", ">")) return false;
        Blank(begin, PrevEnd());
        return true;
    }

    bool TopLevel() {
        const CFxToken& t = Peek();
        if (t.Is(";")) {
            Next();
            return true;
        }
        if (t.Is("[")) return ParseDeclaration("");
        if (t.m_Kind != EFxToken::Identifier) return Fail(t, "unexpected token");
        if (t.m_Text == "technique10" || t.m_Text == "technique") return ParseTechnique();
        if (t.m_Text == "technique11") return Fail(t, "technique11 needs fx_5_0");
        if (t.m_Text == "DepthStencilState") return ParseStateObject(EFxStateKind::DepthStencil);
        if (t.m_Text == "BlendState") return ParseStateObject(EFxStateKind::Blend);
        if (t.m_Text == "RasterizerState") return ParseStateObject(EFxStateKind::Rasterizer);
        if (t.m_Text == "SamplerState" || t.m_Text == "SamplerComparisonState") return ParseSampler();
        for (int s = 0; s < 3; ++s) {
            if (t.m_Text == kStageTypes[s]) return ParseShaderVariable(static_cast<EFxStage>(s));
        }
        if (t.m_Text == "cbuffer" || t.m_Text == "tbuffer") return ParseBuffer();
        if (t.m_Text == "struct") return ParseStruct();
        if (t.m_Text == "typedef") {
            std::vector<CFxToken> skipped;
            return CollectUntil(";", &skipped) && Expect(";");
        }
        return ParseDeclaration("");
    }

    bool ParseStruct() {
        Next();
        if (Peek().m_Kind == EFxToken::Identifier) Next();
        if (Peek().Is("{") && !SkipBalanced("{", "}")) return false;
        std::vector<CFxToken> rest;
        return CollectUntil(";", &rest) && Expect(";");
    }

    // Name [<annotations>] { Field[index] = value; ... } ;
    bool ParseStateFields(EFxStateKind kind, void* desc) {
        if (!Expect("{")) return false;
        while (!Peek().Is("}")) {
            const CFxToken& fieldToken = Peek();
            std::string field;
            if (!ExpectIdentifier(&field)) return false;
            int index = 0;
            if (Peek().Is("[")) {
                Next();
                std::vector<CFxToken> indexTokens;
                double number = 0;
                if (!CollectUntil("]", &indexTokens)) return false;
                if (!ParseFxNumber(indexTokens, &number) || number < 0 || number > 64) {
                    return Fail(fieldToken, "bad index for state '" + field + "'");
                }
                index = static_cast<int>(number);
                Next();
            }
            if (!Expect("=")) return false;
            std::vector<CFxToken> value;
            if (!CollectUntil(";}", &value) || !Expect(";")) return false;
            if (m_Strict && !value.empty() && value[0].Is("compile")) return Deprecated(value[0]);
            std::string message;
            if (!SetFxStateField(kind, desc, field, index, value, &message)) return Fail(fieldToken, message);
        }
        Next();
        return true;
    }

    bool DeclareState(const CFxToken& at, const std::string& name, EFxStateKind kind, int index) {
        if (m_States.count(name) || m_ShaderVariables.count(name)) return Fail(at, "redefinition of '" + name + "'");
        m_States[name] = CFxStateRef{kind, index};
        return true;
    }

    bool ParseStateObject(EFxStateKind kind) {
        size_t begin = Peek().m_Begin;
        Next();
        const CFxToken& nameToken = Peek();
        std::string name;
        if (!ExpectIdentifier(&name)) return false;
        if (Peek().Is("[")) return Fail(Peek(), "arrays of state objects are not supported");
        if (!SkipAnnotations()) return false;
        int index = 0;
        bool ok = true;
        switch (kind) {
        case EFxStateKind::DepthStencil:
            m_Out->m_DepthStencilStates.emplace_back();
            index = static_cast<int>(m_Out->m_DepthStencilStates.size() - 1);
            if (!Peek().Is(";")) ok = ParseStateFields(kind, &m_Out->m_DepthStencilStates.back());
            break;
        case EFxStateKind::Blend:
            m_Out->m_BlendStates.emplace_back();
            index = static_cast<int>(m_Out->m_BlendStates.size() - 1);
            if (!Peek().Is(";")) ok = ParseStateFields(kind, &m_Out->m_BlendStates.back());
            break;
        default:
            m_Out->m_RasterizerStates.emplace_back();
            index = static_cast<int>(m_Out->m_RasterizerStates.size() - 1);
            if (!Peek().Is(";")) ok = ParseStateFields(kind, &m_Out->m_RasterizerStates.back());
            break;
        }
        if (!ok || !Expect(";") || !DeclareState(nameToken, name, kind, index)) return false;
        Blank(begin, PrevEnd());
        return true;
    }

    // SamplerState Name [: register(sN)] [<annotations>] [{ fields }] ;
    // The compiler sees "SamplerState Name;".
    bool ParseSampler() {
        Next();
        const CFxToken& nameToken = Peek();
        CFxVariable v;
        v.m_Kind = EFxVariableKind::Sampler;
        v.m_Type = "SamplerState";
        v.m_Line = nameToken.m_Line;
        if (!ExpectIdentifier(&v.m_Name)) return false;
        if (Peek().Is("[")) return Fail(Peek(), "arrays of samplers are not supported");
        if (Peek().Is(":")) {
            Next();
            std::string reg;
            if (!ExpectIdentifier(&reg)) return false;
            if (Peek().Is("(") && !SkipBalanced("(", ")")) return false;
        }
        if (!SkipAnnotations()) return false;
        m_Out->m_Samplers.emplace_back();
        v.m_Sampler = static_cast<int>(m_Out->m_Samplers.size() - 1);
        if (Peek().Is("=")) {
            if (m_Strict && Peek(1).Is("sampler_state")) return Deprecated(Peek(1));
            return Fail(Peek(), "sampler initializers are not supported");
        }
        if (Peek().Is("{")) {
            size_t begin = Peek().m_Begin;
            if (!ParseStateFields(EFxStateKind::Sampler, &m_Out->m_Samplers.back())) return false;
            Blank(begin, PrevEnd());
        }
        if (!Expect(";")) return false;
        m_Out->m_Variables.push_back(v);
        return true;
    }

    // VertexShader Name = CompileShader(...) | NULL ;
    bool ParseShaderVariable(EFxStage stage) {
        size_t begin = Peek().m_Begin;
        Next();
        const CFxToken& nameToken = Peek();
        std::string name;
        if (!ExpectIdentifier(&name) || !Expect("=")) return false;
        CFxShader shader;
        std::vector<std::string> args;
        if (!ParseShaderExpression(stage, &shader, &args) || !Expect(";")) return false;
        if (m_States.count(name) || m_ShaderVariables.count(name)) return Fail(nameToken, "redefinition of '" + name + "'");
        // The arguments travel in the key until the wrapper is made.
        shader.m_Key = JoinArgs(args);
        m_ShaderVariables[name] = {stage, shader};
        Blank(begin, PrevEnd());
        return true;
    }

    static std::string JoinArgs(const std::vector<std::string>& args) {
        std::string s;
        for (size_t i = 0; i < args.size(); ++i) s += (i ? "\x1f" : "") + args[i];
        return s;
    }
    static std::vector<std::string> SplitArgs(const std::string& s) {
        std::vector<std::string> args;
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
    bool ParseShaderExpression(EFxStage stage, CFxShader* shader, std::vector<std::string>* args) {
        const CFxToken& t = Peek();
        shader->m_Line = t.m_Line;
        if (t.Is("NULL") || t.Is("0")) {
            Next();
            shader->m_Null = true;
            return true;
        }
        if (t.Is("compile")) return m_Strict ? Deprecated(t) : Fail(t, "'compile' is the older effect syntax");
        if (t.Is("ConstructGSWithSO")) return Fail(t, "stream output is not supported");
        if (t.Is("CompileShader")) {
            Next();
            if (!Expect("(")) return false;
            const CFxToken& profileToken = Peek();
            std::string profile;
            if (!ExpectIdentifier(&profile)) return false;
            if (profile != kStageProfiles[static_cast<int>(stage)]) {
                return Fail(profileToken, "profile '" + profile + "' is not valid for " +
                                              kStageSetters[static_cast<int>(stage)] + " in fx_4_0");
            }
            if (!Expect(",")) return false;
            std::string function;
            if (!ExpectIdentifier(&function) || !Expect("(")) return false;
            args->clear();
            if (!Peek().Is(")")) {
                while (true) {
                    std::vector<CFxToken> arg;
                    if (!CollectUntil(",)", &arg)) return false;
                    if (arg.empty()) return Fail(Peek(), "empty argument");
                    args->push_back(Source(arg));
                    if (Next().Is(")")) break;
                }
            } else {
                Next();
            }
            if (!Expect(")")) return false;
            shader->m_Null = false;
            shader->m_Profile = profile;
            shader->m_Function = function;
            return true;
        }
        if (t.m_Kind == EFxToken::Identifier) {
            auto found = m_ShaderVariables.find(t.m_Text);
            if (found == m_ShaderVariables.end()) return Fail(t, "undeclared identifier '" + t.m_Text + "'");
            if (found->second.first != stage) return Fail(t, "'" + t.m_Text + "' is a shader of another stage");
            Next();
            int line = shader->m_Line;
            *shader = found->second.second;
            shader->m_Line = line;
            *args = SplitArgs(shader->m_Key);
            return true;
        }
        return Fail(t, "expected a shader");
    }

    bool ParseStateReference(EFxStateKind kind, int* index) {
        const CFxToken& t = Peek();
        if (t.Is("NULL") || t.Is("0")) {
            Next();
            *index = -1;
            return true;
        }
        std::string name;
        if (!ExpectIdentifier(&name)) return false;
        auto found = m_States.find(name);
        if (found == m_States.end()) return Fail(t, "undeclared identifier '" + name + "'");
        if (found->second.m_Kind != kind) return Fail(t, "'" + name + "' is a state object of another kind");
        *index = found->second.m_Index;
        return true;
    }

    bool ParseUnsigned(unsigned* out) {
        std::vector<CFxToken> value;
        double number = 0;
        const CFxToken& at = Peek();
        if (!CollectUntil(",)", &value)) return false;
        if (!ParseFxNumber(value, &number) || number < -2147483648.0 || number > 4294967295.0) {
            return Fail(at, "expected an integer");
        }
        *out = number < 0 ? static_cast<unsigned>(static_cast<int>(number)) : static_cast<unsigned>(number);
        return true;
    }

    bool ParsePassStatement(size_t technique, CFxPass* pass) {
        const CFxToken& t = Peek();
        std::string call;
        if (!ExpectIdentifier(&call)) return false;
        if (Peek().Is("=") || Peek().Is("[")) {
            if (m_Strict) return Deprecated(t);
            return Fail(t, "state assignments in passes are the older effect syntax; use the Set functions");
        }
        if (!Expect("(")) return false;
        for (int s = 0; s < 3; ++s) {
            if (call != kStageSetters[s]) continue;
            CFxShader& shader = pass->m_Shaders[s];
            SUse use{technique, 0, static_cast<EFxStage>(s), {}, t.m_File};
            if (!ParseShaderExpression(static_cast<EFxStage>(s), &shader, &use.m_Args)) return false;
            if (!shader.m_Null) m_Uses.push_back(use);
            return Expect(")") && Expect(";");
        }
        if (call == "SetDepthStencilState") {
            return ParseStateReference(EFxStateKind::DepthStencil, &pass->m_DepthStencil) && Expect(",") &&
                   ParseUnsigned(&pass->m_StencilRef) && Expect(")") && Expect(";");
        }
        if (call == "SetBlendState") {
            if (!ParseStateReference(EFxStateKind::Blend, &pass->m_Blend) || !Expect(",")) return false;
            std::vector<CFxToken> factor;
            const CFxToken& at = Peek();
            if (!CollectUntil(",)", &factor)) return false;
            if (!ParseFxFloat4(factor, pass->m_BlendFactor)) return Fail(at, "expected a float4 blend factor");
            return Expect(",") && ParseUnsigned(&pass->m_SampleMask) && Expect(")") && Expect(";");
        }
        if (call == "SetRasterizerState") {
            return ParseStateReference(EFxStateKind::Rasterizer, &pass->m_Rasterizer) && Expect(")") && Expect(";");
        }
        return Fail(t, "unknown pass function '" + call + "'");
    }

    bool ParseTechnique() {
        const CFxToken& keyword = Peek();
        size_t begin = keyword.m_Begin;
        if (m_Strict && keyword.m_Text == "technique") return Deprecated(keyword);
        Next();
        CFxTechnique technique;
        technique.m_Line = keyword.m_Line;
        if (Peek().m_Kind == EFxToken::Identifier) technique.m_Name = Next().m_Text;
        if (!SkipAnnotations() || !Expect("{")) return false;
        size_t index = m_Out->m_Techniques.size();
        m_Out->m_Techniques.push_back(technique);
        while (!Peek().Is("}")) {
            const CFxToken& passToken = Peek();
            if (!passToken.Is("pass")) return Fail(passToken, "expected 'pass'");
            Next();
            CFxPass pass;
            pass.m_Line = passToken.m_Line;
            if (Peek().m_Kind == EFxToken::Identifier) pass.m_Name = Next().m_Text;
            if (!SkipAnnotations() || !Expect("{")) return false;
            size_t firstUse = m_Uses.size();
            while (!Peek().Is("}")) {
                if (AtEnd()) return Fail(Peek(), "unterminated pass");
                if (!ParsePassStatement(index, &pass)) return false;
            }
            Next();
            if (Peek().Is(";")) Next();
            std::vector<CFxPass>& passes = m_Out->m_Techniques[index].m_Passes;
            for (size_t u = firstUse; u < m_Uses.size(); ++u) m_Uses[u].m_Pass = passes.size();
            passes.push_back(pass);
        }
        Next();
        if (Peek().Is(";")) Next();
        Blank(begin, PrevEnd());
        return true;
    }

    bool ParseBuffer() {
        Next();
        std::string name;
        if (!ExpectIdentifier(&name)) return false;
        if (Peek().Is(":")) {
            Next();
            std::string reg;
            if (!ExpectIdentifier(&reg)) return false;
            if (Peek().Is("(") && !SkipBalanced("(", ")")) return false;
        }
        if (!SkipAnnotations() || !Expect("{")) return false;
        while (!Peek().Is("}")) {
            if (AtEnd()) return Fail(Peek(), "unterminated cbuffer");
            if (Peek().Is(";")) {
                Next();
                continue;
            }
            if (!ParseDeclaration(name)) return false;
        }
        Next();
        if (Peek().Is(";")) Next();
        return true;
    }

    // A variable declaration (one or more declarators) or a function.
    bool ParseDeclaration(const std::string& buffer) {
        size_t begin = Peek().m_Begin;
        std::string attributes;
        while (Peek().Is("[")) {
            size_t attributeBegin = Peek().m_Begin;
            if (!SkipBalanced("[", "]")) return false;
            attributes += m_Text.substr(attributeBegin, PrevEnd() - attributeBegin) + " ";
        }
        bool isStatic = false, isConst = false, rowMajor = false;
        while (Peek().m_Kind == EFxToken::Identifier && IN_LIST(Peek().m_Text, kModifiers)) {
            isStatic |= Peek().m_Text == "static";
            isConst |= Peek().m_Text == "const";
            rowMajor |= Peek().m_Text == "row_major";
            Next();
        }
        const CFxToken& typeToken = Peek();
        if (typeToken.m_Kind != EFxToken::Identifier) return Fail(typeToken, "expected a declaration");
        if (m_Strict && IN_LIST(typeToken.m_Text, kLegacyTypes)) return Deprecated(typeToken);
        std::string typeName = Next().m_Text;
        std::vector<CFxToken> templateArgs;
        if (Peek().Is("<")) {
            size_t open = m_P;
            if (!SkipBalanced("<", ">")) return false;
            templateArgs.assign(m_T.begin() + static_cast<long>(open) + 1, m_T.begin() + static_cast<long>(m_P) - 1);
        }
        std::string typeText = m_Text.substr(typeToken.m_Begin, PrevEnd() - typeToken.m_Begin);
        const CFxToken& nameToken = Peek();
        std::string name;
        if (!ExpectIdentifier(&name)) return false;
        if (Peek().Is("(")) {
            if (!buffer.empty()) return Fail(nameToken, "functions cannot be declared in a cbuffer");
            std::string returnType = m_Text.substr(typeToken.m_Begin, typeToken.m_End - typeToken.m_Begin);
            if (!templateArgs.empty()) returnType = typeText;
            return ParseFunction(attributes, returnType, name);
        }

        CFxVariable prototype;
        prototype.m_Type = typeText;
        prototype.m_Buffer = buffer;
        prototype.m_RowMajor = rowMajor;
        ClassifyType(typeName, templateArgs, &prototype);
        bool isString = typeName == "string";
        while (true) {
            CFxVariable v = prototype;
            v.m_Name = name;
            v.m_Line = nameToken.m_Line;
            while (Peek().Is("[")) {
                Next();
                std::vector<CFxToken> size;
                double number = 0;
                if (!CollectUntil("]", &size)) return false;
                Next();
                if (ParseFxNumber(size, &number) && number >= 1 && number <= 65536) {
                    v.m_Elements = (v.m_Elements ? v.m_Elements : 1) * static_cast<int>(number);
                    if (v.m_Elements > 65536) v.m_Elements = 65536;
                }
            }
            while (Peek().Is(":")) {
                Next();
                std::string what;
                if (!ExpectIdentifier(&what)) return false;
                if (what == "register" || what == "packoffset") {
                    if (!Peek().Is("(") || !SkipBalanced("(", ")")) return Fail(Peek(), "expected '('");
                } else {
                    v.m_Semantic = what;
                }
            }
            if (!SkipAnnotations()) return false;
            if (Peek().Is("=")) {
                size_t initBegin = Peek().m_Begin;
                Next();
                std::vector<CFxToken> init;
                if (!CollectUntil(",;", &init)) return false;
                for (const CFxToken& t : init) {
                    if (m_Strict && t.Is("sampler_state")) return Deprecated(t);
                }
                ReadInitializer(init, &v.m_Initial);
                // A uniform's initial value is the effect's to set, not the compiler's.
                if (!isStatic && !isConst) Blank(initBegin, PrevEnd());
            }
            if (!isStatic) m_Out->m_Variables.push_back(v);
            if (!Peek().Is(",")) break;
            Next();
            if (!ExpectIdentifier(&name)) return false;
        }
        if (!Expect(";")) return false;
        if (isString) Blank(begin, PrevEnd());
        return true;
    }

    static void ClassifyType(const std::string& type, const std::vector<CFxToken>& args, CFxVariable* v) {
        if (type == "vector" || type == "matrix") {
            std::string base = "float";
            std::vector<int> dims;
            for (const CFxToken& t : args) {
                if (t.m_Kind == EFxToken::Identifier) base = t.m_Text;
                if (t.m_Kind == EFxToken::Number && t.m_Text.size() == 1 && t.m_Text[0] >= '1' && t.m_Text[0] <= '4') {
                    dims.push_back(t.m_Text[0] - '0');
                }
            }
            std::string name = base;
            if (type == "vector") name += std::to_string(dims.size() >= 1 ? dims[0] : 4);
            else name += dims.size() >= 2 ? std::to_string(dims[0]) + "x" + std::to_string(dims[1]) : "4x4";
            if (!ClassifyNumeric(name, v)) v->m_Kind = EFxVariableKind::Other;
            return;
        }
        if (ClassifyNumeric(type, v)) return;
        if (StartsWith(type, "Texture") || StartsWith(type, "texture") || type == "Buffer") {
            v->m_Kind = EFxVariableKind::Texture;
        } else if (StartsWith(type, "Sampler") || StartsWith(type, "sampler")) {
            v->m_Kind = EFxVariableKind::Sampler;
        } else {
            v->m_Kind = EFxVariableKind::Other;
        }
    }

    static void ReadInitializer(const std::vector<CFxToken>& init, std::vector<double>* out) {
        for (size_t i = 0; i < init.size(); ++i) {
            std::vector<CFxToken> one;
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

    bool ParseFunction(const std::string& attributes, const std::string& returnType, const std::string& name) {
        CFxFunction f;
        f.m_Attributes = attributes;
        f.m_ReturnType = returnType;
        Next();  // (
        if (Peek().Is("void") && Peek(1).Is(")")) Next();
        while (!Peek().Is(")")) {
            std::vector<CFxToken> param;
            if (!CollectUntil(",)", &param)) return false;
            if (param.empty()) return Fail(Peek(), "expected a parameter");
            CFxParam p;
            p.m_Text = Source(param);
            int depth = 0;
            for (const CFxToken& t : param) {
                if (t.Is(":") || t.Is("=")) break;
                if (t.Is("[")) ++depth;
                if (t.Is("]")) --depth;
                if (depth == 0 && t.m_Kind == EFxToken::Identifier) p.m_Name = t.m_Text;
                if (t.Is("uniform")) p.m_Uniform = true;
            }
            f.m_Params.push_back(p);
            if (Peek().Is(",")) Next();
        }
        Next();  // )
        if (Peek().Is(":")) {
            Next();
            if (!ExpectIdentifier(&f.m_Semantic)) return false;
        }
        if (Peek().Is("{")) {
            if (!SkipBalanced("{", "}")) return false;
        } else if (!Expect(";")) {
            return false;
        }
        m_Functions.emplace(name, f);
        return true;
    }

    // Checks every compiled shader's function and makes a wrapper entry point
    // for each function given arguments.
    bool Resolve() {
        std::map<std::string, std::string> wrappers;
        for (const SUse& use : m_Uses) {
            CFxShader& shader = m_Out->m_Techniques[use.m_Technique].m_Passes[use.m_Pass].m_Shaders[static_cast<int>(use.m_Stage)];
            auto found = m_Functions.find(shader.m_Function);
            if (found == m_Functions.end()) {
                return FailAt(use.m_File, shader.m_Line, "undeclared function '" + shader.m_Function + "'");
            }
            const CFxFunction& f = found->second;
            size_t uniforms = 0;
            for (const CFxParam& p : f.m_Params) uniforms += p.m_Uniform;
            if (use.m_Args.size() != uniforms) {
                return FailAt(use.m_File, shader.m_Line,
                              "'" + shader.m_Function + "' takes " + std::to_string(uniforms) +
                                  " uniform arguments, " + std::to_string(use.m_Args.size()) + " given");
            }
            if (use.m_Args.empty()) {
                shader.m_Entry = shader.m_Function;
                shader.m_Key = shader.m_Function;
                continue;
            }
            std::string call = shader.m_Function + "(";
            std::string params;
            size_t arg = 0;
            for (size_t i = 0; i < f.m_Params.size(); ++i) {
                const CFxParam& p = f.m_Params[i];
                call += (i ? ", " : "") + (p.m_Uniform ? "(" + use.m_Args[arg++] + ")" : p.m_Name);
                if (!p.m_Uniform) params += (params.empty() ? "" : ", ") + p.m_Text;
            }
            call += ")";
            shader.m_Key = call;
            auto made = wrappers.find(call);
            if (made != wrappers.end()) {
                shader.m_Entry = made->second;
                continue;
            }
            std::string entry = "fx_entry_" + std::to_string(wrappers.size());
            wrappers[call] = entry;
            shader.m_Entry = entry;
            bool returns = f.m_ReturnType != "void";
            m_Out->m_Hlsl += "\n" + f.m_Attributes + f.m_ReturnType + " " + entry + "(" + params + ")" +
                             (f.m_Semantic.empty() ? "" : " : " + f.m_Semantic) + " { " + (returns ? "return " : "") +
                             call + "; }\n";
        }
        return true;
    }
};

}  // namespace

bool ParseEffectSource(const std::string& text, const std::string& fileName, bool strict, CFxEffectSource* out,
                       std::string* errors) {
    *out = CFxEffectSource();
    CFxTokenList tokens;
    if (!TokenizeEffect(text, fileName, &tokens, errors)) return false;
    CFxParser parser(tokens, text, strict, out);
    if (!parser.Run()) {
        *errors = parser.m_Errors;
        return false;
    }
    return true;
}
