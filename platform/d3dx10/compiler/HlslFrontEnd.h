// The HLSL side of effect creation: preprocessing (the effect's includes
// read here, with CEffectIncludes' search rules) and HLSL to SPIR-V with
// shaderc. It runs in the fx-compiler helper (or, when that is missing, in
// the program), always on a large-stack thread (LargeStackThread.h): the
// compiler recurses once per nesting level.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// No effect source comes near this; preprocessed text past it is refused.
const size_t kMaxPreprocessedBytes = 64u << 20;

// Where a resource declared with register(<kind><index>) lands when
// registers are kept: descriptor set 1, this binding ('t' textures, 's'
// samplers, 'b' constant buffers). Resources without one are in set 0.
const unsigned  kMappedRegisters = 1000;
inline unsigned RegisterBinding(char kind, unsigned index) {
    return (kind == 't' ? 0u : kind == 's' ? 1u : 2u) * kMappedRegisters + index;
}

using MacroList = std::vector<std::pair<std::string, std::string>>;

class CHlslFrontEnd {
public:
    CHlslFrontEnd();
    ~CHlslFrontEnd();
    CHlslFrontEnd(const CHlslFrontEnd&)            = delete;
    CHlslFrontEnd& operator=(const CHlslFrontEnd&) = delete;

    // Decodes text (SourceText.h), checks its nesting and macro expansion,
    // then runs the HLSL preprocessor (macros with '#' stringizing,
    // #include). False with "file:line: error: ..." lines in errors.
    bool Preprocess(const std::string& fileName, const std::string& text, const MacroList& defines, std::string* out,
                    std::string* errors);
    // stage: 0 vertex, 1 geometry, 2 pixel. With explicitRegisters a
    // resource's register(...) shows in its binding (RegisterBinding).
    bool CompileSpirv(const std::string& fileName, const std::string& hlsl, int stage, const std::string& entry,
                      std::vector<uint32_t>* spirv, std::string* errors, bool explicitRegisters = false);
    // Answers one request of CompilerProtocol.h.
    std::string Serve(const std::string& request);

private:
    void* m_Compiler;                         // shaderc_compiler_t
    void* m_Options[2] = {nullptr, nullptr};  // shaderc_compile_options_t without, with explicit registers
};
