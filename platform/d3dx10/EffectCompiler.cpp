#include "platform/d3dx10/EffectCompiler.h"

#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "base/AsciiText.h"
#include "base/CLocaleScope.h"
#include "platform/d3dx10/BlockRepack.h"
#include "platform/d3dx10/EffectCompilerService.h"
#include "platform/d3dx10/GeometryStreams.h"
#include "platform/d3dx10/parser/FxBufferLayout.h"

namespace {

const char* const kStageNames[] = {"vs", "gs", "ps"};

std::string GlslName(const char* prefix, const std::string& name, uint32_t index) {
    return std::string("fx_") + prefix + "_" + name + std::to_string(index);
}

// GLSL names the program is queried by: SPIRV-Cross folds "__" (reserved
// in GLSL), so the parts joined by single underscores must hold none.
std::string Sanitize(const std::string& s) {
    std::string out;
    for (char c : s) out += AsciiIsAlnum(c) ? c : 'x';
    return out;
}

GLenum TargetOf(spvc_type image) {
    bool arrayed = spvc_type_get_image_arrayed(image);
    switch (spvc_type_get_image_dimension(image)) {
    case SpvDim1D: return arrayed ? GL_TEXTURE_1D_ARRAY : GL_TEXTURE_1D;
    case SpvDim3D: return GL_TEXTURE_3D;
    case SpvDimCube: return GL_TEXTURE_CUBE_MAP;
    case SpvDimBuffer: return GL_TEXTURE_BUFFER;
    default:
        if (spvc_type_get_image_multisampled(image))
            return arrayed ? GL_TEXTURE_2D_MULTISAMPLE_ARRAY : GL_TEXTURE_2D_MULTISAMPLE;
        return arrayed ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
    }
}

struct SCrossContext {
    spvc_context m_Context = nullptr;
    std::string  m_Error;
    ~SCrossContext() {
        if (m_Context) spvc_context_destroy(m_Context);
    }
};

}  // namespace

void SplitSemantic(const std::string& semantic, std::string* name, uint32_t* index) {
    size_t digits = semantic.size();
    while (digits > 0 && AsciiIsDigit(semantic[digits - 1])) --digits;
    name->clear();
    for (size_t i = 0; i < digits; ++i) *name += AsciiUpper(semantic[i]);
    std::string number = semantic.substr(digits, 9);
    *index             = number.empty() ? 0 : static_cast<uint32_t>(std::stoul(number));
}

CEffectCompiler::CEffectCompiler(const std::string& fileName) : m_FileName(fileName) {}

bool CEffectCompiler::Preprocess(const std::string& text, const D3D10_SHADER_MACRO* defines, std::string* out,
                                 std::string* errors) {
    std::vector<std::pair<std::string, std::string>> macros;
    for (const D3D10_SHADER_MACRO* d = defines; d && d->Name; ++d)
        macros.emplace_back(d->Name, d->Definition ? d->Definition : "1");
    return g_EffectCompilerService.Preprocess(m_FileName, text, macros, out, errors);
}

namespace {

// GLSL 330 has no textureSamples (Texture2DMS.GetDimensions' sample count):
// a stage that reads it asks for the extension that has it, which the
// driver may give a 3.3 core context; without it the program fails to link
// and says why, as before.
void RequestSampleCountQuery(std::string* glsl) {
    size_t version = glsl->find("#version");
    if (glsl->find("textureSamples(") == std::string::npos || version == std::string::npos) return;
    size_t line = glsl->find('\n', version);
    if (line == std::string::npos) return;
    glsl->insert(line + 1, "#extension GL_ARB_shader_texture_image_samples : enable\n");
}

// Stage inputs in location order: a vertex stage's by semantic at the
// process-wide attribute location, a later stage's named for the previous
// stage's outputs. A vertex stage whose semantics no longer all fit the
// process-wide locations (other effects took them) reads its inputs at
// locations of its own, 0 up in declaration order: layouts made from its
// signature feed it; it is not refused for what other effects read.
void NameInputs(spvc_compiler compiler, spvc_resources resources, EFxStage stage, const char* previousStage,
                SStageGlsl* out) {
    const spvc_reflected_resource* list  = nullptr;
    size_t                         count = 0;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
    std::vector<std::pair<uint32_t, spvc_variable_id>> inputs;
    for (size_t i = 0; i < count; ++i) {
        inputs.emplace_back(spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation), list[i].id);
    }
    std::sort(inputs.begin(), inputs.end());
    std::vector<SInputSignatureElement> elements(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        const char* semantic =
            spvc_compiler_get_decoration_string(compiler, inputs[i].second, SpvDecorationHlslSemanticGOOGLE);
        SplitSemantic(semantic ? semantic : "", &elements[i].semanticName, &elements[i].semanticIndex);
    }
    if (stage != EFxStage::Vertex) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            const SInputSignatureElement& e = elements[i];
            spvc_compiler_set_name(compiler, inputs[i].second,
                                   GlslName(previousStage, e.semanticName, e.semanticIndex).c_str());
        }
        return;
    }
    // More than a stage may read: listed unplaced, for TranslateEffect to refuse.
    if (inputs.size() > kFxStageLimits.m_VertexInputs) {
        out->m_Inputs.insert(out->m_Inputs.end(), elements.begin(), elements.end());
        return;
    }
    bool shared = true;
    for (SInputSignatureElement& e : elements) {
        e.location = GLVertexInputLocation(e.semanticName, e.semanticIndex);
        shared     = shared && e.location >= 0;
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        SInputSignatureElement& e = elements[i];
        if (!shared) e.location = static_cast<int32_t>(i);
        spvc_compiler_set_decoration(compiler, inputs[i].second, SpvDecorationLocation,
                                     static_cast<unsigned>(e.location));
        spvc_compiler_set_name(compiler, inputs[i].second, GlslName("in", e.semanticName, e.semanticIndex).c_str());
        out->m_Inputs.push_back(e);
    }
}

// Stage outputs named for their semantic with the stage's prefix; a pixel
// stage's SV_TargetN is colour output N.
// Whether a stage input or output carries the Flat decoration.
bool HasFlatInterface(spvc_compiler compiler, spvc_resources resources) {
    for (spvc_resource_type type : {SPVC_RESOURCE_TYPE_STAGE_INPUT, SPVC_RESOURCE_TYPE_STAGE_OUTPUT}) {
        const spvc_reflected_resource* list  = nullptr;
        size_t                         count = 0;
        spvc_resources_get_resource_list_for_type(resources, type, &list, &count);
        for (size_t i = 0; i < count; ++i) {
            if (spvc_compiler_has_decoration(compiler, list[i].id, SpvDecorationFlat)) return true;
        }
    }
    return false;
}

void NameOutputs(spvc_compiler compiler, spvc_resources resources, EFxStage stage, SStageGlsl* out) {
    const spvc_reflected_resource* list  = nullptr;
    size_t                         count = 0;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
    std::map<uint32_t, uint32_t> elements;  // pixel outputs so far of each SV_Target index
    for (size_t i = 0; i < count; ++i) {
        const char* semantic =
            spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationHlslSemanticGOOGLE);
        std::string name;
        uint32_t    index = 0;
        SplitSemantic(semantic ? semantic : "", &name, &index);
        if (stage == EFxStage::Pixel) {
            // An array output (float4 c[2] : SV_Target0) arrives as one
            // variable an element, each with the array's semantic: element
            // k writes target index + k, as on the platform.
            uint32_t target = index + elements[index]++;
            spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, target);
            spvc_compiler_set_name(compiler, list[i].id, ("fx_target" + std::to_string(target)).c_str());
        } else {
            SStageOutput output;
            output.m_Semantic = name;
            output.m_Index    = index;
            output.m_GlslName = GlslName(kStageNames[static_cast<int>(stage)], name, index);
            spvc_compiler_set_name(compiler, list[i].id, output.m_GlslName.c_str());
            spvc_type     type  = spvc_compiler_get_type_handle(compiler, list[i].type_id);
            spvc_basetype base  = spvc_type_get_basetype(type);
            output.m_Components = static_cast<int>(spvc_type_get_vector_size(type));
            std::string scalar  = base == SPVC_BASETYPE_INT32 ? "int" : base == SPVC_BASETYPE_UINT32 ? "uint" : "float";
            output.m_GlslType   = output.m_Components == 1 ? scalar
                                                           : (scalar == "int"    ? "ivec"
                                                              : scalar == "uint" ? "uvec"
                                                                                 : "vec") +
                                                               std::to_string(output.m_Components);
            out->m_Outputs.push_back(output);
        }
    }
}

}  // namespace

// The HLSL type of member m of SPIR-V struct parent. Multi-dimensional
// arrays count their elements together, as the registers do.
SCbType ReflectType(spvc_compiler compiler, spvc_type_id parent, unsigned m, int depth) {
    spvc_type    parentType = spvc_compiler_get_type_handle(compiler, parent);
    spvc_type_id id         = spvc_type_get_member_type(parentType, m);
    spvc_type    type       = spvc_compiler_get_type_handle(compiler, id);
    SCbType      t;
    for (unsigned d = 0; d < spvc_type_get_num_array_dimensions(type); ++d) {
        if (!spvc_type_array_dimension_is_literal(type, d)) continue;
        t.m_Elements = (t.m_Elements ? t.m_Elements : 1) * spvc_type_get_array_dimension(type, d);
    }
    if (spvc_type_get_basetype(type) == SPVC_BASETYPE_STRUCT) {
        t.m_Class             = ECbClass::Struct;
        spvc_type_id structId = spvc_type_get_base_type_id(type);
        unsigned     members  = spvc_type_get_num_member_types(type);
        for (unsigned i = 0; i < members && depth < 64; ++i) {
            const char* name = spvc_compiler_get_member_name(compiler, structId, i);
            t.m_Members.push_back(SCbMember{name ? name : "", ReflectType(compiler, structId, i, depth + 1)});
        }
        return t;
    }
    int columns = static_cast<int>(spvc_type_get_columns(type));
    int vector  = static_cast<int>(spvc_type_get_vector_size(type));
    if (columns > 1) {
        t.m_Class    = ECbClass::Matrix;
        t.m_Rows     = columns;
        t.m_Columns  = vector;
        t.m_RowMajor = !spvc_compiler_has_member_decoration(compiler, parent, m, SpvDecorationRowMajor);
    } else if (vector > 1) {
        t.m_Class   = ECbClass::Vector;
        t.m_Columns = vector;
    }
    return t;
}

// Gives struct structId (a block or a struct inside one) std140 offsets and
// array strides for the members described by type, so that SPIRV-Cross can
// write it as a std140 block; the effect copies its bytes into that layout.
void LayOutStd140(spvc_compiler compiler, spvc_type_id structId, const SCbType& type) {
    spvc_type             handle  = spvc_compiler_get_type_handle(compiler, structId);
    std::vector<uint64_t> offsets = Std140MemberOffsets(type);
    for (unsigned m = 0; m < type.m_Members.size(); ++m) {
        const SCbType& member = type.m_Members[m].m_Type;
        spvc_compiler_set_member_decoration(compiler, structId, m, SpvDecorationOffset,
                                            static_cast<unsigned>(offsets[m]));
        spvc_type_id memberId   = spvc_type_get_member_type(handle, m);
        spvc_type    memberType = spvc_compiler_get_type_handle(compiler, memberId);
        if (spvc_type_get_num_array_dimensions(memberType) == 1) {
            spvc_compiler_set_decoration(compiler, memberId, SpvDecorationArrayStride,
                                         static_cast<unsigned>(Std140Stride(member)));
        }
        if (member.m_Class == ECbClass::Struct) {
            LayOutStd140(compiler, spvc_type_get_base_type_id(memberType), member);
        }
    }
}

namespace {

// Uniform blocks with their members' types, laid out by std140 and renamed
// so that every stage gives a block the same GLSL name.
void ReflectBlocks(spvc_compiler compiler, spvc_resources resources, SStageGlsl* out) {
    const spvc_reflected_resource* list  = nullptr;
    size_t                         count = 0;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        SBlockLayout block;
        const char*  typeName = spvc_compiler_get_name(compiler, list[i].base_type_id);
        block.m_Name          = typeName && *typeName ? typeName : list[i].name;
        block.m_GlslName      = "fx_cb_" + Sanitize(block.m_Name);
        spvc_type type        = spvc_compiler_get_type_handle(compiler, list[i].base_type_id);
        SCbType   whole;
        whole.m_Class    = ECbClass::Struct;
        unsigned members = spvc_type_get_num_member_types(type);
        for (unsigned m = 0; m < members; ++m) {
            const char* name = spvc_compiler_get_member_name(compiler, list[i].base_type_id, m);
            whole.m_Members.push_back(SCbMember{name ? name : "", ReflectType(compiler, list[i].base_type_id, m)});
        }
        LayOutStd140(compiler, list[i].base_type_id, whole);
        std::vector<uint64_t> offsets = Std140MemberOffsets(whole);
        for (unsigned m = 0; m < members; ++m) {
            block.m_Members.push_back(SBlockMember{whole.m_Members[m].m_Name, offsets[m], whole.m_Members[m].m_Type});
        }
        size_t size = 0;
        spvc_compiler_get_declared_struct_size(compiler, type, &size);
        block.m_Size = size;
        spvc_compiler_set_name(compiler, list[i].base_type_id, block.m_GlslName.c_str());
        spvc_compiler_set_name(compiler, list[i].id, (block.m_GlslName + "_").c_str());
        out->m_Blocks.push_back(block);
    }
}

// The combined image samplers SPIRV-Cross made, named for their texture and
// sampler ("" for a texture read without one), with the texture's target.
void ReflectSamplers(spvc_compiler compiler, spvc_resources resources, spvc_variable_id dummySampler, SStageGlsl* out) {
    const spvc_combined_image_sampler* combined = nullptr;
    size_t                             count    = 0;
    spvc_compiler_get_combined_image_samplers(compiler, &combined, &count);
    for (size_t i = 0; i < count; ++i) {
        SStageSampler s;
        const char*   texture = spvc_compiler_get_name(compiler, combined[i].image_id);
        const char*   sampler = spvc_compiler_get_name(compiler, combined[i].sampler_id);
        s.m_Texture           = texture ? texture : "";
        s.m_Sampler           = combined[i].sampler_id == dummySampler || !sampler ? "" : sampler;
        s.m_GlslName          = "fx_s_" + Sanitize(s.m_Texture) + "_" + Sanitize(s.m_Sampler);
        spvc_compiler_set_name(compiler, combined[i].combined_id, s.m_GlslName.c_str());
        out->m_Samplers.push_back(s);
    }
    const spvc_reflected_resource* list = nullptr;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        for (SStageSampler& s : out->m_Samplers) {
            if (s.m_Texture == spvc_compiler_get_name(compiler, list[i].id)) {
                s.m_Target = TargetOf(spvc_compiler_get_type_handle(compiler, list[i].base_type_id));
            }
        }
    }
}

}  // namespace

bool CEffectCompiler::CrossCompile(const std::vector<uint32_t>& spirv, EFxStage stage, const char* previousStage,
                                   const std::string& streamOut, SStageGlsl* out, std::string* errors) {
    const CCLocaleScope cLocale;
    SCrossContext       cross;
    if (spvc_context_create(&cross.m_Context) != SPVC_SUCCESS) return false;
    spvc_context_set_error_callback(
        cross.m_Context, [](void* user, const char* e) { static_cast<SCrossContext*>(user)->m_Error = e; }, &cross);
    spvc_parsed_ir        ir       = nullptr;
    spvc_compiler         compiler = nullptr;
    spvc_compiler_options options  = nullptr;
    auto                  failed   = [&](const char* what) {
        *errors += m_FileName + ": error: " + what + ": " + cross.m_Error + "\n";
        return false;
    };
    if (spvc_context_parse_spirv(cross.m_Context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(cross.m_Context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &compiler) != SPVC_SUCCESS ||
        spvc_compiler_create_compiler_options(compiler, &options) != SPVC_SUCCESS) {
        return failed("SPIR-V reflection failed");
    }
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    // GLSL 330 has no layout(binding): blocks and samplers are bound by name after linking.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
    // SV_InstanceID counts from 0 whatever the draw's start instance, as
    // gl_InstanceID does (SPIR-V's instance index would add the start).
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SUPPORT_NONZERO_BASE_INSTANCE, SPVC_FALSE);
    spvc_compiler_install_compiler_options(compiler, options);

    spvc_variable_id dummySampler = 0;
    spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummySampler);
    if (spvc_compiler_build_combined_image_samplers(compiler) != SPVC_SUCCESS)
        return failed("combining samplers failed");
    spvc_resources resources = nullptr;
    if (spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS) return failed("reflection failed");

    NameInputs(compiler, resources, stage, previousStage, out);
    NameOutputs(compiler, resources, stage, out);
    out->m_Flat = HasFlatInterface(compiler, resources);
    ReflectBlocks(compiler, resources, out);
    ReflectSamplers(compiler, resources, dummySampler, out);

    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS) return failed("conversion to GLSL failed");
    out->m_Glsl = glsl;
    RequestSampleCountQuery(&out->m_Glsl);
    if (streamOut.empty()) return true;
    std::vector<SStreamOutEntry> entries;
    std::string                  reason;
    if (!ParseStreamOutDeclaration(streamOut, &entries, &reason) ||
        !AddStreamOutOutputs(entries, out->m_Outputs, stage == EFxStage::Geometry, &out->m_Glsl, &out->m_StreamOut,
                             &reason)) {
        *errors += m_FileName + ": error: stream-output declaration \"" + streamOut + "\": " + reason + "\n";
        return false;
    }
    return true;
}

namespace {

std::string SpirvKey(EFxStage stage, const std::string& entry) {
    return std::to_string(static_cast<int>(stage)) + ":" + entry;
}

std::string GlslKey(EFxStage stage, const std::string& entry, const char* previousStage, const std::string& streamOut) {
    return SpirvKey(stage, entry) + ":" + (previousStage ? previousStage : "") + ":" + streamOut;
}

}  // namespace

void CEffectCompiler::CompileSpirvBatch(const std::string& hlsl, const std::vector<SRequest>& requests) {
    std::vector<SRequest>    todo;
    std::vector<std::string> keys;
    for (const SRequest& r : requests) {
        std::string key = SpirvKey(r.m_Stage, r.m_Entry);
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
        if (!hidden.empty() && hidden != hlsl) {
            std::vector<CEffectCompilerService::SStage> one = {stages[i]};
            g_EffectCompilerService.CompileSpirv(m_FileName, hidden, &one);
            stages[i] = std::move(one[0]);
        } else {
            batch.push_back(stages[i]);
            inBatch.push_back(i);
        }
    }
    if (!batch.empty()) g_EffectCompilerService.CompileSpirv(m_FileName, hlsl, &batch);
    for (size_t b = 0; b < batch.size(); ++b) stages[inBatch[b]] = std::move(batch[b]);
    for (size_t i = 0; i < todo.size(); ++i) {
        if (stages[i].m_Ok)
            m_Spirv.emplace(keys[i], std::move(stages[i].m_Spirv));
        else
            m_SpirvErrors.emplace(keys[i], stages[i].m_Errors);
    }
}

const SStageGlsl* CEffectCompiler::Compile(const std::string& hlsl, EFxStage stage, const std::string& entry,
                                           const char* previousStage, std::string* errors,
                                           const std::string& streamOut) {
    std::string spirvKey = SpirvKey(stage, entry);
    std::string glslKey  = GlslKey(stage, entry, previousStage, streamOut);
    auto        done     = m_Glsl.find(glslKey);
    if (done != m_Glsl.end()) return done->second.get();
    CompileSpirvBatch(hlsl, {SRequest{stage, entry, previousStage, streamOut}});
    auto spirv = m_Spirv.find(spirvKey);
    if (spirv == m_Spirv.end()) {
        auto failure = m_SpirvErrors.find(spirvKey);
        if (failure != m_SpirvErrors.end()) *errors += failure->second;
        return nullptr;
    }
    auto glsl = std::make_unique<SStageGlsl>();
    if (!CrossCompile(spirv->second, stage, previousStage ? previousStage : "vs", streamOut, glsl.get(), errors)) {
        return nullptr;
    }
    return m_Glsl.emplace(glslKey, std::move(glsl)).first->second.get();
}

SFxPassStages PassStages(const SFxPass& pass) {
    SFxPassStages stages;
    for (int s = 0; s < 3; ++s) stages.m_Shaders[s] = pass.m_Shaders[s].m_Null ? nullptr : &pass.m_Shaders[s];
    const SFxShader& geometry = pass.m_Shaders[1];
    if (geometry.m_Null || geometry.m_StreamOut.empty()) return stages;
    stages.m_StreamOut = geometry.m_StreamOut;
    // A vertex shader given to ConstructGSWithSO: the pass's vertex stage
    // streams out, and no geometry stage runs.
    if (geometry.m_Profile.compare(0, 3, "vs_") == 0) {
        stages.m_Shaders[1]     = nullptr;
        stages.m_StreamOutStage = stages.m_Shaders[0] ? 0 : -1;
    } else {
        stages.m_StreamOutStage = 1;
    }
    return stages;
}

bool TranslateEffect(const std::string& path, const std::string& text, const D3D10_SHADER_MACRO* defines, bool strict,
                     CEffectCompiler* compiler, SFxEffectSource* source, std::string* errors) {
    std::string preprocessed;
    if (!CheckEffectEncoding(text, path, errors) || !compiler->Preprocess(text, defines, &preprocessed, errors)) {
        return false;
    }
    if (!ParseEffectSource(preprocessed, path, strict, source, errors)) return false;
    compiler->SetStreamFunctions(source->m_StreamFunctions);
    if (!CheckFxBufferSizes(*source, errors)) return false;
    *errors += source->m_Warnings;
    // Every stage of every pass compiles at once; failures then report in order.
    std::vector<CEffectCompiler::SRequest> requests;
    std::vector<const SFxShader*>          shaders;  // the pass's shader of each request
    for (const SFxTechnique& technique : source->m_Techniques) {
        for (const SFxPass& pass : technique.m_Passes) {
            SFxPassStages stages = PassStages(pass);
            for (int s = 0; s < 3; ++s) {
                if (!stages.m_Shaders[s]) continue;
                const char* previous = s == 2 && stages.m_Shaders[1] ? "gs" : "vs";
                requests.push_back({static_cast<EFxStage>(s), stages.m_Shaders[s]->m_Entry, previous,
                                    s == stages.m_StreamOutStage ? stages.m_StreamOut : std::string()});
                shaders.push_back(stages.m_Shaders[s]);
            }
        }
    }
    compiler->CompileSpirvBatch(source->m_Hlsl, requests);
    for (size_t i = 0; i < requests.size(); ++i) {
        const CEffectCompiler::SRequest& r = requests[i];
        const SStageGlsl*                stage =
            compiler->Compile(source->m_Hlsl, r.m_Stage, r.m_Entry, r.m_PreviousStage, errors, r.m_StreamOut);
        if (!stage) return false;
        if (!CheckStageLimits(*stage, r.m_Stage, source->m_Files[0], *shaders[i], errors)) return false;
    }
    return true;
}

bool CheckStageLimits(const SStageGlsl& stage, EFxStage kind, const std::string& fileName, const SFxShader& shader,
                      std::string* errors) {
    std::set<std::string> samplers, textures;
    for (const SStageSampler& s : stage.m_Samplers) {
        if (!s.m_Sampler.empty()) samplers.insert(s.m_Sampler);
        textures.insert(s.m_Texture);
    }
    static const char* const kStageNouns[] = {"vertex", "geometry", "pixel"};
    const struct {
        size_t      m_Count, m_Limit;
        const char* m_What;
    } kChecks[] = {{stage.m_Blocks.size(), kFxStageLimits.m_ConstantBuffers, "constant buffers"},
                   {samplers.size(), kFxStageLimits.m_Samplers, "samplers"},
                   {textures.size(), kFxStageLimits.m_Resources, "shader resources"},
                   {stage.m_Inputs.size(), kFxStageLimits.m_VertexInputs, "vertex inputs"}};
    for (const auto& c : kChecks) {
        if (c.m_Count <= c.m_Limit) continue;
        *errors += fileName + ":" + std::to_string(shader.m_Line) + ": error: " + kStageNouns[static_cast<int>(kind)] +
                   " shader '" + shader.m_Function + "' reads " + std::to_string(c.m_Count) + " " + c.m_What +
                   "; a stage may read at most " + std::to_string(c.m_Limit) + "\n";
        return false;
    }
    return true;
}
