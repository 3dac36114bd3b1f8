// libFuzzer target: any bytes as a compiled shader. Decoding must refuse
// them with a reason or read a blob that writes back to the same bytes;
// reflection over what was read must answer every lookup without faults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/d3d10/ShaderBlob.h"

namespace {

void WalkType(ID3D10ShaderReflectionType* type, int depth) {
    D3D10_SHADER_TYPE_DESC desc;
    if (depth > 20 || FAILED(type->GetDesc(&desc))) return;
    for (UINT i = 0; i <= desc.Members; ++i) {
        type->GetMemberTypeName(i);
        WalkType(type->GetMemberTypeByIndex(i), depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SShaderBlob blob;
    std::string error;
    if (!DecodeShaderBlob(data, size, &blob, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::vector<uint8_t> again = EncodeShaderBlob(blob);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    ID3D10ShaderReflection* reflection = nullptr;
    if (FAILED(D3D10ReflectShader(data, size, &reflection))) std::abort();
    D3D10_SHADER_DESC desc;
    reflection->GetDesc(&desc);
    for (UINT b = 0; b <= desc.ConstantBuffers; ++b) {
        ID3D10ShaderReflectionConstantBuffer* buffer = reflection->GetConstantBufferByIndex(b);
        D3D10_SHADER_BUFFER_DESC              bufferDesc;
        if (FAILED(buffer->GetDesc(&bufferDesc))) continue;
        reflection->GetConstantBufferByName(bufferDesc.Name);
        for (UINT v = 0; v <= bufferDesc.Variables; ++v) WalkType(buffer->GetVariableByIndex(v)->GetType(), 0);
    }
    D3D10_SHADER_INPUT_BIND_DESC   bind;
    D3D10_SIGNATURE_PARAMETER_DESC parameter;
    for (UINT i = 0; i <= desc.BoundResources; ++i) reflection->GetResourceBindingDesc(i, &bind);
    for (UINT i = 0; i <= desc.InputParameters; ++i) reflection->GetInputParameterDesc(i, &parameter);
    for (UINT i = 0; i <= desc.OutputParameters; ++i) reflection->GetOutputParameterDesc(i, &parameter);
    reflection->Release();
    return 0;
}
