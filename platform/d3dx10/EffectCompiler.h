// One effect's shader functions: HLSL to SPIR-V with shaderc, SPIR-V to
// GLSL 330 core with SPIRV-Cross, with what linking needs from reflection
// (vertex inputs by semantic, uniform blocks, combined image samplers).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <spirv_cross/spirv_cross_c.h>

#include <epoxy/gl.h>

#include "platform/d3d10/GLInterop.h"
#include "platform/d3dx10/D3DX10Effect.h"
#include "platform/d3dx10/EffectStreamOut.h"
#include "platform/d3dx10/parser/ConstantBufferPacking.h"
#include "platform/d3dx10/parser/FxParser.h"

// A member of a uniform block: its type as HLSL declares it (SPIR-V sees
// HLSL's matrices transposed; this is turned back) and where std140, which
// the block is given, puts it.
struct SBlockMember {
    std::string m_Name;
    uint64_t    m_Offset = 0;
    SCbType     m_Type;
};

struct SBlockLayout {
    std::string               m_Name;      // as the HLSL names it: "$Global" or the cbuffer's name
    std::string               m_GlslName;  // the name every stage's GLSL gives the block
    uint64_t                  m_Size = 0;  // std140's
    std::vector<SBlockMember> m_Members;
};

struct SStageSampler {
    std::string m_GlslName;
    std::string m_Texture;
    std::string m_Sampler;  // "" when the texture is read without one
    GLenum      m_Target = GL_TEXTURE_2D;
};

struct SStageGlsl {
    std::string                         m_Glsl;
    std::vector<SInputSignatureElement> m_Inputs;  // vertex stage: attribute location by semantic
    std::vector<SBlockLayout>           m_Blocks;
    std::vector<SStageSampler>          m_Samplers;
    std::vector<SStageOutput>           m_Outputs;    // a vertex or geometry stage's, by semantic
    SStreamOutGlsl                      m_StreamOut;  // what transform feedback captures; empty without
    bool m_Flat = false;  // an input or output decorated flat (nointerpolation, or an integer passed on)
};

class CEffectCompiler {
public:
    explicit CEffectCompiler(const std::string& fileName);

    // Runs the HLSL preprocessor (macros with '#' stringizing, #include as
    // CEffectIncludes finds it) over the file's text, in the compiler helper.
    bool Preprocess(const std::string& text, const D3D10_SHADER_MACRO* defines, std::string* out, std::string* errors);

    // Compiles entry as the stage's shader and converts it to GLSL. Stage
    // outputs are named for their semantic with the prefix of the stage
    // ("vs", "gs"); inputs after a previous stage use that stage's prefix, so
    // producer and consumer meet by semantic. A stream-output declaration
    // gives the stage the outputs it names for capture. Results are cached.
    const SStageGlsl* Compile(const std::string& hlsl, EFxStage stage, const std::string& entry,
                              const char* previousStage, std::string* errors,
                              const std::string& streamOut = std::string());

    struct SRequest {
        EFxStage    m_Stage;
        std::string m_Entry;
        const char* m_PreviousStage;
        std::string m_StreamOut;
    };
    // Compiles the HLSL of every request not done yet into the cache, all in
    // one request to the compiler helper (the HLSL compiler may crash on
    // some erroneous sources), so that Compile then finds them; failures are
    // left for Compile to report in order.
    void CompileSpirvBatch(const std::string& hlsl, const std::vector<SRequest>& requests);
    // The stream functions of the effect whose HLSL the compiles are given.
    void SetStreamFunctions(const std::vector<SFxStreamFunction>& functions) { m_StreamFunctions = functions; }

private:
    bool CrossCompile(const std::vector<uint32_t>& spirv, EFxStage stage, const char* previousStage,
                      const std::string& streamOut, SStageGlsl* out, std::string* errors);

    std::string                                        m_FileName;
    std::map<std::string, std::vector<uint32_t>>       m_Spirv;
    std::map<std::string, std::string>                 m_SpirvErrors;
    std::map<std::string, std::unique_ptr<SStageGlsl>> m_Glsl;
    std::vector<SFxStreamFunction>                     m_StreamFunctions;
};

// What one stage of a pass may read, as Direct3D 10 limits it.
struct SFxStageLimits {
    size_t m_ConstantBuffers = 14;
    size_t m_Samplers        = 16;
    size_t m_Resources       = 128;
    size_t m_VertexInputs    = 16;
};
const SFxStageLimits kFxStageLimits;

// False with "file:line: error: ..." (the line of the pass's shader) when a
// stage reads more than kFxStageLimits allows.
bool CheckStageLimits(const SStageGlsl& stage, EFxStage kind, const std::string& fileName, const SFxShader& shader,
                      std::string* errors);
// The stages a pass runs (null for none) and the one whose outputs stream
// out (-1: none) with its declaration.
struct SFxPassStages {
    const SFxShader* m_Shaders[3]     = {nullptr, nullptr, nullptr};
    int              m_StreamOutStage = -1;
    std::string      m_StreamOut;
};
SFxPassStages PassStages(const SFxPass& pass);

// Effect creation up to what needs GL: preprocesses text (the file at path),
// parses it, refuses constant buffers and stages past the platform's limits,
// and compiles every stage of every pass to GLSL into compiler's cache
// (the buffers are checked before anything is compiled). False with "file:line: error: ..." lines in errors (and the
// parser's warnings either way).
bool TranslateEffect(const std::string& path, const std::string& text, const D3D10_SHADER_MACRO* defines, bool strict,
                     CEffectCompiler* compiler, SFxEffectSource* source, std::string* errors);

// "TEXCOORD1" -> ("TEXCOORD", 1); names are upper-cased, as semantics match
// without regard to case.
void SplitSemantic(const std::string& semantic, std::string* name, uint32_t* index);

// The HLSL type of member m of SPIR-V struct parent (matrices turned back
// from SPIR-V's transposed view); shader reflection reads blocks with it.
SCbType ReflectType(spvc_compiler compiler, spvc_type_id parent, unsigned m, int depth = 0);
// Gives struct structId std140 offsets and array strides for the members
// that type describes, as the GL stages read a constant buffer.
void LayOutStd140(spvc_compiler compiler, spvc_type_id structId, const SCbType& type);
