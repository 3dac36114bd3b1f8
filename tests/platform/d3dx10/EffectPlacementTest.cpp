// packoffset places a variable where it says in its cbuffer's bytes: the
// effect's offsets, the bytes the variables write and the bytes the shader
// reads from a buffer of the program's own all follow the hand-worked layout.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/EffectTest.h"

namespace {

// c0: Tint; c1: Bias at .x, Scale at .yz; c2.w: Last; c4-c7: Transform.
const char* const kPlacedEffect = R"(
cbuffer cbPlaced
{
    float4   Tint      : packoffset(c0);
    float2   Scale     : packoffset(c1.y);
    float    Bias      : packoffset(c1.x);
    float4x4 Transform : packoffset(c4);
    float    Last      : packoffset(c2.w);
};
float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), Transform); }
float4 PS() : SV_Target { return Tint * float4(Scale, Bias, Last); }
technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetPixelShader(CompileShader(ps_4_0, PS())); } }
)";

class EffectPlacement : public CEffectTest {
protected:
    void SetUp() override {
        CEffectTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Create(kPlacedEffect));
    }
    std::vector<int> DrawPixel() { return DrawFullScreen(&m_Window, Pass("T")); }
};

// Each packoffset component counts four bytes: c1.y is byte 20, c2.w 44.
TEST_F(EffectPlacement, OffsetsAreThoseThePackoffsetsName) {
    const struct {
        const char* name;
        UINT        offset;
    } rows[] = {{"Tint", 0}, {"Scale", 20}, {"Bias", 16}, {"Transform", 64}, {"Last", 44}};
    for (const auto& row : rows) {
        D3D10_EFFECT_VARIABLE_DESC desc{};
        ASSERT_EQ(m_pEffect->GetVariableByName(row.name)->GetDesc(&desc), S_OK);
        EXPECT_EQ(desc.BufferOffset, row.offset) << row.name;
    }
    D3D10_EFFECT_TYPE_DESC type{};
    ASSERT_EQ(m_pEffect->GetConstantBufferByName("cbPlaced")->GetType()->GetDesc(&type), S_OK);
    EXPECT_EQ(type.UnpackedSize, 128u);
}

// The variables' writes land at those bytes, and the shader reads them there:
// through the effect's own buffer and through one the program fills by hand.
TEST_F(EffectPlacement, ShaderReadsTheBytesWherePackoffsetPutsThem) {
    float bytes[32] = {};
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 1;     // Tint
    bytes[4]                                  = 1;     // Bias, c1.x
    bytes[5]                                  = 0.5f;  // Scale, c1.yz
    bytes[6]                                  = 0.25f;
    bytes[11]                                 = 0.75f;  // Last, c2.w
    for (int i = 0; i < 4; ++i) bytes[16 + i * 5] = 1;  // Transform, identity
    const int expected[4] = {128, 64, 255, 191};

    const float tint[4] = {1, 1, 1, 1}, scale[2] = {0.5f, 0.25f};
    float       identity[16] = {};
    for (int i = 0; i < 4; ++i) identity[i * 5] = 1;
    m_pEffect->GetVariableByName("Tint")->AsVector()->SetFloatVector(tint);
    m_pEffect->GetVariableByName("Scale")->AsVector()->SetFloatVector(scale);
    m_pEffect->GetVariableByName("Bias")->AsScalar()->SetFloat(1);
    m_pEffect->GetVariableByName("Last")->AsScalar()->SetFloat(0.75f);
    m_pEffect->GetVariableByName("Transform")->AsMatrix()->SetMatrix(identity);
    float                       written[32] = {};
    ID3D10EffectConstantBuffer* buffer      = m_pEffect->GetConstantBufferByName("cbPlaced");
    ASSERT_EQ(buffer->GetRawValue(written, 0, sizeof(written)), S_OK);
    EXPECT_EQ(std::memcmp(written, bytes, sizeof(bytes)), 0);
    std::vector<int> pixel = DrawPixel();
    for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(pixel[c], expected[c], 1) << "effect's bytes, component " << c;

    D3D10_BUFFER_DESC      desc{sizeof(bytes), D3D10_USAGE_DEFAULT, D3D10_BIND_CONSTANT_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA data{bytes, 0, 0};
    ID3D10Buffer*          own = nullptr;
    ASSERT_EQ(m_Window.Device()->CreateBuffer(&desc, &data, &own), S_OK);
    m_pEffect->GetVariableByName("Tint")->AsVector()->SetFloatVector(scale);  // the effect's own bytes differ now
    ASSERT_EQ(buffer->SetConstantBuffer(own), S_OK);
    pixel = DrawPixel();
    for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(pixel[c], expected[c], 1) << "program's buffer, component " << c;
    ASSERT_EQ(buffer->SetConstantBuffer(nullptr), S_OK);
    SAFE_RELEASE(own);
}

}  // namespace
