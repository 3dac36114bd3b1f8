#include "platform/d3dx10/EffectCompiler.h"

#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/d3dx10/EffectCompilerService.h"

namespace {

const char* const kStageNames[] = {"vs", "gs", "ps"};

std::string GlslName(const char* prefix, const std::string& name, uint32_t index) {
    return std::string("fx_") + prefix + "_" + name + std::to_string(index);
}

// GLSL names the program is queried by: SPIRV-Cross folds "__" (reserved
// in GLSL), so the parts joined by single underscores must hold none.
std::string Sanitize(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : 'x';
    return out;
}

EFxBaseType BaseOf(spvc_basetype t) {
    switch (t) {
    case SPVC_BASETYPE_INT32: return EFxBaseType::Int;
    case SPVC_BASETYPE_UINT32: return EFxBaseType::UInt;
    case SPVC_BASETYPE_BOOLEAN: return EFxBaseType::Bool;
    default: return EFxBaseType::Float;
    }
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

// One attribute location per vertex-input semantic for the whole process: an
// input layout made from one pass's signature then feeds every program that
// reads a subset of those semantics, as a Direct3D 10 layout does. Common
// semantics have fixed places; others take the next free one on first sight.
static int VertexInputLocation(const std::string& name, uint32_t index) {
    static std::mutex                 s_Mutex;
    static std::map<std::string, int> s_Locations = {{"POSITION0", 0}, {"NORMAL0", 1},  {"TEXCOORD0", 2},
                                                     {"TEXTURE0", 3},  {"COLOR0", 4},   {"TANGENT0", 5},
                                                     {"BINORMAL0", 6}, {"TEXCOORD1", 7}};
    std::string                       key         = name;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    key += std::to_string(index);
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto                        found = s_Locations.find(key);
    if (found != s_Locations.end()) return found->second;
    int next = static_cast<int>(s_Locations.size());
    if (next >= 16) return -1;
    s_Locations.emplace(key, next);
    return next;
}

void SplitSemantic(const std::string& semantic, std::string* name, uint32_t* index) {
    size_t digits = semantic.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1]))) --digits;
    name->clear();
    for (size_t i = 0; i < digits; ++i)
        *name += static_cast<char>(std::toupper(static_cast<unsigned char>(semantic[i])));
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

// Stage inputs in location order: a vertex stage's by semantic at the
// process-wide attribute location, a later stage's named for the previous
// stage's outputs. False when the vertex semantics outnumber the locations.
bool NameInputs(spvc_compiler compiler, spvc_resources resources, EFxStage stage, const char* previousStage,
                SStageGlsl* out) {
    const spvc_reflected_resource* list  = nullptr;
    size_t                         count = 0;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
    std::vector<std::pair<uint32_t, spvc_variable_id>> inputs;
    for (size_t i = 0; i < count; ++i) {
        inputs.emplace_back(spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation), list[i].id);
    }
    std::sort(inputs.begin(), inputs.end());
    for (const auto& input : inputs) {
        const char* semantic =
            spvc_compiler_get_decoration_string(compiler, input.second, SpvDecorationHlslSemanticGOOGLE);
        std::string name;
        uint32_t    index = 0;
        SplitSemantic(semantic ? semantic : "", &name, &index);
        if (stage == EFxStage::Vertex) {
            SInputSignatureElement e;
            e.semanticName  = name;
            e.semanticIndex = index;
            e.location      = VertexInputLocation(name, index);
            if (e.location < 0) return false;
            spvc_compiler_set_decoration(compiler, input.second, SpvDecorationLocation,
                                         static_cast<unsigned>(e.location));
            spvc_compiler_set_name(compiler, input.second, GlslName("in", name, index).c_str());
            out->m_Inputs.push_back(e);
        } else {
            spvc_compiler_set_name(compiler, input.second, GlslName(previousStage, name, index).c_str());
        }
    }
    return true;
}

// Stage outputs named for their semantic with the stage's prefix; a pixel
// stage's SV_TargetN is colour output N.
void NameOutputs(spvc_compiler compiler, spvc_resources resources, EFxStage stage) {
    const spvc_reflected_resource* list  = nullptr;
    size_t                         count = 0;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        const char* semantic =
            spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationHlslSemanticGOOGLE);
        std::string name;
        uint32_t    index = 0;
        SplitSemantic(semantic ? semantic : "", &name, &index);
        if (stage == EFxStage::Pixel) {
            spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, index);
            spvc_compiler_set_name(compiler, list[i].id, ("fx_target" + std::to_string(index)).c_str());
        } else {
            spvc_compiler_set_name(compiler, list[i].id,
                                   GlslName(kStageNames[static_cast<int>(stage)], name, index).c_str());
        }
    }
}

SBlockMember ReflectMember(spvc_compiler compiler, spvc_type_id blockType, spvc_type type, unsigned m) {
    SBlockMember member;
    const char*  memberName = spvc_compiler_get_member_name(compiler, blockType, m);
    member.m_Name           = memberName ? memberName : "";
    spvc_compiler_type_struct_member_offset(compiler, type, m, &member.m_Offset);
    spvc_type memberType = spvc_compiler_get_type_handle(compiler, spvc_type_get_member_type(type, m));
    size_t    memberSize = 0;
    spvc_compiler_get_declared_struct_member_size(compiler, type, m, &memberSize);
    member.m_Size      = static_cast<uint32_t>(memberSize);
    spvc_basetype base = spvc_type_get_basetype(memberType);
    member.m_Numeric   = base != SPVC_BASETYPE_STRUCT;
    member.m_Base      = BaseOf(base);
    member.m_VecSize   = static_cast<int>(spvc_type_get_vector_size(memberType));
    member.m_Columns   = static_cast<int>(spvc_type_get_columns(memberType));
    if (spvc_type_get_num_array_dimensions(memberType) > 0) {
        member.m_Elements = 1;
        for (unsigned d = 0; d < spvc_type_get_num_array_dimensions(memberType); ++d) {
            if (spvc_type_array_dimension_is_literal(memberType, d)) {
                member.m_Elements *= static_cast<int>(spvc_type_get_array_dimension(memberType, d));
            }
        }
        spvc_compiler_type_struct_member_array_stride(compiler, type, m, &member.m_ArrayStride);
    }
    if (member.m_Columns > 1) {
        spvc_compiler_type_struct_member_matrix_stride(compiler, type, m, &member.m_MatrixStride);
        member.m_RowMajor = spvc_compiler_has_member_decoration(compiler, blockType, m, SpvDecorationRowMajor);
    }
    return member;
}

// Uniform blocks with their members' layout, renamed so that every stage
// gives a block the same GLSL name.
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
        size_t    size        = 0;
        spvc_compiler_get_declared_struct_size(compiler, type, &size);
        block.m_Size     = static_cast<uint32_t>(size);
        unsigned members = spvc_type_get_num_member_types(type);
        for (unsigned m = 0; m < members; ++m)
            block.m_Members.push_back(ReflectMember(compiler, list[i].base_type_id, type, m));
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
                                   SStageGlsl* out, std::string* errors) {
    SCrossContext cross;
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
    spvc_compiler_install_compiler_options(compiler, options);

    spvc_variable_id dummySampler = 0;
    spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummySampler);
    if (spvc_compiler_build_combined_image_samplers(compiler) != SPVC_SUCCESS)
        return failed("combining samplers failed");
    spvc_resources resources = nullptr;
    if (spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS) return failed("reflection failed");

    if (!NameInputs(compiler, resources, stage, previousStage, out)) {
        return failed("more than 16 distinct vertex-input semantics");
    }
    NameOutputs(compiler, resources, stage);
    ReflectBlocks(compiler, resources, out);
    ReflectSamplers(compiler, resources, dummySampler, out);

    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS) return failed("conversion to GLSL failed");
    out->m_Glsl = glsl;
    return true;
}

namespace {

std::string SpirvKey(EFxStage stage, const std::string& entry) {
    return std::to_string(static_cast<int>(stage)) + ":" + entry;
}

std::string GlslKey(EFxStage stage, const std::string& entry, const char* previousStage) {
    return SpirvKey(stage, entry) + ":" + (previousStage ? previousStage : "");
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
    std::vector<CEffectCompilerService::SStage> stages(todo.size());
    for (size_t i = 0; i < todo.size(); ++i) {
        stages[i].m_Stage = static_cast<int>(todo[i].m_Stage);
        stages[i].m_Entry = todo[i].m_Entry;
    }
    g_EffectCompilerService.CompileSpirv(m_FileName, hlsl, &stages);
    for (size_t i = 0; i < todo.size(); ++i) {
        if (stages[i].m_Ok)
            m_Spirv.emplace(keys[i], std::move(stages[i].m_Spirv));
        else
            m_SpirvErrors.emplace(keys[i], stages[i].m_Errors);
    }
}

const SStageGlsl* CEffectCompiler::Compile(const std::string& hlsl, EFxStage stage, const std::string& entry,
                                           const char* previousStage, std::string* errors) {
    std::string spirvKey = SpirvKey(stage, entry);
    std::string glslKey  = GlslKey(stage, entry, previousStage);
    auto        done     = m_Glsl.find(glslKey);
    if (done != m_Glsl.end()) return done->second.get();
    CompileSpirvBatch(hlsl, {SRequest{stage, entry, previousStage}});
    auto spirv = m_Spirv.find(spirvKey);
    if (spirv == m_Spirv.end()) {
        auto failure = m_SpirvErrors.find(spirvKey);
        if (failure != m_SpirvErrors.end()) *errors += failure->second;
        return nullptr;
    }
    auto glsl = std::make_unique<SStageGlsl>();
    if (!CrossCompile(spirv->second, stage, previousStage ? previousStage : "vs", glsl.get(), errors)) return nullptr;
    return m_Glsl.emplace(glslKey, std::move(glsl)).first->second.get();
}

bool TranslateEffect(const std::string& path, const std::string& text, const D3D10_SHADER_MACRO* defines, bool strict,
                     CEffectCompiler* compiler, SFxEffectSource* source, std::string* errors) {
    std::string preprocessed;
    if (!compiler->Preprocess(text, defines, &preprocessed, errors)) return false;
    if (!ParseEffectSource(preprocessed, path, strict, source, errors)) return false;
    *errors += source->m_Warnings;
    // Every stage of every pass compiles at once; failures then report in order.
    std::vector<CEffectCompiler::SRequest> requests;
    for (const SFxTechnique& technique : source->m_Techniques) {
        for (const SFxPass& pass : technique.m_Passes) {
            for (int s = 0; s < 3; ++s) {
                if (pass.m_Shaders[s].m_Null) continue;
                const char* previous = s == 2 && !pass.m_Shaders[1].m_Null ? "gs" : "vs";
                requests.push_back({static_cast<EFxStage>(s), pass.m_Shaders[s].m_Entry, previous});
            }
        }
    }
    compiler->CompileSpirvBatch(source->m_Hlsl, requests);
    for (const CEffectCompiler::SRequest& r : requests) {
        if (!compiler->Compile(source->m_Hlsl, r.m_Stage, r.m_Entry, r.m_PreviousStage, errors)) return false;
    }
    return true;
}
