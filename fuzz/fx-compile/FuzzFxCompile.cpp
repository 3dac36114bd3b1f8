// libFuzzer target: any bytes as an effect file taken through everything
// effect creation does before the device (preprocessing, parsing,
// translation, HLSL to SPIR-V, reflection into blobs), in both strictness
// modes. It must return
// without faults, and a failure must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/d3dx10/EffectCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string              text(reinterpret_cast<const char*>(data), size);
    const D3D10_SHADER_MACRO defines[] = {{"DIRECT3D_VERSION", "0xa00"}, {nullptr, nullptr}};
    for (bool strict : {false, true}) {
        CEffectCompiler compiler("fuzz.fx");
        SFxEffectSource source;
        std::string     errors;
        if (!TranslateEffect("fuzz.fx", text, defines, strict, &compiler, &source, &errors) && errors.empty()) {
            std::abort();
        }
    }
    return 0;
}
