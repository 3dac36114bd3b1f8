// Shader objects from compiled blobs, and their GLSL 330 stages: the blob's
// SPIR-V given the std140 layout it records, its interface named by
// semantic and its resources by slot through SPIRV-Cross, then compiled.
#include "platform/d3d10/ShaderObjects.h"

#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "base/AsciiText.h"
#include "base/CLocaleScope.h"
#include "platform/d3d10/StageLink.h"
#include "platform/d3d10/StoreBack.h"

namespace {

// Indexed by the numeric value of EShaderStage, so the order must stay vertex, geometry, pixel.
// These strings become part of GLSL names, and Glsl() spells "vs" and "gs" again for the previous
// stage: change one side alone and varyings no longer match between stages.
const char* const kStagePrefixes[] = {"vs", "gs", "ps"};
// Same index as kStagePrefixes: the GL shader type for a stage value.
const GLenum      kShaderTypes[]   = {GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER};

// The default takes in plain 2D textures as well as dimensions without a case of their own.
GLenum Target(uint32_t dimension) {
    switch (dimension) {
    case D3D10_SRV_DIMENSION_TEXTURE1D: return GL_TEXTURE_1D;
    case D3D10_SRV_DIMENSION_TEXTURE1DARRAY: return GL_TEXTURE_1D_ARRAY;
    case D3D10_SRV_DIMENSION_TEXTURE2DARRAY: return GL_TEXTURE_2D_ARRAY;
    case D3D10_SRV_DIMENSION_TEXTURE2DMS: return GL_TEXTURE_2D_MULTISAMPLE;
    case D3D10_SRV_DIMENSION_TEXTURE2DMSARRAY: return GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
    case D3D10_SRV_DIMENSION_TEXTURE3D: return GL_TEXTURE_3D;
    case D3D10_SRV_DIMENSION_TEXTURECUBE: return GL_TEXTURE_CUBE_MAP;
    case D3D10_SRV_DIMENSION_BUFFER: return GL_TEXTURE_BUFFER;
    default: return GL_TEXTURE_2D;
    }
}

// Owns the SPIRV-Cross context, and with it the parsed module, compiler, options, resource lists
// and result text allocated from it. Whatever must outlive this object has to be copied out first.
struct SCross {
    spvc_context m_Context = nullptr;
    std::string  m_Error;
    ~SCross() {
        if (m_Context) spvc_context_destroy(m_Context);
    }
};

// Adds the newline itself, so callers pass the text without one.
void Say(const std::string& text) { OutputDebugStringA((text + "\n").c_str()); }

// Gives an empty string where the library returns null, since a std::string must not be built from
// a null pointer.
std::string SemanticOf(spvc_compiler compiler, spvc_variable_id id) {
    const char* semantic = spvc_compiler_get_decoration_string(compiler, id, SpvDecorationHlslSemanticGOOGLE);
    return semantic ? semantic : "";
}

bool IsFlat(spvc_compiler compiler, spvc_variable_id id) {
    return spvc_compiler_has_decoration(compiler, id, SpvDecorationFlat);
}

// Names the stage's inputs and outputs by semantic; false when a vertex
// input finds no attribute location.
bool NameInterface(spvc_compiler compiler, spvc_resources resources, const SShaderBlob& blob, const char* previousStage,
                   const std::map<uint32_t, std::string>& linked, SGlslStage* out, std::string* error) {
    const EShaderStage             stage = blob.m_Stage;
    const spvc_reflected_resource* list  = nullptr;
    size_t                         count = 0;
    // A vertex shader's inputs at the locations its signature gives them.
    std::vector<std::pair<std::string, uint32_t>> semantics;
    // System values are left out here and so get no attribute location.
    for (const SShaderParameter& p : blob.m_Inputs)
        if (p.m_SystemValue == D3D10_NAME_UNDEFINED) semantics.emplace_back(p.m_SemanticName, p.m_SemanticIndex);
    // Runs parallel to semantics: locations[k] belongs to semantics[k], and a negative entry means
    // no location was left. It stays empty for the other stages, which do not read it.
    const std::vector<int> locations =
        stage == EShaderStage::Vertex ? GLVertexInputLocations(semantics) : std::vector<int>();
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        std::string name;
        uint32_t    index = 0;
        SplitVaryingSemantic(SemanticOf(compiler, list[i].id), &name, &index);
        // Gathered over inputs and outputs alike: one flat variable on either side sets it for the
        // stage.
        out->m_Flat |= IsFlat(compiler, list[i].id);
        if (stage == EShaderStage::Vertex) {
            int location = -1;
            // HLSL semantics ignore case, so "texcoord" with index 1 finds a signature entry
            // "TEXCOORD" with index 1. The index has to match as well.
            for (size_t k = 0; k < semantics.size(); ++k)
                if (semantics[k].second == index && EqualsAsciiNoCase(semantics[k].first, name))
                    location = locations[k];
            // Also reached when no signature entry matches the variable, as location then keeps
            // its initial -1.
            if (location < 0) {
                *error = "vertex input " + name + std::to_string(index) +
                         " finds no attribute location: the process has used all 16 for other semantics";
                return false;
            }
            // GLSL 330 accepts layout(location) on vertex inputs, so the attribute's place is
            // fixed in the source and needs no binding call before linking.
            spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, static_cast<unsigned>(location));
            spvc_compiler_set_name(compiler, list[i].id, ("d3d_in_" + SemanticKey(name, index)).c_str());
        } else {
            // GLSL 330 matches varyings between stages by name, so this has to come out exactly as
            // the previous stage named its output. A pixel shader's TEXCOORD0 after a vertex
            // shader, for example, is "d3d_vs_TEXCOORD0", the name GlslOutputName builds on the
            // producing side.
            std::string glsl = std::string("d3d_") + previousStage + "_" + SemanticKey(name, index);
            spvc_compiler_set_name(compiler, list[i].id, glsl.c_str());
        }
    }
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
    std::vector<uint32_t> elements(D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT, 0);  // pixel outputs so far of each target
    for (size_t i = 0; i < count; ++i) {
        std::string name;
        uint32_t    index = 0;
        SplitVaryingSemantic(SemanticOf(compiler, list[i].id), &name, &index);
        out->m_Flat |= IsFlat(compiler, list[i].id);
        // Outputs that linking or stream output has named are found by SPIR-V id and take that
        // name ahead of the one their semantic would give. The map holds the part after the stage
        // prefix.
        auto key = linked.find(list[i].id);
        if (key != linked.end()) {
            spvc_compiler_set_name(
                compiler, list[i].id,
                (std::string("d3d_") + kStagePrefixes[static_cast<int>(stage)] + "_" + key->second).c_str());
        } else if (stage == EShaderStage::Pixel) {
            // An array output (float4 c[2] : SV_Target0) arrives as one
            // variable an element, each with the array's semantic: element
            // k writes target index + k.
            uint32_t target = index < elements.size() ? index + elements[index]++ : index;
            // For float4 c[2] : SV_Target0 both variables carry index 0. The first gets 0 + 0 = 0
            // and raises elements[0] to 1, the second gets 0 + 1 = 1. An index beyond the target
            // count is passed through unchanged, which keeps the lookup inside the vector.
            spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, target);
            spvc_compiler_set_name(compiler, list[i].id, ("d3d_target" + std::to_string(target)).c_str());
        } else {
            spvc_compiler_set_name(compiler, list[i].id, GlslOutputName(stage, name, index).c_str());
        }
    }
    return true;
}

// The result points into the blob's vector, so it holds only as long as the blob is neither moved
// nor changed. Null means the blob records no buffer with this id.
const SShaderConstantBuffer* BufferOf(const SShaderBlob& blob, uint32_t id) {
    for (const SShaderConstantBuffer& b : blob.m_ConstantBuffers)
        if (b.m_SpirvId == id) return &b;
    return nullptr;
}

// Textures and samplers share one list and may have equal slot numbers, so the SPIR-V id is what
// tells them apart. The pointer lives as long as the blob's list.
const SShaderResource* ResourceOf(const SShaderBlob& blob, uint32_t id) {
    for (const SShaderResource& r : blob.m_Resources)
        if (r.m_SpirvId == id) return &r;
    return nullptr;
}

// Blocks named for their stage and slot; combined samplers for their stage,
// texture and sampler slots (each stage has slots of its own).
void NameResources(spvc_compiler compiler, spvc_resources resources, spvc_variable_id dummySampler,
                   const SShaderBlob& blob, SGlslStage* out) {
    const std::string              prefix = std::string("d3d_") + kStagePrefixes[static_cast<int>(blob.m_Stage)] + "_";
    const spvc_reflected_resource* list   = nullptr;
    size_t                         count  = 0;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        const SShaderConstantBuffer* buffer = BufferOf(blob, list[i].id);
        // A block the blob does not record keeps the name it has and is not listed in m_Blocks.
        if (!buffer) continue;
        std::string name = prefix + "cb" + std::to_string(buffer->m_Slot);
        // The type's name becomes the GLSL block name, by which GL looks a uniform block up; the
        // variable's name becomes the instance name. The underscore keeps the two distinct: block
        // "d3d_vs_cb0", instance "d3d_vs_cb0_".
        spvc_compiler_set_name(compiler, list[i].base_type_id, name.c_str());
        spvc_compiler_set_name(compiler, list[i].id, (name + "_").c_str());
        // The entry keeps a pointer into the blob, so the blob must outlive the SGlslStage.
        out->m_Blocks.push_back(SGlslBlock{name, buffer});
    }
    const spvc_combined_image_sampler* combined = nullptr;
    // This list is filled by spvc_compiler_build_combined_image_samplers, which CrossCompile
    // therefore calls before coming here.
    spvc_compiler_get_combined_image_samplers(compiler, &combined, &count);
    for (size_t i = 0; i < count; ++i) {
        const SShaderResource* texture = ResourceOf(blob, combined[i].image_id);
        // The dummy sampler is one SPIRV-Cross makes up for texture reads that use no sampler,
        // such as Load. It has no slot in Direct3D, so it is treated as no sampler.
        const SShaderResource* sampler =
            combined[i].sampler_id == dummySampler ? nullptr : ResourceOf(blob, combined[i].sampler_id);
        if (!texture) continue;
        // One entry for each texture and sampler pair, not for each texture: texture slot 2 read
        // through samplers 0 and 1 in a pixel shader gives "d3d_ps_t2_s0" and "d3d_ps_t2_s1", and
        // a read without a sampler gives "d3d_ps_t2_snone".
        SGlslSampler s;
        s.m_TextureSlot = texture->m_Slot;
        s.m_SamplerSlot = sampler ? static_cast<int>(sampler->m_Slot) : -1;
        s.m_Target      = Target(texture->m_Dimension);
        s.m_GlslName    = prefix + "t" + std::to_string(s.m_TextureSlot) + "_s" +
                       (sampler ? std::to_string(sampler->m_Slot) : std::string("none"));
        spvc_compiler_set_name(compiler, combined[i].combined_id, s.m_GlslName.c_str());
        out->m_Samplers.push_back(s);
    }
}

// Whether an instruction of this opcode is in the module (past its header).
bool UsesOpcode(const std::vector<uint32_t>& spirv, uint32_t opcode) {
    // A SPIR-V header is five words long. After it, an instruction's first word holds its length
    // in words in the upper half and its opcode in the lower: 0x0004003D is opcode 61 over four
    // words, so the next instruction starts four words on.
    for (size_t at = 5; at < spirv.size();) {
        uint32_t words = spirv[at] >> 16;
        if ((spirv[at] & 0xFFFFu) == opcode) return true;
        // A length of zero would leave the position where it is and loop forever.
        if (words == 0) return false;
        at += words;
    }
    return false;
}

// The blob's SPIR-V linked to the stage after it (null: none): its outputs
// given what that stage reads, and a pixel shader's integer inputs flat.
// Stream output's captures are added first, from the stage's own outputs.
bool LinkedSpirv(const SShaderBlob& blob, const SStreamOutDeclaration& streamOut,
                 const std::vector<SStageVarying>* next, std::vector<uint32_t>* spirv,
                 std::map<uint32_t, std::string>* linked, std::string* error) {
    // The edits go to a parsed copy; the blob's own SPIR-V stays as it was, so it can be linked
    // again for another neighbourhood.
    CSpirvModule module;
    if (!module.Parse(blob.m_Spirv, error)) return false;
    // GLSL requires integer inputs of a fragment shader to be flat. Inputs() makes the same call,
    // so the producing stage is linked against the interpolation this stage really has.
    if (blob.m_Stage == EShaderStage::Pixel) SetInputInterpolation(module);
    if (!AddStreamOutCaptures(module, streamOut.m_Captures, linked, error)) return false;
    // Names from linking replace a capture's name for the same id. Without a next stage the
    // outputs are left as the capture step made them.
    if (next) {
        for (auto& name : LinkOutputsTo(module, *next)) (*linked)[name.first] = name.second;
    }
    *spirv = module.Write();
    return true;
}

// Turns the blob into GLSL and fills out with the names GL will bind by. The order matters: link
// the SPIR-V, parse it, install options, decorate, combine samplers, reflect, name, and only then
// compile, since the text is written from whatever names and decorations are set at that moment.
bool CrossCompile(const SShaderBlob& blob, const SStreamOutDeclaration& streamOut, const char* previousStage,
                  const std::vector<SStageVarying>* next, SGlslStage* out, std::string* glsl, std::string* error) {
    std::vector<uint32_t>           spirv;
    std::map<uint32_t, std::string> linked;
    // The blob's decorations and resource records are applied to this linked module by id further
    // down, so linking must leave the existing ids alone.
    if (!LinkedSpirv(blob, streamOut, next, &spirv, &linked, error)) return false;
    // Declared ahead of the conversion and alive until return, so it covers the writing of the
    // GLSL: a decimal comma in a float literal would not compile.
    const CCLocaleScope   cLocale;
    SCross                cross;
    spvc_parsed_ir        ir        = nullptr;
    spvc_compiler         compiler  = nullptr;
    spvc_compiler_options options   = nullptr;
    spvc_resources        resources = nullptr;
    if (spvc_context_create(&cross.m_Context) != SPVC_SUCCESS) return false;
    // The library takes a plain function pointer, so the lambda captures nothing and reaches cross
    // through the user pointer. The message stays in m_Error until failed() puts it behind the
    // name of the step.
    spvc_context_set_error_callback(
        cross.m_Context, [](void* user, const char* e) { static_cast<SCross*>(user)->m_Error = e; }, &cross);
    auto failed = [&](const char* what) {
        *error = std::string(what) + ": " + cross.m_Error;
        return false;
    };
    // The chain stops at the first call that fails. The compiler takes ownership of ir, which must
    // not be used for anything else afterwards.
    if (spvc_context_parse_spirv(cross.m_Context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(cross.m_Context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &compiler) != SPVC_SUCCESS ||
        spvc_compiler_create_compiler_options(compiler, &options) != SPVC_SUCCESS) {
        return failed("the SPIR-V does not parse");
    }
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    // GLSL 330 has no layout(binding): blocks and samplers are bound by name after linking.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
    // SV_InstanceID counts from 0 whatever the draw's start instance, as
    // gl_InstanceID does (SPIR-V's instance index would add the start).
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SUPPORT_NONZERO_BASE_INSTANCE, SPVC_FALSE);
    // A temporary for every result where a store could be shortened wrongly
    // (StoreBack.h): a temporary's name never starts with the target.
    CSpirvModule module;
    // The parse error is dropped on purpose: a module that cannot be examined is treated like one
    // that needs the temporaries.
    std::string  unread;
    if (!module.Parse(spirv, &unread) || StoresBackThroughSeveralOperations(module))
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FORCE_TEMPORARY, SPVC_TRUE);
    // Installing hands the options to the compiler as they stand now, so an option has to be set
    // above this line to have an effect.
    spvc_compiler_install_compiler_options(compiler, options);
    // GLSL 330 has no textureSamples (Texture2DMS.GetDimensions' sample
    // count): a stage that asks for it asks for the extension that has it,
    // which the driver may give a 3.3 core context.
    if (UsesOpcode(blob.m_Spirv, SpvOpImageQuerySamples))
        spvc_compiler_require_extension(compiler, "GL_ARB_shader_texture_image_samples");
    // Set before compiling, because the block layouts are written from these values. An entry with
    // member 2, decoration Offset and value 16, for example, places the third member of struct
    // m_Id at byte 16.
    for (const SShaderDecoration& d : blob.m_Decorations) {
        if (d.m_Member == ~0u)
            spvc_compiler_set_decoration(compiler, d.m_Id, static_cast<SpvDecoration>(d.m_Decoration), d.m_Value);
        else
            spvc_compiler_set_member_decoration(compiler, d.m_Id, d.m_Member,
                                                static_cast<SpvDecoration>(d.m_Decoration), d.m_Value);
    }
    // Has to come before the samplers are combined, so that reads without a sampler have something
    // to pair with. The id stays 0, which is no valid SPIR-V id, when the module needs no dummy.
    spvc_variable_id dummySampler = 0;
    spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummySampler);
    if (spvc_compiler_build_combined_image_samplers(compiler) != SPVC_SUCCESS ||
        spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS) {
        return failed("reflection failed");
    }
    // NameInterface writes its own reason to *error, so failed() is not used here.
    if (!NameInterface(compiler, resources, blob, previousStage, linked, out, error)) return false;
    NameResources(compiler, resources, dummySampler, blob, out);
    // The text belongs to the context and goes when cross is destroyed at return, hence the copy
    // into *glsl.
    const char* text = nullptr;
    if (spvc_compiler_compile(compiler, &text) != SPVC_SUCCESS) return failed("conversion to GLSL failed");
    *glsl = text;
    return true;
}

// Atomic, so shaders created on different threads still get different serials. Counting starts at
// 1.
std::atomic<uint64_t> g_NextSerial{1};

}  // namespace

// Goes through the same decoding and matching, with the same name prefix, as CreateGLShader, so
// the two have to change together. The matched declaration is discarded. When decoding fails,
// matching is skipped and the reason is the decoder's.
bool D3D10CheckStreamOutDeclaration(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                    const D3D10_SO_DECLARATION_ENTRY* pSODeclaration, UINT NumEntries,
                                    UINT OutputStreamStride, std::string* reason) {
    SShaderBlob           blob;
    SStreamOutDeclaration declaration;
    return DecodeShaderBlob(pShaderBytecode, BytecodeLength, &blob, reason) &&
           MatchStreamOut(blob, pSODeclaration, NumEntries, OutputStreamStride,
                          std::string("d3d_") + kStagePrefixes[static_cast<int>(blob.m_Stage)] + "_", &declaration,
                          reason);
}

std::string GlslOutputName(EShaderStage stage, const std::string& semanticName, uint32_t semanticIndex) {
    // Compared without case, so "sv_position" is gl_Position too, which is what GL takes the
    // vertex position from.
    if (EqualsAsciiNoCase(semanticName, "SV_Position")) return "gl_Position";
    return std::string("d3d_") + kStagePrefixes[static_cast<int>(stage)] + "_" +
           SemanticKey(semanticName, semanticIndex);
}

// The blob is moved in and stays put from here on: the stages made later keep pointers to its
// constant buffers.
CShaderCode::CShaderCode(SShaderBlob&& blob) : m_Blob(std::move(blob)), m_Serial(g_NextSerial++) {}

// TShader's destructor body runs before this one, so the device has been told to forget the
// programs of this serial by the time the GL shaders are deleted. Stages that failed to compile
// hold 0 and are skipped.
CShaderCode::~CShaderCode() {
    for (auto& stage : m_Stages)
        if (stage.second->m_Shader) glDeleteShader(stage.second->m_Shader);
}

const std::vector<SStageVarying>& CShaderCode::Inputs() {
    // Read from the SPIR-V once and then kept. m_InputsKey is filled in the same step, so it means
    // something only after this method has run.
    if (!m_Inputs) {
        CSpirvModule module;
        std::string  error;
        m_Inputs = std::make_unique<std::vector<SStageVarying>>();
        // SPIR-V that does not parse leaves an empty list, which is kept like any other result and
        // not tried again.
        if (module.Parse(m_Blob.m_Spirv, &error)) {
            if (m_Blob.m_Stage == EShaderStage::Pixel) SetInputInterpolation(module);
            *m_Inputs = StageVaryings(module, SpvStorageClassInput);
        }
        m_InputsKey = VaryingsKey(*m_Inputs);
    }
    return *m_Inputs;
}

const SGlslStage& CShaderCode::Glsl(const char* previousStage, CShaderCode* next,
                                    const SStreamOutDeclaration* streamOut) {
    // Reduced to one of two spellings, with null or anything not starting with 'g' taken as "vs",
    // so equal neighbourhoods give equal keys.
    const char*                       previous   = previousStage && previousStage[0] == 'g' ? "gs" : "vs";
    // Must come before the key is built, because calling Inputs() is what fills next->m_InputsKey.
    const std::vector<SStageVarying>* nextInputs = next ? &next->Inputs() : nullptr;
    // With a vertex stage before it, nothing after it and no captures the key is "vs|-|". A
    // capture with key K, start 0 and count 4 appends "K.0.4;". Whatever changes the generated
    // GLSL has to be part of this key, or a stage made for other neighbours would be returned.
    std::string key = std::string(previous) + "|" + (next ? next->m_InputsKey : std::string("-")) + "|";
    if (streamOut)
        for (const SStreamOutCapture& c : streamOut->m_Captures)
            key += c.m_Key + "." + std::to_string(c.m_Start) + "." + std::to_string(c.m_Count) + ";";
    std::unique_ptr<SGlslStage>& stage = m_Stages[key];
    if (stage) return *stage;
    // Stored before compiling, so a failure is kept as well: later calls return the entry with
    // m_Shader 0 and neither compile nor report again. As the map holds pointers to the stages, a
    // returned reference stays good for the life of this object.
    stage = std::make_unique<SGlslStage>();
    std::string glsl, error;
    if (!CrossCompile(m_Blob, streamOut ? *streamOut : SStreamOutDeclaration(), previous, nextInputs, stage.get(),
                      &glsl, &error)) {
        Say("Shader '" + m_Blob.m_Entry + "': " + error);
        return *stage;
    }
    stage->m_Shader = GLCompileShader(kShaderTypes[static_cast<int>(m_Blob.m_Stage)], glsl, &error);
    if (!stage->m_Shader) Say("Shader '" + m_Blob.m_Entry + "': the GL stage does not compile: " + error);
    return *stage;
}

HRESULT CreateGLShader(ID3D10Device* pDevice, EShaderStage stage, const void* pBytecode, SIZE_T length,
                       const D3D10_SO_DECLARATION_ENTRY* pDeclaration, UINT entries, UINT stride, bool streamOut,
                       ID3D10DeviceChild** ppShader) {
    static const char* const kCallers[] = {"CreateVertexShader", "CreateGeometryShader", "CreatePixelShader"};
    const char* caller = streamOut ? "CreateGeometryShaderWithStreamOutput" : kCallers[static_cast<int>(stage)];
    SShaderBlob blob;
    // The reason has already been said on the debug output by the decoder.
    if (!DecodeShaderBlobFor(caller, pBytecode, length, &blob)) return E_INVALIDARG;
    // A vertex shader's blob may stream out in the geometry stage's place.
    bool asStage = blob.m_Stage == stage || (streamOut && blob.m_Stage == EShaderStage::Vertex);
    // A signature blob decodes without error but has no SPIR-V, so it has to be turned away here.
    if (!asStage || blob.m_Spirv.empty()) {
        Say(std::string(caller) + ": the blob holds a " + kStagePrefixes[static_cast<int>(blob.m_Stage)] + " shader" +
            (blob.m_Spirv.empty() ? "'s signature only" : ""));
        return E_INVALIDARG;
    }
    SStreamOutDeclaration declaration;
    // Judged before ppShader is looked at, so a call that only validates also learns of a bad
    // declaration.
    if (streamOut) {
        std::string error;
        if (!MatchStreamOut(blob, pDeclaration, entries, stride,
                            std::string("d3d_") + kStagePrefixes[static_cast<int>(blob.m_Stage)] + "_", &declaration,
                            &error)) {
            Say(std::string(caller) + ": " + error);
            return E_INVALIDARG;
        }
    }
    // Direct3D's way of asking for validation alone: the checks have passed, and nothing has been
    // created yet.
    if (!ppShader) return S_FALSE;
    // Two pointers to the same object, because CShaderCode and the device child are separate
    // bases. Each is converted from the concrete type, where the compiler knows both.
    CShaderCode*       code   = nullptr;
    ID3D10DeviceChild* object = nullptr;
    // Chosen by the stage asked for, not the blob's. A vertex blob used for stream output thus
    // becomes a geometry shader object, while its Blob().m_Stage stays Vertex and Glsl() compiles
    // it as a vertex shader.
    if (stage == EShaderStage::Vertex) {
        auto* s = new CVertexShader(pDevice, std::move(blob));
        code    = s;
        object  = s;
    } else if (stage == EShaderStage::Geometry) {
        auto* s = new CGeometryShader(pDevice, std::move(blob));
        code    = s;
        object  = s;
    } else {
        auto* s = new CPixelShader(pDevice, std::move(blob));
        code    = s;
        object  = s;
    }
    // Empty unless streamOut is set. No GL shader is made in this function: Glsl() does that at
    // first use, so GLSL that fails to compile shows up there and not in this result.
    code->m_StreamOut = std::move(declaration);
    *ppShader         = object;
    return S_OK;
}

// Runs the conversion that Glsl() uses, but returns the text without compiling or keeping it. An
// empty string means failure, with the reason in *error. Stream output captures are not part of
// the result.
std::string GLSourceOfShaderBlob(const void* bytes, size_t size, const char* previousStage, const void* nextBytes,
                                 size_t nextSize, std::string* error) {
    SShaderBlob blob, nextBlob;
    if (!DecodeShaderBlob(bytes, size, &blob, error)) return std::string();
    std::unique_ptr<CShaderCode> next;
    if (nextBytes) {
        if (!DecodeShaderBlob(nextBytes, nextSize, &nextBlob, error)) return std::string();
        // Wrapped in a CShaderCode just for Inputs(). It never makes a stage, so its destructor
        // has no GL shader to delete.
        next = std::make_unique<CShaderCode>(std::move(nextBlob));
    }
    SGlslStage  stage;
    std::string glsl;
    if (!CrossCompile(blob, SStreamOutDeclaration(), previousStage && previousStage[0] == 'g' ? "gs" : "vs",
                      next ? &next->Inputs() : nullptr, &stage, &glsl, error))
        return std::string();
    return glsl;
}

// Returns 0 on failure with the driver's text in *log; on success *log is left untouched. The
// caller owns the shader returned.
GLuint GLCompileShader(GLenum type, const std::string& glsl, std::string* log) {
    GLuint      shader = glCreateShader(type);
    const char* source = glsl.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating null, and is 0 when there is no log. At least one
    // byte is kept so that &text[0] can be written to; copying through c_str() then drops the
    // terminator. A log of "bad" reports 4 and ends up as 3 characters.
    std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, &text[0]);
    *log = text.c_str();
    // The log has to be fetched before this, as it goes with the shader.
    glDeleteShader(shader);
    return 0;
}

std::string GLProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, &log[0]);
    // Building the result from c_str() ends it at the first null, so the terminator counted in
    // length does not become part of the string, and a program without a log gives an empty one.
    return log.c_str();
}
