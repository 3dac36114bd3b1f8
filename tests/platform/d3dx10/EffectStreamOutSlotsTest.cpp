// Stream output as the platform defines its declarations: contiguous masks,
// at most 64 entries and 64 components a buffer, up to four output slots
// with one entry each; several buffers filled in one draw, read back.
#include <gtest/gtest.h>

#include "platform/d3d10/GLInterop.h"
#include "tests/support/EffectTest.h"

namespace {

// The declaration lands between the quotes of the HLSL string passed to ConstructGSWithSO; both
// quotes sit inside the raw literals. The vertex shader itself is the streamed stage, so what
// reaches the buffers is pos + 1 and age x 2, which no plain copy of the input could match.
std::string Effect(const std::string& declaration) {
    return R"(
struct P { float3 pos : POSITION; float age : TIMER; };
P VS(P p) { p.pos += 1; p.age *= 2; return p; }
technique10 T { pass A { SetVertexShader(CompileShader(vs_4_0, VS()));
    SetGeometryShader(ConstructGSWithSO(CompileShader(vs_4_0, VS()), ")" +
           declaration + R"("));
    SetPixelShader(NULL); } }
)";
}

// Each copy ends in "; ", so the caller has to append a last entry: 63 copies plus "TIMER" make 64
// entries.
std::string Repeat(const std::string& entry, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += entry + "; ";
    return out;
}

class EffectStreamOutSlots : public CEffectTest {
protected:
    // The pointers are still null in a test that never calls MakeBuffers. The loop takes each
    // target by reference, so the macro works on the array's own element.
    void TearDown() override {
        SAFE_RELEASE(m_pLayout);
        SAFE_RELEASE(m_pVertices);
        for (ID3D10Buffer*& b : m_pTargets) SAFE_RELEASE(b);
        CEffectTest::TearDown();
    }
    // Three points (pos, age) and four target buffers of 64 bytes, -7 in each float.
    void MakeBuffers() {
        // The layout is made against the pass's input signature, so the effect has to exist before
        // this is called.
        D3D10_PASS_DESC desc{};
        ASSERT_EQ(Pass("T")->GetDesc(&desc), S_OK);
        const D3D10_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
            {"TIMER", 0, DXGI_FORMAT_R32_FLOAT, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0},
        };
        ASSERT_EQ(m_Window.Device()->CreateInputLayout(elements, 2, desc.pIAInputSignature, desc.IAInputSignatureSize,
                                                       &m_pLayout),
                  S_OK);
        const float            points[12] = {0, 0, 0, 1, 1, 2, 3, 2, 4, 5, 6, 3};
        D3D10_BUFFER_DESC      vb         = {sizeof(points), D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0};
        D3D10_SUBRESOURCE_DATA data       = {points, 0, 0};
        ASSERT_EQ(m_Window.Device()->CreateBuffer(&vb, &data, &m_pVertices), S_OK);
        // 16 floats fill the 64 bytes. The shader yields no -7 from these points, so a float still
        // at -7 was not written.
        std::vector<float> fill(16, -7);
        for (ID3D10Buffer*& b : m_pTargets) {
            D3D10_BUFFER_DESC      so = {64, D3D10_USAGE_DEFAULT, D3D10_BIND_STREAM_OUTPUT, 0, 0};
            D3D10_SUBRESOURCE_DATA d  = {fill.data(), 0, 0};
            ASSERT_EQ(m_Window.Device()->CreateBuffer(&so, &d, &b), S_OK);
        }
    }
    // The caller binds the stream-output targets first. The stride of 16 is three floats of
    // position and one of age.
    void Draw(UINT count, UINT first) {
        ID3D10Device* d      = m_Window.Device();
        UINT          stride = 16, offset = 0;
        d->IASetInputLayout(m_pLayout);
        d->IASetVertexBuffers(0, 1, &m_pVertices, &stride, &offset);
        d->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_POINTLIST);
        ASSERT_EQ(Pass("T")->Apply(0), S_OK);
        d->Draw(count, first);
    }
    // Reads through GL from the start of the buffer; at most 16 floats fit its 64 bytes.
    std::vector<float> Read(int slot, size_t floats) {
        std::vector<float> out(floats);
        glBindBuffer(GL_COPY_READ_BUFFER, GLBufferOf(m_pTargets[slot]));
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(floats * 4), out.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return out;
    }

    ID3D10InputLayout* m_pLayout     = nullptr;
    ID3D10Buffer*      m_pVertices   = nullptr;
    ID3D10Buffer*      m_pTargets[4] = {};
};

TEST_F(EffectStreamOutSlots, DeclarationsFollowThePlatformsRules) {
    // The limits are tried from both sides. A bare $SKIP counts four components: 15 of them with
    // xyz and TIMER give 60 + 3 + 1 = 64, while 16 with TIMER give 65 in only 17 entries, so the
    // component limit alone is broken. Slots 0 and 3 without 1 and 2 are accepted.
    const struct {
        std::string declaration;
        const char* error;  // "" when the effect is made
    } rows[] = {
        {"POSITION.yz; TIMER", ""},
        {"POSITION.xz; TIMER", "'POSITION.xz': the components must be contiguous"},
        {"$SKIP.yw; TIMER", "'$SKIP.yw': the components must be contiguous"},
        {Repeat("$SKIP.x", 63) + "TIMER", ""},  // 64 entries, 64 components
        {Repeat("$SKIP.x", 64) + "TIMER", "65 entries; a declaration holds at most 64"},
        {Repeat("$SKIP", 15) + "POSITION.xyz; TIMER", ""},  // 64 components
        {Repeat("$SKIP", 16) + "TIMER", "output slot 0 takes 65 components a vertex; a buffer takes at most 64"},
        {"0:POSITION.xyz; 3:TIMER", ""},
        {"0:POSITION.xyz; 1:TIMER; 1:POSITION.x", "each slot takes one entry and none is a gap"},
        {"0:POSITION.xyz; 1:$SKIP", "each slot takes one entry and none is a gap"},
        {"4:TIMER", "'4:TIMER': the output slot is a number from 0 to 3"},
    };
    for (const auto& row : rows) {
        std::string errors;
        HRESULT     hr =
            m_Window.CreateEffect(Effect(row.declaration), &m_pEffect, D3D10_SHADER_ENABLE_STRICTNESS, &errors);
        // Rows that should fail need only contain the expected text, as the message may say more
        // around it.
        if (!*row.error) {
            EXPECT_EQ(hr, S_OK) << row.declaration << "\n" << errors;
        } else {
            EXPECT_EQ(hr, E_FAIL) << row.declaration;
            EXPECT_NE(errors.find(row.error), std::string::npos) << row.declaration << "\n" << errors;
        }
        // Each row creates into the same member, so the effect of one row is released before the
        // next overwrites it.
        SAFE_RELEASE(m_pEffect);
    }
}

// Positions into slot 0 and ages into slot 2 in one draw; a second draw
// appends to both; slots the declaration does not name are left alone.
TEST_F(EffectStreamOutSlots, SeveralBuffersFillInOneDraw) {
    ASSERT_TRUE(Create(Effect("0:POSITION.xyz; 2:TIMER")));
    MakeBuffers();
    ID3D10Device* d         = m_Window.Device();
    UINT          zero[4]   = {0, 0, 0, 0};
    // All ones is offset -1, which continues after the last write instead of at a byte offset.
    UINT          append[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    // All four buffers are bound though the declaration names only slots 0 and 2, so a stray write
    // to 1 or 3 would show.
    d->SOSetTargets(4, m_pTargets, zero);
    Draw(2, 0);
    // The first draw left 24 bytes in slot 0 and 8 in slot 2; the third point goes after them.
    // Zero offsets here would overwrite the first point.
    d->SOSetTargets(4, m_pTargets, append);
    Draw(1, 2);
    d->SOSetTargets(0, nullptr, nullptr);
    // The third point (4, 5, 6) with age 3 arrives as (5, 6, 7) and 6. The closing -7 checks that
    // nothing was written past it.
    const std::vector<float> positions = {1, 1, 1, 2, 3, 4, 5, 6, 7, -7};
    const std::vector<float> ages      = {2, 4, 6, -7};
    EXPECT_EQ(Read(0, positions.size()), positions);
    EXPECT_EQ(Read(2, ages.size()), ages);
    EXPECT_EQ(Read(1, 4), std::vector<float>(4, -7));
    EXPECT_EQ(Read(3, 4), std::vector<float>(4, -7));
    EXPECT_EQ(glGetError(), 0u);
}

}  // namespace
