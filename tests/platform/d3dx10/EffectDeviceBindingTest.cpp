// A pass on the device's own objects: what a program binds after Apply wins,
// a stage the pass does not name keeps what the program bound, and the
// effect's constant buffer is a device buffer sent only when its bytes
// changed. Pixels and buffer contents are read back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d10/RefPtr.h"
#include "platform/d3dx10/D3DX10Compile.h"
#include "tests/support/EffectTest.h"

namespace {

const char* const kTinted = R"(
cbuffer Tint { float4 Colour; };
Texture2D    Tex;
SamplerState Point { Filter = MIN_MAG_MIP_POINT; };
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }
float4 PS(float4 p : SV_Position) : SV_Target { return Colour + Tex.Sample(Point, float2(0.5, 0.5)); }
technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
                         SetPixelShader(CompileShader(ps_4_0, PS())); } }
)";

class EffectDeviceBinding : public CEffectTest {
protected:
    ID3D10Device* Device() const { return m_Window.Device(); }

    // A one-texel RGBA8 texture's view.
    CRefPtr<ID3D10ShaderResourceView> Solid(uint8_t r, uint8_t g, uint8_t b) {
        const uint8_t                     texel[4] = {r, g, b, 255};
        CRefPtr<ID3D10ShaderResourceView> view;
        view.Attach(m_Window.CreateTextureView(1, 1, texel));
        return view;
    }
    // A DEFAULT constant buffer of four floats.
    CRefPtr<ID3D10Buffer> Constants(float r, float g, float b, float a) {
        const float            values[4] = {r, g, b, a};
        D3D10_BUFFER_DESC      desc      = {16, D3D10_USAGE_DEFAULT, D3D10_BIND_CONSTANT_BUFFER, 0, 0};
        D3D10_SUBRESOURCE_DATA data      = {values, 0, 0};
        CRefPtr<ID3D10Buffer>  buffer;
        EXPECT_EQ(Device()->CreateBuffer(&desc, &data, buffer.Receive()), S_OK);
        return buffer;
    }
    // The first four floats of a buffer, read through a staging copy.
    std::vector<float> Contents(ID3D10Buffer* buffer) {
        D3D10_BUFFER_DESC desc{};
        buffer->GetDesc(&desc);
        D3D10_BUFFER_DESC     staging = {desc.ByteWidth, D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ, 0};
        CRefPtr<ID3D10Buffer> copy;
        EXPECT_EQ(Device()->CreateBuffer(&staging, nullptr, copy.Receive()), S_OK);
        if (!copy) return {};
        Device()->CopyResource(copy.Get(), buffer);
        void* bytes = nullptr;
        EXPECT_EQ(copy->Map(D3D10_MAP_READ, 0, &bytes), S_OK);
        std::vector<float> out(4);
        if (bytes) std::memcpy(out.data(), bytes, 16);
        copy->Unmap();
        return out;
    }
};

// The pass binds its constant buffer, texture and shaders when applied; a
// program's own, bound after Apply, are what the draw reads.
TEST_F(EffectDeviceBinding, WhatTheProgramBindsAfterApplyIsWhatTheDrawReads) {
    ASSERT_TRUE(Create(kTinted));
    const float red[4] = {0.5f, 0, 0, 0};
    m_pEffect->GetVariableByName("Colour")->AsVector()->SetFloatVector(red);
    CRefPtr<ID3D10ShaderResourceView> blue = Solid(0, 0, 128), green = Solid(0, 128, 0);
    m_pEffect->GetVariableByName("Tex")->AsShaderResource()->SetResource(blue.Get());
    ID3D10EffectPass* pass = Pass("T");
    CDeviceMesh       quad(&m_Window, pass, PositionLayout(), 12,
                           {-1, -1, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f, 1, -1, 0.5f});
    ASSERT_TRUE(quad.Ok());
    m_Window.Clear(0, 0, 0, 1);
    quad.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{128, 0, 128, 255}));

    CRefPtr<ID3D10Buffer> own = Constants(0, 0, 0.25f, 0);
    m_Window.Clear(0, 0, 0, 1);
    quad.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST, [&] {
        ID3D10Buffer*             buffer = own.Get();
        ID3D10ShaderResourceView* view   = green.Get();
        Device()->PSSetConstantBuffers(0, 1, &buffer);
        Device()->PSSetShaderResources(0, 1, &view);
    });
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{0, 128, 64, 255}));
    // The next Apply binds the pass's own again.
    m_Window.Clear(0, 0, 0, 1);
    quad.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{128, 0, 128, 255}));
}

// A pass that names only a geometry and a pixel shader draws with the vertex
// shader the program bound; a pass that sets the geometry stage to NULL
// takes it away again, and leaves the vertex shader it does not name.
TEST_F(EffectDeviceBinding, APassNamingOnlyAGeometryShaderDrawsWithTheBoundVertexShader) {
    ASSERT_TRUE(Create(R"(
struct V { float4 pos : SV_Position; float4 colour : COLOR0; };
// Each triangle moved to the right half: x/2 + 1/2.
[maxvertexcount(3)] void GS(triangle V v[3], inout TriangleStream<V> s) {
    for (int i = 0; i < 3; ++i) { V o = v[i]; float4 p = v[i].pos; o.pos = float4(p.x * 0.5 + 0.5, p.yzw); s.Append(o); }
}
float4 PS(V v) : SV_Target { return v.colour; }
technique10 T {
    pass Moved { SetGeometryShader(CompileShader(gs_4_0, GS())); SetPixelShader(CompileShader(ps_4_0, PS())); }
    pass Still { SetGeometryShader(NULL); }
}
)"));
    const char vertex[] =
        "struct V { float4 pos : SV_Position; float4 colour : COLOR0; };\n"
        "V VS(float3 p : POSITION) { V v; v.pos = float4(p, 1); v.colour = float4(0, 1, 0, 1); return v; }\n";
    CRefPtr<ID3D10Blob> blob, errors;
    ASSERT_EQ(D3D10CompileShader(vertex, sizeof(vertex) - 1, "vs.hlsl", nullptr, nullptr, "VS", "vs_4_0", 0,
                                 blob.Receive(), errors.Receive()),
              S_OK);
    CRefPtr<ID3D10VertexShader> vs;
    ASSERT_EQ(Device()->CreateVertexShader(blob->GetBufferPointer(), blob->GetBufferSize(), vs.Receive()), S_OK);
    const D3D10_INPUT_ELEMENT_DESC element = {
        "POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0};
    CRefPtr<ID3D10InputLayout> layout;
    ASSERT_EQ(
        Device()->CreateInputLayout(&element, 1, blob->GetBufferPointer(), blob->GetBufferSize(), layout.Receive()),
        S_OK);
    const float            quad[] = {-1, -1, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f, 1, -1, 0.5f};
    D3D10_BUFFER_DESC      desc   = {sizeof(quad), D3D10_USAGE_IMMUTABLE, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA data   = {quad, 0, 0};
    CRefPtr<ID3D10Buffer>  vertices;
    ASSERT_EQ(Device()->CreateBuffer(&desc, &data, vertices.Receive()), S_OK);
    UINT          stride = 12, offset = 0;
    ID3D10Buffer* vb = vertices.Get();
    Device()->IASetInputLayout(layout.Get());
    Device()->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    Device()->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    Device()->VSSetShader(vs.Get());

    m_Window.Clear(0, 0, 0, 1);
    ASSERT_EQ(Pass("T", 0)->Apply(0), S_OK);
    CRefPtr<ID3D10VertexShader> bound;
    Device()->VSGetShader(bound.Receive());
    EXPECT_EQ(bound.Get(), vs.Get());
    Device()->Draw(6, 0);
    EXPECT_EQ(m_Window.Pixel(16, 32), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(m_Window.Pixel(48, 32), (std::vector<int>{0, 255, 0, 255}));

    // Without the geometry stage the quad covers the whole target, still
    // through the program's vertex shader and the pixel shader left bound.
    m_Window.Clear(0, 0, 0, 1);
    ASSERT_EQ(Pass("T", 1)->Apply(0), S_OK);
    Device()->Draw(6, 0);
    EXPECT_EQ(m_Window.Pixel(16, 32), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(m_Window.Pixel(48, 32), (std::vector<int>{0, 255, 0, 255}));
    Device()->ClearState();
}

// The effect's constant buffer is a device buffer in Direct3D 10's packing,
// sent at Apply only when a variable changed its bytes: what a program
// writes into it stays through Applies that change nothing, even a setter
// given the same value, and the next change sends the effect's bytes again.
TEST_F(EffectDeviceBinding, TheConstantBufferIsSentOnlyWhenItsBytesChange) {
    ASSERT_TRUE(Create(kTinted));
    ID3D10EffectVectorVariable* colour   = m_pEffect->GetVariableByName("Colour")->AsVector();
    const float                 first[4] = {0.25f, 0.5f, 0.75f, 1};
    colour->SetFloatVector(first);
    ID3D10EffectPass* pass = Pass("T");
    ASSERT_EQ(pass->Apply(0), S_OK);
    CRefPtr<ID3D10Buffer> buffer;
    ASSERT_EQ(m_pEffect->GetConstantBufferByName("Tint")->GetConstantBuffer(buffer.Receive()), S_OK);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(Contents(buffer.Get()), std::vector<float>(first, first + 4));
    // The shaders read this very buffer.
    CRefPtr<ID3D10Buffer> bound;
    Device()->PSGetConstantBuffers(0, 1, bound.Receive());
    EXPECT_EQ(bound.Get(), buffer.Get());

    const float mark[4] = {9, 9, 9, 9};
    Device()->UpdateSubresource(buffer.Get(), 0, nullptr, mark, 0, 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(pass->Apply(0), S_OK);
    colour->SetFloatVector(first);
    ASSERT_EQ(pass->Apply(0), S_OK);
    EXPECT_EQ(Contents(buffer.Get()), std::vector<float>(mark, mark + 4));

    const float second[4] = {1, 0, 0, 1};
    colour->SetFloatVector(second);
    ASSERT_EQ(pass->Apply(0), S_OK);
    EXPECT_EQ(Contents(buffer.Get()), std::vector<float>(second, second + 4));
}

}  // namespace
