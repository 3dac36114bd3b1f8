// One effect's shader functions: HLSL to SPIR-V with shaderc (in the
// compiler helper), each made into the device's blob with its reflection,
// as D3D10CompileShader makes one: the device turns it into its GL stage.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d10/ShaderBlob.h"
#include "platform/d3dx10/D3DX10Effect.h"
#include "platform/d3dx10/parser/FxParser.h"

class CEffectCompiler {
public:
    explicit CEffectCompiler(const std::string& fileName);

    // Runs the HLSL preprocessor (macros with '#' stringizing, #include as
    // CEffectIncludes finds it) over the file's text, in the compiler helper.
    bool Preprocess(const std::string& text, const D3D10_SHADER_MACRO* defines, std::string* out, std::string* errors);

    // Compiles the shader's entry for its stage into a blob (register(...)
    // slots honoured, the others in the platform's order). Null with
    // "file:line: error: ..." when it does not compile or reflect. Results
    // are cached by stage and entry.
    const SShaderBlob* Compile(const std::string& hlsl, EFxStage stage, const SFxShader& shader, std::string* errors);

    struct SRequest {
        EFxStage    m_Stage;
        std::string m_Entry;
    };
    // Compiles the HLSL of every request not done yet into the cache, all in
    // one request to the compiler helper (the HLSL compiler may crash on
    // some erroneous sources), so that Compile then finds them; failures are
    // left for Compile to report in order.
    void CompileSpirvBatch(const std::string& hlsl, const std::vector<SRequest>& requests);
    // The stream functions of the effect whose HLSL the compiles are given.
    void SetStreamFunctions(const std::vector<SFxStreamFunction>& functions) { m_StreamFunctions = functions; }

private:
    std::string                                         m_FileName;
    std::map<std::string, std::vector<uint32_t>>        m_Spirv;
    std::map<std::string, std::string>                  m_SpirvErrors;
    std::map<std::string, std::unique_ptr<SShaderBlob>> m_Blobs;
    std::vector<SFxStreamFunction>                      m_StreamFunctions;
};

// The vertex inputs a vertex stage may read, as Direct3D 10 limits them
// (reflection holds the other stage limits).
const size_t kFxVertexInputLimit = 16;

// False with "file:line: error: ..." (the line of the pass's shader) when a
// vertex stage reads more inputs than kFxVertexInputLimit.
bool CheckStageLimits(const SShaderBlob& blob, const std::string& fileName, const SFxShader& shader,
                      std::string* errors);
// The stage a pass's shader in slot s compiles for: its own, but a vertex
// shader given to ConstructGSWithSO in the geometry slot (it streams out with
// no geometry stage running).
EFxStage CompiledStage(const SFxShader& shader, int slot);

// Effect creation up to the device: preprocesses text (the file at path),
// parses it, refuses constant buffers and stages past the platform's limits,
// and compiles every stage of every pass into compiler's cache
// (the buffers are checked before anything is compiled). False with "file:line: error: ..." lines in errors (and the
// parser's warnings either way).
bool TranslateEffect(const std::string& path, const std::string& text, const D3D10_SHADER_MACRO* defines, bool strict,
                     CEffectCompiler* compiler, SFxEffectSource* source, std::string* errors);
