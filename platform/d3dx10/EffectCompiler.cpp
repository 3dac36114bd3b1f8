#include "platform/d3dx10/EffectCompiler.h"

#include <shaderc/shaderc.h>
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
#include "platform/d3dx10/EffectIncludes.h"
#include "platform/d3dx10/IsolatedRun.h"
#include "platform/d3dx10/LargeStackThread.h"
#include "platform/d3dx10/parser/FxBufferLayout.h"
#include "platform/d3dx10/parser/FxNesting.h"
#include "platform/d3dx10/parser/FxStringize.h"

namespace {

// Held around every use of the compiler in this process and around the
// forks that run it elsewhere, so that no child starts with its locks taken.
std::mutex& CompilerMutex() {
    static std::mutex s_Mutex;
    return s_Mutex;
}

// No effect comes near this; a compile past it is taken for a hang.
const int kCompileTimeoutSeconds = 120;

shaderc_compiler_t SharedCompiler() {
    // One compiler for the process: creating it loads glslang's tables.
    static shaderc_compiler_t s_Compiler = shaderc_compiler_initialize();
    return s_Compiler;
}

struct SIncludeResult {
    shaderc_include_result m_Result;
    std::string            m_Name;
    std::string            m_Content;
    bool                   m_Opened = false;
};

// glslang asks for an include when it meets the directive and releases it
// when the included text has been read, so open includes form a chain.
shaderc_include_result* ResolveInclude(void* user, const char* requested, int, const char* requesting, size_t) {
    auto*       includes = static_cast<CEffectIncludes*>(user);
    auto*       r        = new SIncludeResult();
    std::string error;
    r->m_Opened =
        includes->Open(requested ? requested : "", requesting ? requesting : "", &r->m_Name, &r->m_Content, &error);
    if (r->m_Opened) r->m_Content = MarkStringizing(r->m_Content);
    if (r->m_Opened && !CheckFxNesting(r->m_Content, r->m_Name, &error)) {
        includes->Close();
        r->m_Opened = false;
        if (!error.empty() && error.back() == '\n') error.pop_back();
    }
    if (!r->m_Opened) {
        // An empty source name tells glslang that the content is an error.
        r->m_Name.clear();
        r->m_Content = error;
    }
    r->m_Result.source_name        = r->m_Name.c_str();
    r->m_Result.source_name_length = r->m_Name.size();
    r->m_Result.content            = r->m_Content.c_str();
    r->m_Result.content_length     = r->m_Content.size();
    r->m_Result.user_data          = r;
    return &r->m_Result;
}

void ReleaseInclude(void* user, shaderc_include_result* result) {
    auto* r = static_cast<SIncludeResult*>(result->user_data);
    if (r->m_Opened) static_cast<CEffectIncludes*>(user)->Close();
    delete r;
}

shaderc_compile_options_t MakeOptions() {
    shaderc_compile_options_t o = shaderc_compile_options_initialize();
    shaderc_compile_options_set_source_language(o, shaderc_source_language_hlsl);
    shaderc_compile_options_set_target_env(o, shaderc_target_env_opengl, 0);
    // Semantics travel as decorations, so stages and the input layout can
    // be matched by them.
    shaderc_compile_options_set_hlsl_functionality1(o, true);
    shaderc_compile_options_set_auto_bind_uniforms(o, true);
    shaderc_compile_options_set_auto_map_locations(o, true);
    // HLSL legalization runs at every level; the driver optimizes the GLSL,
    // and the names reflection needs survive.
    shaderc_compile_options_set_optimization_level(o, shaderc_optimization_level_zero);
    return o;
}

const shaderc_shader_kind kStageKinds[] = {shaderc_vertex_shader, shaderc_geometry_shader, shaderc_fragment_shader};
const char* const         kStageNames[] = {"vs", "gs", "ps"};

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
    for (char& c : key) c = AsciiUpper(c);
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
    while (digits > 0 && AsciiIsDigit(semantic[digits - 1])) --digits;
    name->clear();
    for (size_t i = 0; i < digits; ++i) *name += AsciiUpper(semantic[i]);
    std::string number = semantic.substr(digits, 9);
    *index             = number.empty() ? 0 : static_cast<uint32_t>(std::stoul(number));
}

CEffectCompiler::CEffectCompiler(const std::string& fileName) : m_FileName(fileName) {}

bool CEffectCompiler::Preprocess(const std::string& text, const D3D10_SHADER_MACRO* defines, std::string* out,
                                 std::string* errors) {
    if (!CheckFxNesting(text, m_FileName, errors)) return false;
    std::string               marked  = MarkStringizing(text);
    shaderc_compile_options_t options = MakeOptions();
    CEffectIncludes           includes(m_FileName);
    shaderc_compile_options_set_include_callbacks(options, ResolveInclude, ReleaseInclude, &includes);
    for (const D3D10_SHADER_MACRO* d = defines; d && d->Name; ++d) {
        const char* value = d->Definition ? d->Definition : "1";
        shaderc_compile_options_add_macro_definition(options, d->Name, std::strlen(d->Name), value, std::strlen(value));
    }
    shaderc_compilation_result_t r = nullptr;
    std::lock_guard<std::mutex>  lock(CompilerMutex());
    RunWithLargeStack([&] {
        const CCLocaleScope cLocale;
        r = shaderc_compile_into_preprocessed_text(SharedCompiler(), marked.data(), marked.size(),
                                                   shaderc_vertex_shader, m_FileName.c_str(), "main", options);
    });
    bool ok = shaderc_result_get_compilation_status(r) == shaderc_compilation_status_success;
    if (ok)
        *out = ApplyStringizing(std::string(shaderc_result_get_bytes(r), shaderc_result_get_length(r)));
    else
        *errors += shaderc_result_get_error_message(r);
    shaderc_result_release(r);
    shaderc_compile_options_release(options);
    return ok;
}

bool CEffectCompiler::CompileSpirv(const std::string& hlsl, EFxStage stage, const std::string& entry,
                                   std::vector<uint32_t>* spirv, std::string* errors) {
    const CCLocaleScope          cLocale;
    shaderc_compile_options_t    options = MakeOptions();
    shaderc_compilation_result_t r =
        shaderc_compile_into_spv(SharedCompiler(), hlsl.data(), hlsl.size(), kStageKinds[static_cast<int>(stage)],
                                 m_FileName.c_str(), entry.c_str(), options);
    bool ok = shaderc_result_get_compilation_status(r) == shaderc_compilation_status_success;
    if (ok) {
        const uint32_t* words = reinterpret_cast<const uint32_t*>(shaderc_result_get_bytes(r));
        spirv->assign(words, words + shaderc_result_get_length(r) / 4);
    } else {
        *errors += shaderc_result_get_error_message(r);
    }
    shaderc_result_release(r);
    shaderc_compile_options_release(options);
    return ok;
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
    // More than a stage may read: listed unplaced, for TranslateEffect to refuse.
    bool tooMany = stage == EFxStage::Vertex && inputs.size() > kFxStageLimits.m_VertexInputs;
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
            if (tooMany) {
                out->m_Inputs.push_back(e);
                continue;
            }
            e.location = VertexInputLocation(name, index);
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

// The HLSL type of member m of SPIR-V struct parent. Multi-dimensional
// arrays count their elements together, as the registers do.
SCbType ReflectType(spvc_compiler compiler, spvc_type_id parent, unsigned m, int depth = 0) {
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
                                   SStageGlsl* out, std::string* errors) {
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

namespace {

void AppendRecord(std::string* out, bool ok, const void* data, size_t size) {
    uint32_t length = static_cast<uint32_t>(size);
    out->push_back(ok ? 1 : 0);
    out->append(reinterpret_cast<const char*>(&length), sizeof(length));
    out->append(static_cast<const char*>(data), size);
}

bool ReadRecord(const std::string& in, size_t* at, bool* ok, std::string* bytes) {
    if (*at + 1 + sizeof(uint32_t) > in.size()) return false;
    *ok             = in[*at] != 0;
    uint32_t length = 0;
    std::memcpy(&length, in.data() + *at + 1, sizeof(length));
    *at += 1 + sizeof(length);
    if (length > in.size() - *at) return false;
    bytes->assign(in, *at, length);
    *at += length;
    return true;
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
    std::lock_guard<std::mutex> lock(CompilerMutex());
    // glslang builds its tables of built-ins on the first compile of each
    // stage; built here once, every child starts with them.
    static std::once_flag s_WarmedUp;
    std::call_once(s_WarmedUp, [this] {
        const char* const kTrivial =
            "struct V { float4 p : SV_Position; };\n"
            "V VS() { V v; v.p = 0; return v; }\n"
            "[maxvertexcount(1)] void GS(point V i[1], inout PointStream<V> s) { s.Append(i[0]); }\n"
            "float4 PS() : SV_Target { return 0; }\n";
        const char* const kEntries[] = {"VS", "GS", "PS"};
        for (int stage = 0; stage < 3; ++stage) {
            std::vector<uint32_t> ignored;
            std::string           errors;
            RunWithLargeStack(
                [&] { CompileSpirv(kTrivial, static_cast<EFxStage>(stage), kEntries[stage], &ignored, &errors); });
        }
    });
    std::vector<std::vector<uint32_t>> words(todo.size());
    std::vector<std::string>           failures(todo.size());
    std::vector<char>                  compiled(todo.size(), 0);
    // The compiler runs in a child process: some erroneous sources make it
    // dereference null, which must fail the effect, not end the program.
    // The child stays for the next effects (a fork of a process that holds
    // a GL driver costs more than compiling an effect); the stages compile
    // one after another there, as threads in it cost more CPU time than
    // they save.
    static CIsolatedServer s_Server([](const std::string& request) {
        size_t      at = 0;
        bool        ok = false;
        std::string fileName, source, stage;
        std::string out;
        if (!ReadRecord(request, &at, &ok, &fileName) || !ReadRecord(request, &at, &ok, &source)) return out;
        CEffectCompiler compiler(fileName);
        while (ReadRecord(request, &at, &ok, &stage) && !stage.empty()) {
            std::vector<uint32_t> spirv;
            std::string           errors;
            if (compiler.CompileSpirv(source, static_cast<EFxStage>(stage[0]), stage.substr(1), &spirv, &errors)) {
                AppendRecord(&out, true, spirv.data(), spirv.size() * sizeof(uint32_t));
            } else {
                AppendRecord(&out, false, errors.data(), errors.size());
            }
        }
        return out;
    });
    std::string            request;
    AppendRecord(&request, true, m_FileName.data(), m_FileName.size());
    AppendRecord(&request, true, hlsl.data(), hlsl.size());
    for (const SRequest& r : todo) {
        std::string stage = static_cast<char>(r.m_Stage) + r.m_Entry;
        AppendRecord(&request, true, stage.data(), stage.size());
    }
    std::string  output;
    EIsolatedRun run = s_Server.Call(request, kCompileTimeoutSeconds, &output);
    if (run == EIsolatedRun::NotRun) {
        RunWithLargeStack([&] {
            for (size_t i = 0; i < todo.size(); ++i) {
                compiled[i] = CompileSpirv(hlsl, todo[i].m_Stage, todo[i].m_Entry, &words[i], &failures[i]);
            }
        });
    } else {
        size_t at = 0;
        for (size_t i = 0; i < todo.size(); ++i) {
            bool        ok = false;
            std::string bytes;
            if (run != EIsolatedRun::Done || !ReadRecord(output, &at, &ok, &bytes)) {
                compiled[i] = 0;
                failures[i] = m_FileName +
                              ": error: the HLSL compiler ended abnormally on this effect (it crashed or ran past " +
                              std::to_string(kCompileTimeoutSeconds) + " s)\n";
                continue;
            }
            compiled[i] = ok && bytes.size() % sizeof(uint32_t) == 0;
            if (compiled[i]) {
                words[i].resize(bytes.size() / sizeof(uint32_t));
                std::memcpy(words[i].data(), bytes.data(), bytes.size());
            } else {
                failures[i] = ok ? m_FileName + ": error: the HLSL compiler returned broken SPIR-V\n" : bytes;
            }
        }
    }
    for (size_t i = 0; i < todo.size(); ++i) {
        if (compiled[i])
            m_Spirv.emplace(keys[i], std::move(words[i]));
        else
            m_SpirvErrors.emplace(keys[i], failures[i]);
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
    if (!CheckFxBufferSizes(*source, errors)) return false;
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
    for (const SFxTechnique& technique : source->m_Techniques) {
        for (const SFxPass& pass : technique.m_Passes) {
            for (int s = 0; s < 3; ++s) {
                const SFxShader& shader = pass.m_Shaders[s];
                if (shader.m_Null) continue;
                const char*       previous = s == 2 && !pass.m_Shaders[1].m_Null ? "gs" : "vs";
                const SStageGlsl* stage =
                    compiler->Compile(source->m_Hlsl, static_cast<EFxStage>(s), shader.m_Entry, previous, errors);
                if (!CheckStageLimits(*stage, static_cast<EFxStage>(s), source->m_Files[0], shader, errors)) {
                    return false;
                }
            }
        }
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
