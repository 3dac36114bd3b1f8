// Which shaders GLSL generation gives a temporary per result: those with a
// store whose value starts, two operations deep, with a load of the same
// variable. The pixel test in ShaderStagesTest shows the fault it avoids.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/d3d10/D3D10.h"
#include "platform/d3d10/RefPtr.h"
#include "platform/d3d10/ShaderBlob.h"
#include "platform/d3d10/StoreBack.h"
#include "platform/d3dx10/D3DX10Compile.h"

namespace {

bool StoresBack(const std::string& body) {
    const std::string   source = "cbuffer C { float g; };\nfloat4 PS() : SV_Target {\n" + body + "\n}\n";
    CRefPtr<ID3D10Blob> blob, messages;
    EXPECT_EQ(D3D10CompileShader(source.data(), source.size(), "store.hlsl", nullptr, nullptr, "PS", "ps_4_0", 0,
                                 blob.Receive(), messages.Receive()),
              S_OK)
        << (messages ? static_cast<const char*>(messages->GetBufferPointer()) : "");
    if (!blob) return false;
    SShaderBlob decoded;
    std::string error;
    EXPECT_TRUE(DecodeShaderBlob(blob->GetBufferPointer(), blob->GetBufferSize(), &decoded, &error)) << error;
    CSpirvModule module;
    EXPECT_TRUE(module.Parse(decoded.m_Spirv, &error)) << error;
    return StoresBackThroughSeveralOperations(module);
}

TEST(StoreBackTest, StoresWhoseValueStartsWithTheirTargetTwoOperationsDeep) {
    struct SCase {
        const char* m_Body;
        bool        m_StoresBack;
    } const kCases[] = {
        // The compiler makes "x * y + z" an Fma, which GLSL 330 prints unenclosed.
        {"float4 c = float4(0.2, 0.4, 0.8, 1); c.x = c.x * 0.5 + 0.5; return c;", true},
        {"float4 c = g; c.x = c.x * 0.5 + g; return c;", true},
        {"float4 c = g; c.x = mad(c.x, g, 0.5); return c;", true},
        {"float4 c = g; c.x = c.y * g + 0.5; return c;", true},  // members are not told apart
        {"float4 c = g; c.x = c.x - g - 0.5; return c;", true},
        {"float4 c = g; c.x = c.x * g; return c;", false},  // "c.x *= g" is right
        {"float4 c = g; c.x = g * c.x + 0.5; return c;", false},
        {"float4 c = g; c.x -= g - 0.5; return c;", false},
        {"float4 c = g; float d = g; d = c.x * g + 0.5; return d;", false},
        {"float4 c = g; for (int i = 0; i < 4; i++) c += g; return c;", false},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Body);
        EXPECT_EQ(StoresBack(c.m_Body), c.m_StoresBack);
    }
}

}  // namespace
