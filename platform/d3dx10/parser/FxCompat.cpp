#include "platform/d3dx10/parser/FxCompat.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "base/AsciiText.h"

namespace {

const size_t kNoToken = kFxNoToken;

bool StartsWith(const std::string& s, const char* prefix) { return FxStartsWith(s, prefix); }

class CFxCompat {
public:
    CFxCompat(const SFxSyntax& syntax, SFxEdits* edits) : m_S(syntax), m_E(*edits) {}

    bool Run() {
        SplitSamplerArrays();  // under strictness too: GL binds no arrays of samplers
        if (m_S.m_Strict) return m_Errors.empty();
        for (size_t token : m_S.m_LegacySamplerTypes) m_TokenEdits[token] = "SamplerState";
        for (const SFxArrayInitializer& a : m_S.m_ArrayInitializers) {
            GroupFlatInitializer(a.m_Variable, a.m_First, a.m_End);
        }
        for (const SFxShaderUse& use : m_Uses) {
            const SFxPass&   pass   = m_Out->m_Techniques[use.m_Technique].m_Passes[use.m_Pass];
            const SFxShader& shader = pass.m_Shaders[static_cast<int>(use.m_Stage)];
            auto             found  = m_Functions.find(shader.m_Function);
            // A pass that streams out is written for Direct3D 10: its
            // semantics stay as they are.
            if (found != m_Functions.end() && pass.m_Shaders[1].m_StreamOut.empty()) {
                MapStageSemantics(found->second, use.m_Stage);
            }
        }
        CopyWrittenGlobals();
        WrapStaticCalls();
        TranslateTextures();
        return m_Errors.empty();
    }

    mutable std::string m_Errors;  // the passes go on past an error, so that all are reported

private:
    mutable std::map<std::string, const SFxVariable*> m_SamplerVariables;  // by name, made on first need
    const SFxSyntax&                                  m_S;
    SFxEdits&                                         m_E;
    const std::vector<SFxToken>&                      m_T               = m_S.m_T;
    const std::string&                                m_Text            = m_S.m_Text;
    const SFxEffectSource* const                      m_Out             = m_S.m_Out;
    const std::map<std::string, SFxFunction>&         m_Functions       = m_S.m_Functions;
    const std::vector<SFxShaderUse>&                  m_Uses            = m_S.m_Uses;
    const std::map<std::string, std::vector<size_t>>& m_StructSemantics = m_S.m_StructSemantics;
    const std::vector<SFxStaticCall>&                 m_StaticCalls     = m_S.m_StaticCalls;
    const std::map<std::string, SFxLegacyTexture>&    m_LegacyTextures  = m_S.m_LegacyTextures;
    const std::map<std::string, SFxLegacySampler>&    m_LegacySamplers  = m_S.m_LegacySamplers;
    const std::vector<SFxBody>&                       m_Bodies          = m_S.m_Bodies;
    const std::vector<SFxSamplerParam>&               m_SamplerParams   = m_S.m_SamplerParams;
    std::map<size_t, std::string>&                    m_TokenEdits      = m_E.m_Tokens;
    std::vector<SFxRangeEdit>&                        m_RangeEdits      = m_E.m_Ranges;

    // { a, b, c, d, e, f, g, h } for an array of vectors or matrices, as the
    // platform's compiler takes it: the HLSL front end wants each element in
    // braces of its own, { {a, b, c, d}, {e, f, g, h} }; the braces go in
    // beside the numbers, so nothing moves to another line.
    void GroupFlatInitializer(const SFxVariable& v, size_t first, size_t end) {
        int components = v.m_Kind == EFxVariableKind::Vector   ? v.m_Columns
                         : v.m_Kind == EFxVariableKind::Matrix ? v.m_Rows * v.m_Columns
                                                               : 1;
        if (v.m_Elements == 0 || components < 2 || end - first < 3 || !m_T[first].Is("{") || !m_T[end - 1].Is("}")) {
            return;
        }
        std::vector<std::pair<size_t, size_t>> scalars;  // token range of each
        size_t                                 start = first + 1;
        for (size_t k = first + 1; k < end; ++k) {
            const SFxToken& t = m_T[k];
            if (t.Is("{") || t.Is("(") || t.Is("[")) return;  // not a flat list of numbers
            if (t.Is(",") || k == end - 1) {
                if (k > start) scalars.emplace_back(start, k);
                start = k + 1;
            }
        }
        if (scalars.size() != static_cast<size_t>(v.m_Elements) * static_cast<size_t>(components)) return;
        for (size_t e = 0; e < scalars.size(); e += static_cast<size_t>(components)) {
            size_t open = scalars[e].first, close = scalars[e + static_cast<size_t>(components) - 1].second - 1;
            m_TokenEdits[open]  = "{" + m_T[open].m_Text;
            m_TokenEdits[close] = m_T[close].m_Text + "}";
        }
    }

    // GLSL 330 binds no array of samplers: each element of SamplerState
    // s[N] is a sampler of its own, and s[literal] in a body reads that
    // one. Any other use of the array is an error with its line.
    void SplitSamplerArrays() {
        std::map<std::string, const SFxSamplerArray*> arrays;
        for (const SFxSamplerArray& a : m_S.m_SamplerArrays) {
            std::string elements;
            for (int e = 0; e < a.m_Elements; ++e) {
                elements += (e ? "; SamplerState " : "") + FxSamplerElementName(a.m_Name, e);
            }
            m_TokenEdits[a.m_NameToken] = elements;
            arrays[a.m_Name]            = &a;
        }
        if (arrays.empty()) return;
        for (const SFxBody& body : m_Bodies) {
            for (size_t k = body.m_Begin; k < body.m_End; ++k) {
                auto found = arrays.find(m_T[k].m_Text);
                if (m_T[k].m_Kind != EFxToken::Identifier || found == arrays.end() || m_T[k - 1].Is(".")) continue;
                const SFxSamplerArray& a       = *found->second;
                unsigned long          element = 0;
                if (k + 3 < body.m_End && m_T[k + 1].Is("[") && m_T[k + 3].Is("]") &&
                    LiteralIndex(m_T[k + 2], &element) && element < static_cast<unsigned long>(a.m_Elements)) {
                    m_TokenEdits[k] = FxSamplerElementName(a.m_Name, static_cast<int>(element));
                    for (size_t i = k + 1; i <= k + 3; ++i) m_TokenEdits[i] = "";
                    k += 3;
                    continue;
                }
                FxFailAt(m_S, m_T[k].m_File, m_T[k].m_Line,
                         "sampler array '" + a.m_Name + "' is read other than by a literal index from 0 to " +
                             std::to_string(a.m_Elements - 1) + " (its elements are samplers of their own)",
                         &m_Errors);
            }
        }
    }

    // A whole number as written: 2, 2u, 0x2.
    static bool LiteralIndex(const SFxToken& t, unsigned long* value) {
        if (t.m_Kind != EFxToken::Number) return false;
        std::string text = t.m_Text;
        if (!text.empty() && (text.back() == 'u' || text.back() == 'U')) text.pop_back();
        if (text.empty() || (text.find_first_of(".eE") != std::string::npos && text.compare(0, 2, "0x") != 0)) {
            return false;
        }
        char* end = nullptr;
        *value    = std::strtoul(text.c_str(), &end, 0);
        return end && *end == '\0';
    }

    // Whether token k (an identifier) is written: assigned (=, +=, ...,
    // through members and indexes too) or incremented.
    bool IsWritten(size_t k, size_t end) const {
        auto adjacent = [&](size_t a) { return a + 1 < end && m_T[a].m_End == m_T[a + 1].m_Begin; };
        if (k >= 2 && (m_T[k - 1].Is("+") || m_T[k - 1].Is("-")) && m_T[k - 2].Is(m_T[k - 1].m_Text.c_str()) &&
            adjacent(k - 2)) {
            return true;
        }
        size_t i = k + 1;
        while (i < end) {
            if (m_T[i].Is(".") && i + 1 < end && m_T[i + 1].m_Kind == EFxToken::Identifier) {
                i += 2;
            } else if (m_T[i].Is("[")) {
                int depth = 0;
                do {
                    if (m_T[i].Is("[")) ++depth;
                    if (m_T[i].Is("]")) --depth;
                    ++i;
                } while (i < end && depth > 0);
            } else {
                break;
            }
        }
        if (i + 1 >= end) return false;
        const SFxToken& op = m_T[i];
        if (op.Is("=")) return !(adjacent(i) && m_T[i + 1].Is("="));
        if ((op.Is("+") || op.Is("-")) && adjacent(i) && m_T[i + 1].Is(op.m_Text.c_str())) return true;
        for (const char* compound : {"+", "-", "*", "/", "%", "&", "|", "^"}) {
            if (op.Is(compound) && adjacent(i) && m_T[i + 1].Is("=")) return true;
        }
        return (op.Is("<") || op.Is(">")) && adjacent(i) && m_T[i + 1].Is(op.m_Text.c_str()) && adjacent(i + 1) &&
               i + 2 < end && m_T[i + 2].Is("=");
    }

    // A shader that writes a global (its value is the effect's, constant to
    // the HLSL front end) writes a copy of its own, as the platform's
    // compiler allows outside strictness: the copy is made where the body
    // opens and every use in the body reads it.
    void CopyWrittenGlobals() {
        std::map<std::string, const SFxVariable*> globals;
        for (const SFxVariable& v : m_Out->m_Variables) {
            if (v.m_Kind == EFxVariableKind::Scalar || v.m_Kind == EFxVariableKind::Vector ||
                v.m_Kind == EFxVariableKind::Matrix) {
                globals[v.m_Name] = &v;
            }
        }
        for (const SFxBody& body : m_Bodies) {
            // One pass over the body: the globals it writes, less those it
            // declares a local of (the copy would clash with it).
            std::map<std::string, std::pair<bool, bool>> seen;  // name -> (written, declared here)
            for (size_t k = body.m_Begin; k < body.m_End; ++k) {
                if (m_T[k].m_Kind != EFxToken::Identifier || m_T[k - 1].Is(".") || !globals.count(m_T[k].m_Text)) {
                    continue;
                }
                std::pair<bool, bool>& s = seen[m_T[k].m_Text];
                s.second |= m_T[k - 1].m_Kind == EFxToken::Identifier && !m_T[k - 1].Is("return");
                s.first |= !s.second && IsWritten(k, body.m_End);
            }
            std::map<std::string, bool> written;
            for (const auto& w : seen) written[w.first] = w.second.first && !w.second.second;
            std::string copies;
            for (const auto& w : written) {
                if (!w.second) continue;
                const SFxVariable& g    = *globals[w.first];
                std::string        copy = "fx_copy_" + w.first;
                copies += g.m_Type + " " + copy + (g.m_Elements ? "[" + std::to_string(g.m_Elements) + "]" : "") +
                          " = " + w.first + "; ";
            }
            if (copies.empty()) continue;
            for (size_t k = body.m_Begin; k < body.m_End; ++k) {
                auto w = written.find(m_T[k].m_Text);
                if (m_T[k].m_Kind == EFxToken::Identifier && w != written.end() && w->second && !m_T[k - 1].Is(".")) {
                    m_TokenEdits[k] = "fx_copy_" + w->first;
                }
            }
            if (body.m_Begin > 0) m_TokenEdits[body.m_Begin - 1] = "{ " + copies;
        }
    }

    // Each static global initialised through a call becomes a function that
    // returns it from a local (on the lines it was written on); uses in
    // function bodies call that function. The local is not static: the HLSL
    // front end runs a local static's initializer with the entry point's,
    // and crashes writing SPIR-V when that calls into a function the stage
    // never calls.
    void WrapStaticCalls() {
        std::map<std::string, const SFxStaticCall*> wrapped;
        for (const SFxStaticCall& c : m_StaticCalls) {
            if (c.m_First == kNoToken) continue;
            for (size_t k = c.m_First; k < c.m_Semicolon && !m_T[k].Is("="); ++k) {
                if (m_T[k].Is("static")) m_TokenEdits[k] = "";
            }
            std::string first           = m_T[c.m_First].Is("static") ? "" : " " + m_T[c.m_First].m_Text;
            std::string function        = "fx_static_" + c.m_Name;
            m_TokenEdits[c.m_First]     = c.m_Type + " " + function + "() {" + first;
            m_TokenEdits[c.m_Semicolon] = "; return " + c.m_Name + "; }";
            wrapped[c.m_Name]           = &c;
        }
        if (wrapped.empty()) return;
        for (const SFxBody& body : m_Bodies) {
            for (size_t k = body.m_Begin; k < body.m_End; ++k) {
                auto c = wrapped.find(m_T[k].m_Text);
                if (m_T[k].m_Kind == EFxToken::Identifier && c != wrapped.end() &&
                    body.m_Begin > c->second->m_Semicolon && !m_T[k - 1].Is(".")) {
                    m_TokenEdits[k] = "fx_static_" + c->first + "()";
                }
            }
        }
    }

    // The Direct3D 9 names of stage outputs (and the pixel position input)
    // that shader model 4 spells as system values.
    static std::string SystemSemantic(EFxStage stage, bool output, const std::string& semantic) {
        std::string name;
        uint32_t    index  = 0;
        size_t      digits = semantic.size();
        while (digits > 0 && AsciiIsDigit(semantic[digits - 1])) --digits;
        name               = semantic.substr(0, digits);
        std::string number = semantic.substr(digits, 2);
        index              = number.empty() ? 0 : static_cast<uint32_t>(std::stoul(number));
        if (output && stage != EFxStage::Pixel && EqualsAsciiNoCase(name, "POSITION") && index == 0)
            return "SV_Position";
        if (output && stage == EFxStage::Pixel && EqualsAsciiNoCase(name, "COLOR"))
            return "SV_Target" + std::to_string(index);
        if (output && stage == EFxStage::Pixel && EqualsAsciiNoCase(name, "DEPTH") && index == 0) return "SV_Depth";
        if (!output && stage == EFxStage::Pixel &&
            (EqualsAsciiNoCase(name, "VPOS") || (EqualsAsciiNoCase(name, "POSITION") && index == 0))) {
            return "SV_Position";
        }
        return "";
    }

    void MapSemanticToken(EFxStage stage, bool output, size_t token) {
        if (token == kNoToken || token >= m_T.size()) return;
        std::string mapped = SystemSemantic(stage, output, m_T[token].m_Text);
        // A position of fewer than four components ("float3 p : POSITION",
        // as particles keep theirs) is data, not the system value.
        if (mapped == "SV_Position" && output && token >= 3 && m_T[token - 1].Is(":") &&
            m_T[token - 3].m_Kind == EFxToken::Identifier && StartsWith(m_T[token - 3].m_Text, "float") &&
            m_T[token - 3].m_Text != "float4") {
            return;
        }
        if (!mapped.empty()) m_TokenEdits[token] = mapped;
    }

    void MapStructSemantics(EFxStage stage, bool output, const std::string& type) {
        auto found = m_StructSemantics.find(type);
        if (found == m_StructSemantics.end()) return;
        for (size_t token : found->second) MapSemanticToken(stage, output, token);
    }

    void MapStageSemantics(const SFxFunction& f, EFxStage stage) {
        MapSemanticToken(stage, true, f.m_SemanticToken);
        MapStructSemantics(stage, true, f.m_ReturnType);
        for (const SFxParam& p : f.m_Params) {
            if (p.m_Uniform) continue;
            MapSemanticToken(stage, p.m_Out, p.m_SemanticToken);
            MapStructSemantics(stage, p.m_Out, p.m_TypeName);
        }
    }

    // "2D" for tex2D, tex2Dlod ..., "" for a name that samples no texture.
    static std::string SamplingDimension(const std::string& function) {
        for (const char* dimension : {"1D", "2D", "3D", "CUBE"}) {
            if (StartsWith(function, (std::string("tex") + dimension).c_str())) return dimension;
        }
        return "";
    }

    static std::string TextureType(const std::string& dimension) {
        return dimension == "CUBE" ? "TextureCube" : "Texture" + (dimension.empty() ? "2D" : dimension);
    }

    // The arguments at depth 0 of the call whose '(' is token open, up to
    // the matching ')' (*close); false when it does not close before end.
    bool CallArguments(size_t open, size_t end, std::vector<std::pair<size_t, size_t>>* args, size_t* close) const {
        args->clear();
        size_t start = open + 1;
        int    depth = 0;
        for (size_t k = open + 1; k < end; ++k) {
            if (m_T[k].Is("(") || m_T[k].Is("[") || m_T[k].Is("{")) {
                ++depth;
            } else if (depth > 0 && (m_T[k].Is(")") || m_T[k].Is("]") || m_T[k].Is("}"))) {
                --depth;
            } else if (depth == 0 && (m_T[k].Is(",") || m_T[k].Is(")"))) {
                if (k > start || m_T[k].Is(",") || !args->empty()) args->emplace_back(start, k);
                start = k + 1;
                if (m_T[k].Is(")")) {
                    *close = k;
                    return true;
                }
            }
        }
        return false;
    }

    // Texture types of the older syntax get the dimension their samplers
    // (or their own type, or the sampling calls) give; tex2D(s, uv) and its
    // kin become methods of the texture s reads; a sampler2D parameter
    // becomes a texture and a sampler, and calls pass both.
    void TranslateTextures() {
        std::map<std::string, std::string> samplerDimensions;
        for (const auto& s : m_LegacySamplers) samplerDimensions[s.first] = s.second.m_Dimension;
        // A sampler whose declarations give no dimension takes the one its
        // calls agree on; calls that disagree are an error.
        std::map<std::string, size_t> firstCalls;
        for (const SFxBody& body : m_Bodies) {
            for (size_t i = body.m_Begin; i + 2 < body.m_End; ++i) {
                auto d = samplerDimensions.find(m_T[i + 2].m_Text);
                if (d == samplerDimensions.end() || !m_T[i + 1].Is("(")) continue;
                std::string dimension = SamplingDimension(m_T[i].m_Text);
                if (dimension.empty() || (!d->second.empty() && !firstCalls.count(d->first))) continue;
                auto first = firstCalls.emplace(d->first, i).first;
                if (d->second.empty()) {
                    d->second = dimension;
                } else if (d->second != dimension) {
                    const SFxToken& at = m_T[i];
                    FxFailAt(m_S, at.m_File, at.m_Line,
                             "sampler '" + d->first + "' is read as " + d->second + " (line " +
                                 std::to_string(m_T[first->second].m_Line) + ") and as " + dimension +
                                 "; its texture's declaration must give the dimension",
                             &m_Errors);
                }
            }
        }
        std::map<std::string, std::string> dimensions;
        for (const auto& t : m_LegacyTextures) dimensions[t.first] = t.second.m_Dimension;
        for (const auto& s : m_LegacySamplers) {
            std::string& d = dimensions[s.second.m_Texture];
            if (d.empty()) d = samplerDimensions[s.first];
        }
        for (const auto& t : m_LegacyTextures) m_TokenEdits[t.second.m_TypeToken] = TextureType(dimensions[t.first]);
        for (const SFxSamplerParam& p : m_SamplerParams) {
            m_TokenEdits[p.m_TypeToken] = TextureType(p.m_Dimension) + " fx_tex_" + p.m_Name + ", SamplerState";
        }
        std::map<std::string, std::string> globals;
        for (const auto& s : m_LegacySamplers) {
            if (!s.second.m_Texture.empty()) globals[s.first] = s.second.m_Texture;
        }
        for (const SFxBody& body : m_Bodies) {
            if (body.m_Begin >= body.m_End) continue;
            std::map<std::string, std::string> samplers = globals;
            for (const std::string& name : body.m_SamplerParams) samplers[name] = "fx_tex_" + name;
            bool        changed = false;
            std::string text    = TranslateCalls(body.m_Begin, body.m_End, samplers, &changed);
            if (changed) {
                // The body's token edits are in text now.
                m_TokenEdits.erase(m_TokenEdits.lower_bound(body.m_Begin), m_TokenEdits.lower_bound(body.m_End));
                m_RangeEdits.push_back(
                    {m_T[body.m_Begin].m_Begin, m_T[body.m_End - 1].m_End, text, body.m_Begin, body.m_End - 1});
            }
        }
    }

    std::string TranslateCalls(size_t begin, size_t end, const std::map<std::string, std::string>& samplers,
                               bool* changed) const {
        std::string out;
        size_t      at = m_T[begin].m_Begin;
        for (size_t i = begin; i < end; ++i) {
            const SFxToken& t    = m_T[i];
            auto            edit = m_TokenEdits.find(i);
            if (edit != m_TokenEdits.end()) {
                out += m_Text.substr(at, t.m_Begin - at) + edit->second;
                at       = t.m_End;
                *changed = true;
                continue;
            }
            if (t.m_Kind != EFxToken::Identifier || i + 1 >= end || !m_T[i + 1].Is("(") ||
                (i > 0 && m_T[i - 1].Is("."))) {
                continue;
            }
            auto function       = m_Functions.find(t.m_Text);
            bool passesSamplers = false;
            if (function != m_Functions.end()) {
                for (const SFxParam& p : function->second.m_Params) passesSamplers |= p.m_SamplerType != kNoToken;
            }
            if (!passesSamplers && !StartsWith(t.m_Text, "tex")) continue;
            std::vector<std::pair<size_t, size_t>> args;
            size_t                                 close = kNoToken;
            if (!CallArguments(i + 1, end, &args, &close)) continue;
            auto samplerOf = [&](const std::pair<size_t, size_t>& arg) {
                return arg.second == arg.first + 1 ? samplers.find(m_T[arg.first].m_Text) : samplers.end();
            };
            std::vector<std::string> a;
            for (const auto& arg : args) {
                a.push_back(arg.first < arg.second ? TranslateCalls(arg.first, arg.second, samplers, changed) : "");
            }
            std::string call;
            if (passesSamplers) {
                call = t.m_Text + "(";
                for (size_t k = 0; k < a.size(); ++k) {
                    auto sampler = samplerOf(args[k]);
                    bool both    = k < function->second.m_Params.size() &&
                                function->second.m_Params[k].m_SamplerType != kNoToken && sampler != samplers.end();
                    call += (k ? ", " : "") + (both ? sampler->second + ", " : "") + a[k];
                }
                call += ")";
            } else {
                auto sampler = args.empty() ? samplers.end() : samplerOf(args[0]);
                if (sampler == samplers.end() || args.size() < 2) {
                    if (!args.empty()) RefuseUntranslatable(t, args[0]);
                    continue;
                }
                call = MethodCall(t.m_Text, sampler->second, a);
                if (call.empty()) continue;
            }
            // A call that now spans other lines (tex2Dlod writes p twice) is
            // followed by its closing line's number, so later lines keep theirs.
            if (std::count(call.begin(), call.end(), '\n') !=
                std::count(m_Text.begin() + static_cast<long>(t.m_Begin),
                           m_Text.begin() + static_cast<long>(m_T[close].m_End), '\n')) {
                call += FxLineAfter(m_S, m_T[close]);
            }
            out += m_Text.substr(at, t.m_Begin - at) + call;
            at       = m_T[close].m_End;
            i        = close;
            *changed = true;
        }
        return out + m_Text.substr(at, m_T[end - 1].m_End - at);
    }

    // A sampling call (tex2D and its kin) whose first argument is a sampler
    // variable it cannot read through a texture: one with no texture, or an
    // element of a sampler array. An error, not HLSL the compiler fails on.
    void RefuseUntranslatable(const SFxToken& call, const std::pair<size_t, size_t>& arg) const {
        if (SamplingDimension(call.m_Text).empty() || arg.first >= arg.second) return;
        const SFxToken& root = m_T[arg.first];
        if (root.m_Kind != EFxToken::Identifier || (arg.second > arg.first + 1 && !m_T[arg.first + 1].Is("["))) return;
        if (m_SamplerVariables.empty()) {
            for (const SFxVariable& v : m_Out->m_Variables) {
                if (v.m_Kind == EFxVariableKind::Sampler) m_SamplerVariables.emplace(v.m_Name, &v);
            }
        }
        auto found = m_SamplerVariables.find(root.m_Text);
        if (found == m_SamplerVariables.end()) return;
        const SFxVariable& v = *found->second;
        std::string        reason =
            arg.second > arg.first + 1 || v.m_Elements > 0
                       ? "an element of the sampler array '" + v.m_Name + "': arrays of samplers are not supported"
                       : "sampler '" + v.m_Name + "', which names no texture";
        FxFailAt(m_S, call.m_File, call.m_Line, "'" + call.m_Text + "' reads " + reason, &m_Errors);
    }

    // texture.Method(sampler, ...) for a Direct3D 9 sampling function, "" for
    // a name that is none.
    static std::string MethodCall(const std::string& function, const std::string& texture,
                                  const std::vector<std::string>& a) {
        static const struct {
            const char* m_Dimension;
            const char* m_Swizzle;
        } kDims[] = {{"1D", ".x"}, {"2D", ".xy"}, {"3D", ".xyz"}, {"CUBE", ".xyz"}};
        std::string rest;
        const char* swizzle = nullptr;
        for (const auto& d : kDims) {
            std::string base = std::string("tex") + d.m_Dimension;
            if (StartsWith(function, base.c_str())) {
                rest    = function.substr(base.size());
                swizzle = d.m_Swizzle;
            }
        }
        if (!swizzle) return "";
        const std::string& s    = a[0];
        std::string        head = texture + ".";
        if (rest.empty() && a.size() == 2) return head + "Sample(" + s + ", " + a[1] + ")";
        if ((rest.empty() || rest == "grad") && a.size() == 4) {
            return head + "SampleGrad(" + s + ", " + a[1] + ", " + a[2] + ", " + a[3] + ")";
        }
        if (a.size() != 2) return "";
        std::string p = "(" + a[1] + ")";
        if (rest == "lod") return head + "SampleLevel(" + s + ", " + p + swizzle + ", " + p + ".w)";
        if (rest == "bias") return head + "SampleBias(" + s + ", " + p + swizzle + ", " + p + ".w)";
        if (rest == "proj") return head + "Sample(" + s + ", " + p + swizzle + " / " + p + ".w)";
        return "";
    }
};

}  // namespace

bool TranslateCompatibility(const SFxSyntax& syntax, SFxEdits* edits, std::string* errors) {
    CFxCompat compat(syntax, edits);
    if (compat.Run()) return true;
    *errors += compat.m_Errors;
    return false;
}
