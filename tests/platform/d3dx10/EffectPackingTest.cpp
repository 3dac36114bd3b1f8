// Constant buffers as Direct3D 10 packs them: a program fills one from a C
// struct written to the packing rules, and the shader reads every member
// back; the effect reports the same offsets and sizes.
#include <gtest/gtest.h>

#include <cstddef>

#include "tests/support/EffectTest.h"

namespace {

class EffectPacking : public CEffectTest {};

const char* const kPackedEffect = R"(
struct SInner { float2 u; float v; };
cbuffer Packed {
    float a; float3 b; float c[2]; float d; float3x3 m; float e;
    SInner s; float f; row_major float2x3 r; float2 g;
};
int Which;

float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
float4 PS() : SV_Target {
    float v[32] = { a, b.x, b.y, b.z, c[0], c[1], d,
                    m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2],
                    e, s.u.x, s.u.y, s.v, f, r[0][0], r[0][1], r[0][2], r[1][0], r[1][1], r[1][2], g.x, g.y,
                    0, 0, 0 };
    return float4(v[Which * 4], v[Which * 4 + 1], v[Which * 4 + 2], v[Which * 4 + 3]);
}
RasterizerState NoCull { CullMode = NONE; };
technique10 Read {
    pass P0 {
        SetVertexShader(CompileShader(vs_4_0, VS()));
        SetPixelShader(CompileShader(ps_4_0, PS()));
        SetRasterizerState(NoCull);
    }
}
)";

// The cbuffer as a C program writes it by the rules.
struct SPacked {
    float a;     // 0
    float b[3];  // 4: fits the rest of a's register
    float c0, pad0[3];
    float c1;  // 32: the last element is not padded...
    float d;   // 36: ...so d shares its register
    float pad1[2];
    float m01[2][4];  // 48: column_major, one register per column of three
    float m2[3];
    float e;      // 92: in the tail of the matrix's last register
    float su[2];  // 96: a struct starts a register
    float sv;
    float pad2;
    float f;  // 112: so does what follows a struct
    float pad3[3];
    float r0[3];  // 128: row_major, one register per row of three
    float pad4;
    float r1[3];
    float pad5;
    float g[2];  // 160: would straddle the register after r1
};
static_assert(offsetof(SPacked, d) == 36 && offsetof(SPacked, e) == 92 && offsetof(SPacked, f) == 112 &&
                  offsetof(SPacked, g) == 160,
              "the C struct follows the packing rules");

float Slot(int k) { return static_cast<float>((k + 1) * 8) / 255.0f; }

TEST_F(EffectPacking, ShadersReadACbufferFilledFromACStruct) {
    ASSERT_TRUE(Create(kPackedEffect));
    SPacked p{};
    float   hlsl[29];  // the values in the shader's order
    for (int k = 0; k < 29; ++k) hlsl[k] = Slot(k);
    p.a = hlsl[0];
    for (int i = 0; i < 3; ++i) p.b[i] = hlsl[1 + i];
    p.c0 = hlsl[4];
    p.c1 = hlsl[5];
    p.d  = hlsl[6];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            float value                                   = hlsl[7 + row * 3 + column];
            (column < 2 ? p.m01[column][row] : p.m2[row]) = value;
        }
    }
    p.e     = hlsl[16];
    p.su[0] = hlsl[17];
    p.su[1] = hlsl[18];
    p.sv    = hlsl[19];
    p.f     = hlsl[20];
    for (int i = 0; i < 3; ++i) {
        p.r0[i] = hlsl[21 + i];
        p.r1[i] = hlsl[24 + i];
    }
    p.g[0] = hlsl[27];
    p.g[1] = hlsl[28];

    ID3D10EffectConstantBuffer* buffer = m_pEffect->GetConstantBufferByName("Packed");
    ASSERT_TRUE(buffer->IsValid());
    ASSERT_EQ(buffer->SetRawValue(&p, 0, sizeof(p)), S_OK);
    ID3D10EffectPass* pass = Pass("Read");
    CDeviceMesh       mesh(&m_Window, pass, PositionLayout(), 12, {-1, -1, 0.5f, 3, -1, 0.5f, -1, 3, 0.5f});
    ASSERT_TRUE(mesh.Ok());
    auto readBack = [&](int group) {
        m_pEffect->GetVariableByName("Which")->AsScalar()->SetInt(group);
        m_Window.Clear(0, 0, 0, 0);
        mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        return m_Window.Pixel(32, 32);
    };
    for (int group = 0; group < 8; ++group) {
        std::vector<int> pixel = readBack(group);
        for (int i = 0; i < 4; ++i) {
            int k = group * 4 + i;
            EXPECT_NEAR(pixel[static_cast<size_t>(i)], k < 29 ? (k + 1) * 8 : 0, 1) << "value " << k;
        }
    }

    // A struct variable's raw value lands where the buffer has it.
    const float inner[3] = {Slot(30), Slot(29), Slot(28)};
    ASSERT_EQ(m_pEffect->GetVariableByName("s")->SetRawValue(inner, 0, sizeof(inner)), S_OK);
    std::vector<int> pixel = readBack(4);  // values 16..19: e, s.u.x, s.u.y, s.v
    EXPECT_NEAR(pixel[1], 31 * 8, 1);
    EXPECT_NEAR(pixel[2], 30 * 8, 1);
    EXPECT_NEAR(pixel[3], 29 * 8, 1);
    m_Window.SavePng("fx-packing.png");
}

TEST_F(EffectPacking, OffsetsAndSizesAreReportedAsPacked) {
    ASSERT_TRUE(Create(kPackedEffect));
    const struct {
        const char* m_Name;
        UINT        m_Offset, m_Size, m_Stride, m_Elements;
    } kCases[] = {{"a", 0, 4, 16, 0},    {"b", 4, 12, 16, 0},  {"c", 16, 20, 16, 2},  {"d", 36, 4, 16, 0},
                  {"m", 48, 44, 48, 0},  {"e", 92, 4, 16, 0},  {"s", 96, 12, 16, 0},  {"f", 112, 4, 16, 0},
                  {"r", 128, 28, 32, 0}, {"g", 160, 8, 16, 0}, {"Which", 0, 4, 16, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.m_Name);
        ID3D10EffectVariable*      v = m_pEffect->GetVariableByName(c.m_Name);
        D3D10_EFFECT_VARIABLE_DESC desc{};
        D3D10_EFFECT_TYPE_DESC     type{};
        ASSERT_EQ(v->GetDesc(&desc), S_OK);
        ASSERT_EQ(v->GetType()->GetDesc(&type), S_OK);
        EXPECT_EQ(desc.BufferOffset, c.m_Offset);
        EXPECT_EQ(type.UnpackedSize, c.m_Size);
        EXPECT_EQ(type.Stride, c.m_Stride);
        EXPECT_EQ(type.Elements, c.m_Elements);
    }
    ID3D10EffectVariable*  s = m_pEffect->GetVariableByName("s");
    D3D10_EFFECT_TYPE_DESC type{};
    s->GetType()->GetDesc(&type);
    EXPECT_EQ(type.Class, D3D10_SVC_STRUCT);
    EXPECT_EQ(type.Members, 2u);
    D3D10_EFFECT_VARIABLE_DESC member{};
    ASSERT_EQ(s->GetMemberByName("v")->GetDesc(&member), S_OK);
    EXPECT_EQ(member.BufferOffset, 104u);
    D3D10_EFFECT_VARIABLE_DESC parent{};
    ASSERT_EQ(m_pEffect->GetVariableByName("a")->GetParentConstantBuffer()->GetDesc(&parent), S_OK);
    EXPECT_STREQ(parent.Name, "Packed");
    ASSERT_EQ(m_pEffect->GetVariableByName("Which")->GetParentConstantBuffer()->GetDesc(&parent), S_OK);
    EXPECT_STREQ(parent.Name, "$Globals");
}

}  // namespace
