// Shader compiling: preprocessing and HLSL to SPIR-V in the compiler helper
// (the effect layer's path, g_EffectCompilerService), reflection of the
// SPIR-V, and the blob of this platform's container.
#include "platform/d3dx10/D3DX10Compile.h"

#include <cstring>
#include <set>
#include <vector>

#include "platform/d3d10/ShaderBlob.h"
#include "platform/d3dx10/DeclaredPlacement.h"
#include "platform/d3dx10/EffectBarrier.h"
#include "platform/d3dx10/EffectCompilerService.h"
#include "platform/d3dx10/ShaderReflect.h"
#include "platform/d3dx10/compiler/EffectIncludes.h"
#include "platform/d3dx10/parser/FxBufferLayout.h"
#include "platform/d3dx10/parser/FxLexer.h"
#include "platform/win/CommandLine.h"

namespace {

// Profiles as the platform spells them: vs_4_0, gs_4_1, ...
bool ParseProfile(const std::string& profile, EShaderStage* stage) {
    static const char* const kStages[] = {"vs_", "gs_", "ps_"};
    for (int s = 0; s < 3; ++s) {
        if (profile.compare(0, 3, kStages[s]) != 0) continue;
        std::string model = profile.substr(3);
        if (model != "4_0" && model != "4_1") return false;
        *stage = static_cast<EShaderStage>(s);
        return true;
    }
    return false;
}

// The caller's include handler, asked on this side of the helper: each
// #include "name" or <name> line it can open is replaced by the text (its
// own includes treated alike); one it cannot open becomes an #error, which
// the preprocessor reports only where the line is live (nothing is looked
// for on disk once a handler is given). A file with "#pragma once" goes in
// once; nesting stops at kMaxIncludeDepth.
class CCallerIncludes {
public:
    explicit CCallerIncludes(ID3D10Include* handler) : m_Handler(handler) {}

    bool Expand(const std::string& text, LPCVOID parent, size_t depth, std::string* out, std::string* error) {
        size_t line = 0;
        while (line < text.size()) {
            size_t      end  = text.find('\n', line);
            size_t      next = end == std::string::npos ? text.size() : end + 1;
            std::string row  = text.substr(line, next - line);
            std::string name;
            bool        system = false;
            if (!ParseInclude(row, &name, &system)) {
                *out += row;
                line = next;
                continue;
            }
            if (depth >= kMaxIncludeDepth) {
                *error =
                    "error: #include \"" + name + "\" nests deeper than " + std::to_string(kMaxIncludeDepth) + " files";
                return false;
            }
            LPCVOID data  = nullptr;
            UINT    bytes = 0;
            if (FAILED(m_Handler->Open(system ? D3D10_INCLUDE_SYSTEM : D3D10_INCLUDE_LOCAL, name.c_str(), parent, &data,
                                       &bytes)) ||
                (!data && bytes > 0)) {
                *out += "#error the include handler cannot open \"" + name + "\"\n";
                line = next;
                continue;
            }
            // Read as an include found on disk is: its own line ends and
            // byte-order mark, and "#pragma once" where it stands on a line.
            std::string included;
            bool        once = false;
            if (!DecodeIncludedText(std::string(static_cast<const char*>(data), bytes), name, &included, &once,
                                    error)) {
                m_Handler->Close(data);
                return false;
            }
            if (!once || m_Once.insert(name).second) {
                std::string expanded;
                bool        ok = Expand(included, data, depth + 1, &expanded, error);
                m_Handler->Close(data);
                if (!ok) return false;
                *out += expanded;
                if (!expanded.empty() && expanded.back() != '\n') *out += '\n';
            } else {
                m_Handler->Close(data);
            }
            // The include's line stays a line, so the lines after it keep their numbers.
            if (end != std::string::npos) *out += "\n";
            line = next;
        }
        return true;
    }

private:
    static bool ParseInclude(const std::string& row, std::string* name, bool* system) {
        size_t i    = 0;
        auto   skip = [&] {
            while (i < row.size() && (row[i] == ' ' || row[i] == '\t')) ++i;
        };
        skip();
        if (i >= row.size() || row[i] != '#') return false;
        ++i;
        skip();
        if (row.compare(i, 7, "include") != 0) return false;
        i += 7;
        skip();
        if (i >= row.size() || (row[i] != '"' && row[i] != '<')) return false;
        char close = row[i] == '"' ? '"' : '>';
        *system    = close == '>';
        size_t end = row.find(close, i + 1);
        if (end == std::string::npos) return false;
        *name = row.substr(i + 1, end - i - 1);
        return true;
    }

    ID3D10Include*        m_Handler;
    std::set<std::string> m_Once;
};

// Whether the text places a constant by packoffset, read as tokens, so a
// comment or a string that mentions it does not count; text that does not
// tokenize counts, so its errors are said.
bool PlacesMembers(const std::string& text, const std::string& fileName) {
    SFxTokenList tokens;
    std::string  error;
    if (!TokenizeEffect(text, fileName, &tokens, &error)) return true;
    for (const SFxToken& t : tokens.m_Tokens)
        if (t.m_Kind == EFxToken::Identifier && t.m_Text == "packoffset") return true;
    return false;
}

HRESULT Compile(const std::string& source, const std::string& fileName, const D3D10_SHADER_MACRO* pDefines,
                ID3D10Include* pInclude, LPCSTR pFunctionName, LPCSTR pProfile, UINT flags, ID3D10Blob** ppShader,
                std::string* errors) {
    EShaderStage stage = EShaderStage::Vertex;
    if (!pFunctionName || !*pFunctionName) {
        *errors += fileName + ": error: no function to compile was named\n";
        return E_INVALIDARG;
    }
    if (!pProfile || !ParseProfile(pProfile, &stage)) {
        *errors += fileName + ": error: profile '" + (pProfile ? pProfile : "(null)") +
                   "' is not supported; use vs_4_0, gs_4_0, ps_4_0 or their _4_1 forms\n";
        return E_FAIL;
    }
    // The other flags tune code generation or checking and are ignored;
    // this one changes where constants are, so it is refused, not ignored.
    if (flags & D3D10_SHADER_PACK_MATRIX_ROW_MAJOR) {
        *errors +=
            fileName + ": error: D3D10_SHADER_PACK_MATRIX_ROW_MAJOR is not supported; declare the matrices row_major\n";
        return E_FAIL;
    }
    std::string text = source;
    if (pInclude) {
        CCallerIncludes includes(pInclude);
        std::string     decoded, expanded, error;
        bool            once = false;
        if (!DecodeIncludedText(source, fileName, &decoded, &once, &error)) {
            *errors += error + "\n";
            return E_FAIL;
        }
        if (!includes.Expand(decoded, nullptr, 0, &expanded, &error)) {
            *errors += fileName + ": " + error + "\n";
            return E_FAIL;
        }
        text = expanded;
    }
    std::vector<std::pair<std::string, std::string>> macros;
    for (const D3D10_SHADER_MACRO* d = pDefines; d && d->Name; ++d)
        macros.emplace_back(d->Name, d->Definition ? d->Definition : "1");
    std::string preprocessed;
    if (!g_EffectCompilerService.Preprocess(fileName, text, macros, &preprocessed, errors)) return E_FAIL;
    // The declarations as the effect reads them, for packoffset: glslang's
    // reflection packs every member in turn. Text the effect parser does
    // not follow is left to the compiler unless it places members, which
    // would then be read in the wrong place.
    SFxEffectSource declared;
    std::string     parseErrors;
    bool            parsed = ParseEffectSource(preprocessed, fileName, false, &declared, &parseErrors);
    if (!parsed && PlacesMembers(preprocessed, fileName)) {
        *errors += parseErrors;
        return E_FAIL;
    }
    if (parsed && !CheckFxBufferSizes(declared, errors)) return E_FAIL;
    std::vector<CEffectCompilerService::SStage> stages(1);
    stages[0].m_Stage = static_cast<int>(stage);
    stages[0].m_Entry = pFunctionName;
    g_EffectCompilerService.CompileSpirv(fileName, preprocessed, &stages, true);
    if (!stages[0].m_Ok) {
        *errors += stages[0].m_Errors;
        return E_FAIL;
    }
    SShaderBlob blob;
    blob.m_Stage   = stage;
    blob.m_Profile = pProfile;
    blob.m_Entry   = pFunctionName;
    blob.m_Flags   = flags;
    blob.m_Spirv   = std::move(stages[0].m_Spirv);
    std::string reason;
    if (!ReflectShaderSpirv(&blob, &reason)) {
        *errors += fileName + ": error: " + pFunctionName + ": " + reason + "\n";
        return E_FAIL;
    }
    if (parsed) PlaceDeclaredVariables(declared, &blob);
    if (ppShader) {
        std::vector<uint8_t> bytes = EncodeShaderBlob(blob);
        *ppShader                  = CreateBlob(bytes.data(), bytes.size());
    }
    return S_OK;
}

// The one way in: errors to the blob (with its terminating zero), the
// result to *pHResult.
template <class Work>
HRESULT Run(const char* what, ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs, HRESULT* pHResult, Work&& work) {
    if (ppShader) *ppShader = nullptr;
    if (ppErrorMsgs) *ppErrorMsgs = nullptr;
    std::string errors;
    HRESULT     hr = EffectBarrier(what, &errors, [&] { return work(&errors); });
    if (FAILED(hr) && ppShader && *ppShader) {
        (*ppShader)->Release();
        *ppShader = nullptr;
    }
    if (ppErrorMsgs && !errors.empty()) *ppErrorMsgs = CreateBlob(errors.c_str(), errors.size() + 1);
    if (pHResult) *pHResult = hr;
    return hr;
}

HRESULT CompileFile(const char* what, const std::string& path, const D3D10_SHADER_MACRO* pDefines,
                    LPD3D10INCLUDE pInclude, LPCSTR pFunctionName, LPCSTR pProfile, UINT Flags1,
                    ID3DX10ThreadPump* pPump, ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs, HRESULT* pHResult) {
    return Run(what, ppShader, ppErrorMsgs, pHResult, [&](std::string* errors) -> HRESULT {
        if (pPump) {
            *errors += path + ": error: asynchronous compiling (a thread pump) is not offered\n";
            return E_NOTIMPL;
        }
        std::string text, reason;
        if (path.empty() || !ReadRegularFile(path, &text, &reason)) {
            *errors +=
                path + ": error: cannot open the shader file: " + (path.empty() ? "no name given" : reason) + "\n";
            return D3D10_ERROR_FILE_NOT_FOUND;
        }
        return Compile(text, path, pDefines, pInclude, pFunctionName, pProfile, Flags1, ppShader, errors);
    });
}

// Names the source in messages and roots the include search.
std::string SourceName(LPCSTR pFileName) { return pFileName && *pFileName ? pFileName : "(memory)"; }

}  // namespace

HRESULT D3D10CompileShader(LPCSTR pSrcData, SIZE_T SrcDataLen, LPCSTR pFileName, const D3D10_SHADER_MACRO* pDefines,
                           LPD3D10INCLUDE pInclude, LPCSTR pFunctionName, LPCSTR pProfile, UINT Flags,
                           ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs) {
    return D3DX10CompileFromMemory(pSrcData, SrcDataLen, pFileName, pDefines, pInclude, pFunctionName, pProfile, Flags,
                                   0, nullptr, ppShader, ppErrorMsgs, nullptr);
}

HRESULT D3DX10CompileFromMemory(LPCSTR pSrcData, SIZE_T SrcDataLen, LPCSTR pFileName,
                                const D3D10_SHADER_MACRO* pDefines, LPD3D10INCLUDE pInclude, LPCSTR pFunctionName,
                                LPCSTR pProfile, UINT Flags1, UINT, ID3DX10ThreadPump* pPump, ID3D10Blob** ppShader,
                                ID3D10Blob** ppErrorMsgs, HRESULT* pHResult) {
    std::string name = SourceName(pFileName);
    return Run("D3D10CompileShader", ppShader, ppErrorMsgs, pHResult, [&](std::string* errors) -> HRESULT {
        if (!pSrcData) {
            *errors += name + ": error: no source was given\n";
            return E_INVALIDARG;
        }
        if (pPump) {
            *errors += name + ": error: asynchronous compiling (a thread pump) is not offered\n";
            return E_NOTIMPL;
        }
        return Compile(std::string(pSrcData, SrcDataLen), name, pDefines, pInclude, pFunctionName, pProfile, Flags1,
                       ppShader, errors);
    });
}

HRESULT D3DX10CompileFromFileA(LPCSTR pSrcFile, const D3D10_SHADER_MACRO* pDefines, LPD3D10INCLUDE pInclude,
                               LPCSTR pFunctionName, LPCSTR pProfile, UINT Flags1, UINT, ID3DX10ThreadPump* pPump,
                               ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs, HRESULT* pHResult) {
    return CompileFile("D3DX10CompileFromFileA", pSrcFile ? pSrcFile : "", pDefines, pInclude, pFunctionName, pProfile,
                       Flags1, pPump, ppShader, ppErrorMsgs, pHResult);
}

HRESULT D3DX10CompileFromFileW(LPCWSTR pSrcFile, const D3D10_SHADER_MACRO* pDefines, LPD3D10INCLUDE pInclude,
                               LPCSTR pFunctionName, LPCSTR pProfile, UINT Flags1, UINT, ID3DX10ThreadPump* pPump,
                               ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs, HRESULT* pHResult) {
    return CompileFile("D3DX10CompileFromFileW", pSrcFile ? Utf8FromWide(pSrcFile) : "", pDefines, pInclude,
                       pFunctionName, pProfile, Flags1, pPump, ppShader, ppErrorMsgs, pHResult);
}
