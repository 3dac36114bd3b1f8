/*
 * Takes an effect's text to one reflected blob per distinct stage and entry. TranslateEffect
 * drives it: preprocess, parse, check buffer sizes, compile all stages together, then walk the
 * shaders in pass order to build blobs and report errors. CEffectCompiler keeps SPIR-V, error
 * texts and blobs in three maps under one shared key. That key leaves out the HLSL, so one
 * compiler object must serve one effect's HLSL only, and the stream functions must be set before
 * the first compile.
 */
#include "platform/d3dx10/EffectCompiler.h"

#include <algorithm>

#include "platform/d3dx10/EffectCompilerService.h"
#include "platform/d3dx10/EffectStreamOut.h"
#include "platform/d3dx10/GeometryStreams.h"
#include "platform/d3dx10/ShaderReflect.h"
#include "platform/d3dx10/parser/FxBufferLayout.h"

namespace {

// Indexed by the numeric value of EFxStage, so the order here must follow that enum.
const char* const kStageNouns[] = {"vertex", "geometry", "pixel"};

// A geometry entry "Main" gives "1:Main" and a pixel entry of the same name "2:Main", so one
// function compiled for two stages keeps two results.
std::string SpirvKey(EFxStage stage, const std::string& entry) {
    return std::to_string(static_cast<int>(stage)) + ":" + entry;
}

}  // namespace

CEffectCompiler::CEffectCompiler(const std::string& fileName) : m_FileName(fileName) {}

bool CEffectCompiler::Preprocess(const std::string& text, const D3D10_SHADER_MACRO* defines, std::string* out,
                                 std::string* errors) {
    std::vector<std::pair<std::string, std::string>> macros;
    // The array ends at the first entry with a null Name, and defines itself may be null. A macro
    // without a Definition becomes "1".
    for (const D3D10_SHADER_MACRO* d = defines; d && d->Name; ++d)
        macros.emplace_back(d->Name, d->Definition ? d->Definition : "1");
    return g_EffectCompilerService.Preprocess(m_FileName, text, macros, out, errors);
}

void CEffectCompiler::CompileSpirvBatch(const std::string& hlsl, const std::vector<SRequest>& requests) {
    std::vector<SRequest>    todo;
    std::vector<std::string> keys;
    for (const SRequest& r : requests) {
        std::string key = SpirvKey(r.m_Stage, r.m_Entry);
        // Skips what has compiled, what has failed (a failure is never retried) and what this call
        // has already queued, as when two passes share a shader.
        if (m_Spirv.count(key) || m_SpirvErrors.count(key) || std::find(keys.begin(), keys.end(), key) != keys.end()) {
            continue;
        }
        todo.push_back(r);
        keys.push_back(key);
    }
    if (todo.empty()) return;
    // A geometry stage compiles with the other functions that take a stream
    // of another vertex type hidden (the front end crashes on them), so one
    // that has such functions goes alone with its own source; the other
    // stages go in one batch.
    std::vector<CEffectCompilerService::SStage> stages(todo.size());
    std::vector<CEffectCompilerService::SStage> batch;
    std::vector<size_t>                         inBatch;
    for (size_t i = 0; i < todo.size(); ++i) {
        stages[i].m_Stage = static_cast<int>(todo[i].m_Stage);
        stages[i].m_Entry = todo[i].m_Entry;
        std::string hidden;
        if (todo[i].m_Stage == EFxStage::Geometry)
            hidden = HideOtherGeometryStreams(hlsl, m_StreamFunctions, todo[i].m_Entry);
        // An empty or unchanged text means nothing was hidden, so the stage can share the batch's
        // source.
        if (!hidden.empty() && hidden != hlsl) {
            std::vector<CEffectCompilerService::SStage> one = {stages[i]};
            g_EffectCompilerService.CompileSpirv(m_FileName, hidden, &one, true);
            stages[i] = std::move(one[0]);
        } else {
            batch.push_back(stages[i]);
            inBatch.push_back(i);
        }
    }
    if (!batch.empty()) g_EffectCompilerService.CompileSpirv(m_FileName, hlsl, &batch, true);
    for (size_t b = 0; b < batch.size(); ++b) stages[inBatch[b]] = std::move(batch[b]);
    // Files every queued key in exactly one of the two maps; Compile relies on finding it in one
    // of them.
    for (size_t i = 0; i < todo.size(); ++i) {
        if (stages[i].m_Ok)
            m_Spirv.emplace(keys[i], std::move(stages[i].m_Spirv));
        else
            m_SpirvErrors.emplace(keys[i], stages[i].m_Errors);
    }
}

const SShaderBlob* CEffectCompiler::Compile(const std::string& hlsl, EFxStage stage, const SFxShader& shader,
                                            std::string* errors) {
    std::string key  = SpirvKey(stage, shader.m_Entry);
    auto        done = m_Blobs.find(key);
    if (done != m_Blobs.end()) return done->second.get();
    // Returns at once when TranslateEffect's batch has already handled the key; it compiles here
    // only for a shader not requested before.
    CompileSpirvBatch(hlsl, {SRequest{stage, shader.m_Entry}});
    auto spirv = m_Spirv.find(key);
    if (spirv == m_Spirv.end()) {
        auto failure = m_SpirvErrors.find(key);
        if (failure != m_SpirvErrors.end()) *errors += failure->second;
        return nullptr;
    }
    auto blob       = std::make_unique<SShaderBlob>();
    // The cast needs EShaderStage and EFxStage to number the stages alike.
    blob->m_Stage   = static_cast<EShaderStage>(stage);
    blob->m_Profile = stage == EFxStage::Vertex ? "vs_4_0" : stage == EFxStage::Geometry ? "gs_4_0" : "ps_4_0";
    blob->m_Entry   = shader.m_Function;
    blob->m_Spirv   = spirv->second;
    std::string reason;
    // A reflection failure is not cached: the SPIR-V stays, so another call reflects again and
    // appends the message again.
    if (!ReflectShaderSpirv(blob.get(), &reason)) {
        *errors += m_FileName + ":" + std::to_string(shader.m_Line) +
                   ": error: " + kStageNouns[static_cast<int>(stage)] + " shader '" + shader.m_Function + "' " +
                   reason + "\n";
        return nullptr;
    }
    // The compiler owns the blob. The pointer stays valid while the map grows, until the compiler
    // is destroyed.
    return m_Blobs.emplace(key, std::move(blob)).first->second.get();
}

EFxStage CompiledStage(const SFxShader& shader, int slot) {
    // In slot 1, "vs_4_0" gives Vertex, while "gs_4_0" falls through to the slot's own stage.
    if (slot == 1 && shader.m_Profile.compare(0, 3, "vs_") == 0) return EFxStage::Vertex;
    return static_cast<EFxStage>(slot);
}

bool TranslateEffect(const std::string& path, const std::string& text, const D3D10_SHADER_MACRO* defines, bool strict,
                     CEffectCompiler* compiler, SFxEffectSource* source, std::string* errors) {
    std::string preprocessed;
    if (!CheckEffectEncoding(text, path, errors) || !compiler->Preprocess(text, defines, &preprocessed, errors)) {
        return false;
    }
    if (!ParseEffectSource(preprocessed, path, strict, source, errors)) return false;
    // Must come before the batch, which uses this list to hide functions from geometry stages and
    // caches the outcome.
    compiler->SetStreamFunctions(source->m_StreamFunctions);
    if (!CheckFxBufferSizes(*source, errors)) return false;
    *errors += source->m_Warnings;
    // Every stage of every pass compiles at once; failures then report in order.
    std::vector<CEffectCompiler::SRequest> requests;
    // Runs parallel to requests, since skipped null shaders break any link between index and slot.
    // The pointers reach into source, whose techniques must not change meanwhile.
    std::vector<const SFxShader*>          shaders;  // the pass's shader of each request
    for (const SFxTechnique& technique : source->m_Techniques) {
        for (const SFxPass& pass : technique.m_Passes) {
            for (int s = 0; s < 3; ++s) {
                const SFxShader& shader = pass.m_Shaders[s];
                if (shader.m_Null) continue;
                requests.push_back({CompiledStage(shader, s), shader.m_Entry});
                shaders.push_back(&shader);
            }
        }
    }
    compiler->CompileSpirvBatch(source->m_Hlsl, requests);
    // Stops at the first failing shader, so later failures in the batch go unreported.
    for (size_t i = 0; i < requests.size(); ++i) {
        const SShaderBlob* blob = compiler->Compile(source->m_Hlsl, requests[i].m_Stage, *shaders[i], errors);
        if (!blob || !CheckStageLimits(*blob, source->m_Files[0], *shaders[i], errors)) return false;
        // A declaration that does not parse fails here; the device judges
        // the rest against the shader's outputs.
        std::vector<SStreamOutEntry> entries;
        std::string                  reason;
        if (!shaders[i]->m_StreamOut.empty() &&
            !ParseStreamOutDeclaration(shaders[i]->m_StreamOut, &entries, &reason)) {
            *errors += source->m_Files[0] + ":" + std::to_string(shaders[i]->m_Line) +
                       ": error: stream-output declaration \"" + shaders[i]->m_StreamOut + "\": " + reason + "\n";
            return false;
        }
    }
    return true;
}

bool CheckStageLimits(const SShaderBlob& blob, const std::string& fileName, const SFxShader& shader,
                      std::string* errors) {
    if (blob.m_Stage != EShaderStage::Vertex) return true;
    size_t inputs = 0;
    // Adds 1 for each input without a system value: 16 plain inputs plus SV_VertexID count as 16
    // and pass, 17 plain ones fail.
    for (const SShaderParameter& p : blob.m_Inputs) inputs += p.m_SystemValue == D3D10_NAME_UNDEFINED;
    if (inputs <= kFxVertexInputLimit) return true;
    *errors += fileName + ":" + std::to_string(shader.m_Line) + ": error: vertex shader '" + shader.m_Function +
               "' reads " + std::to_string(inputs) + " vertex inputs; a stage may read at most " +
               std::to_string(kFxVertexInputLimit) + "\n";
    return false;
}
