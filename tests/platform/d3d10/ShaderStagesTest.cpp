// Drawing without an effect: HLSL compiled with D3D10CompileShader, shader
// objects, per-stage constant buffers and shader resources, input layouts
// from the vertex shader's signature, reflection of the compiled blob, and
// blobs refused. Pixels are worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d10/D3D10.h"
#include "platform/d3d10/GLDevice.h"
#include "platform/d3d10/GLInterop.h"
#include "platform/d3d10/GLState.h"
#include "platform/d3d10/RefPtr.h"
#include "platform/d3dx10/D3DX10Compile.h"
#include "platform/d3dx10/D3DX10Effect.h"

#include "tests/support/GLTestContext.h"

namespace {

// Position scaled and moved by the constants; the colour is the constant
// colour times alpha plus two textures: one of an implicit slot (t0, the
// first free one) and one of register(t2).
const char kShaders[] = R"(
cbuffer Placement : register(b1) {
    float  scale;
    float2 offset;   // Direct3D 10 packs this at byte 4, std140 at 8
    float3 colour;
    float  alpha;
};
Texture2D    plain;
Texture2D    marked : register(t2);
SamplerState bilinear : register(s3);
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VS(float2 pos : POSITION) {
    VSOut o;
    o.pos = float4(pos * scale + offset, 0.5, 1);
    o.uv  = float2(0.5, 0.5);
    return o;
}
float4 PS(VSOut i) : SV_Target {
    return float4(colour * alpha, 1) + plain.Sample(bilinear, i.uv) + marked.Sample(bilinear, i.uv);
}
)";

// Compiles one function of source; the error text when it fails.
HRESULT Compile(const char* source, const char* entry, const char* profile, CRefPtr<ID3D10Blob>* blob,
                std::string* errors = nullptr, const D3D10_SHADER_MACRO* defines = nullptr,
                ID3D10Include* include = nullptr) {
    CRefPtr<ID3D10Blob> messages;
    HRESULT hr = D3D10CompileShader(source, std::strlen(source), "shaders.hlsl", defines, include, entry, profile, 0,
                                    blob->Receive(), messages.Receive());
    if (errors) *errors = messages ? static_cast<const char*>(messages->GetBufferPointer()) : "";
    return hr;
}

class ShaderStagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CGLTestContext& context = CGLTestContext::Get();
        ASSERT_TRUE(context.Ok());
        context.Reset();
        m_pDevice     = context.Device();
        m_pSwapChain  = context.SwapChain();
        m_pRTV        = context.RenderTarget();
        m_pDSV        = context.DepthStencil();
        m_LiveAtStart = D3D10LiveObjectCount();
    }
    void TearDown() override {
        m_pDevice->ClearState();
        m_VsBlob.Reset();
        m_PsBlob.Reset();
        m_Vs.Reset();
        m_Ps.Reset();
        m_Quad.Reset();
        m_Layout.Reset();
        EXPECT_EQ(D3D10LiveObjectCount(), m_LiveAtStart);
    }

    void Clear() {
        const float black[4] = {0, 0, 0, 0};
        m_pDevice->ClearRenderTargetView(m_pRTV, black);
        m_pDevice->ClearDepthStencilView(m_pDSV, D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, 1.0f, 0);
    }

    // A 1x1 texture of one colour and its view.
    void SolidView(uint8_t r, uint8_t g, uint8_t b, CRefPtr<ID3D10ShaderResourceView>* view) {
        const uint8_t        texel[4] = {r, g, b, 255};
        D3D10_TEXTURE2D_DESC desc     = {
                1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 0};
        D3D10_SUBRESOURCE_DATA   data = {texel, 4, 4};
        CRefPtr<ID3D10Texture2D> texture;
        ASSERT_EQ(m_pDevice->CreateTexture2D(&desc, &data, texture.Receive()), S_OK);
        ASSERT_EQ(m_pDevice->CreateShaderResourceView(texture.Get(), nullptr, view->Receive()), S_OK);
    }

    void Buffer(const void* bytes, UINT size, UINT bind, CRefPtr<ID3D10Buffer>* buffer) {
        D3D10_BUFFER_DESC      desc = {size, D3D10_USAGE_IMMUTABLE, bind, 0, 0};
        D3D10_SUBRESOURCE_DATA data = {bytes, 0, 0};
        ASSERT_EQ(m_pDevice->CreateBuffer(&desc, &data, buffer->Receive()), S_OK);
    }

    // The placement constants as the program fills them, in Direct3D 10's packing.
    void Placement(float scale, float ox, float oy, float r, float g, float b, float alpha,
                   CRefPtr<ID3D10Buffer>* buffer) {
        float constants[8] = {scale, ox, oy, 0, r, g, b, alpha};
        Buffer(constants, sizeof(constants), D3D10_BIND_CONSTANT_BUFFER, buffer);
    }

    // A quad of -1..1 (clockwise, as the default rasterizer's front faces),
    // its layout from the vertex shader's blob, bound for drawing.
    void BindQuad(ID3D10Blob* vsBlob) {
        const float vertices[] = {-1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
        ASSERT_NO_FATAL_FAILURE(Buffer(vertices, sizeof(vertices), D3D10_BIND_VERTEX_BUFFER, &m_Quad));
        const D3D10_INPUT_ELEMENT_DESC element = {
            "POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0};
        ASSERT_EQ(m_pDevice->CreateInputLayout(&element, 1, vsBlob->GetBufferPointer(), vsBlob->GetBufferSize(),
                                               m_Layout.Receive()),
                  S_OK);
        UINT          stride = 8, offset = 0;
        ID3D10Buffer* vb = m_Quad.Get();
        m_pDevice->IASetInputLayout(m_Layout.Get());
        m_pDevice->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
        m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    }

    // The placement shaders compiled and bound with their quad.
    void BindPlacementShaders() { BindShaders(kShaders, "VS", "PS"); }
    // Two functions of source as the vertex and pixel shader, bound with the quad.
    void BindShaders(const char* source, const char* vs, const char* ps) {
        std::string errors;
        ASSERT_EQ(Compile(source, vs, "vs_4_0", &m_VsBlob, &errors), S_OK) << errors;
        ASSERT_EQ(Compile(source, ps, "ps_4_0", &m_PsBlob, &errors), S_OK) << errors;
        ASSERT_EQ(
            m_pDevice->CreateVertexShader(m_VsBlob->GetBufferPointer(), m_VsBlob->GetBufferSize(), m_Vs.Receive()),
            S_OK);
        ASSERT_EQ(m_pDevice->CreatePixelShader(m_PsBlob->GetBufferPointer(), m_PsBlob->GetBufferSize(), m_Ps.Receive()),
                  S_OK);
        m_pDevice->VSSetShader(m_Vs.Get());
        m_pDevice->PSSetShader(m_Ps.Get());
        ASSERT_NO_FATAL_FAILURE(BindQuad(m_VsBlob.Get()));
    }

    // With FRAME_DUMP_DIR in the environment each frame read is also kept
    // there, named for the test, for the state-cache oracle to compare.
    std::vector<uint8_t> Pixels() {
        std::vector<uint8_t> rgba;
        UINT                 w = 0, h = 0;
        EXPECT_TRUE(D3D10ReadSwapChain(m_pSwapChain, &rgba, &w, &h));
        if (const char* folder = std::getenv("FRAME_DUMP_DIR")) {
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(folder) + "/" + test->name() + "-" + std::to_string(m_Frames++) + ".rgba";
            if (FILE* f = std::fopen(name.c_str(), "wb")) {
                std::fwrite(rgba.data(), 1, rgba.size(), f);
                std::fclose(f);
            }
        }
        return rgba;
    }
    // (x, y) from the top left, as Direct3D counts.
    static std::vector<int> At(const std::vector<uint8_t>& rgba, int x, int y) {
        const uint8_t* p = &rgba[(y * kSize + x) * 4];
        return {p[0], p[1], p[2]};
    }

    static constexpr int        kSize         = CGLTestContext::kSize;
    ID3D10Device*               m_pDevice     = nullptr;
    IDXGISwapChain*             m_pSwapChain  = nullptr;
    ID3D10RenderTargetView*     m_pRTV        = nullptr;
    ID3D10DepthStencilView*     m_pDSV        = nullptr;
    long                        m_LiveAtStart = 0;
    int                         m_Frames      = 0;
    CRefPtr<ID3D10Blob>         m_VsBlob, m_PsBlob;
    CRefPtr<ID3D10VertexShader> m_Vs;
    CRefPtr<ID3D10PixelShader>  m_Ps;
    CRefPtr<ID3D10Buffer>       m_Quad;
    CRefPtr<ID3D10InputLayout>  m_Layout;
};

// Scale 0.5 and offset (0.5, 0.5) put the quad in the top-right quarter
// (x 32..63, y 0..31); its colour is (0.2, 0.4, 0.6) x 0.5 plus the red of
// slot t0 and the blue of slot t2. Offset read at std140's place (byte 8)
// would be (0.5, 0) and move the quad down to the right half's middle
// (y 16..47), so row 8 would be empty and row 40 coloured.
TEST_F(ShaderStagesTest, DrawsWithConstantsInDirect3DPackingAndTexturesFromTheirSlots) {
    ASSERT_NO_FATAL_FAILURE(BindPlacementShaders());
    CRefPtr<ID3D10Buffer> placement;
    ASSERT_NO_FATAL_FAILURE(Placement(0.5f, 0.5f, 0.5f, 0.2f, 0.4f, 0.6f, 0.5f, &placement));
    CRefPtr<ID3D10ShaderResourceView> red, blue, green;
    ASSERT_NO_FATAL_FAILURE(SolidView(102, 0, 0, &red));
    ASSERT_NO_FATAL_FAILURE(SolidView(0, 0, 51, &blue));
    ASSERT_NO_FATAL_FAILURE(SolidView(0, 255, 0, &green));
    ID3D10Buffer*             buffers[] = {placement.Get()};
    ID3D10ShaderResourceView* views[]   = {red.Get(), green.Get(), blue.Get()};
    // Slot 1 holds green, which no texture of the shader reads.
    m_pDevice->VSSetConstantBuffers(1, 1, buffers);
    m_pDevice->PSSetConstantBuffers(1, 1, buffers);
    m_pDevice->PSSetShaderResources(0, 3, views);
    Clear();
    m_pDevice->Draw(6, 0);

    std::vector<uint8_t> rgba = Pixels();
    // 0.1 * 255 + 102, 0.2 * 255, 0.3 * 255 + 51 (rounding of the last bit allowed).
    std::vector<int> inside = At(rgba, 48, 8);
    EXPECT_NEAR(inside[0], 128, 1);
    EXPECT_NEAR(inside[1], 51, 1);
    EXPECT_NEAR(inside[2], 128, 1);
    for (auto xy : {std::pair<int, int>{16, 16}, {48, 40}, {16, 48}})
        EXPECT_EQ(At(rgba, xy.first, xy.second), (std::vector<int>{0, 0, 0})) << xy.first << "," << xy.second;
}

// The placement buffer's packing is not std140's (offset at byte 4, not 8),
// so the device copies it into the block the stages read. The copy is made
// again after every way its bytes can change, and only then: an update, a
// map, a copy into it, and another buffer made in its place (perhaps at
// the same address) are each drawn with their own colour.
TEST_F(ShaderStagesTest, ACopiedConstantBufferIsCopiedAgainAfterEachWrite) {
    ASSERT_NO_FATAL_FAILURE(BindPlacementShaders());
    auto constants = [](float r, float g, float b) { return std::vector<float>{0.5f, 0.5f, 0.5f, 0, r, g, b, 1}; };
    auto make      = [&](D3D10_USAGE usage, UINT cpu, const std::vector<float>& values, CRefPtr<ID3D10Buffer>* out) {
        D3D10_BUFFER_DESC      desc = {32, usage, D3D10_BIND_CONSTANT_BUFFER, cpu, 0};
        D3D10_SUBRESOURCE_DATA data = {values.data(), 0, 0};
        ASSERT_EQ(m_pDevice->CreateBuffer(&desc, &data, out->Receive()), S_OK);
    };
    auto bind = [&](ID3D10Buffer* buffer) {
        m_pDevice->VSSetConstantBuffers(1, 1, &buffer);
        m_pDevice->PSSetConstantBuffers(1, 1, &buffer);
    };
    // The top-right quarter's colour (the textures' unbound slots read black).
    auto shown = [&] {
        Clear();
        m_pDevice->Draw(6, 0);
        return At(Pixels(), 48, 8);
    };
    const std::vector<int> red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255}, white = {255, 255, 255};

    CRefPtr<ID3D10Buffer> updated, mapped, source;
    ASSERT_NO_FATAL_FAILURE(make(D3D10_USAGE_DEFAULT, 0, constants(1, 0, 0), &updated));
    bind(updated.Get());
    EXPECT_EQ(shown(), red);
    EXPECT_EQ(shown(), red);
    std::vector<float> values = constants(0, 1, 0);
    m_pDevice->UpdateSubresource(updated.Get(), 0, nullptr, values.data(), 0, 0);
    EXPECT_EQ(shown(), green);
    ASSERT_NO_FATAL_FAILURE(make(D3D10_USAGE_DEFAULT, 0, constants(0, 0, 1), &source));
    m_pDevice->CopyResource(updated.Get(), source.Get());
    EXPECT_EQ(shown(), blue);

    ASSERT_NO_FATAL_FAILURE(make(D3D10_USAGE_DYNAMIC, D3D10_CPU_ACCESS_WRITE, constants(1, 0, 0), &mapped));
    bind(mapped.Get());
    EXPECT_EQ(shown(), red);
    for (const std::vector<float>& next : {constants(1, 1, 1), constants(0, 1, 0)}) {
        void* bytes = nullptr;
        ASSERT_EQ(mapped->Map(D3D10_MAP_WRITE_DISCARD, 0, &bytes), S_OK);
        std::memcpy(bytes, next.data(), 32);
        mapped->Unmap();
        EXPECT_EQ(shown(), next[4] == 0 ? green : white);
    }

    bind(nullptr);
    updated.Reset();
    ASSERT_NO_FATAL_FAILURE(make(D3D10_USAGE_DEFAULT, 0, constants(1, 1, 1), &updated));
    bind(updated.Get());
    EXPECT_EQ(shown(), white);
    bind(nullptr);
}

// packoffset places the constants where it says, a component 4 bytes on:
// red at c1.y (byte 20), green and blue at c0.z (byte 8). The places the
// packing would give without it (0 and 4) hold 1s, and a component counted
// as a byte (17, 10) reads across two floats, so either fault shows.
TEST_F(ShaderStagesTest, ConstantsPlacedByPackoffsetAreReadWhereTheyArePlaced) {
    const char source[] = R"(
cbuffer Placed {
    float  red   : packoffset(c1.y);
    float2 green : packoffset(c0.z);
};
float4 VS(float2 p : POSITION) : SV_Position { return float4(p, 0.5, 1); }
float4 PS() : SV_Target { return float4(red, green, 1); }
)";
    ASSERT_NO_FATAL_FAILURE(BindShaders(source, "VS", "PS"));
    const float           constants[8] = {1, 1, 0.2f, 0.4f, 0, 0.8f, 0, 0};
    CRefPtr<ID3D10Buffer> placed;
    ASSERT_NO_FATAL_FAILURE(Buffer(constants, sizeof(constants), D3D10_BIND_CONSTANT_BUFFER, &placed));
    ID3D10Buffer* buffer = placed.Get();
    m_pDevice->PSSetConstantBuffers(0, 1, &buffer);
    Clear();
    m_pDevice->Draw(6, 0);
    std::vector<int> shown = At(Pixels(), 32, 32);
    EXPECT_NEAR(shown[0], 204, 1);
    EXPECT_NEAR(shown[1], 51, 1);
    EXPECT_NEAR(shown[2], 102, 1);
}

// The program cache keys on the shader, not its address: a pixel shader
// released and another made (possibly at the same place) draws its own colour.
TEST_F(ShaderStagesTest, AShaderMadeAfterAnotherIsReleasedDrawsItsOwnProgram) {
    const char source[] =
        "float4 VS(float2 p : POSITION) : SV_Position { return float4(p, 0.5, 1); }\n"
        "float4 Red() : SV_Target { return float4(1, 0, 0, 1); }\n"
        "float4 Green() : SV_Target { return float4(0, 1, 0, 1); }\n";
    CRefPtr<ID3D10Blob> vsBlob;
    ASSERT_EQ(Compile(source, "VS", "vs_4_1", &vsBlob), S_OK);
    CRefPtr<ID3D10VertexShader> vs;
    ASSERT_EQ(m_pDevice->CreateVertexShader(vsBlob->GetBufferPointer(), vsBlob->GetBufferSize(), vs.Receive()), S_OK);
    ASSERT_NO_FATAL_FAILURE(BindQuad(vsBlob.Get()));
    m_pDevice->VSSetShader(vs.Get());
    for (const char* entry : {"Red", "Green", "Red"}) {
        SCOPED_TRACE(entry);
        CRefPtr<ID3D10Blob> psBlob;
        ASSERT_EQ(Compile(source, entry, "ps_4_0", &psBlob), S_OK);
        CRefPtr<ID3D10PixelShader> ps;
        ASSERT_EQ(m_pDevice->CreatePixelShader(psBlob->GetBufferPointer(), psBlob->GetBufferSize(), ps.Receive()),
                  S_OK);
        m_pDevice->PSSetShader(ps.Get());
        Clear();
        m_pDevice->Draw(6, 0);
        m_pDevice->PSSetShader(nullptr);
        bool red = entry[0] == 'R';
        EXPECT_EQ(At(Pixels(), 32, 32), (std::vector<int>{red ? 255 : 0, red ? 0 : 255, 0}));
    }
}

// A geometry stage between them: the vertex shader's COLOR0 reaches it by
// semantic, it reads its own constant buffer slot, and the pixel shader
// meets its outputs, not the vertex shader's.
TEST_F(ShaderStagesTest, AGeometryStageLinksBySemanticAndReadsItsOwnSlots) {
    const char          source[] = R"(
struct V { float4 pos : SV_Position; float4 colour : COLOR0; };
cbuffer Tint : register(b2) { float4 tint; };
V VS(float2 p : POSITION) { V v; v.pos = float4(p, 0.5, 1); v.colour = float4(1, 0, 0, 1); return v; }
[maxvertexcount(3)]
void GS(triangle V input[3], inout TriangleStream<V> output) {
    for (int i = 0; i < 3; ++i) { V v = input[i]; v.colour = v.colour * 0.5 + tint; output.Append(v); }
}
float4 PS(V v) : SV_Target { return v.colour; }
)";
    CRefPtr<ID3D10Blob> vsBlob, gsBlob, psBlob;
    std::string         errors;
    ASSERT_EQ(Compile(source, "VS", "vs_4_0", &vsBlob, &errors), S_OK) << errors;
    ASSERT_EQ(Compile(source, "GS", "gs_4_0", &gsBlob, &errors), S_OK) << errors;
    ASSERT_EQ(Compile(source, "PS", "ps_4_0", &psBlob, &errors), S_OK) << errors;
    CRefPtr<ID3D10ShaderReflection> reflection;
    ASSERT_EQ(D3D10ReflectShader(gsBlob->GetBufferPointer(), gsBlob->GetBufferSize(), reflection.Receive()), S_OK);
    D3D10_SHADER_DESC desc;
    ASSERT_EQ(reflection->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.GSOutputTopology, static_cast<UINT>(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP));
    EXPECT_EQ(desc.GSMaxOutputVertexCount, 3u);

    CRefPtr<ID3D10VertexShader>   vs;
    CRefPtr<ID3D10GeometryShader> gs;
    CRefPtr<ID3D10PixelShader>    ps;
    ASSERT_EQ(m_pDevice->CreateVertexShader(vsBlob->GetBufferPointer(), vsBlob->GetBufferSize(), vs.Receive()), S_OK);
    ASSERT_EQ(m_pDevice->CreateGeometryShader(gsBlob->GetBufferPointer(), gsBlob->GetBufferSize(), gs.Receive()), S_OK);
    ASSERT_EQ(m_pDevice->CreatePixelShader(psBlob->GetBufferPointer(), psBlob->GetBufferSize(), ps.Receive()), S_OK);
    const float           tint[4] = {0, 0.5f, 0, 0};
    CRefPtr<ID3D10Buffer> buffer;
    ASSERT_NO_FATAL_FAILURE(Buffer(tint, sizeof(tint), D3D10_BIND_CONSTANT_BUFFER, &buffer));
    ID3D10Buffer* b = buffer.Get();
    m_pDevice->GSSetConstantBuffers(2, 1, &b);
    ASSERT_NO_FATAL_FAILURE(BindQuad(vsBlob.Get()));
    m_pDevice->VSSetShader(vs.Get());
    m_pDevice->GSSetShader(gs.Get());
    m_pDevice->PSSetShader(ps.Get());
    Clear();
    m_pDevice->Draw(6, 0);
    std::vector<int> shown = At(Pixels(), 32, 32);
    EXPECT_NEAR(shown[0], 128, 1);
    EXPECT_NEAR(shown[1], 128, 1);
    EXPECT_EQ(shown[2], 0);

    // Without the geometry stage the pixel shader meets the vertex shader.
    m_pDevice->GSSetShader(nullptr);
    Clear();
    m_pDevice->Draw(6, 0);
    EXPECT_EQ(At(Pixels(), 32, 32), (std::vector<int>{255, 0, 0}));
}

// Stages meet by semantic as Direct3D 10 links them, whatever each one
// declares. The vertex shader writes TEXCOORD0 = (x, 1, 0.25, 0.75) with x
// 0 at the left edge and 1 at the right, TEXCOORD1 = (0.25, 0.5) and
// TEXCOORD2 = the bits of (0.5, 0.25); each consumer reads them its own way.
// Its w is 1 at the left edge and 3 at the right. Pixel (48, 16) lies in the
// lower-right triangle at barycentrics 0.2422 (left, w 1), 0.7422 and
// 0.0156 (right): x is 0.7578 (193 of 255) interpolated in screen space and
// (0.7578 / 3) / (0.2422 + 0.7578 / 3) = 0.5105 (130) with perspective.
const char kLinkShaders[] = R"(
struct VOut { float4 pos : SV_Position; float4 t : TEXCOORD0; float2 s : TEXCOORD1; uint2 bits : TEXCOORD2; };
VOut VS(float2 p : POSITION) {
    VOut o;
    o.pos  = float4(p, 0.5, 1) * (2 + p.x);
    o.t    = float4(p.x * 0.5 + 0.5, 1, 0.25, 0.75);
    o.s    = float2(0.25, 0.5);
    o.bits = uint2(0x3f000000, 0x3e800000);
    return o;
}
float4 ReadsFewer(float4 pos : SV_Position, float2 t : TEXCOORD0) : SV_Target { return float4(t.y, t.x, 0, 1); }
float4 ReadsMore(float4 pos : SV_Position, float4 s : TEXCOORD1) : SV_Target { return s.zwxy; }
float4 ReadsBits(float4 pos : SV_Position, uint4 t : TEXCOORD0) : SV_Target {
    return float4(t.y == 0x3f800000 ? 1 : 0, t.z == 0x3e800000 ? 1 : 0, t.w == 0x3f400000 ? 1 : 0, 1);
}
float4 ReadsFloats(float4 pos : SV_Position, float2 bits : TEXCOORD2) : SV_Target { return float4(bits, 0, 1); }
float4 ReadsMissing(float4 pos : SV_Position, float4 c : COLOR3) : SV_Target { return float4(c.w, c.x + 0.5, c.y + c.z, 1); }
float4 ReadsFlat(float4 pos : SV_Position, nointerpolation float4 t : TEXCOORD0) : SV_Target {
    return float4(t.x, t.y, 0, 1);
}
float4 ReadsLinear(float4 pos : SV_Position, noperspective float4 t : TEXCOORD0) : SV_Target {
    return float4(t.y, t.x, 0, 1);
}
struct GIn { float4 pos : SV_Position; float4 q : TEXCOORD1; };
struct GOut { float4 pos : SV_Position; float4 c : COLOR0; };
[maxvertexcount(3)]
void GS(triangle GIn v[3], inout TriangleStream<GOut> output) {
    for (int i = 0; i < 3; ++i) { GOut o; o.pos = v[i].pos; o.c = v[i].q.zwxy; output.Append(o); }
}
float4 Colour(GOut i) : SV_Target { return i.c; }
)";

// Each consumer with what it sees at (48, 16); the vertex shader is made once,
// so its GL stage for one consumer must not serve the next.
TEST_F(ShaderStagesTest, StagesLinkBySemanticWhateverTypeAndInterpolationEachDeclares) {
    const struct {
        const char*      m_Pixel;
        bool             m_Geometry;
        std::vector<int> m_Shown;
        const char*      m_Why;
    } kCases[] = {
        {"ReadsFewer", false, {255, 130, 0}, "the first components of a wider output"},
        {"ReadsMore", false, {0, 255, 64}, "missing components read z 0, w 1"},
        {"ReadsBits", false, {255, 255, 255}, "a float output read as uint keeps its bits"},
        {"ReadsFloats", false, {128, 64, 0}, "a uint output read as float keeps its bits"},
        {"ReadsMissing", false, {255, 128, 0}, "an input nobody writes reads (0, 0, 0, 1)"},
        {"ReadsFlat", false, {0, 255, 0}, "nointerpolation: the first vertex's x, 0"},
        {"ReadsLinear", false, {255, 193, 0}, "noperspective: x in screen space"},
        {"Colour", true, {0, 255, 64}, "a geometry stage's input array reads z 0, w 1"},
        {"ReadsMissing", true, {255, 128, 0}, "after a geometry stage: (0, 0, 0, 1)"},
        {"ReadsFewer", false, {255, 130, 0}, "the first consumer again, after the others"},
    };
    CRefPtr<ID3D10Blob> vsBlob, gsBlob;
    std::string         errors;
    ASSERT_EQ(Compile(kLinkShaders, "VS", "vs_4_0", &vsBlob, &errors), S_OK) << errors;
    ASSERT_EQ(Compile(kLinkShaders, "GS", "gs_4_0", &gsBlob, &errors), S_OK) << errors;
    CRefPtr<ID3D10VertexShader>   vs;
    CRefPtr<ID3D10GeometryShader> gs;
    ASSERT_EQ(m_pDevice->CreateVertexShader(vsBlob->GetBufferPointer(), vsBlob->GetBufferSize(), vs.Receive()), S_OK);
    ASSERT_EQ(m_pDevice->CreateGeometryShader(gsBlob->GetBufferPointer(), gsBlob->GetBufferSize(), gs.Receive()), S_OK);
    ASSERT_NO_FATAL_FAILURE(BindQuad(vsBlob.Get()));
    m_pDevice->VSSetShader(vs.Get());
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.m_Pixel) + ": " + c.m_Why);
        CRefPtr<ID3D10Blob>        psBlob;
        CRefPtr<ID3D10PixelShader> ps;
        ASSERT_EQ(Compile(kLinkShaders, c.m_Pixel, "ps_4_0", &psBlob, &errors), S_OK) << errors;
        ASSERT_EQ(m_pDevice->CreatePixelShader(psBlob->GetBufferPointer(), psBlob->GetBufferSize(), ps.Receive()),
                  S_OK);
        m_pDevice->GSSetShader(c.m_Geometry ? gs.Get() : nullptr);
        m_pDevice->PSSetShader(ps.Get());
        Clear();
        m_pDevice->Draw(6, 0);
        std::vector<int> shown = At(Pixels(), 48, 16);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown[k], c.m_Shown[k], 1) << "component " << k;
        m_pDevice->PSSetShader(nullptr);
    }
    m_pDevice->GSSetShader(nullptr);
}

// Stream output from a vertex shader's blob in the geometry stage's place:
// the positions it writes are captured, then drawn again with DrawAuto.
TEST_F(ShaderStagesTest, AVertexShaderStreamsOutThroughTheGeometryStage) {
    const char          source[] = R"(
float4 Shift(float2 p : POSITION) : SV_Position { return float4(p * 0.5 + float2(0.5, 0.5), 0.5, 1); }
float4 Same(float4 p : POSITION) : SV_Position { return p; }
float4 White() : SV_Target { return float4(1, 1, 1, 1); }
)";
    CRefPtr<ID3D10Blob> shiftBlob, sameBlob, psBlob;
    ASSERT_EQ(Compile(source, "Shift", "vs_4_0", &shiftBlob), S_OK);
    ASSERT_EQ(Compile(source, "Same", "vs_4_0", &sameBlob), S_OK);
    ASSERT_EQ(Compile(source, "White", "ps_4_0", &psBlob), S_OK);
    const D3D10_SO_DECLARATION_ENTRY position = {"SV_POSITION", 0, 0, 4, 0};
    CRefPtr<ID3D10GeometryShader>    streamOut;
    ASSERT_EQ(m_pDevice->CreateGeometryShaderWithStreamOutput(shiftBlob->GetBufferPointer(), shiftBlob->GetBufferSize(),
                                                              &position, 1, 16, streamOut.Receive()),
              S_OK);
    // Declarations refused, each with its reason: the platform's rules and
    // the entries matched to what the shader writes.
    const struct {
        D3D10_SO_DECLARATION_ENTRY m_Entry;
        UINT                       m_Stride;
        const char*                m_Says;
    } kRefused[] = {
        {{"TEXCOORD", 0, 0, 4, 0}, 0, "entry 0 (TEXCOORD0): the shader has no output of that semantic"},
        {{"SV_POSITION", 0, 0, 4, 4}, 0, "writes output slot 4"},
        {{"SV_POSITION", 0, 3, 2, 0}, 0, "has components 3..5 outside 0..4"},
        {{"SV_POSITION", 0, 0, 4, 0}, 12, "the stride 12 is less than the entries' 16 bytes"},
    };
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.m_Says);
        CRefPtr<ID3D10GeometryShader> refused;
        testing::internal::CaptureStderr();
        EXPECT_EQ(
            m_pDevice->CreateGeometryShaderWithStreamOutput(shiftBlob->GetBufferPointer(), shiftBlob->GetBufferSize(),
                                                            &c.m_Entry, 1, c.m_Stride, refused.Receive()),
            E_INVALIDARG);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.m_Says), std::string::npos) << said;
        EXPECT_FALSE(refused);
    }
    CRefPtr<ID3D10VertexShader> shift, same;
    CRefPtr<ID3D10PixelShader>  white;
    ASSERT_EQ(m_pDevice->CreateVertexShader(shiftBlob->GetBufferPointer(), shiftBlob->GetBufferSize(), shift.Receive()),
              S_OK);
    ASSERT_EQ(m_pDevice->CreateVertexShader(sameBlob->GetBufferPointer(), sameBlob->GetBufferSize(), same.Receive()),
              S_OK);
    ASSERT_EQ(m_pDevice->CreatePixelShader(psBlob->GetBufferPointer(), psBlob->GetBufferSize(), white.Receive()), S_OK);

    D3D10_BUFFER_DESC desc = {6 * 16, D3D10_USAGE_DEFAULT, D3D10_BIND_STREAM_OUTPUT | D3D10_BIND_VERTEX_BUFFER, 0, 0};
    CRefPtr<ID3D10Buffer> captured;
    ASSERT_EQ(m_pDevice->CreateBuffer(&desc, nullptr, captured.Receive()), S_OK);
    ASSERT_NO_FATAL_FAILURE(BindQuad(shiftBlob.Get()));
    ID3D10Buffer* target = captured.Get();
    UINT          offset = 0;
    m_pDevice->SOSetTargets(1, &target, &offset);
    m_pDevice->VSSetShader(shift.Get());
    m_pDevice->GSSetShader(streamOut.Get());
    m_pDevice->Draw(6, 0);
    m_pDevice->SOSetTargets(0, nullptr, nullptr);

    // The captured positions as the next draw's vertices: the top-right quarter.
    const D3D10_INPUT_ELEMENT_DESC element = {
        "POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0};
    CRefPtr<ID3D10InputLayout> layout;
    ASSERT_EQ(m_pDevice->CreateInputLayout(&element, 1, sameBlob->GetBufferPointer(), sameBlob->GetBufferSize(),
                                           layout.Receive()),
              S_OK);
    UINT stride = 16;
    m_pDevice->IASetInputLayout(layout.Get());
    m_pDevice->IASetVertexBuffers(0, 1, &target, &stride, &offset);
    m_pDevice->VSSetShader(same.Get());
    m_pDevice->GSSetShader(nullptr);
    m_pDevice->PSSetShader(white.Get());
    Clear();
    m_pDevice->DrawAuto();
    std::vector<uint8_t> rgba = Pixels();
    EXPECT_EQ(At(rgba, 48, 16), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(At(rgba, 16, 48), (std::vector<int>{0, 0, 0}));
}

// A shader whose outputs stream out in parts: for the quad's vertex (x, y)
// it writes the position (x/2 + 1/2, y/2 + 1/2, 0.5, 1), TEXCOORD0 (x, y),
// COLOR0 (10, 20, 30, 40) + x and TEXCOORD1 3 (y + 2), a uint; the geometry
// shader passes each vertex on as it is.
const char kStreamShaders[] = R"(
struct S { float4 pos : SV_Position; float2 uv : TEXCOORD0; float4 c : COLOR0; uint id : TEXCOORD1; };
S Streamer(float2 p : POSITION) {
    S o;
    o.pos = float4(p * 0.5 + 0.5, 0.5, 1);
    o.uv  = p;
    o.c   = float4(10, 20, 30, 40) + p.x;
    o.id  = (uint)(p.y + 2) * 3;
    return o;
}
[maxvertexcount(3)]
void PassOn(triangle S v[3], inout TriangleStream<S> output) {
    for (int i = 0; i < 3; ++i) output.Append(v[i]);
    output.RestartStrip();
}
float4 White() : SV_Target { return float4(1, 1, 1, 1); }
)";

const float kSentinel        = -7.0f;
const float kQuadVertices[]  = {-1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
const UINT  kQuadVertexCount = 6;

// Quad vertex v's value of one of the streamer's outputs (component c).
float Streamed(const char* output, UINT v, UINT c) {
    float       x = kQuadVertices[2 * v], y = kQuadVertices[2 * v + 1];
    std::string o = output;
    if (o == "pos") return c == 0 ? x * 0.5f + 0.5f : c == 1 ? y * 0.5f + 0.5f : c == 2 ? 0.5f : 1.0f;
    if (o == "uv") return c == 0 ? x : y;
    if (o == "c") return 10.0f * (c + 1) + x;
    UINT  id = static_cast<UINT>(y + 2) * 3;
    float bits;
    std::memcpy(&bits, &id, 4);
    return bits;
}

class StreamOutTest : public ShaderStagesTest {
protected:
    void SetUp() override {
        ShaderStagesTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(BindShaders(kStreamShaders, "Streamer", "White"));
        std::string errors;
        ASSERT_EQ(Compile(kStreamShaders, "PassOn", "gs_4_0", &m_GsBlob, &errors), S_OK) << errors;
        for (auto& target : m_Targets) {
            std::vector<float> fill(64, kSentinel);
            D3D10_BUFFER_DESC  desc = {256, D3D10_USAGE_DEFAULT, D3D10_BIND_STREAM_OUTPUT | D3D10_BIND_VERTEX_BUFFER, 0,
                                       0};
            D3D10_SUBRESOURCE_DATA data = {fill.data(), 0, 0};
            ASSERT_EQ(m_pDevice->CreateBuffer(&desc, &data, target.Receive()), S_OK);
        }
    }
    void TearDown() override {
        m_pDevice->SOSetTargets(0, nullptr, nullptr);
        m_GsBlob.Reset();
        m_StreamOut.Reset();
        for (auto& target : m_Targets) target.Reset();
        ShaderStagesTest::TearDown();
    }
    // The stream-output object of the streamer (or of the geometry shader).
    HRESULT MakeStreamOut(const std::vector<D3D10_SO_DECLARATION_ENTRY>& entries, UINT stride, bool geometry) {
        ID3D10Blob* blob = geometry ? m_GsBlob.Get() : m_VsBlob.Get();
        m_StreamOut.Reset();
        return m_pDevice->CreateGeometryShaderWithStreamOutput(blob->GetBufferPointer(), blob->GetBufferSize(),
                                                               entries.data(), static_cast<UINT>(entries.size()),
                                                               stride, m_StreamOut.Receive());
    }
    // Draws vertices first..first+count of the quad into all four targets,
    // at offset (0xffffffff: appending).
    void Capture(UINT first, UINT count, UINT offset) {
        ID3D10Buffer* targets[4] = {m_Targets[0].Get(), m_Targets[1].Get(), m_Targets[2].Get(), m_Targets[3].Get()};
        UINT          offsets[4] = {offset, offset, offset, offset};
        m_pDevice->SOSetTargets(4, targets, offsets);
        m_pDevice->GSSetShader(m_StreamOut.Get());
        m_pDevice->Draw(count, first);
        m_pDevice->SOSetTargets(0, nullptr, nullptr);
        m_pDevice->GSSetShader(nullptr);
    }
    std::vector<float> Floats(int slot, size_t count) {
        std::vector<float> out(count);
        GLStateCacheOf(m_pDevice).BindBuffer(GL_COPY_READ_BUFFER, GLBufferOf(m_Targets[slot].Get()));
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(count * 4), out.data());
        return out;
    }
    // What a slot's buffer should hold: per vertex the listed outputs'
    // components ("c.yz" as {"c", 1, 2}; output null: a gap left as it was).
    struct SPart {
        const char* m_Output;
        UINT        m_Start, m_Count;
    };
    static std::vector<float> Expected(const std::vector<SPart>& parts, UINT first, UINT count, size_t total) {
        std::vector<float> out;
        for (UINT v = first; v < first + count; ++v)
            for (const SPart& p : parts)
                for (UINT c = p.m_Start; c < p.m_Start + p.m_Count; ++c)
                    out.push_back(p.m_Output ? Streamed(p.m_Output, v, c) : kSentinel);
        out.resize(std::max(out.size(), total), kSentinel);
        return out;
    }

    CRefPtr<ID3D10Blob>           m_GsBlob;
    CRefPtr<ID3D10GeometryShader> m_StreamOut;
    CRefPtr<ID3D10Buffer>         m_Targets[4];
};

// Parts of outputs and gaps into one buffer, the stride past them left as
// it was; from the vertex stage and from a geometry stage alike.
TEST_F(StreamOutTest, EntriesCaptureTheirComponentsWithGapsBetween) {
    const std::vector<D3D10_SO_DECLARATION_ENTRY> entries = {
        {"COLOR", 0, 1, 2, 0}, {nullptr, 0, 0, 1, 0}, {"SV_Position", 0, 0, 2, 0}, {"TEXCOORD", 1, 0, 1, 0}};
    const std::vector<SPart> parts = {{"c", 1, 2}, {nullptr, 0, 1}, {"pos", 0, 2}, {"id", 0, 1}, {nullptr, 0, 2}};
    for (bool geometry : {false, true}) {
        SCOPED_TRACE(geometry ? "from the geometry stage" : "from the vertex stage");
        ASSERT_EQ(MakeStreamOut(entries, 32, geometry), S_OK);
        Capture(0, 3, 0);
        EXPECT_EQ(Floats(0, 32), Expected(parts, 0, 3, 32));
    }
}

// A part must lie inside the components the output writes.
TEST_F(StreamOutTest, EntriesPastWhatTheOutputWritesAreRefused) {
    const struct {
        D3D10_SO_DECLARATION_ENTRY m_Entry;
        const char*                m_Says;
    } kCases[] = {
        {{"TEXCOORD", 0, 1, 1, 0}, ""},
        {{"TEXCOORD", 0, 1, 2, 0}, "entry 0 (TEXCOORD0) captures yz, which the output does not write; it writes xy"},
        {{"TEXCOORD", 1, 0, 1, 0}, ""},
        {{"TEXCOORD", 1, 0, 2, 0}, "entry 0 (TEXCOORD1) captures xy, which the output does not write; it writes x"},
        {{"NORMAL", 0, 0, 1, 0}, "entry 0 (NORMAL0): the shader has no output of that semantic"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.m_Says);
        testing::internal::CaptureStderr();
        HRESULT     hr   = MakeStreamOut({c.m_Entry}, 0, false);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(hr, *c.m_Says ? E_INVALIDARG : S_OK);
        EXPECT_NE(said.find(c.m_Says), std::string::npos) << said;
        EXPECT_EQ(m_StreamOut.Get() != nullptr, !*c.m_Says);
    }
}

// Two buffers (slots 1 and 3) and four (every slot), each filled at its own
// stride; a second draw appends to each, and DrawAuto draws what one holds.
TEST_F(StreamOutTest, SeveralBuffersFillAndAppendEachAtItsOwnStride) {
    const struct {
        std::vector<D3D10_SO_DECLARATION_ENTRY> m_Entries;
        bool                                    m_Geometry;
        std::vector<SPart>                      m_Slots[4];  // empty: the buffer stays as it was
    } kCases[] = {
        {{{"COLOR", 0, 2, 2, 1}, {"SV_Position", 0, 0, 4, 3}}, false, {{}, {{"c", 2, 2}}, {}, {{"pos", 0, 4}}}},
        {{{"TEXCOORD", 1, 0, 1, 0}, {"COLOR", 0, 0, 1, 1}, {"SV_Position", 0, 1, 2, 2}, {"SV_Position", 0, 0, 4, 3}},
         true,
         {{{"id", 0, 1}}, {{"c", 0, 1}}, {{"pos", 1, 2}}, {{"pos", 0, 4}}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.m_Entries.size()) + " buffers");
        ASSERT_EQ(MakeStreamOut(c.m_Entries, 0, c.m_Geometry), S_OK);
        Capture(0, 3, 0);
        Capture(3, 3, 0xffffffffu);
        for (int slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            std::vector<float> both = Expected(c.m_Slots[slot], 0, 6, 64);
            EXPECT_EQ(Floats(slot, 64), both);
        }
        // Slot 3's positions drawn again: the quad's top-right quarter.
        CRefPtr<ID3D10Blob>         sameBlob;
        CRefPtr<ID3D10VertexShader> same;
        CRefPtr<ID3D10InputLayout>  layout;
        ASSERT_EQ(Compile("float4 Same(float4 p : POSITION) : SV_Position { return p; }", "Same", "vs_4_0", &sameBlob),
                  S_OK);
        ASSERT_EQ(
            m_pDevice->CreateVertexShader(sameBlob->GetBufferPointer(), sameBlob->GetBufferSize(), same.Receive()),
            S_OK);
        const D3D10_INPUT_ELEMENT_DESC element = {
            "POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0};
        ASSERT_EQ(m_pDevice->CreateInputLayout(&element, 1, sameBlob->GetBufferPointer(), sameBlob->GetBufferSize(),
                                               layout.Receive()),
                  S_OK);
        ID3D10Buffer* positions = m_Targets[3].Get();
        UINT          stride = 16, offset = 0;
        m_pDevice->IASetInputLayout(layout.Get());
        m_pDevice->IASetVertexBuffers(0, 1, &positions, &stride, &offset);
        m_pDevice->VSSetShader(same.Get());
        Clear();
        m_pDevice->DrawAuto();
        std::vector<uint8_t> rgba = Pixels();
        EXPECT_EQ(At(rgba, 48, 16), (std::vector<int>{255, 255, 255}));
        EXPECT_EQ(At(rgba, 40, 8), (std::vector<int>{255, 255, 255}));
        EXPECT_EQ(At(rgba, 16, 48), (std::vector<int>{0, 0, 0}));
        m_pDevice->VSSetShader(m_Vs.Get());
        ASSERT_NO_FATAL_FAILURE(BindQuad(m_VsBlob.Get()));
        // The next case starts from buffers as made.
        std::vector<float> fill(64, kSentinel);
        for (auto& target : m_Targets) m_pDevice->UpdateSubresource(target.Get(), 0, nullptr, fill.data(), 0, 0);
    }
}

// An effect pass's Apply sets the stages it names with shader objects of
// its own: those bound before give way to them, and those set after Apply win.
TEST_F(ShaderStagesTest, ApplySetsThePassShadersAndShadersSetAfterItWin) {
    const char effect[] = R"(
float4 VS(float2 p : POSITION) : SV_Position { return float4(p, 0.5, 1); }
float4 Blue() : SV_Target { return float4(0, 0, 1, 1); }
technique10 T {
    pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
             SetPixelShader(CompileShader(ps_4_0, Blue())); }
}
)";
    const char shaders[] =
        "float4 VS(float2 p : POSITION) : SV_Position { return float4(p, 0.5, 1); }\n"
        "float4 Red() : SV_Target { return float4(1, 0, 0, 1); }\n";
    std::string path = testing::TempDir() + "/apply-sets-stages.fx";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs(effect, f);
        std::fclose(f);
    }
    std::wstring        widePath(path.begin(), path.end());
    ID3D10Effect*       pEffect = nullptr;
    CRefPtr<ID3D10Blob> errors;
    HRESULT hr = D3DX10CreateEffectFromFileW(widePath.c_str(), nullptr, nullptr, "fx_4_0", 0, 0, m_pDevice, nullptr,
                                             nullptr, &pEffect, errors.Receive(), nullptr);
    std::remove(path.c_str());
    ASSERT_EQ(hr, S_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    CRefPtr<ID3D10Effect> owned;
    owned.Attach(pEffect);
    CRefPtr<ID3D10Blob> vsBlob, psBlob;
    ASSERT_EQ(Compile(shaders, "VS", "vs_4_0", &vsBlob), S_OK);
    ASSERT_EQ(Compile(shaders, "Red", "ps_4_0", &psBlob), S_OK);
    CRefPtr<ID3D10VertexShader> vs;
    CRefPtr<ID3D10PixelShader>  red;
    ASSERT_EQ(m_pDevice->CreateVertexShader(vsBlob->GetBufferPointer(), vsBlob->GetBufferSize(), vs.Receive()), S_OK);
    ASSERT_EQ(m_pDevice->CreatePixelShader(psBlob->GetBufferPointer(), psBlob->GetBufferSize(), red.Receive()), S_OK);
    ASSERT_NO_FATAL_FAILURE(BindQuad(vsBlob.Get()));

    m_pDevice->VSSetShader(vs.Get());
    m_pDevice->PSSetShader(red.Get());
    ASSERT_EQ(pEffect->GetTechniqueByName("T")->GetPassByIndex(0)->Apply(0), S_OK);
    CRefPtr<ID3D10VertexShader> bound;
    m_pDevice->VSGetShader(bound.Receive());
    EXPECT_TRUE(bound && bound.Get() != vs.Get());
    Clear();
    m_pDevice->Draw(6, 0);
    EXPECT_EQ(At(Pixels(), 32, 32), (std::vector<int>{0, 0, 255}));

    m_pDevice->VSSetShader(vs.Get());
    m_pDevice->PSSetShader(red.Get());
    Clear();
    m_pDevice->Draw(6, 0);
    EXPECT_EQ(At(Pixels(), 32, 32), (std::vector<int>{255, 0, 0}));
}

// ClearState leaves no shader, buffer or view bound: each Get* answers null
// and a draw afterwards shows nothing.
TEST_F(ShaderStagesTest, ClearStateUnbindsShadersAndTheirBindings) {
    ASSERT_NO_FATAL_FAILURE(BindPlacementShaders());
    CRefPtr<ID3D10Buffer> placement;
    ASSERT_NO_FATAL_FAILURE(Placement(1, 0, 0, 1, 1, 1, 1, &placement));
    CRefPtr<ID3D10ShaderResourceView> red;
    ASSERT_NO_FATAL_FAILURE(SolidView(255, 0, 0, &red));
    ID3D10Buffer*             buffer = placement.Get();
    ID3D10ShaderResourceView* view   = red.Get();
    m_pDevice->VSSetConstantBuffers(1, 1, &buffer);
    m_pDevice->PSSetShaderResources(2, 1, &view);

    CRefPtr<ID3D10VertexShader>       vs;
    CRefPtr<ID3D10Buffer>             bound;
    CRefPtr<ID3D10ShaderResourceView> boundView;
    m_pDevice->VSGetShader(vs.Receive());
    m_pDevice->VSGetConstantBuffers(1, 1, bound.Receive());
    m_pDevice->PSGetShaderResources(2, 1, boundView.Receive());
    EXPECT_EQ(vs.Get(), m_Vs.Get());
    EXPECT_EQ(bound.Get(), placement.Get());
    EXPECT_EQ(boundView.Get(), red.Get());

    m_pDevice->ClearState();
    CRefPtr<ID3D10PixelShader> ps;
    m_pDevice->VSGetShader(vs.Receive());
    m_pDevice->PSGetShader(ps.Receive());
    m_pDevice->VSGetConstantBuffers(1, 1, bound.Receive());
    m_pDevice->PSGetShaderResources(2, 1, boundView.Receive());
    EXPECT_FALSE(vs);
    EXPECT_FALSE(ps);
    EXPECT_FALSE(bound);
    EXPECT_FALSE(boundView);

    CGLTestContext::Get().Reset();
    ASSERT_NO_FATAL_FAILURE(BindQuad(m_VsBlob.Get()));
    Clear();
    m_pDevice->Draw(6, 0);
    EXPECT_EQ(At(Pixels(), 32, 32), (std::vector<int>{0, 0, 0}));
}

// The layout is matched to the vertex shader's inputs: each one read needs
// an element; one missing is refused, naming it.
TEST_F(ShaderStagesTest, AnInputLayoutWithoutAnInputTheShaderReadsIsRefused) {
    const char source[] =
        "float4 VS(float3 p : POSITION, float3 n : NORMAL, uint id : SV_VertexID) : SV_Position"
        " { return float4(p + n, 1 + id); }\n";
    CRefPtr<ID3D10Blob> blob, signature;
    ASSERT_EQ(Compile(source, "VS", "vs_4_0", &blob), S_OK);
    ASSERT_EQ(D3D10GetInputSignatureBlob(blob->GetBufferPointer(), blob->GetBufferSize(), signature.Receive()), S_OK);
    const D3D10_INPUT_ELEMENT_DESC both[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
        {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0},
    };
    for (ID3D10Blob* from : {blob.Get(), signature.Get()}) {
        CRefPtr<ID3D10InputLayout> layout;
        EXPECT_EQ(
            m_pDevice->CreateInputLayout(both, 2, from->GetBufferPointer(), from->GetBufferSize(), layout.Receive()),
            S_OK);
        testing::internal::CaptureStderr();
        EXPECT_EQ(
            m_pDevice->CreateInputLayout(both, 1, from->GetBufferPointer(), from->GetBufferSize(), layout.Receive()),
            E_INVALIDARG);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("NORMAL0"), std::string::npos);
        EXPECT_FALSE(layout);
    }
}

// Blobs that are not this platform's compiled shaders are refused by every
// call that reads one; the platform's own bytecode is told to bring source.
TEST_F(ShaderStagesTest, BytecodeOfThePlatformsCompilerAndDamagedBlobsAreRefused) {
    CRefPtr<ID3D10Blob> good;
    ASSERT_EQ(Compile(kShaders, "VS", "vs_4_0", &good), S_OK);
    const uint8_t*       bytes = static_cast<const uint8_t*>(good->GetBufferPointer());
    std::vector<uint8_t> dxbc  = {'D', 'X', 'B', 'C', 1, 2, 3, 4, 5, 6, 7, 8};
    struct SCase {
        const char*          m_What;
        std::vector<uint8_t> m_Bytes;
        const char*          m_Says;
    };
    std::vector<SCase> cases = {
        {"DXBC", dxbc, "only HLSL source is accepted"},
        {"cut short", std::vector<uint8_t>(bytes, bytes + good->GetBufferSize() - 1), "damaged"},
        {"one byte more", std::vector<uint8_t>(bytes, bytes + good->GetBufferSize()), "damaged"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a compiled shader"},
    };
    cases[2].m_Bytes.push_back(0);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        CRefPtr<ID3D10VertexShader>     vs;
        CRefPtr<ID3D10ShaderReflection> reflection;
        CRefPtr<ID3D10InputLayout>      layout;
        const D3D10_INPUT_ELEMENT_DESC  element = {
             "POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0};
        testing::internal::CaptureStderr();
        EXPECT_EQ(m_pDevice->CreateVertexShader(c.m_Bytes.data(), c.m_Bytes.size(), vs.Receive()), E_INVALIDARG);
        EXPECT_EQ(D3D10ReflectShader(c.m_Bytes.data(), c.m_Bytes.size(), reflection.Receive()), E_INVALIDARG);
        EXPECT_EQ(m_pDevice->CreateInputLayout(&element, 1, c.m_Bytes.data(), c.m_Bytes.size(), layout.Receive()),
                  E_INVALIDARG);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.m_Says), std::string::npos) << said;
        EXPECT_NE(said.find("CreateVertexShader"), std::string::npos) << said;
        EXPECT_FALSE(vs);
        EXPECT_FALSE(reflection);
    }
    // A blob of one stage is not a shader of another.
    CRefPtr<ID3D10PixelShader> ps;
    EXPECT_EQ(m_pDevice->CreatePixelShader(good->GetBufferPointer(), good->GetBufferSize(), ps.Receive()),
              E_INVALIDARG);
}

// An object answers for every interface it is: a texture as a resource and
// a texture, not as a buffer.
TEST_F(ShaderStagesTest, QueryInterfaceFindsEveryInterfaceOfAnObject) {
    CRefPtr<ID3D10ShaderResourceView> view;
    ASSERT_NO_FATAL_FAILURE(SolidView(1, 2, 3, &view));
    CRefPtr<ID3D10Resource> resource;
    view->GetResource(resource.Receive());
    CRefPtr<ID3D10Texture2D> texture;
    CRefPtr<ID3D10Buffer>    buffer;
    CRefPtr<IUnknown>        unknown;
    EXPECT_EQ(resource->QueryInterface(IID_ID3D10Texture2D, reinterpret_cast<void**>(texture.Receive())), S_OK);
    EXPECT_EQ(static_cast<ID3D10Resource*>(texture.Get()), resource.Get());
    EXPECT_EQ(resource->QueryInterface(IID_ID3D10Buffer, reinterpret_cast<void**>(buffer.Receive())), E_NOINTERFACE);
    EXPECT_FALSE(buffer);
    EXPECT_EQ(texture->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown.Receive())), S_OK);
    D3D10_TEXTURE2D_DESC desc;
    texture->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 1u);
    // Each successful query added the reference its pointer releases.
    texture.Reset();
    unknown.Reset();
    resource->AddRef();
    EXPECT_EQ(resource->Release(), 2u);  // the view's and ours
    EXPECT_EQ(view->QueryInterface(IID_ID3D10ShaderResourceView, reinterpret_cast<void**>(unknown.Receive())), S_OK);
}

}  // namespace

// A value computed from what it is stored back into keeps its arithmetic's
// order: "c.x = c.x * 0.5 + 0.5" is not "c.x *= 0.5 + 0.5".
TEST_F(ShaderStagesTest, ArithmeticStoredBackIntoWhatItReadsKeepsItsOrder) {
    const char kSource[] = R"(
float4 VS(float2 p : POSITION) : SV_Position { return float4(p, 0.5, 1); }
float4 PS() : SV_Target {
    float4 c = float4(0.2, 0.4, 0.8, 1);
    c.x = c.x * 0.5 + 0.5;   // 0.6
    c.y = c.y - 0.2 - 0.1;   // 0.1
    c.z = c.z / 2 * 0.5;     // 0.2
    return c;
}
)";
    ASSERT_NO_FATAL_FAILURE(BindShaders(kSource, "VS", "PS"));
    Clear();
    m_pDevice->Draw(6, 0);
    std::vector<int> pixel = At(Pixels(), kSize / 2, kSize / 2);
    EXPECT_NEAR(pixel[0], 153, 1);
    EXPECT_NEAR(pixel[1], 26, 1);
    EXPECT_NEAR(pixel[2], 51, 1);
}
