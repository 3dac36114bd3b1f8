#include "platform/d3dx10/parser/FxWriter.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

const size_t kNoToken = kFxNoToken;

class CFxWriter {
public:
    CFxWriter(SFxSyntax& syntax, const SFxEdits& edits) : m_S(syntax), m_E(edits) {}

    bool Run() {
        m_Out->m_Hlsl = m_Text;
        for (const auto& blank : m_S.m_Blanks) {
            for (size_t i = blank.first; i < blank.second && i < m_Out->m_Hlsl.size(); ++i) {
                if (m_Out->m_Hlsl[i] != '\n') m_Out->m_Hlsl[i] = ' ';
            }
        }
        for (const SFxFunctionInfo& f : m_Out->m_Functions) {
            if (f.m_StreamVertexType.empty() || f.m_Begin >= f.m_End || f.m_End > m_T.size()) continue;
            m_Out->m_StreamFunctions.push_back(
                {f.m_Name, f.m_StreamVertexType, m_T[f.m_Begin].m_Begin, m_T[f.m_End - 1].m_End});
        }
        std::map<std::string, std::string> wrappers;
        for (const SFxShaderUse& use : m_Uses) {
            if (!ResolveUse(use, &wrappers)) return false;
        }
        if (!ApplyEdits()) return false;
        for (SFxStreamFunction& f : m_Out->m_StreamFunctions) {
            f.m_Begin = Edited(f.m_Begin, false);
            f.m_End   = Edited(f.m_End, true);
        }
        return true;
    }

    std::string m_Errors;

private:
    SFxSyntax&                                     m_S;
    const SFxEdits&                                m_E;
    const std::vector<SFxToken>&                   m_T              = m_S.m_T;
    const std::string&                             m_Text           = m_S.m_Text;
    SFxEffectSource* const                         m_Out            = m_S.m_Out;
    const std::map<std::string, SFxFunction>&      m_Functions      = m_S.m_Functions;
    const std::vector<SFxShaderUse>&               m_Uses           = m_S.m_Uses;
    const std::map<std::string, SFxLegacySampler>& m_LegacySamplers = m_S.m_LegacySamplers;
    const std::map<size_t, std::string>&           m_TokenEdits     = m_E.m_Tokens;
    const std::vector<SFxRangeEdit>&               m_RangeEdits     = m_E.m_Ranges;
    struct SApplied {
        size_t m_Begin, m_End, m_Length;  // the bytes replaced, and the length of what replaced them
    };
    std::vector<SApplied> m_Applied;  // last first

    // Where a byte offset of the text before the edits lies after them; one
    // inside an edited range goes to its start, or with end set to its end.
    size_t Edited(size_t at, bool end) const {
        size_t moved = at;
        for (const SApplied& e : m_Applied) {
            if (at >= e.m_End) {
                moved = moved + e.m_Length - (e.m_End - e.m_Begin);
            } else if (at > e.m_Begin) {
                moved = moved - (at - e.m_Begin) + (end ? e.m_Length : 0);
            }
        }
        return moved;
    }

    bool FailAt(int file, int line, const std::string& message) {
        return FxFailAt(m_S, file, line, message, &m_Errors);
    }

    // The entry point of one compiled shader: its function itself, or a
    // wrapper (made once per call in wrappers) that passes the arguments;
    // false when the function is not declared or takes other arguments.
    bool ResolveUse(const SFxShaderUse& use, std::map<std::string, std::string>* wrappers) {
        SFxShader& shader =
            m_Out->m_Techniques[use.m_Technique].m_Passes[use.m_Pass].m_Shaders[static_cast<int>(use.m_Stage)];
        auto found = m_Functions.find(shader.m_Function);
        if (found == m_Functions.end()) {
            return FailAt(use.m_File, shader.m_Line, "undeclared function '" + shader.m_Function + "'");
        }
        const SFxFunction& f = found->second;
        // Uniform parameters left out at the end take their default values.
        size_t uniforms = 0, required = 0;
        for (const SFxParam& p : f.m_Params) {
            if (!p.m_Uniform) continue;
            ++uniforms;
            if (p.m_Default.empty()) required = uniforms;
        }
        if (use.m_Args.size() > uniforms || use.m_Args.size() < required) {
            return FailAt(use.m_File, shader.m_Line,
                          "'" + shader.m_Function + "' takes " +
                              (required < uniforms ? std::to_string(required) + " to " : std::string()) +
                              std::to_string(uniforms) + " uniform arguments, " + std::to_string(use.m_Args.size()) +
                              " given");
        }
        if (uniforms == 0) {
            shader.m_Entry = shader.m_Function;
            shader.m_Key   = shader.m_Function;
            return true;
        }
        std::string call = shader.m_Function + "(";
        std::string params;
        size_t      arg = 0;
        for (size_t i = 0; i < f.m_Params.size(); ++i) {
            const SFxParam& p     = f.m_Params[i];
            std::string     value = p.m_Name;
            if (p.m_Uniform && arg < use.m_Args.size()) value = "(" + use.m_Args[arg] + ")";
            if (p.m_Uniform && arg >= use.m_Args.size()) value = "(" + p.m_TypeName + ")(" + p.m_Default + ")";
            arg += p.m_Uniform;
            if (p.m_Uniform && p.m_SamplerType != kNoToken) {
                // A sampler2D parameter now takes the texture before the sampler.
                auto sampler = m_LegacySamplers.find(arg <= use.m_Args.size() ? use.m_Args[arg - 1] : "");
                if (sampler != m_LegacySamplers.end() && !sampler->second.m_Texture.empty()) {
                    value = "(" + sampler->second.m_Texture + "), " + value;
                }
            }
            call += (i ? ", " : "") + value;
            if (!p.m_Uniform) params += (params.empty() ? "" : ", ") + EditedText(p.m_Begin, p.m_End);
        }
        call += ")";
        shader.m_Key = call;
        auto made    = wrappers->find(call);
        if (made != wrappers->end()) {
            shader.m_Entry = made->second;
            return true;
        }
        std::string entry    = "fx_entry_" + std::to_string(wrappers->size());
        (*wrappers)[call]    = entry;
        shader.m_Entry       = entry;
        bool        returns  = f.m_ReturnType != "void";
        std::string semantic = f.m_Semantic;
        if (m_TokenEdits.count(f.m_SemanticToken)) semantic = m_TokenEdits.at(f.m_SemanticToken);
        size_t begin = m_Out->m_Hlsl.size() + 1;
        m_Out->m_Hlsl += "\n" + f.m_Attributes + f.m_ReturnType + " " + entry + "(" + params + ")" +
                         (semantic.empty() ? "" : " : " + semantic) + " { " + (returns ? "return " : "") + call +
                         "; }\n";
        for (const SFxParam& p : f.m_Params) {
            if (p.m_Uniform || p.m_StreamVertexType.empty()) continue;
            m_Out->m_StreamFunctions.push_back({entry, p.m_StreamVertexType, begin, m_Out->m_Hlsl.size() - 1});
            break;
        }
        return true;
    }

    // The source of tokens [begin, end) with the token edits made.
    std::string EditedText(size_t begin, size_t end) const {
        // Only token edits are made here, not range edits. at marks the end of what has been
        // copied: each edit adds the untouched text before its token, then the new text, and jumps
        // past the token.
        if (begin >= end || end > m_T.size()) return "";
        std::string out;
        size_t      at = m_T[begin].m_Begin;
        for (size_t i = begin; i < end; ++i) {
            auto edit = m_TokenEdits.find(i);
            if (edit == m_TokenEdits.end()) continue;
            out += m_Text.substr(at, m_T[i].m_Begin - at) + edit->second;
            at = m_T[i].m_End;
        }
        return out + m_Text.substr(at, m_T[end - 1].m_End - at);
    }

    // The line the compiler counts at the end of text that starts on line
    // first, after the #line directives in it.
    static int EndLine(const std::string& text, int first) {
        int    line  = first;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            if (text.compare(end + 1, 6, "#line ") == 0) {
                line = std::atoi(text.c_str() + end + 7) - 1;
            } else {
                ++line;
            }
        }
        return line;
    }

    // Writes the edits into the compiler's copy, last first so that earlier
    // offsets hold; a token blanked meanwhile stays blank. After an edit that
    // changes the number of lines, a #line gives the rest its own numbers. Two translations
    // of the same text cannot both be made: that is an error, not a choice.
    bool ApplyEdits() {
        std::vector<SFxRangeEdit> edits = m_RangeEdits;
        for (const auto& e : m_TokenEdits) {
            const SFxToken& t = m_T[e.first];
            if (m_Out->m_Hlsl.compare(t.m_Begin, t.m_End - t.m_Begin, t.m_Text) != 0) continue;
            edits.push_back({t.m_Begin, t.m_End, e.second, e.first, e.first});
        }
        std::sort(edits.begin(), edits.end(),
                  [](const SFxRangeEdit& a, const SFxRangeEdit& b) { return a.m_Begin > b.m_Begin; });
        size_t limit = m_Text.size();
        for (const SFxRangeEdit& e : edits) {
            if (e.m_End > limit) {
                const SFxToken& at = m_T[e.m_Token];
                return FailAt(at.m_File, at.m_Line, "two translations overlap at '" + at.m_Text.substr(0, 40) + "'");
            }
            std::string text = e.m_Text;
            if (EndLine(text, m_T[e.m_Token].m_Line) != m_T[e.m_Last].m_Line) text += FxLineAfter(m_S, m_T[e.m_Last]);
            m_Out->m_Hlsl.replace(e.m_Begin, e.m_End - e.m_Begin, text);
            m_Applied.push_back({e.m_Begin, e.m_End, text.size()});
            limit = e.m_Begin;
        }
        return true;
    }
};

}  // namespace

// Messages are added to errors, which may already hold some. On failure m_Hlsl is left incomplete,
// not empty.
bool WriteEffectHlsl(SFxSyntax& syntax, const SFxEdits& edits, std::string* errors) {
    CFxWriter writer(syntax, edits);
    if (writer.Run()) return true;
    *errors += writer.m_Errors;
    return false;
}
