/*
 * Runs shaderc for the effect layer: effect source becomes preprocessed text, and HLSL becomes
 * SPIR-V. Serve unpacks a request and passes it to Preprocess, or to CompileSpirv once per stage
 * asked for. Preprocess walks the includes twice, first for CMacroBound's estimate and then for
 * shaderc, with a fresh CEffectIncludes each time and OpenInclude under both. The compiler handle
 * is shared by these calls; CompileSpirv keeps its options in m_Options, while Preprocess makes
 * its own because they point at a local include chain.
 */
#include "platform/d3dx10/compiler/HlslFrontEnd.h"

#include <shaderc/shaderc.h>

#include <cstring>

#include "platform/d3dx10/compiler/CompilerProtocol.h"
#include "platform/d3dx10/compiler/EffectIncludes.h"
#include "platform/d3dx10/compiler/MacroBound.h"
#include "platform/d3dx10/compiler/SourceText.h"
#include "platform/d3dx10/parser/FxNesting.h"
#include "platform/d3dx10/parser/FxStringize.h"

namespace {

// Owns what shaderc is shown of an include: m_Result points into m_Name and m_Content, so the
// object stays on the heap, unmoved, until ReleaseInclude deletes it. m_Opened records whether the
// include is on the chain and has to be closed.
struct SIncludeResult {
    shaderc_include_result m_Result;
    std::string            m_Name;
    std::string            m_Content;
    bool                   m_Opened = false;
};

// An include read and decoded as the root file is, with its nesting
// checked; false with the reason (no file:line: the caller places it).
bool OpenInclude(CEffectIncludes* includes, const std::string& requested, const std::string& requesting,
                 std::string* name, std::string* text, std::string* error) {
    std::string bytes;
    if (!includes->Open(requested, requesting, name, &bytes, error)) return false;
    if (!DecodeSourceText(bytes, *name, text, error) || !CheckFxNesting(*text, *name, error)) {
        // Callers close what was opened successfully, so a file refused after Open has to leave
        // the chain here; otherwise it would stay open as if it included whatever comes next.
        includes->Close();
        if (!error->empty() && error->back() == '\n') error->pop_back();
        return false;
    }
    return true;
}

// glslang asks for an include when it meets the directive and releases it
// when the included text has been read, so open includes form a chain.
shaderc_include_result* ResolveInclude(void* user, const char* requested, int, const char* requesting, size_t) {
    auto*       includes = static_cast<CEffectIncludes*>(user);
    auto*       r        = new SIncludeResult();
    std::string error;
    r->m_Opened = OpenInclude(includes, requested ? requested : "", requesting ? requesting : "", &r->m_Name,
                              &r->m_Content, &error);
    if (r->m_Opened) r->m_Content = MarkStringizing(r->m_Content);
    if (!r->m_Opened) {
        // An empty source name tells glslang that the content is an error.
        r->m_Name.clear();
        r->m_Content = error;
    }
    // Taken last, once both strings have their final value: assigning to them afterwards could
    // move the buffers these pointers refer to.
    r->m_Result.source_name        = r->m_Name.c_str();
    r->m_Result.source_name_length = r->m_Name.size();
    r->m_Result.content            = r->m_Content.c_str();
    r->m_Result.content_length     = r->m_Content.size();
    r->m_Result.user_data          = r;
    return &r->m_Result;
}

void ReleaseInclude(void* user, shaderc_include_result* result) {
    auto* r = static_cast<SIncludeResult*>(result->user_data);
    // A failed include is not on the chain, so closing it would take off the file that asked for
    // it.
    if (r->m_Opened) static_cast<CEffectIncludes*>(user)->Close();
    delete r;
}

// Resources with a register(...) of their own go to descriptor set 1 at
// RegisterBinding, the others stay in set 0, so that reflection can give
// them the slots left free. Registers are mapped well past what a stage has
// (kMappedRegisters), so that one past the limit shows as one and is refused.
void MapExplicitRegisters(shaderc_compile_options_t o) {
    for (char kind : {'t', 's', 'b'}) {
        for (unsigned i = 0; i < kMappedRegisters; ++i) {
            // For 's' and 5 this maps register "s5" to set 1, binding 1005; 'b' starts at 2000, so
            // the three kinds cannot collide.
            std::string reg     = kind + std::to_string(i);
            std::string binding = std::to_string(RegisterBinding(kind, i));
            shaderc_compile_options_set_hlsl_register_set_and_binding(o, reg.c_str(), "1", binding.c_str());
        }
    }
}

shaderc_compile_options_t MakeOptions(bool explicitRegisters = false) {
    shaderc_compile_options_t o = shaderc_compile_options_initialize();
    if (explicitRegisters) MapExplicitRegisters(o);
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

// Indexed by CompileSpirv's stage number, so the order is part of the request format.
const shaderc_shader_kind kStageKinds[] = {shaderc_vertex_shader, shaderc_geometry_shader, shaderc_fragment_shader};

}  // namespace

CHlslFrontEnd::CHlslFrontEnd() : m_Compiler(shaderc_compiler_initialize()) {}

CHlslFrontEnd::~CHlslFrontEnd() {
    for (void* options : m_Options)
        if (options) shaderc_compile_options_release(static_cast<shaderc_compile_options_t>(options));
    shaderc_compiler_release(static_cast<shaderc_compiler_t>(m_Compiler));
}

bool CHlslFrontEnd::Preprocess(const std::string& fileName, const std::string& bytes, const MacroList& defines,
                               std::string* out, std::string* errors) {
    std::string text, error;
    if (!DecodeSourceText(bytes, fileName, &text, &error)) {
        *errors += error + "\n";
        return false;
    }
    if (!CheckFxNesting(text, fileName, errors)) return false;
    {
        CEffectIncludes scan(fileName);
        CMacroBound     bound(
            [&](const std::string& requested, const std::string& requesting, std::string* name, std::string* t) {
                std::string ignored;
                return OpenInclude(&scan, requested, requesting, name, t, &ignored);
            },
            [&] { scan.Close(); });
        for (const auto& d : defines) {
            // A define given by the caller is one more #define line.
            std::string line = "#define " + d.first + " " + d.second + "\n";
            bound.Check(line, fileName, &error);
        }
        if (!bound.Check(text, fileName, &error)) {
            *errors += error + "\n";
            return false;
        }
    }
    // Stringizing takes two halves: marks put in before shaderc runs, here and in ResolveInclude,
    // and ApplyStringizing on the joined output.
    std::string               marked  = MarkStringizing(text);
    shaderc_compile_options_t options = MakeOptions();
    CEffectIncludes           includes(fileName);
    // The options hold a bare pointer to includes, so the chain has to outlive the compile call
    // below.
    shaderc_compile_options_set_include_callbacks(options, ResolveInclude, ReleaseInclude, &includes);
    for (const auto& d : defines) {
        shaderc_compile_options_add_macro_definition(options, d.first.data(), d.first.size(), d.second.data(),
                                                     d.second.size());
    }
    shaderc_compilation_result_t r =
        shaderc_compile_into_preprocessed_text(static_cast<shaderc_compiler_t>(m_Compiler), marked.data(),
                                               marked.size(), shaderc_vertex_shader, fileName.c_str(), "main", options);
    bool ok = shaderc_result_get_compilation_status(r) == shaderc_compilation_status_success;
    if (ok && shaderc_result_get_length(r) > kMaxPreprocessedBytes) {
        *errors += fileName + ": error: the preprocessed source passes " + std::to_string(kMaxPreprocessedBytes >> 20) +
                   " MB\n";
        ok = false;
    } else if (ok) {
        *out = ApplyStringizing(std::string(shaderc_result_get_bytes(r), shaderc_result_get_length(r)));
    } else {
        *errors += shaderc_result_get_error_message(r);
    }
    shaderc_result_release(r);
    shaderc_compile_options_release(options);
    return ok;
}

bool CHlslFrontEnd::CompileSpirv(const std::string& fileName, const std::string& hlsl, int stage,
                                 const std::string& entry, std::vector<uint32_t>* spirv, std::string* errors,
                                 bool explicitRegisters) {
    // Made once: the register map alone is thousands of entries.
    void*& made = m_Options[explicitRegisters ? 1 : 0];
    // made refers to the slot in m_Options, so the assignment keeps the options for later calls
    // and leaves their release to the destructor.
    if (!made) made = MakeOptions(explicitRegisters);
    const auto                   options = static_cast<shaderc_compile_options_t>(made);
    // stage must be 0 to 2, since it indexes kStageKinds directly; Serve tests it before calling.
    shaderc_compilation_result_t r =
        shaderc_compile_into_spv(static_cast<shaderc_compiler_t>(m_Compiler), hlsl.data(), hlsl.size(),
                                 kStageKinds[stage], fileName.c_str(), entry.c_str(), options);
    bool ok = shaderc_result_get_compilation_status(r) == shaderc_compilation_status_success;
    if (ok) {
        const uint32_t* words = reinterpret_cast<const uint32_t*>(shaderc_result_get_bytes(r));
        spirv->assign(words, words + shaderc_result_get_length(r) / 4);
    } else {
        *errors += shaderc_result_get_error_message(r);
    }
    shaderc_result_release(r);
    return ok;
}

// Walks the request with one position, at, through the records kind, file name and source, then
// through what the kind calls for. A request that breaks off in these three or among the defines
// gets an empty answer; one that breaks off among the stages gets the answers made so far.
std::string CHlslFrontEnd::Serve(const std::string& request) {
    size_t      at = 0;
    bool        ok = false;
    std::string kind, fileName, source, out;
    if (!ReadRecord(request, &at, &ok, &kind) || !ReadRecord(request, &at, &ok, &fileName) ||
        !ReadRecord(request, &at, &ok, &source)) {
        return out;
    }
    if (kind == "P") {
        std::string count;
        MacroList   defines;
        if (!ReadRecord(request, &at, &ok, &count)) return out;
        // The count travels as decimal text; text that is no number reads as 0 and gives no
        // defines. A count larger than the pairs present ends at the failed ReadRecord.
        for (unsigned long i = 0, n = std::strtoul(count.c_str(), nullptr, 10); i < n; ++i) {
            std::pair<std::string, std::string> d;
            if (!ReadRecord(request, &at, &ok, &d.first) || !ReadRecord(request, &at, &ok, &d.second)) return out;
            defines.push_back(std::move(d));
        }
        std::string text, errors;
        if (Preprocess(fileName, source, defines, &text, &errors))
            AppendRecord(&out, true, text.data(), text.size());
        else
            AppendRecord(&out, false, errors.data(), errors.size());
        return out;
    }
    std::string stage;
    // The first byte of a stage record is the stage number itself, the rest the entry point: byte
    // 2 followed by "PS" compiles entry PS as a pixel shader. An empty record ends the list.
    while (ReadRecord(request, &at, &ok, &stage) && !stage.empty()) {
        std::vector<uint32_t> spirv;
        std::string           errors;
        int                   s = stage[0];
        if (s < 0 || s > 2) break;
        // A stage that fails answers with its errors and the loop goes on, so answers stay in the
        // order of the stages. Kind "S" asks for register(...) to show in the bindings.
        if (CompileSpirv(fileName, source, s, stage.substr(1), &spirv, &errors, kind == "S"))
            AppendRecord(&out, true, spirv.data(), spirv.size() * sizeof(uint32_t));
        else
            AppendRecord(&out, false, errors.data(), errors.size());
    }
    return out;
}
