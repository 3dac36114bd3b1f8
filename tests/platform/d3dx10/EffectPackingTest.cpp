// Constant buffers as Direct3D 10 packs them: a program fills one from a C
// struct written to the packing rules, and the shader reads every member
// back; the effect reports the same offsets and sizes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "platform/d3d10/GLInterop.h"

#include "tests/support/EffectTest.h"

namespace {

class EffectPacking : public CEffectTest {};

// The pixel shader copies the buffer's 29 floats into v in declaration order, pads them with three
// zeros to 32, and returns the four that Which selects. Which is declared outside Packed, so
// changing it between draws leaves the bytes under test alone.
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
    // An array element other than the last fills a whole 16-byte register, so c0 sits at 16 and
    // three floats of padding push c1 to 32.
    float c0, pad0[3];
    float c1;  // 32: the last element is not padded...
    float d;   // 36: ...so d shares its register
    float pad1[2];
    float m01[2][4];  // 48: column_major, one register per column of three
    // The third column has no padding float: it runs from 80 to 92, which is what lets e follow
    // directly.
    float m2[3];
    float e;      // 92: in the tail of the matrix's last register
    float su[2];  // 96: a struct starts a register
    float sv;
    float pad2;
    float f;  // 112: so does what follows a struct
    float pad3[3];
    float r0[3];  // 128: row_major, one register per row of three
    float pad4;
    // The second row runs from 144 to 156. The four bytes left before 160 cannot hold a float2,
    // hence pad5 before g.
    float r1[3];
    float pad5;
    float g[2];  // 160: would straddle the register after r1
};
static_assert(offsetof(SPacked, d) == 36 && offsetof(SPacked, e) == 92 && offsetof(SPacked, f) == 112 &&
                  offsetof(SPacked, g) == 160,
              "the C struct follows the packing rules");

// Draws a triangle covering the window with pass; the centre pixel.
std::vector<int> DrawCovering(CFxWindow* window, ID3D10EffectPass* pass) {
    // One oversized triangle, with corners at (-1,-1), (3,-1) and (-1,3), contains the whole clip
    // square. The stride of 12 is the three floats of a position.
    CDeviceMesh mesh(window, pass, PositionLayout(), 12, {-1, -1, 0.5f, 3, -1, 0.5f, -1, 3, 0.5f});
    // EXPECT rather than ASSERT, because gtest's fatal assertions return nothing and cannot be
    // used in a function with a result.
    EXPECT_TRUE(mesh.Ok());
    window->Clear(0, 0, 0, 0);
    mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    return window->Pixel(32, 32);
}

// Value k comes back from an 8-bit channel as (k + 1) * 8: 8 for k = 0, 232 for k = 28. No value
// is 0, so a read from padding shows up, and the steps of 8 are far wider than the tolerance of 1
// used below. k = 30 gives 248, the highest that still fits the channel.
float Slot(int k) { return static_cast<float>((k + 1) * 8) / 255.0f; }

// Fills the C struct with a distinct value per member, hands it over as raw bytes, and draws once
// per group of four to read every value back. The later steps reuse p and readBack, so their order
// matters.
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
            // The shader lists the matrix row by row while the struct stores it column by column,
            // so the indices swap. For example m[1][2] is value 7 + 3 + 2 = 12 and goes to m2[1],
            // at byte 84. The last column needs its own branch because m2 is a separate, unpadded
            // array.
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
    // All 168 bytes go in one write, padding included, so a member the effect placed elsewhere
    // would read a neighbour's value or a zero.
    ASSERT_EQ(buffer->SetRawValue(&p, 0, sizeof(p)), S_OK);
    // Which must be set before the draw, since it decides which four values become the pixel's
    // channels.
    auto readBack = [&](int group) {
        m_pEffect->GetVariableByName("Which")->AsScalar()->SetInt(group);
        return DrawCovering(&m_Window, Pass("Read"));
    };
    for (int group = 0; group < 8; ++group) {
        std::vector<int> pixel = readBack(group);
        for (int i = 0; i < 4; ++i) {
            int k = group * 4 + i;
            // Eight groups of four make 32 slots. The last three, 29 to 31, are the shader's
            // literal zeros.
            EXPECT_NEAR(pixel[static_cast<size_t>(i)], k < 29 ? (k + 1) * 8 : 0, 1) << "value " << k;
        }
    }

    // A struct variable's raw value lands where the buffer has it.
    const float inner[3] = {Slot(30), Slot(29), Slot(28)};
    // The three values fall from 248 to 232, the reverse of the rising order written before, so
    // both a write that did nothing and one at the wrong offset would be noticed. p itself is not
    // updated and keeps the first values of s.
    ASSERT_EQ(m_pEffect->GetVariableByName("s")->SetRawValue(inner, 0, sizeof(inner)), S_OK);
    std::vector<int> pixel = readBack(4);  // values 16..19: e, s.u.x, s.u.y, s.v
    EXPECT_NEAR(pixel[1], 31 * 8, 1);
    EXPECT_NEAR(pixel[2], 30 * 8, 1);
    EXPECT_NEAR(pixel[3], 29 * 8, 1);
    m_Window.SavePng("fx-packing.png");

    // A buffer of the program's own with the same bytes, values reversed,
    // stands in for the effect's while it is bound; unbinding returns to them.
    SPacked reversed = p;
    // Three pairs change places, each between members in different registers, so reading the
    // effect's own buffer by mistake gives a visibly different number.
    std::swap(reversed.a, reversed.g[1]);
    std::swap(reversed.d, reversed.r1[2]);
    std::swap(reversed.e, reversed.f);
    // Direct3D 10 wants a constant buffer's size in multiples of 16 bytes, so the struct's 168 are
    // rounded up to 176.
    D3D10_BUFFER_DESC    desc{(sizeof(SPacked) + 15) / 16 * 16, D3D10_USAGE_DEFAULT, D3D10_BIND_CONSTANT_BUFFER, 0, 0};
    // Creating the buffer reads ByteWidth bytes of initial data, more than the struct has, so a
    // zero-filled copy of the full size supplies them.
    std::vector<uint8_t> bytes(desc.ByteWidth, 0);
    std::memcpy(bytes.data(), &reversed, sizeof(reversed));
    D3D10_SUBRESOURCE_DATA data{bytes.data(), 0, 0};
    ID3D10Buffer*          own = nullptr;
    ASSERT_EQ(m_Window.Device()->CreateBuffer(&desc, &data, &own), S_OK);
    ASSERT_EQ(buffer->SetConstantBuffer(own), S_OK);
    ID3D10Buffer* bound = nullptr;
    ASSERT_EQ(buffer->GetConstantBuffer(&bound), S_OK);
    EXPECT_EQ(bound, own);
    // The getter hands out a reference of its own, to be released apart from the one held in own.
    SAFE_RELEASE(bound);
    // Value k is found in group k / 4, channel k % 4: r[1][2] is value 26, so group 6, channel 2.
    EXPECT_NEAR(readBack(0)[0], 29 * 8, 1);  // a holds g.y's value
    EXPECT_NEAR(readBack(1)[2], 27 * 8, 1);  // d holds r[1][2]'s
    EXPECT_NEAR(readBack(5)[0], 17 * 8, 1);  // f holds e's
    EXPECT_NEAR(readBack(6)[2], 7 * 8, 1);   // r[1][2] holds d's
    EXPECT_NEAR(readBack(7)[0], 1 * 8, 1);   // g.y holds a's
    ASSERT_EQ(buffer->SetConstantBuffer(nullptr), S_OK);
    SAFE_RELEASE(own);
    EXPECT_NEAR(readBack(0)[0], 8, 1);
    EXPECT_NEAR(readBack(6)[2], 27 * 8, 1);
}

// Colour at 0 and Scale at 16 are the same under both sets of rules. Packed differs: std140 pads
// the last array element too, so d could not share a register with c[1].
TEST_F(EffectPacking, AProgramsBufferWhoseLayoutStd140SharesIsReadAsItIs) {
    ASSERT_TRUE(
        Create("cbuffer Plain { float4 Colour; float Scale; };\n"
               "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n"
               "float4 PS() : SV_Target { return Colour * Scale; }\n"
               "RasterizerState NoCull { CullMode = NONE; };\n"
               "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS()));\n"
               " SetPixelShader(CompileShader(ps_4_0, PS())); SetRasterizerState(NoCull); } }\n"));
    // Two registers: Colour takes the first four floats, Scale the fifth, and the rest fill up the
    // second.
    const float            kValues[8] = {0.25f, 0.5f, 1.0f, 1.0f, 0.5f, 0, 0, 0};
    D3D10_BUFFER_DESC      desc{sizeof(kValues), D3D10_USAGE_DEFAULT, D3D10_BIND_CONSTANT_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA data{kValues, 0, 0};
    ID3D10Buffer*          own = nullptr;
    ASSERT_EQ(m_Window.Device()->CreateBuffer(&desc, &data, &own), S_OK);
    ASSERT_EQ(m_pEffect->GetConstantBufferByName("Plain")->SetConstantBuffer(own), S_OK);
    // Colour times 0.5 gives 0.125, 0.25, 0.5 and 0.5; times 255 these round to 32, 64, 128 and
    // 128.
    EXPECT_EQ(DrawCovering(&m_Window, Pass("T")), (std::vector<int>{32, 64, 128, 128}));
    // Released by the program, the buffer lives on while the effect holds it.
    SAFE_RELEASE(own);
    EXPECT_EQ(DrawCovering(&m_Window, Pass("T")), (std::vector<int>{32, 64, 128, 128}));
}

TEST_F(EffectPacking, OffsetsAndSizesAreReportedAsPacked) {
    ASSERT_TRUE(Create(kPackedEffect));
    // The size leaves out padding after the last element, column or row: c is 16 + 4 = 20, m is 2
    // * 16 + 12 = 44, r is 16 + 12 = 28. The stride counts whole registers, 48 for m and 32 for r.
    // Elements is 0 for anything that is not an array, and Which starts again at 0 because it
    // lives in another buffer.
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
    // A member's offset counts from the start of the buffer, not of the struct: 96 for s plus 8
    // for the float2 before v.
    EXPECT_EQ(member.BufferOffset, 104u);
    D3D10_EFFECT_VARIABLE_DESC parent{};
    ASSERT_EQ(m_pEffect->GetVariableByName("a")->GetParentConstantBuffer()->GetDesc(&parent), S_OK);
    EXPECT_STREQ(parent.Name, "Packed");
    ASSERT_EQ(m_pEffect->GetVariableByName("Which")->GetParentConstantBuffer()->GetDesc(&parent), S_OK);
    EXPECT_STREQ(parent.Name, "$Globals");
}

// A technique on line 1 of its own after body; the pixel shader returns ps.
std::string Effect(const std::string& body, const std::string& ps, const std::string& vsInputs = "float3 p : POSITION",
                   const std::string& vsPosition = "float4(p, 1)") {
    // With a body of n full lines, VS is on line n + 1, PS on n + 2 and the technique on n + 3.
    // The expected messages depend on this, so a body that isn't empty has to end with a newline.
    return body + "float4 VS(" + vsInputs + ") : SV_Position { return " + vsPosition +
           "; }\nfloat4 PS() : SV_Target { return " + ps + "; }\n" +
           "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); "
           "SetPixelShader(CompileShader(ps_4_0, PS())); } }\n";
}

// count declarations made by one(i), joined by joiner in the shader's use(i).
std::string Repeat(int count, const std::function<std::string(int)>& one) {
    std::string out;
    for (int i = 0; i < count; ++i) out += one(i);
    return out;
}

TEST_F(EffectPacking, DeclarationsPastThePlatformsLimitsAreRefusedWithTheLimitAsATable) {
    auto buffers = [](int n) {
        return Effect(Repeat(n,
                             [](int i) {
                                 return "cbuffer B" + std::to_string(i) + " { float4 v" + std::to_string(i) + "; };\n";
                             }),
                      "0" + Repeat(n, [](int i) { return " + v" + std::to_string(i); }));
    };
    // All the samplers share one texture, so only the sampler count can reach its limit.
    auto samplers = [](int n) {
        return Effect(
            "Texture2D Tex;\n" + Repeat(n, [](int i) { return "SamplerState S" + std::to_string(i) + ";\n"; }),
            "0" + Repeat(n, [](int i) { return " + Tex.Sample(S" + std::to_string(i) + ", float2(0, 0))"; }));
    };
    // Load needs no sampler, which keeps the sampler limit out of this case.
    auto textures = [](int n) {
        return Effect(Repeat(n, [](int i) { return "Texture2D T" + std::to_string(i) + ";\n"; }),
                      "0" + Repeat(n, [](int i) { return " + T" + std::to_string(i) + ".Load(int3(0, 0, 0))"; }));
    };
    // The position counts as one of the n inputs, hence n - 1 texture coordinates.
    auto inputs = [](int n) {
        return Effect(
            "", "1",
            "float4 p : POSITION" +
                Repeat(n - 1,
                       [](int i) { return ", float4 t" + std::to_string(i) + " : TEXCOORD" + std::to_string(i); }),
            "p" + Repeat(n - 1, [](int i) { return " + t" + std::to_string(i); }));
    };
    struct SCase {
        const char* m_What;
        std::string m_Text;
        const char* m_Message;  // "" where the effect is within the limits and creates
    };
    // A buffer holds 4096 registers of 16 bytes. The huge arrays have byte sizes beyond 32 bits,
    // which must not wrap round to something that fits, and the first is refused though nothing
    // reads it. S s[5] needs 5 * 1000 registers. After a[4095] one register is left: a float fits
    // there, but a float3 leaves only 4 bytes, so the float2 behind it would start register 4097.
    const SCase kCases[] = {
        {"float4 a[100000000] never read", Effect("\nfloat4 a[100000000];\n", "1"),
         ".fx:2: error: 'a' takes constant buffer '$Globals' past 4096 registers"},
        {"float4 a[2147483647] read", Effect("\nfloat4 a[2147483647];\n", "a[7]"), ".fx:2: error: 'a' takes"},
        {"a cbuffer of 1 GB", Effect("cbuffer Big {\n float4 b[67108864];\n};\n", "b[1]"),
         ".fx:2: error: 'b' takes constant buffer 'Big' past 4096 registers"},
        {"float4x4 m[300000000]", Effect("\n\nfloat4x4 m[300000000];\n", "m[2][1]"), ".fx:3: error: 'm' takes"},
        {"a struct array past the registers", Effect("struct S { float4 a[1000]; };\nS s[5];\n", "s[1].a[2]"),
         ".fx:2: error: 's' takes"},
        {"the last register of a buffer", Effect("float4 a[4095]; float b;\n", "a[4094] + b"), ""},
        {"a float2 past it", Effect("float4 a[4095]; float3 b; float2 c;\n", "a[4094] + b.x + c.x"),
         "past 4096 registers"},
        {"14 constant buffers", buffers(14), ""},
        {"15 constant buffers", buffers(15),
         ".fx:18: error: pixel shader 'PS' reads 15 constant buffers; a stage may read at most 14"},
        {"16 samplers", samplers(16), ""},
        {"17 samplers", samplers(17), "reads 17 samplers; a stage may read at most 16"},
        {"129 textures", textures(129), "reads 129 shader resources; a stage may read at most 128"},
        {"16 vertex inputs", inputs(16), ""},
        {"17 vertex inputs", inputs(17), "vertex shader 'VS' reads 17 vertex inputs; a stage may read at most 16"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_What);
        ID3D10Effect* effect = nullptr;
        std::string   errors;
        // Counted before the attempt, so that a refused effect can be shown to leave no object
        // behind.
        long          live = D3D10LiveObjectCount();
        HRESULT       hr   = m_Window.CreateEffect(c.m_Text, &effect, D3D10_SHADER_ENABLE_STRICTNESS, &errors);
        if (*c.m_Message == 0) {
            EXPECT_EQ(hr, S_OK) << errors;
            SAFE_RELEASE(effect);
            continue;
        }
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_EQ(effect, nullptr);
        // Only a part of the text is matched, so the folder and name in front of .fx do not
        // matter.
        EXPECT_NE(errors.find(c.m_Message), std::string::npos) << errors;
        EXPECT_EQ(D3D10LiveObjectCount(), live);
    }
}

}  // namespace
