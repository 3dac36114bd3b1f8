#include "platform/d3dx10/parser/FxDialect.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// The scalar types an array cast may name.
const char* const kCastScalars[] = {"float", "half", "double", "int", "uint", "dword", "bool"};

class CFxDialect {
public:
    CFxDialect(const SFxSyntax& syntax, SFxEdits* edits) : m_S(syntax), m_E(*edits) {}

    bool Run() {
        LowerTypeKeywords();
        MakeArrayCasts();
        FlattenStructBases();
        MoveBufferStatics();
        ConvertDefaults();
        CarryBoolInterfacesAsUint();
        return m_Errors.empty();
    }

    std::string m_Errors;

private:
    const SFxSyntax&             m_S;
    SFxEdits&                    m_E;
    const std::vector<SFxToken>& m_T = m_S.m_T;

    bool Blanked(const SFxToken& t) const {
        for (const auto& b : m_S.m_Blanks) {
            if (t.m_Begin >= b.first && t.m_End <= b.second) return true;
        }
        return false;
    }
    // The text of token i as the compiler will see it.
    std::string Edited(size_t i) const {
        auto edit = m_E.m_Tokens.find(i);
        return edit != m_E.m_Tokens.end() ? edit->second : m_T[i].m_Text;
    }
    // Tokens [begin, end) on one line, as edited.
    std::string OneLine(size_t begin, size_t end) const {
        std::string out;
        for (size_t i = begin; i < end; ++i) out += (out.empty() ? "" : " ") + Edited(i);
        return out;
    }

    void LowerTypeKeywords() {
        for (size_t i = 0; i < m_T.size(); ++i) {
            const SFxToken& t = m_T[i];
            if (t.m_Kind != EFxToken::Identifier || FxTypeKeyword(t.m_Text) == t.m_Text) continue;
            if ((i > 0 && m_T[i - 1].Is(".")) || Blanked(t)) continue;
            m_E.m_Tokens[i] = FxTypeKeyword(t.m_Text);
        }
    }

    // (T[N]) operand in a function body: the HLSL front end constructs no
    // array from a vector or matrix, so the cast becomes a call of a helper
    // that copies the components, row by row, into a T[N].
    void MakeArrayCasts() {
        std::set<std::pair<std::string, int>> made;
        for (const SFxBody& body : m_S.m_Bodies) {
            for (size_t k = body.m_Begin; k + 5 < body.m_End; ++k) {
                if (!m_T[k].Is("(") || !m_T[k + 2].Is("[") || !m_T[k + 4].Is("]") || !m_T[k + 5].Is(")") ||
                    m_T[k + 3].m_Kind != EFxToken::Number) {
                    continue;
                }
                const std::string& scalar = m_T[k + 1].m_Text;
                if (std::find(std::begin(kCastScalars), std::end(kCastScalars), scalar) == std::end(kCastScalars))
                    continue;
                int n = std::atoi(m_T[k + 3].m_Text.c_str());
                if (n < 1 || n > 16 || m_T[k + 3].m_Text != std::to_string(n)) continue;
                size_t last = OperandEnd(k + 6, body.m_End);
                if (last == kFxNoToken) continue;
                std::string name = "fx_array_cast_" + scalar + "_" + std::to_string(n);
                m_E.m_Tokens[k]  = name + "(";
                for (size_t i = k + 1; i <= k + 5; ++i) m_E.m_Tokens[i] = "";
                m_E.m_Tokens[last] = Edited(last) + ")";
                if (made.insert({scalar, n}).second) m_Helpers += Helpers(scalar, n, name);
            }
        }
        if (m_Helpers.empty()) return;
        // Before the first function, on its line, so no line moves.
        size_t first = m_T.size();
        for (const SFxFunctionInfo& f : m_S.m_Out->m_Functions) first = std::min(first, f.m_Begin);
        if (first < m_T.size()) m_E.m_Tokens[first] = m_Helpers + Edited(first);
    }

    // The last token of the operand of a cast that starts at token i: a
    // name, a call or a parenthesised expression, with any [index] and
    // .member after it; kFxNoToken when there is none before end.
    size_t OperandEnd(size_t i, size_t end) const {
        auto skip = [&](size_t open, const char* o, const char* c) {
            int depth = 0;
            for (size_t k = open; k < end; ++k) {
                if (m_T[k].Is(o)) ++depth;
                if (m_T[k].Is(c) && --depth == 0) return k;
            }
            return kFxNoToken;
        };
        size_t last = kFxNoToken;
        if (i >= end) return kFxNoToken;
        if (m_T[i].Is("(")) {
            last = skip(i, "(", ")");
        } else if (m_T[i].m_Kind == EFxToken::Identifier) {
            last = i;
            if (i + 1 < end && m_T[i + 1].Is("(")) last = skip(i + 1, "(", ")");
        }
        while (last != kFxNoToken && last + 1 < end) {
            if (m_T[last + 1].Is("[")) {
                last = skip(last + 1, "[", "]");
            } else if (m_T[last + 1].Is(".") && last + 2 < end && m_T[last + 2].m_Kind == EFxToken::Identifier) {
                last += 2;
            } else {
                break;
            }
        }
        return last;
    }

    // One overload for each vector and matrix type of n components.
    static std::string Helpers(const std::string& scalar, int n, const std::string& name) {
        static const char* kLetters = "xyzw";
        std::string        array    = name + "_t";
        std::string        out      = "typedef " + scalar + " " + array + "[" + std::to_string(n) + "]; ";
        auto               overload = [&](const std::string& type, const std::string& components) {
            out += array + " " + name + "(" + type + " v) { " + array + " a = { " + components + " }; return a; } ";
        };
        if (n <= 4) {
            std::string components;
            for (int c = 0; c < n; ++c) components += (c ? ", v." : "v.") + std::string(1, kLetters[c]);
            if (n == 1) components = "v";
            for (const char* base : {"float", "int", "uint", "bool"})
                overload(std::string(base) + (n > 1 ? std::to_string(n) : ""), components);
        }
        for (int rows = 2; rows <= 4; ++rows) {
            for (int columns = 2; columns <= 4; ++columns) {
                if (rows * columns != n) continue;
                std::string components;
                for (int r = 0; r < rows; ++r) {
                    for (int c = 0; c < columns; ++c) {
                        components += (components.empty() ? "" : ", ") + std::string("v[") + std::to_string(r) + "]." +
                                      kLetters[c];
                    }
                }
                overload("float" + std::to_string(rows) + "x" + std::to_string(columns), components);
            }
        }
        return out;
    }

    // struct D : B { own }: the ": B" goes, and B's members (as edited)
    // open D's body, on the line of its '{'.
    void FlattenStructBases() {
        for (const SFxStructBase& b : m_S.m_StructBases) {
            m_E.m_Tokens[b.m_Colon]     = "";
            m_E.m_Tokens[b.m_Colon + 1] = "";
            // The base's '{' already opens with its own base's members.
            std::string inherited  = Edited(b.m_BodyBegin - 1).substr(1);
            m_E.m_Tokens[b.m_Open] = "{" + inherited + " " + OneLine(b.m_BodyBegin, b.m_BodyEnd);
        }
    }

    // cbuffer B { static const int N = 4; float4 a[N]; }: the HLSL front
    // end would make N a member; it is declared before the cbuffer instead,
    // and blanked inside it, lines kept.
    void MoveBufferStatics() {
        std::map<size_t, std::string> before;  // by the cbuffer keyword, in order
        for (const SFxBufferStatic& s : m_S.m_BufferStatics) {
            before[s.m_Keyword] += OneLine(s.m_First, s.m_End) + " ";
            for (size_t i = s.m_First; i < s.m_End; ++i) m_E.m_Tokens[i] = "";
        }
        for (const auto& b : before) m_E.m_Tokens[b.first] = b.second + Edited(b.first);
    }

    // float f(uniform float a = 1): the HLSL front end stores the default
    // without converting it to the parameter's type (invalid SPIR-V); the
    // default is written as a cast to that type.
    void ConvertDefaults() {
        for (const auto& function : m_S.m_Functions) {
            for (const SFxParam& p : function.second.m_Params) {
                if (p.m_Default.empty() || p.m_TypeName.empty()) continue;
                for (size_t k = p.m_Begin; k + 1 < p.m_End; ++k) {
                    if (!m_T[k].Is("=")) continue;
                    m_E.m_Tokens[k + 1]       = "(" + p.m_TypeName + ")(" + Edited(k + 1);
                    m_E.m_Tokens[p.m_End - 1] = Edited(p.m_End - 1) + ")";
                    break;
                }
            }
        }
    }

    // bool stage inputs and outputs with a semantic of the program's own
    // (TEXCOORD1): SPIR-V has no bool interface variable but the built-ins,
    // and the HLSL front end makes one that fails validation. They are
    // carried as uint (the same 32 bits on the platform), which converts to
    // and from bool where the code reads and writes them. SV_ semantics
    // (SV_IsFrontFace) stay bool: the front end maps them to built-ins.
    void CarryBoolInterfacesAsUint() {
        auto carry = [&](size_t typeToken, size_t semanticToken) {
            if (typeToken == kFxNoToken || semanticToken == kFxNoToken || semanticToken >= m_T.size()) return;
            const std::string& semantic = m_T[semanticToken].m_Text;
            if (semantic.size() >= 3 && (semantic[0] == 'S' || semantic[0] == 's') &&
                (semantic[1] == 'V' || semantic[1] == 'v') && semantic[2] == '_') {
                return;
            }
            const std::string& type = m_T[typeToken].m_Text;
            if (type == "bool" ||
                (type.size() == 5 && type.compare(0, 4, "bool") == 0 && type[4] >= '1' && type[4] <= '4')) {
                m_E.m_Tokens[typeToken] = "uint" + type.substr(4);
            }
        };
        for (const auto& st : m_S.m_StructSemantics) {
            for (size_t k : st.second) {
                // type name [n] : SEMANTIC
                if (k < 3 || !m_T[k - 1].Is(":")) continue;
                size_t at = k - 2;
                if (m_T[at].Is("]")) {
                    while (at > 0 && !m_T[at].Is("[")) --at;
                    if (at == 0) continue;
                    --at;
                }
                if (at == 0 || m_T[at].m_Kind != EFxToken::Identifier) continue;
                carry(at - 1, k);
            }
        }
        for (const auto& function : m_S.m_Functions) {
            for (const SFxParam& p : function.second.m_Params) {
                if (p.m_SemanticToken == kFxNoToken) continue;
                for (size_t k = p.m_Begin; k < p.m_SemanticToken && k < m_T.size(); ++k) {
                    if (m_T[k].m_Text == p.m_TypeName) {
                        carry(k, p.m_SemanticToken);
                        break;
                    }
                }
            }
        }
    }

    std::string m_Helpers;
};

}  // namespace

bool TranslateDialect(const SFxSyntax& syntax, SFxEdits* edits, std::string* errors) {
    CFxDialect dialect(syntax, edits);
    if (dialect.Run()) return true;
    *errors += dialect.m_Errors;
    return false;
}
