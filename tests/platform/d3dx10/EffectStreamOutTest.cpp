// Stream output from effects: the corpus's particle effect advanced and
// drawn frame after frame between two buffers (emitted counts from a query
// and the streamed bytes, pixels of DrawAuto); a vertex shader streaming out
// with a gap, appended with offset -1; a pass without a pixel shader, which
// rasterizes only for depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d10/GLInterop.h"
#include "tests/support/EffectTest.h"
#include "tests/support/ReadFile.h"

namespace {

// The corpus effect's particle, as its input layout and declaration lay it out.
struct SParticle {
    float    position[3];
    float    velocity[3];
    float    age;
    uint32_t kind;
};

class EffectStreamOut : public CEffectTest {
protected:
    void TearDown() override {
        SAFE_RELEASE(m_pLayout);
        for (ID3D10Buffer*& b : m_pBuffers) SAFE_RELEASE(b);
        CEffectTest::TearDown();
    }

    // Makes the input layout from the pass and two stream-output vertex
    // buffers of `capacity` particles, the first starting with `initial`.
    void                   MakeBuffers(ID3D10EffectPass* pass, const std::vector<SParticle>& initial, UINT capacity);
    std::vector<SParticle> Read(int buffer, UINT count) {
        std::vector<SParticle> out(count);
        glBindBuffer(GL_COPY_READ_BUFFER, GLBufferOf(m_pBuffers[buffer]));
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, count * sizeof(SParticle), out.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return out;
    }
    void Bind(int source) {
        ID3D10Device* d      = m_Window.Device();
        UINT          stride = sizeof(SParticle), offset = 0;
        d->IASetInputLayout(m_pLayout);
        d->IASetVertexBuffers(0, 1, &m_pBuffers[source], &stride, &offset);
        d->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_POINTLIST);
    }

    ID3D10InputLayout* m_pLayout     = nullptr;
    ID3D10Buffer*      m_pBuffers[2] = {};
};

void EffectStreamOut::MakeBuffers(ID3D10EffectPass* pass, const std::vector<SParticle>& initial, UINT capacity) {
    D3D10_PASS_DESC desc{};
    ASSERT_EQ(pass->GetDesc(&desc), S_OK);
    const D3D10_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
        {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0},
        {"TIMER", 0, DXGI_FORMAT_R32_FLOAT, 0, 24, D3D10_INPUT_PER_VERTEX_DATA, 0},
        {"TYPE", 0, DXGI_FORMAT_R32_UINT, 0, 28, D3D10_INPUT_PER_VERTEX_DATA, 0},
    };
    ASSERT_EQ(m_Window.Device()->CreateInputLayout(elements, 4, desc.pIAInputSignature, desc.IAInputSignatureSize,
                                                   &m_pLayout),
              S_OK);
    // Unwritten bytes read as -7, so what stream output left alone shows.
    std::vector<SParticle> contents(capacity, SParticle{{-7, -7, -7}, {-7, -7, -7}, -7, 0xDDDDDDDDu});
    for (int b = 0; b < 2; ++b) {
        if (b == 0) std::copy(initial.begin(), initial.end(), contents.begin());
        if (b == 1) std::fill(contents.begin(), contents.end(), contents.back());
        D3D10_BUFFER_DESC      bd   = {capacity * static_cast<UINT>(sizeof(SParticle)), D3D10_USAGE_DEFAULT,
                                       D3D10_BIND_VERTEX_BUFFER | D3D10_BIND_STREAM_OUTPUT, 0, 0};
        D3D10_SUBRESOURCE_DATA data = {contents.data(), 0, 0};
        ASSERT_EQ(m_Window.Device()->CreateBuffer(&bd, &data, &m_pBuffers[b]), S_OK);
    }
}

// Primitives the geometry stage emitted during one draw through the device.
template <class Draw>
GLuint PrimitivesGenerated(Draw draw) {
    GLuint query = 0, count = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return count;
}

std::vector<int> Colour(float r, float g, float b) {
    return {static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
            static_cast<int>(std::lround(b * 255)), 255};
}

bool Near(const std::vector<int>& a, const std::vector<int>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > 2) return false;
    }
    return a.size() == b.size();
}

// Each frame the emitter (at -0.5, -0.5) gives birth to a particle that moves
// by (0.25, 0.25) and dies past age 2.5: 2, 3, 4, 4, 4, 4 particles, the
// newest first after the emitter. Each frame's particles are drawn from the
// buffer just written, with DrawAuto, as squares coloured by age.
TEST_F(EffectStreamOut, ParticlesAdvanceAndDrawFrameAfterFrame) {
    ASSERT_TRUE(Create(ReadFile(std::string(FX_CORPUS_DIR) + "/particles_streamout.fx"), 0));
    ID3D10EffectPass* advance = Pass("Particles", 0);
    ID3D10EffectPass* draw    = Pass("Particles", 1);
    MakeBuffers(advance, {SParticle{{-0.5f, -0.5f, 0}, {0, 0, 0}, 0, 0}}, 16);
    ID3D10Device* d          = m_Window.Device();
    const UINT    expected[] = {2, 3, 4, 4, 4, 4};
    int           source     = 0;
    for (UINT frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        int  target = 1 - source;
        UINT zero   = 0;
        Bind(source);
        d->SOSetTargets(1, &m_pBuffers[target], &zero);
        ASSERT_EQ(advance->Apply(0), S_OK);
        GLuint        emitted = PrimitivesGenerated([&] {
            if (frame == 0)
                d->Draw(1, 0);
            else
                d->DrawAuto();
        });
        ID3D10Buffer* none    = nullptr;
        d->SOSetTargets(1, &none, &zero);
        EXPECT_EQ(emitted, expected[frame]);

        std::vector<SParticle> particles = Read(target, expected[frame] + 1);
        EXPECT_EQ(particles[0].kind, 0u);
        EXPECT_FLOAT_EQ(particles[0].age, static_cast<float>(frame + 1));
        for (UINT i = 1; i < expected[frame]; ++i) {
            float age = static_cast<float>(i - 1);
            EXPECT_EQ(particles[i].kind, 1u) << i;
            EXPECT_FLOAT_EQ(particles[i].age, age) << i;
            EXPECT_FLOAT_EQ(particles[i].position[0], -0.5f + 0.25f * age) << i;
            EXPECT_FLOAT_EQ(particles[i].position[1], -0.5f + 0.25f * age) << i;
            EXPECT_FLOAT_EQ(particles[i].velocity[1], 0.25f) << i;
        }
        EXPECT_EQ(particles[expected[frame]].kind, 0xDDDDDDDDu);  // nothing past the last

        m_Window.Clear(0, 0, 0, 0);
        Bind(target);
        ASSERT_EQ(draw->Apply(0), S_OK);
        d->DrawAuto();
        if (frame == 5) m_Window.SavePng("fx-particles.png");
        // Particles of age 0, 1, 2 eight pixels apart up the diagonal, red
        // fading to green; the newborn covers the emitter at (16, 16).
        EXPECT_EQ(m_Window.Pixel(16, 16), Colour(1, 0, 0));
        for (UINT age = 1; age < 3; ++age) {
            std::vector<int> expectedColour =
                age < expected[frame] - 1 ? Colour(1 - age / 2.5f, age / 2.5f, 0) : Colour(0, 0, 0);
            if (age >= expected[frame] - 1) expectedColour[3] = 0;
            EXPECT_TRUE(Near(m_Window.Pixel(16 + 8 * age, 16 + 8 * age), expectedColour)) << "age " << age;
        }
        EXPECT_EQ(m_Window.Pixel(48, 48), (std::vector<int>{0, 0, 0, 0}));  // age 4 never lives
        source = target;
    }
    EXPECT_EQ(glGetError(), 0u);
}

// The vertex stage streams out by itself: positions moved, the gap where the
// velocity was left as it was, age and kind copied; offset -1 appends the
// second batch after the first.
TEST_F(EffectStreamOut, VertexShaderStreamsOutWithGapsAndAppends) {
    ASSERT_TRUE(Create(ReadFile(std::string(FX_CORPUS_DIR) + "/particles_streamout.fx"), 0));
    ID3D10EffectPass* move = Pass("MoveWithoutGeometryShader");
    MakeBuffers(move,
                {SParticle{{0, 0, 0}, {0.5f, 0, 0}, 1, 1}, SParticle{{1, 1, 1}, {0, 0.5f, 0}, 2, 1},
                 SParticle{{2, 2, 2}, {0, 0, 0.5f}, 3, 0}},
                8);
    ID3D10Device* d    = m_Window.Device();
    UINT          zero = 0, append = 0xffffffffu;
    Bind(0);
    d->SOSetTargets(1, &m_pBuffers[1], &zero);
    ASSERT_EQ(move->Apply(0), S_OK);
    d->Draw(3, 0);
    d->SOSetTargets(1, &m_pBuffers[1], &append);
    d->Draw(2, 1);
    ID3D10Buffer* bound  = nullptr;
    UINT          offset = 0;
    d->SOGetTargets(1, &bound, &offset);
    EXPECT_EQ(bound, m_pBuffers[1]);
    EXPECT_EQ(offset, append);
    SAFE_RELEASE(bound);
    d->SOSetTargets(0, nullptr, nullptr);

    std::vector<SParticle> in = Read(0, 3), out = Read(1, 6);
    const int              order[] = {0, 1, 2, 1, 2};
    for (int i = 0; i < 5; ++i) {
        const SParticle& from = in[order[i]];
        for (int c = 0; c < 3; ++c) {
            EXPECT_FLOAT_EQ(out[i].position[c], from.position[c] + from.velocity[c]) << i;
            EXPECT_FLOAT_EQ(out[i].velocity[c], -7.0f) << i;
        }
        EXPECT_FLOAT_EQ(out[i].age, from.age) << i;
        EXPECT_EQ(out[i].kind, from.kind) << i;
    }
    EXPECT_EQ(out[5].kind, 0xDDDDDDDDu);
    EXPECT_EQ(glGetError(), 0u);
}

// An offset of SOSetTargets other than 0 and -1 starts the writes there;
// DrawAuto draws what was streamed in past the offset the buffer is bound
// at as a vertex buffer (nothing when the offset is past the end of it).
TEST_F(EffectStreamOut, WritesStartAtTheTargetOffsetAndDrawAutoCountsFromTheVertexBufferOffset) {
    struct SCase {
        UINT m_Target;  // the stream-output offset, in particles
        UINT m_Bound;   // the vertex-buffer offset DrawAuto reads from, in particles
        UINT m_Drawn;
    } const kCases[]   = {{0, 0, 3}, {2, 0, 5}, {2, 1, 4}, {1, 4, 0}, {1, 6, 0}};
    const UINT kStride = sizeof(SParticle);
    for (const SCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "written from " << c.m_Target << ", drawn from " << c.m_Bound);
        TearDown();
        ASSERT_TRUE(Create(ReadFile(std::string(FX_CORPUS_DIR) + "/particles_streamout.fx"), 0));
        ID3D10EffectPass* move = Pass("MoveWithoutGeometryShader");
        MakeBuffers(move,
                    {SParticle{{0, 0, 0}, {1, 0, 0}, 1, 1}, SParticle{{1, 1, 1}, {0, 1, 0}, 2, 2},
                     SParticle{{2, 2, 2}, {0, 0, 1}, 3, 3}},
                    8);
        ID3D10Device* d      = m_Window.Device();
        UINT          offset = c.m_Target * kStride;
        Bind(0);
        d->SOSetTargets(1, &m_pBuffers[1], &offset);
        ASSERT_EQ(move->Apply(0), S_OK);
        d->Draw(3, 0);
        ID3D10Buffer* none = nullptr;
        UINT          zero = 0;
        d->SOSetTargets(1, &none, &zero);
        const std::vector<SParticle> out = Read(1, 8);
        for (UINT i = 0; i < 8; ++i) {
            const bool written = i >= c.m_Target && i < c.m_Target + 3;
            EXPECT_EQ(out[i].kind, written ? i - c.m_Target + 1 : 0xDDDDDDDDu) << i;
        }

        UINT bound = c.m_Bound * kStride;
        d->IASetInputLayout(m_pLayout);
        d->IASetVertexBuffers(0, 1, &m_pBuffers[1], &kStride, &bound);
        d->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_POINTLIST);
        ASSERT_EQ(move->Apply(0), S_OK);
        EXPECT_EQ(PrimitivesGenerated([&] { d->DrawAuto(); }), c.m_Drawn);
    }
    EXPECT_EQ(glGetError(), 0u);
}

// A bare $SKIP leaves four components out; $SKIP with a mask as many as it
// names. The particle's 32 bytes: position, then a gap over velocity and
// age (bare) or velocity alone (.xyz), then what follows.
TEST_F(EffectStreamOut, ABareSkipLeavesFourComponentsOut) {
    const std::string corpus = ReadFile(std::string(FX_CORPUS_DIR) + "/particles_streamout.fx");
    struct SCase {
        const char* m_Declaration;
        bool        m_AgeWritten;
    } const kCases[] = {{"POSITION.xyz; $SKIP; TYPE", false}, {"POSITION.xyz; $SKIP.xyz; TIMER; TYPE", true}};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Declaration);
        TearDown();
        ASSERT_TRUE(Create(corpus +
                               "technique10 Skip { pass P0 { SetVertexShader(CompileShader(vs_4_0, VSMove()));\n"
                               "SetGeometryShader(ConstructGSWithSO(CompileShader(vs_4_0, VSMove()), \"" +
                               c.m_Declaration + "\")); SetPixelShader(NULL); SetDepthStencilState(NoDepth, 0); } }\n",
                           0));
        ID3D10EffectPass* pass = Pass("Skip");
        MakeBuffers(pass, {SParticle{{1, 2, 3}, {1, 1, 1}, 5, 9}}, 2);
        ID3D10Device* d    = m_Window.Device();
        UINT          zero = 0;
        Bind(0);
        d->SOSetTargets(1, &m_pBuffers[1], &zero);
        ASSERT_EQ(pass->Apply(0), S_OK);
        d->Draw(1, 0);
        ID3D10Buffer* none = nullptr;
        d->SOSetTargets(1, &none, &zero);
        const SParticle out = Read(1, 1)[0];
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(out.position[i], i + 2.0f);
        for (float v : out.velocity) EXPECT_FLOAT_EQ(v, -7.0f);
        EXPECT_FLOAT_EQ(out.age, c.m_AgeWritten ? 5.0f : -7.0f);
        EXPECT_EQ(out.kind, 9u);
    }
}

// Without a pixel shader a pass writes no colour; with depth off nothing is
// rasterized at all, with depth on the depth buffer still takes the triangle.
TEST_F(EffectStreamOut, NullPixelShaderRasterizesOnlyForDepth) {
    ASSERT_TRUE(Create(R"(
DepthStencilState NoDepth { DepthEnable = FALSE; };
DepthStencilState Depth { DepthEnable = TRUE; DepthWriteMask = ALL; DepthFunc = LESS; };
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }
technique10 T {
    pass NoDepth { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
                   SetPixelShader(NULL); SetDepthStencilState(NoDepth, 0); }
    pass WithDepth { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
                     SetPixelShader(NULL); SetDepthStencilState(Depth, 0); }
}
)"));
    const std::vector<float> triangle = {-1, -1, 0.25f, -1, 3, 0.25f, 3, -1, 0.25f};
    for (UINT p = 0; p < 2; ++p) {
        SCOPED_TRACE(p == 0 ? "depth off" : "depth on");
        ID3D10EffectPass* pass = Pass("T", p);
        CDeviceMesh       mesh(&m_Window, pass, PositionLayout(), 12, triangle);
        ASSERT_TRUE(mesh.Ok());
        m_Window.Clear(0, 0, 1, 1);
        GLuint query = 0, samples = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        glEndQuery(GL_SAMPLES_PASSED);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
        glDeleteQueries(1, &query);
        EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{0, 0, 255, 255}));
        if (p == 0) {
            EXPECT_EQ(samples, 0u);
            EXPECT_FLOAT_EQ(m_Window.Depth(32, 32), 1.0f);
        } else {
            EXPECT_EQ(samples, 64u * 64u);
            EXPECT_NEAR(m_Window.Depth(32, 32), 0.25f, 1e-3);
        }
    }
}

// Declarations that cannot be met fail the effect, naming the reason.
TEST_F(EffectStreamOut, BadDeclarationsAreErrors) {
    struct SCase {
        const char* m_Declaration;
        const char* m_Message;
    };
    const SCase kCases[] = {
        {"POSITION.xyz; TEXCOORD9", "entry 1 (TEXCOORD9): the shader has no output of that semantic"},
        {"POSITION.zx", "must be among x, y, z, w in that order"},
        {"POSITION.xx", "must be among x, y, z, w in that order"},
        {"POSITION.xyy", "must be among x, y, z, w in that order"},
        {"POSITION.xyzw", "captures xyzw, which the output does not write; it writes xyz"},
        {"$SKIP2.x", "the only gap is $SKIP"},
        {"POSITION;; TIMER", "an empty entry"},
        {" ", "no entries"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Declaration);
        std::string text = std::string(R"(
struct P { float3 pos : POSITION; float age : TIMER; };
P VS(P p) { return p; }
[maxvertexcount(1)] void GS(point P p[1], inout PointStream<P> s) { s.Append(p[0]); }
technique10 T { pass A { SetVertexShader(CompileShader(vs_4_0, VS()));
    SetGeometryShader(ConstructGSWithSO(CompileShader(gs_4_0, GS()), ")") +
                           c.m_Declaration + R"("));
    SetPixelShader(NULL); } }
)";
        std::string errors;
        EXPECT_EQ(m_Window.CreateEffect(text, &m_pEffect, D3D10_SHADER_ENABLE_STRICTNESS, &errors), E_FAIL);
        EXPECT_NE(errors.find(c.m_Message), std::string::npos) << errors;
        SAFE_RELEASE(m_pEffect);
    }
}

}  // namespace
