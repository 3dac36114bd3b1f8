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

namespace {

const char* const kStagePrefixes[] = {"vs", "gs", "ps"};
const GLenum      kShaderTypes[]   = {GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER};

// Semantics name GLSL variables: letters and digits kept, upper-cased.
std::string SemanticKey(const std::string& name, uint32_t index) {
    std::string key;
    for (char c : name) key += AsciiIsAlnum(c) ? AsciiUpper(c) : 'x';
    return key + std::to_string(index);
}

void SplitSemantic(const char* semantic, std::string* name, uint32_t* index) {
    std::string s      = semantic ? semantic : "";
    size_t      digits = s.size();
    while (digits > 0 && AsciiIsDigit(s[digits - 1])) --digits;
    *name              = s.substr(0, digits);
    std::string number = s.substr(digits, 9);
    *index             = number.empty() ? 0 : static_cast<uint32_t>(std::stoul(number));
}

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

struct SCross {
    spvc_context m_Context = nullptr;
    std::string  m_Error;
    ~SCross() {
        if (m_Context) spvc_context_destroy(m_Context);
    }
};

void Say(const std::string& text) { OutputDebugStringA((text + "\n").c_str()); }

bool IsFlat(spvc_compiler compiler, spvc_variable_id id) {
    return spvc_compiler_has_decoration(compiler, id, SpvDecorationFlat);
}

// Names the stage's inputs and outputs by semantic; false when a vertex
// input finds no attribute location.
bool NameInterface(spvc_compiler compiler, spvc_resources resources, const SShaderBlob& blob, const char* previousStage,
                   SGlslStage* out, std::string* error) {
    const EShaderStage             stage = blob.m_Stage;
    const spvc_reflected_resource* list  = nullptr;
    size_t                         count = 0;
    // A vertex shader's inputs at the locations its signature gives them.
    std::vector<std::pair<std::string, uint32_t>> semantics;
    for (const SShaderParameter& p : blob.m_Inputs)
        if (p.m_SystemValue == D3D10_NAME_UNDEFINED) semantics.emplace_back(p.m_SemanticName, p.m_SemanticIndex);
    const std::vector<int> locations =
        stage == EShaderStage::Vertex ? GLVertexInputLocations(semantics) : std::vector<int>();
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        std::string name;
        uint32_t    index = 0;
        SplitSemantic(spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationHlslSemanticGOOGLE), &name,
                      &index);
        out->m_Flat |= IsFlat(compiler, list[i].id);
        if (stage == EShaderStage::Vertex) {
            int location = -1;
            for (size_t k = 0; k < semantics.size(); ++k)
                if (semantics[k].second == index && EqualsAsciiNoCase(semantics[k].first, name))
                    location = locations[k];
            if (location < 0) {
                *error = "vertex input " + name + std::to_string(index) +
                         " finds no attribute location: the process has used all 16 for other semantics";
                return false;
            }
            spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, static_cast<unsigned>(location));
            spvc_compiler_set_name(compiler, list[i].id, ("d3d_in_" + SemanticKey(name, index)).c_str());
        } else {
            std::string glsl = std::string("d3d_") + previousStage + "_" + SemanticKey(name, index);
            spvc_compiler_set_name(compiler, list[i].id, glsl.c_str());
        }
    }
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
    std::vector<uint32_t> elements(D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT, 0);  // pixel outputs so far of each target
    for (size_t i = 0; i < count; ++i) {
        std::string name;
        uint32_t    index = 0;
        SplitSemantic(spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationHlslSemanticGOOGLE), &name,
                      &index);
        out->m_Flat |= IsFlat(compiler, list[i].id);
        if (stage == EShaderStage::Pixel) {
            // An array output (float4 c[2] : SV_Target0) arrives as one
            // variable an element, each with the array's semantic: element
            // k writes target index + k.
            uint32_t target = index < elements.size() ? index + elements[index]++ : index;
            spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, target);
            spvc_compiler_set_name(compiler, list[i].id, ("d3d_target" + std::to_string(target)).c_str());
        } else {
            spvc_compiler_set_name(compiler, list[i].id, GlslOutputName(stage, name, index).c_str());
        }
    }
    return true;
}

const SShaderConstantBuffer* BufferOf(const SShaderBlob& blob, uint32_t id) {
    for (const SShaderConstantBuffer& b : blob.m_ConstantBuffers)
        if (b.m_SpirvId == id) return &b;
    return nullptr;
}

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
        if (!buffer) continue;
        std::string name = prefix + "cb" + std::to_string(buffer->m_Slot);
        spvc_compiler_set_name(compiler, list[i].base_type_id, name.c_str());
        spvc_compiler_set_name(compiler, list[i].id, (name + "_").c_str());
        out->m_Blocks.push_back(SGlslBlock{name, buffer});
    }
    const spvc_combined_image_sampler* combined = nullptr;
    spvc_compiler_get_combined_image_samplers(compiler, &combined, &count);
    for (size_t i = 0; i < count; ++i) {
        const SShaderResource* texture = ResourceOf(blob, combined[i].image_id);
        const SShaderResource* sampler =
            combined[i].sampler_id == dummySampler ? nullptr : ResourceOf(blob, combined[i].sampler_id);
        if (!texture) continue;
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
    for (size_t at = 5; at < spirv.size();) {
        uint32_t words = spirv[at] >> 16;
        if ((spirv[at] & 0xFFFFu) == opcode) return true;
        if (words == 0) return false;
        at += words;
    }
    return false;
}

bool CrossCompile(const SShaderBlob& blob, const char* previousStage, SGlslStage* out, std::string* glsl,
                  std::string* error) {
    const CCLocaleScope   cLocale;
    SCross                cross;
    spvc_parsed_ir        ir        = nullptr;
    spvc_compiler         compiler  = nullptr;
    spvc_compiler_options options   = nullptr;
    spvc_resources        resources = nullptr;
    if (spvc_context_create(&cross.m_Context) != SPVC_SUCCESS) return false;
    spvc_context_set_error_callback(
        cross.m_Context, [](void* user, const char* e) { static_cast<SCross*>(user)->m_Error = e; }, &cross);
    auto failed = [&](const char* what) {
        *error = std::string(what) + ": " + cross.m_Error;
        return false;
    };
    if (spvc_context_parse_spirv(cross.m_Context, blob.m_Spirv.data(), blob.m_Spirv.size(), &ir) != SPVC_SUCCESS ||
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
    spvc_compiler_install_compiler_options(compiler, options);
    // GLSL 330 has no textureSamples (Texture2DMS.GetDimensions' sample
    // count): a stage that asks for it asks for the extension that has it,
    // which the driver may give a 3.3 core context.
    if (UsesOpcode(blob.m_Spirv, SpvOpImageQuerySamples))
        spvc_compiler_require_extension(compiler, "GL_ARB_shader_texture_image_samples");
    for (const SShaderDecoration& d : blob.m_Decorations) {
        if (d.m_Member == ~0u)
            spvc_compiler_set_decoration(compiler, d.m_Id, static_cast<SpvDecoration>(d.m_Decoration), d.m_Value);
        else
            spvc_compiler_set_member_decoration(compiler, d.m_Id, d.m_Member,
                                                static_cast<SpvDecoration>(d.m_Decoration), d.m_Value);
    }
    spvc_variable_id dummySampler = 0;
    spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummySampler);
    if (spvc_compiler_build_combined_image_samplers(compiler) != SPVC_SUCCESS ||
        spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS) {
        return failed("reflection failed");
    }
    if (!NameInterface(compiler, resources, blob, previousStage, out, error)) return false;
    NameResources(compiler, resources, dummySampler, blob, out);
    const char* text = nullptr;
    if (spvc_compiler_compile(compiler, &text) != SPVC_SUCCESS) return failed("conversion to GLSL failed");
    *glsl = text;
    return true;
}

std::atomic<uint64_t> g_NextSerial{1};

// The declaration's entries as transform-feedback varyings of the stage's
// outputs: whole outputs, and gaps where the context can skip components.
bool StreamOutVaryings(const SShaderBlob& blob, const D3D10_SO_DECLARATION_ENTRY* entries, UINT count, UINT stride,
                       SStreamOutDeclaration* out, std::string* error) {
    bool canSkip = epoxy_gl_version() >= 40 || epoxy_has_gl_extension("GL_ARB_transform_feedback3");
    UINT bytes   = 0;
    for (UINT i = 0; i < count; ++i) {
        const D3D10_SO_DECLARATION_ENTRY& e = entries[i];
        if (e.OutputSlot != 0) {
            *error = "entry " + std::to_string(i) + " writes output slot " + std::to_string(e.OutputSlot) +
                     "; one buffer (slot 0) is offered";
            return false;
        }
        if (e.ComponentCount < 1 || e.ComponentCount > 4 || e.StartComponent + e.ComponentCount > 4) {
            *error = "entry " + std::to_string(i) + " has components " + std::to_string(e.StartComponent) + ".." +
                     std::to_string(e.StartComponent + e.ComponentCount) + " outside 0..4";
            return false;
        }
        bytes += 4u * e.ComponentCount;
        if (!e.SemanticName) {
            if (!canSkip) {
                *error = "entry " + std::to_string(i) + " is a gap, which this context cannot leave";
                return false;
            }
            out->m_Varyings.push_back("gl_SkipComponents" + std::to_string(e.ComponentCount));
            continue;
        }
        const SShaderParameter* output = nullptr;
        for (const SShaderParameter& p : blob.m_Outputs)
            if (p.m_SemanticIndex == e.SemanticIndex && EqualsAsciiNoCase(p.m_SemanticName, e.SemanticName))
                output = &p;
        if (!output) {
            *error = std::string("entry ") + std::to_string(i) + " names " + e.SemanticName +
                     std::to_string(e.SemanticIndex) + ", which the shader does not output";
            return false;
        }
        UINT components = 0;
        for (UINT m = output->m_Mask; m; m >>= 1) components += m & 1;
        if (e.StartComponent != 0 || e.ComponentCount != components) {
            *error = std::string("entry ") + std::to_string(i) + " captures part of " + e.SemanticName +
                     std::to_string(e.SemanticIndex) + "; only whole outputs are captured";
            return false;
        }
        out->m_Varyings.push_back(GlslOutputName(blob.m_Stage, output->m_SemanticName, output->m_SemanticIndex));
    }
    if (stride != 0 && stride < bytes) {
        *error =
            "the stride " + std::to_string(stride) + " is less than the entries' " + std::to_string(bytes) + " bytes";
        return false;
    }
    if (stride > bytes) {
        if (!canSkip) {
            *error = "a stride past the entries needs gaps, which this context cannot leave";
            return false;
        }
        for (UINT gap = stride - bytes; gap > 0; gap -= std::min(gap, 16u))
            out->m_Varyings.push_back("gl_SkipComponents" + std::to_string(std::min(gap, 16u) / 4));
    }
    out->m_VertexBytes = std::max(stride, bytes);
    return true;
}

bool CheckedStreamOut(const SShaderBlob& blob, const D3D10_SO_DECLARATION_ENTRY* entries, UINT count, UINT stride,
                      SStreamOutDeclaration* out, std::string* error) {
    if (count == 0 || !entries) {
        *error = "no declaration entries";
        return false;
    }
    return StreamOutVaryings(blob, entries, count, stride, out, error);
}

}  // namespace

bool D3D10CheckStreamOutDeclaration(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                    const D3D10_SO_DECLARATION_ENTRY* pSODeclaration, UINT NumEntries,
                                    UINT OutputStreamStride, std::string* reason) {
    SShaderBlob           blob;
    SStreamOutDeclaration declaration;
    return DecodeShaderBlob(pShaderBytecode, BytecodeLength, &blob, reason) &&
           CheckedStreamOut(blob, pSODeclaration, NumEntries, OutputStreamStride, &declaration, reason);
}

std::string GlslOutputName(EShaderStage stage, const std::string& semanticName, uint32_t semanticIndex) {
    if (EqualsAsciiNoCase(semanticName, "SV_Position")) return "gl_Position";
    return std::string("d3d_") + kStagePrefixes[static_cast<int>(stage)] + "_" +
           SemanticKey(semanticName, semanticIndex);
}

CShaderCode::CShaderCode(SShaderBlob&& blob) : m_Blob(std::move(blob)), m_Serial(g_NextSerial++) {}

CShaderCode::~CShaderCode() {
    for (auto& stage : m_Stages)
        if (stage && stage->m_Shader) glDeleteShader(stage->m_Shader);
}

const SGlslStage& CShaderCode::Glsl(const char* previousStage) {
    int                          which = previousStage && previousStage[0] == 'g' ? 1 : 0;
    std::unique_ptr<SGlslStage>& stage = m_Stages[which];
    if (stage) return *stage;
    stage = std::make_unique<SGlslStage>();
    std::string glsl, error;
    if (!CrossCompile(m_Blob, which ? "gs" : "vs", stage.get(), &glsl, &error)) {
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
    if (!DecodeShaderBlobFor(caller, pBytecode, length, &blob)) return E_INVALIDARG;
    // A vertex shader's blob may stream out in the geometry stage's place.
    bool asStage = blob.m_Stage == stage || (streamOut && blob.m_Stage == EShaderStage::Vertex);
    if (!asStage || blob.m_Spirv.empty()) {
        Say(std::string(caller) + ": the blob holds a " + kStagePrefixes[static_cast<int>(blob.m_Stage)] + " shader" +
            (blob.m_Spirv.empty() ? "'s signature only" : ""));
        return E_INVALIDARG;
    }
    SStreamOutDeclaration declaration;
    if (streamOut) {
        std::string error;
        if (!CheckedStreamOut(blob, pDeclaration, entries, stride, &declaration, &error)) {
            Say(std::string(caller) + ": " + error);
            return E_INVALIDARG;
        }
    }
    if (!ppShader) return S_FALSE;
    CShaderCode*       code   = nullptr;
    ID3D10DeviceChild* object = nullptr;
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
    code->m_StreamOut = std::move(declaration);
    *ppShader         = object;
    return S_OK;
}

std::string GLSourceOfShaderBlob(const void* bytes, size_t size, const char* previousStage, std::string* error) {
    SShaderBlob blob;
    if (!DecodeShaderBlob(bytes, size, &blob, error)) return std::string();
    SGlslStage  stage;
    std::string glsl;
    if (!CrossCompile(blob, previousStage && previousStage[0] == 'g' ? "gs" : "vs", &stage, &glsl, error))
        return std::string();
    return glsl;
}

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
    std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, &text[0]);
    *log = text.c_str();
    glDeleteShader(shader);
    return 0;
}

std::string GLProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, &log[0]);
    return log.c_str();
}
