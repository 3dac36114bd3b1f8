// libFuzzer target: any bytes as an effect file, in both strictness modes.
// The stringizing marks that preprocessing adds must keep the lines.
// The parser must return (true or false) without faults; on success every
// index it hands out must name an existing state object.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/d3dx10/parser/FxParser.h"
#include "platform/d3dx10/parser/FxStringize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // The '#' operator's marks, made and taken back, keep every line.
    std::string marked = ApplyStringizing(MarkStringizing(text));
    if (std::count(marked.begin(), marked.end(), '\n') != std::count(text.begin(), text.end(), '\n')) std::abort();
    for (bool strict : {false, true}) {
        SFxEffectSource source;
        std::string     errors;
        if (!ParseEffectSource(text, "fuzz.fx", strict, &source, &errors)) {
            if (errors.empty()) std::abort();
            continue;
        }
        for (const SFxTechnique& t : source.m_Techniques) {
            for (const SFxPass& p : t.m_Passes) {
                if (p.m_DepthStencil >= static_cast<int>(source.m_DepthStencilStates.size()) ||
                    p.m_Blend >= static_cast<int>(source.m_BlendStates.size()) ||
                    p.m_Rasterizer >= static_cast<int>(source.m_RasterizerStates.size())) {
                    std::abort();
                }
            }
        }
        for (const SFxVariable& v : source.m_Variables) {
            if (v.m_Sampler >= static_cast<int>(source.m_Samplers.size())) std::abort();
        }
    }
    return 0;
}
