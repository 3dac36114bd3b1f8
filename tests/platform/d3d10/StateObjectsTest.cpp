// The device's state objects without any effect: one object per distinct
// description (and the limit of them), descriptions refused naming their
// field, and draws through the bound state and shader objects checked by
// pixels worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d10/GLInterop.h"
#include "platform/d3d10/RefPtr.h"
#include "platform/d3dx10/D3DX10Compile.h"

#include "tests/support/FxWindow.h"

namespace {

// A quad over the whole target, clockwise on screen (front facing by
// default), then the same counter-clockwise; position and texture
// coordinate per vertex.
const float kQuads[] = {
    -1, -1, 2, 2, -1, 1, 2, 2, 1,  1, 2, 2, -1, -1, 2, 2, 1, 1,  2, 2, 1, -1, 2, 2,
    -1, -1, 2, 2, 1,  1, 2, 2, -1, 1, 2, 2, -1, -1, 2, 2, 1, -1, 2, 2, 1, 1,  2, 2,
};
// A vertex is four floats, so 16 bytes. The other two are start vertices for Draw, not byte
// offsets: each quad is 6 vertices, so the counter-clockwise one begins at vertex 6. Every vertex
// has the texture coordinate (2, 2), so each pixel samples the same point outside the texture.
const UINT kStride = 16, kClockwise = 0, kCounterClockwise = 6;

// White, or the texture of slot t0 read through the sampler of slot s1; or
// grey half of one into two render targets.
const char kShaders[] = R"(
Texture2D    tex : register(t0);
SamplerState smp : register(s1);
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VS(float2 pos : POSITION, float2 uv : TEXCOORD) {
    VSOut o;
    o.pos = float4(pos, 0.5, 1);
    o.uv  = uv;
    return o;
}
float4 White(VSOut i) : SV_Target { return float4(1, 1, 1, 1); }
float4 Textured(VSOut i) : SV_Target { return tex.Sample(smp, i.uv); }
struct Targets { float4 first : SV_Target0; float4 second : SV_Target1; };
Targets HalfToBoth(VSOut i) {
    Targets o;
    o.first  = float4(0.5, 0.5, 0.5, 0.5);
    o.second = o.first;
    return o;
}
)";

// SetUp compiles the shaders and makes the layout and vertex buffer that DrawQuad binds; TearDown
// gives them back and compares the count of live objects with the one at the start. A test that
// leaves a reference behind therefore fails, even when its own checks pass.
class StateObjects : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Window.Ok());
        m_pDevice     = m_Window.Device();
        // Counted before the fixture creates any object of its own, so whatever is made from here
        // on must be gone again by the end of TearDown.
        m_LiveAtStart = D3D10LiveObjectCount();
        CRefPtr<ID3D10Blob> vs, white, textured, both;
        // A failed ASSERT inside Compile only returns from Compile. The wrapper makes SetUp stop
        // as well, as the code below would otherwise go through a null blob.
        ASSERT_NO_FATAL_FAILURE(Compile("VS", "vs_4_0", &vs));
        ASSERT_NO_FATAL_FAILURE(Compile("White", "ps_4_0", &white));
        ASSERT_NO_FATAL_FAILURE(Compile("Textured", "ps_4_0", &textured));
        ASSERT_NO_FATAL_FAILURE(Compile("HalfToBoth", "ps_4_0", &both));
        ASSERT_EQ(m_pDevice->CreatePixelShader(both->GetBufferPointer(), both->GetBufferSize(), m_Both.Receive()),
                  S_OK);
        ASSERT_EQ(m_pDevice->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), m_Vs.Receive()), S_OK);
        ASSERT_EQ(m_pDevice->CreatePixelShader(white->GetBufferPointer(), white->GetBufferSize(), m_White.Receive()),
                  S_OK);
        ASSERT_EQ(
            m_pDevice->CreatePixelShader(textured->GetBufferPointer(), textured->GetBufferSize(), m_Textured.Receive()),
            S_OK);
        // The position takes bytes 0 to 7 and the texture coordinate bytes 8 to 15, which fills
        // kStride exactly. The names and indices have to match the input semantics of VS, since
        // the layout is created against that shader's bytecode.
        const D3D10_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 8, D3D10_INPUT_PER_VERTEX_DATA, 0},
        };
        ASSERT_EQ(m_pDevice->CreateInputLayout(elements, 2, vs->GetBufferPointer(), vs->GetBufferSize(), &m_pLayout),
                  S_OK);
        // Both quads share one buffer: 12 vertices of 16 bytes, 192 in all. DrawQuad picks between
        // them by its start vertex.
        D3D10_BUFFER_DESC      desc = {sizeof kQuads, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0};
        D3D10_SUBRESOURCE_DATA data = {kQuads, 0, 0};
        ASSERT_EQ(m_pDevice->CreateBuffer(&desc, &data, &m_pQuads), S_OK);
    }

    void TearDown() override {
        // The device holds references to what is bound. Without this call the shaders, the layout,
        // the buffer and any state a test left bound would outlive the releases below and the
        // count would not return to its start.
        m_pDevice->ClearState();
        SAFE_RELEASE(m_pLayout);
        SAFE_RELEASE(m_pQuads);
        m_Vs.Reset();
        m_White.Reset();
        m_Textured.Reset();
        m_Both.Reset();
        // The test body's own locals are already destroyed here, so a difference means a reference
        // still held by a raw pointer or by the device.
        EXPECT_EQ(D3D10LiveObjectCount(), m_LiveAtStart);
    }

    // Compiles one entry point of kShaders into blob. It reports through ASSERT and returns
    // nothing, so a caller has to wrap it in ASSERT_NO_FATAL_FAILURE to learn that it failed.
    void Compile(const char* entry, const char* profile, CRefPtr<ID3D10Blob>* blob) {
        CRefPtr<ID3D10Blob> errors;
        HRESULT hr = D3D10CompileShader(kShaders, std::strlen(kShaders), "states.hlsl", nullptr, nullptr, entry,
                                        profile, 0, blob->Receive(), errors.Receive());
        // The error blob can be null, so its text is only read when there is one.
        ASSERT_EQ(hr, S_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    }

    // Draws one of the quads (of quads, or of kQuads) with the pixel shader
    // through the device's input assembler and whatever states are bound.
    void DrawQuad(ID3D10PixelShader* pixelShader, UINT first, ID3D10Buffer* quads = nullptr) {
        // The call below takes arrays of strides and offsets, here of length one, hence the
        // addresses of locals. A buffer passed in must use the layout of kQuads, because the
        // stride is fixed.
        UINT offset = 0, stride = kStride;
        if (!quads) quads = m_pQuads;
        m_pDevice->IASetInputLayout(m_pLayout);
        m_pDevice->IASetVertexBuffers(0, 1, &quads, &stride, &offset);
        m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        m_pDevice->VSSetShader(m_Vs.Get());
        m_pDevice->PSSetShader(pixelShader);
        // Six vertices are the two triangles of one quad. A buffer holding a single quad can only
        // be drawn with first = 0, which is kClockwise.
        m_pDevice->Draw(6, first);
    }

    // Calls a Create*State of the device into an IUnknown (null: none).
    template <class Desc, class State>
    HRESULT CreateInto(HRESULT (ID3D10Device::*create)(const Desc*, State**), const Desc& desc, IUnknown** made) {
        // A State** does not convert to an IUnknown**, so the object is received under its own
        // type and then converted. Starting from null means made gets null when the call writes
        // nothing.
        State*  state = nullptr;
        HRESULT hr    = (m_pDevice->*create)(&desc, made ? &state : nullptr);
        if (made) *made = state;
        return hr;
    }

    // A w x h RGBA8 render target, drawn to through view over all of it.
    CRefPtr<ID3D10Texture2D> Target(UINT w, UINT h, CRefPtr<ID3D10RenderTargetView>* view) {
        // One mip level, one array slice and one sample, usable only as a render target; Texel
        // needs a separate staging texture to read it.
        D3D10_TEXTURE2D_DESC d = {
            w, h, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D10_USAGE_DEFAULT, D3D10_BIND_RENDER_TARGET, 0, 0};
        CRefPtr<ID3D10Texture2D> texture;
        EXPECT_EQ(m_pDevice->CreateTexture2D(&d, nullptr, texture.Receive()), S_OK);
        if (texture) {
            EXPECT_EQ(m_pDevice->CreateRenderTargetView(texture.Get(), nullptr, view->Receive()), S_OK);
        }
        // A side effect callers rely on: the viewport is left at this target's size, so the quad
        // covers it all. The view is not bound here; that is the caller's part, and targets bound
        // together should have the same size.
        D3D10_VIEWPORT viewport = {0, 0, w, h, 0, 1};
        m_pDevice->RSSetViewports(1, &viewport);
        return texture;
    }
    // The texel (x, y) of an RGBA8 texture, read back through a staging copy.
    std::vector<int> Texel(ID3D10Texture2D* texture, UINT x, UINT y) {
        // The copy starts from the source's own description, so size, format and mip count agree
        // as CopyResource requires. Only usage, binding and CPU access change, because a staging
        // texture cannot be bound to the pipeline.
        D3D10_TEXTURE2D_DESC d;
        texture->GetDesc(&d);
        d.Usage          = D3D10_USAGE_STAGING;
        d.BindFlags      = 0;
        d.CPUAccessFlags = D3D10_CPU_ACCESS_READ;
        CRefPtr<ID3D10Texture2D> staging;
        EXPECT_EQ(m_pDevice->CreateTexture2D(&d, nullptr, staging.Receive()), S_OK);
        // Callers check for a size of 4 before they index the result, so an empty vector becomes a
        // test failure and not a read out of bounds.
        if (!staging) return {};
        m_pDevice->CopyResource(staging.Get(), texture);
        D3D10_MAPPED_TEXTURE2D mapped = {};
        EXPECT_EQ(staging->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
        // Rows are RowPitch bytes apart, which may be more than 4 * width. Texel (1, 2), for
        // example, starts at 2 * RowPitch + 4.
        const uint8_t*   p = static_cast<const uint8_t*>(mapped.pData) + y * mapped.RowPitch + 4 * x;
        // The four bytes are copied out before Unmap, after which the mapped pointer is no longer
        // valid.
        std::vector<int> texel(p, p + 4);
        staging->Unmap(0);
        return texel;
    }

    // Declared first, so it is destroyed after the reference-counted members below.
    CFxWindow                   m_Window;
    // Borrowed from the window and not released here. The layout and the buffer below are owned,
    // and TearDown releases them by hand.
    ID3D10Device*               m_pDevice = nullptr;
    ID3D10InputLayout*          m_pLayout = nullptr;
    ID3D10Buffer*               m_pQuads  = nullptr;
    CRefPtr<ID3D10VertexShader> m_Vs;
    CRefPtr<ID3D10PixelShader>  m_White, m_Textured, m_Both;
    long                        m_LiveAtStart = 0;
};

// The result is source * factor + destination * 0, so a white source leaves the blend factor
// itself in the target, whatever was there before. Only target 0 blends and has a write mask; the
// other targets keep zeros, so nothing is written to them.
D3D10_BLEND_DESC ByFactor() {
    D3D10_BLEND_DESC desc = {};
    desc.BlendEnable[0]   = TRUE;
    desc.SrcBlend = desc.SrcBlendAlpha = D3D10_BLEND_BLEND_FACTOR;
    desc.DestBlend = desc.DestBlendAlpha = D3D10_BLEND_ZERO;
    desc.BlendOp = desc.BlendOpAlpha = D3D10_BLEND_OP_ADD;
    desc.RenderTargetWriteMask[0]    = D3D10_COLOR_WRITE_ENABLE_ALL;
    return desc;
}

// The depth test is off and the stencil comparison always passes, so each pixel drawn reaches the
// pass operation and stores the reference. Both faces are alike, so the winding of the quad makes
// no difference to the stencil.
D3D10_DEPTH_STENCIL_DESC WriteReference() {
    D3D10_DEPTH_STENCILOP_DESC face = {D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_REPLACE,
                                       D3D10_COMPARISON_ALWAYS};
    return {FALSE, D3D10_DEPTH_WRITE_MASK_ZERO, D3D10_COMPARISON_LESS, TRUE, 0xFF, 0xFF, face, face};
}

// The values follow the order of the structure's members: the first zero after FALSE is DepthBias,
// which the test of the object limit varies, and the single TRUE is DepthClipEnable.
D3D10_RASTERIZER_DESC NoCulling() {
    return {D3D10_FILL_SOLID, D3D10_CULL_NONE, FALSE, 0, 0.0f, 0.0f, TRUE, FALSE, FALSE, FALSE};
}

// The same mode serves all three directions; a test that wants them to differ overwrites one
// afterwards. The border colour is opaque blue, which cannot be mistaken for the red texel the
// tests sample.
D3D10_SAMPLER_DESC PointSampler(D3D10_TEXTURE_ADDRESS_MODE address) {
    return {D3D10_FILTER_MIN_MAG_MIP_POINT, address, address,          address, 0.0f, 1, D3D10_COMPARISON_NEVER,
            {0.0f, 0.0f, 1.0f, 1.0f},       0.0f,    D3D10_FLOAT32_MAX};
}

TEST_F(StateObjects, TheSameDescriptionGivesTheSameObjectWhileItLives) {
    const long        live  = D3D10LiveObjectCount();
    D3D10_BLEND_DESC  desc  = ByFactor();
    ID3D10BlendState *first = nullptr, *second = nullptr, *other = nullptr;
    ASSERT_EQ(m_pDevice->CreateBlendState(&desc, &first), S_OK);
    ASSERT_EQ(m_pDevice->CreateBlendState(&desc, &second), S_OK);
    EXPECT_EQ(first, second);
    // One field changed is enough to make the description a distinct one, so this has to give a
    // new object.
    desc.DestBlend = D3D10_BLEND_ONE;
    ASSERT_EQ(m_pDevice->CreateBlendState(&desc, &other), S_OK);
    EXPECT_NE(first, other);
    D3D10_BLEND_DESC back = {};
    other->GetDesc(&back);
    EXPECT_EQ(back.DestBlend, D3D10_BLEND_ONE);
    EXPECT_EQ(back.SrcBlend, D3D10_BLEND_BLEND_FACTOR);
    // Two references to one object, then none: the next is made anew.
    EXPECT_EQ(D3D10LiveObjectCount(), live + 2);
    // Release returns the references left. Both creations handed out the same object, so it had
    // two: 1 remains after the first release and 0 after the second, when only other is still
    // alive.
    EXPECT_EQ(second->Release(), 1u);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(D3D10LiveObjectCount(), live + 1);
    // This is the first description again, whose object has just died. The count has to rise back
    // to live + 2, which shows that a new object was made.
    desc.DestBlend = D3D10_BLEND_ZERO;
    ASSERT_EQ(m_pDevice->CreateBlendState(&desc, &first), S_OK);
    EXPECT_EQ(D3D10LiveObjectCount(), live + 2);
    // A getter adds a reference to what it returns.
    m_pDevice->OMSetBlendState(first, nullptr, D3D10_DEFAULT_SAMPLE_MASK);
    ID3D10BlendState* bound = nullptr;
    m_pDevice->OMGetBlendState(&bound, nullptr, nullptr);
    EXPECT_EQ(bound, first);
    // Three references stood here: the one from creation, the device's binding and the getter's.
    // Releasing the first leaves 2, and the device's own lasts until ClearState in TearDown.
    EXPECT_EQ(first->Release(), 2u);  // the device's and the getter's remain
    bound->Release();
    other->Release();
}

// 4,096 distinct objects of a kind may live; the next is refused, while a
// description alike to a live one still gets it, and one released makes room.
TEST_F(StateObjects, AtMostFourThousandNinetySixDistinctObjectsOfAKind) {
    std::vector<ID3D10RasterizerState*> states(D3D10_REQ_RASTERIZER_OBJECT_COUNT_PER_CONTEXT, nullptr);
    D3D10_RASTERIZER_DESC               desc = NoCulling();
    for (size_t i = 0; i < states.size(); ++i) {
        // The index makes each description distinct: 0 to 4095 fill all the places, and states[i]
        // can later be found by its bias.
        desc.DepthBias = static_cast<INT>(i);
        ASSERT_EQ(m_pDevice->CreateRasterizerState(&desc, &states[i]), S_OK) << i;
    }
    ID3D10RasterizerState* extra = nullptr;
    // No live object has a bias of -1, so this asks for one distinct object more than the limit.
    desc.DepthBias               = -1;
    // The refusal is expected to name the method on stderr, so the output is captured around this
    // one call and searched.
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_pDevice->CreateRasterizerState(&desc, &extra), E_OUTOFMEMORY);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("CreateRasterizerState"), std::string::npos);
    EXPECT_EQ(extra, nullptr);
    // A bias of 7 belongs to states[7], so the request is met from the live objects although the
    // limit is reached. The extra reference is given back below, which leaves states[7] its own
    // for the final loop.
    desc.DepthBias = 7;
    ASSERT_EQ(m_pDevice->CreateRasterizerState(&desc, &extra), S_OK);
    EXPECT_EQ(extra, states[7]);
    extra->Release();
    // The only reference to the object with bias 0 goes, so it dies and frees one place. The
    // description refused above is then accepted into the same slot.
    states[0]->Release();
    states[0]      = nullptr;
    desc.DepthBias = -1;
    EXPECT_EQ(m_pDevice->CreateRasterizerState(&desc, &states[0]), S_OK);
    // Every slot holds exactly one reference here, slot 0 that of the object with bias -1.
    for (ID3D10RasterizerState* state : states) state->Release();
}

// Each row changes one field of a valid description; the device refuses it
// with E_INVALIDARG and names the field, or takes it (the rows at a limit).
TEST_F(StateObjects, DescriptionsAreCheckedFieldByField) {
    struct SCase {
        const char*                  m_Field;   // null: accepted
        std::function<HRESULT(bool)> m_Create;  // true: with an out pointer
    };
    // A row's creation: base changed by change, made with or without an
    // out pointer.
    auto row = [this](auto base, auto change, auto create) {
        // The lambda is mutable because change edits its captured copy of base, and that copy
        // stays changed between calls. Each row runs twice, which is harmless as long as change
        // only assigns fixed values; one that added to a field would give the second call another
        // description.
        return std::function<HRESULT(bool)>([this, base, change, create](bool out) mutable {
            change(base);
            IUnknown* made = nullptr;
            HRESULT   hr   = CreateInto(create, base, out ? &made : nullptr);
            if (made) made->Release();
            return hr;
        });
    };
    using BlendDesc   = D3D10_BLEND_DESC&;
    using DepthDesc   = D3D10_DEPTH_STENCIL_DESC&;
    using RasterDesc  = D3D10_RASTERIZER_DESC&;
    using SamplerDesc = D3D10_SAMPLER_DESC&;
    // Taking a plain function pointer lets each row pass a lambda without captures and fixes the
    // description type, which row could not deduce from its generic parameters alone.
    auto blend = [&](void (*change)(BlendDesc)) { return row(ByFactor(), change, &ID3D10Device::CreateBlendState); };
    auto depth = [&](void (*change)(DepthDesc)) {
        return row(WriteReference(), change, &ID3D10Device::CreateDepthStencilState);
    };
    auto raster = [&](void (*change)(RasterDesc)) {
        return row(NoCulling(), change, &ID3D10Device::CreateRasterizerState);
    };
    auto sampler = [&](void (*change)(SamplerDesc)) {
        return row(PointSampler(D3D10_TEXTURE_ADDRESS_BORDER), change, &ID3D10Device::CreateSamplerState);
    };
    // Most refused rows sit next to a valid value or in a gap between valid ones, and accepted
    // rows stand beside them. SRC_COLOR, for example, passes as SrcBlend but not as SrcBlendAlpha,
    // where colour factors are not allowed. A new row should change one thing, or the field named
    // in the message is ambiguous.
    const SCase kCases[] = {
        {"SrcBlend", blend([](D3D10_BLEND_DESC& d) { d.SrcBlend = static_cast<D3D10_BLEND>(12); })},
        {"DestBlend", blend([](D3D10_BLEND_DESC& d) { d.DestBlend = static_cast<D3D10_BLEND>(20); })},
        {nullptr, blend([](D3D10_BLEND_DESC& d) { d.SrcBlend = D3D10_BLEND_INV_SRC1_ALPHA; })},
        {nullptr, blend([](D3D10_BLEND_DESC& d) { d.SrcBlend = D3D10_BLEND_SRC_COLOR; })},
        {"SrcBlendAlpha", blend([](D3D10_BLEND_DESC& d) { d.SrcBlendAlpha = D3D10_BLEND_SRC_COLOR; })},
        {"DestBlendAlpha", blend([](D3D10_BLEND_DESC& d) { d.DestBlendAlpha = D3D10_BLEND_INV_SRC1_COLOR; })},
        {nullptr, blend([](D3D10_BLEND_DESC& d) { d.DestBlendAlpha = D3D10_BLEND_INV_SRC_ALPHA; })},
        {"BlendOp", blend([](D3D10_BLEND_DESC& d) { d.BlendOp = static_cast<D3D10_BLEND_OP>(6); })},
        {"BlendOpAlpha", blend([](D3D10_BLEND_DESC& d) { d.BlendOpAlpha = static_cast<D3D10_BLEND_OP>(0); })},
        {nullptr, blend([](D3D10_BLEND_DESC& d) { d.BlendOpAlpha = D3D10_BLEND_OP_MAX; })},
        {"DepthWriteMask",
         depth([](D3D10_DEPTH_STENCIL_DESC& d) { d.DepthWriteMask = static_cast<D3D10_DEPTH_WRITE_MASK>(2); })},
        {"DepthFunc", depth([](D3D10_DEPTH_STENCIL_DESC& d) { d.DepthFunc = static_cast<D3D10_COMPARISON_FUNC>(9); })},
        {"FrontFace.StencilPassOp",
         depth([](D3D10_DEPTH_STENCIL_DESC& d) { d.FrontFace.StencilPassOp = static_cast<D3D10_STENCIL_OP>(9); })},
        {"BackFace.StencilFailOp",
         depth([](D3D10_DEPTH_STENCIL_DESC& d) { d.BackFace.StencilFailOp = static_cast<D3D10_STENCIL_OP>(0); })},
        {"BackFace.StencilFunc",
         depth([](D3D10_DEPTH_STENCIL_DESC& d) { d.BackFace.StencilFunc = static_cast<D3D10_COMPARISON_FUNC>(0); })},
        {nullptr, depth([](D3D10_DEPTH_STENCIL_DESC& d) { d.BackFace.StencilPassOp = D3D10_STENCIL_OP_DECR; })},
        {"FillMode", raster([](D3D10_RASTERIZER_DESC& d) { d.FillMode = static_cast<D3D10_FILL_MODE>(1); })},
        {"CullMode", raster([](D3D10_RASTERIZER_DESC& d) { d.CullMode = static_cast<D3D10_CULL_MODE>(4); })},
        {"DepthBiasClamp", raster([](D3D10_RASTERIZER_DESC& d) { d.DepthBiasClamp = std::nanf(""); })},
        {nullptr, raster([](D3D10_RASTERIZER_DESC& d) { d.FillMode = D3D10_FILL_WIREFRAME; })},
        {"Filter", sampler([](D3D10_SAMPLER_DESC& d) { d.Filter = static_cast<D3D10_FILTER>(0x02); })},
        {nullptr, sampler([](D3D10_SAMPLER_DESC& d) { d.Filter = D3D10_FILTER_COMPARISON_ANISOTROPIC; })},
        {"AddressV", sampler([](D3D10_SAMPLER_DESC& d) { d.AddressV = static_cast<D3D10_TEXTURE_ADDRESS_MODE>(6); })},
        {"AddressW", sampler([](D3D10_SAMPLER_DESC& d) { d.AddressW = static_cast<D3D10_TEXTURE_ADDRESS_MODE>(0); })},
        {nullptr, sampler([](D3D10_SAMPLER_DESC& d) { d.MipLODBias = D3D10_MIP_LOD_BIAS_MAX; })},
        {"MipLODBias", sampler([](D3D10_SAMPLER_DESC& d) { d.MipLODBias = 16.0f; })},
        {nullptr, sampler([](D3D10_SAMPLER_DESC& d) { d.MipLODBias = D3D10_MIP_LOD_BIAS_MIN; })},
        {"MipLODBias", sampler([](D3D10_SAMPLER_DESC& d) { d.MipLODBias = -16.01f; })},
        {nullptr, sampler([](D3D10_SAMPLER_DESC& d) { d.MaxAnisotropy = 16; })},
        {nullptr, sampler([](D3D10_SAMPLER_DESC& d) { d.MaxAnisotropy = 0; })},  // not anisotropic
        {"MaxAnisotropy", sampler([](D3D10_SAMPLER_DESC& d) { d.MaxAnisotropy = 17; })},
        {nullptr, sampler([](D3D10_SAMPLER_DESC& d) {
             // The lower limit of MaxAnisotropy counts only with an anisotropic filter, so the
             // filter changes along with it: 1 is accepted here and 0 refused in the next row,
             // while 0 passed above with the point filter.
             d.Filter        = D3D10_FILTER_ANISOTROPIC;
             d.MaxAnisotropy = 1;
         })},
        {"MaxAnisotropy", sampler([](D3D10_SAMPLER_DESC& d) {
             d.Filter        = D3D10_FILTER_ANISOTROPIC;
             d.MaxAnisotropy = 0;
         })},
        {"ComparisonFunc", sampler([](D3D10_SAMPLER_DESC& d) {
             // A comparison filter is set as well, so that the sampler really uses the comparison
             // function being refused.
             d.Filter         = D3D10_FILTER_COMPARISON_MIN_MAG_MIP_POINT;
             d.ComparisonFunc = static_cast<D3D10_COMPARISON_FUNC>(0);
         })},
        {"MaxLOD", sampler([](D3D10_SAMPLER_DESC& d) { d.MaxLOD = std::nanf(""); })},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Field ? c.m_Field : "a valid row");
        testing::internal::CaptureStderr();
        // The declarators run from left to right, so the check without an out pointer comes first.
        // The capture spans both calls, and a valid row has to stay silent in both.
        HRESULT     checked = c.m_Create(false), created = c.m_Create(true);
        std::string said = testing::internal::GetCapturedStderr();
        if (c.m_Field) {
            EXPECT_EQ(checked, E_INVALIDARG);
            EXPECT_EQ(created, E_INVALIDARG);
            // The text around the field matters: with " is" after it, a message about
            // SrcBlendAlpha cannot satisfy the row for SrcBlend, and the prefix keeps a longer
            // name that merely ends the same way from matching.
            EXPECT_NE(said.find(std::string("E_INVALIDARG: ") + c.m_Field + " is"), std::string::npos) << said;
        } else {
            EXPECT_EQ(checked, S_FALSE);  // a null out pointer only checks
            EXPECT_EQ(created, S_OK);
            EXPECT_EQ(said, "");
        }
    }
    // A missing description is refused even when no object is asked for, unlike a valid one, which
    // gives S_FALSE.
    EXPECT_EQ(m_pDevice->CreateBlendState(nullptr, nullptr), E_INVALIDARG);
}

// White through a blend of factor (0.25, 0.5, 0.75, 1) is the factor; the
// stencil takes the reference; counter-clockwise quads draw once culling is
// off. Each is its own device call, bound before the draw.
TEST_F(StateObjects, DrawsWithTheBoundObjectsAndTheirFactorAndReference) {
    ID3D10BlendState*        blend   = nullptr;
    ID3D10DepthStencilState* stencil = nullptr;
    ID3D10RasterizerState*   raster  = nullptr;
    D3D10_BLEND_DESC         b       = ByFactor();
    D3D10_DEPTH_STENCIL_DESC d       = WriteReference();
    D3D10_RASTERIZER_DESC    r       = NoCulling();
    ASSERT_EQ(m_pDevice->CreateBlendState(&b, &blend), S_OK);
    ASSERT_EQ(m_pDevice->CreateDepthStencilState(&d, &stencil), S_OK);
    ASSERT_EQ(m_pDevice->CreateRasterizerState(&r, &raster), S_OK);

    m_Window.Clear(0, 0, 0, 0);
    const FLOAT factor[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    m_pDevice->OMSetBlendState(blend, factor, D3D10_DEFAULT_SAMPLE_MASK);
    m_pDevice->OMSetDepthStencilState(stencil, 0x105);  // the reference's low 8 bits
    // No rasterizer state is bound yet, so the default one culls this quad. The same draw after
    // RSSetState has to appear, which ties the change to that call.
    DrawQuad(m_White.Get(), kCounterClockwise);
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{0, 0, 0, 0})) << "culled by default";
    m_pDevice->RSSetState(raster);
    DrawQuad(m_White.Get(), kCounterClockwise);
    std::vector<int> p = m_Window.Pixel(32, 32);
    // The factor times 255: 0.25 gives 63.75, 0.5 gives 127.5 and 0.75 gives 191.25. The tolerance
    // of 1 allows for either rounding.
    EXPECT_NEAR(p[0], 64, 1);
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_NEAR(p[2], 191, 1);
    EXPECT_EQ(m_Window.Stencil(32, 32), 5);

    // A clear between setting and drawing leaves the states be.
    const FLOAT half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // The same two objects are bound with another factor and reference. Those values belong to the
    // binding and not to the object, so the next draw has to give 0.5 * 255, about 128, and a
    // stencil of 9.
    m_pDevice->OMSetBlendState(blend, half, D3D10_DEFAULT_SAMPLE_MASK);
    m_pDevice->OMSetDepthStencilState(stencil, 9);
    m_Window.Clear(0, 0, 0, 0);
    DrawQuad(m_White.Get(), kCounterClockwise);
    EXPECT_NEAR(m_Window.Pixel(32, 32)[0], 128, 1);
    EXPECT_EQ(m_Window.Stencil(32, 32), 9);

    FLOAT             gotFactor[4] = {};
    UINT              mask = 0, ref = 0;
    ID3D10BlendState* gotBlend = nullptr;
    m_pDevice->OMGetBlendState(&gotBlend, gotFactor, &mask);
    // Either output may be left out; a null state pointer asks for the reference alone and adds
    // nothing to release.
    m_pDevice->OMGetDepthStencilState(nullptr, &ref);
    EXPECT_EQ(gotBlend, blend);
    EXPECT_EQ(gotFactor[0], 0.5f);
    EXPECT_EQ(mask, D3D10_DEFAULT_SAMPLE_MASK);
    EXPECT_EQ(ref, 9u);
    SAFE_RELEASE(gotBlend);
    // These give up the references from creation only. The objects are still bound and live until
    // TearDown clears the device.
    blend->Release();
    stencil->Release();
    raster->Release();
}

// After ClearState nothing is bound and a draw sees the defaults: opaque
// white, no stencil written, counter-clockwise culled, a factor of one.
TEST_F(StateObjects, ClearStateUnbindsEveryObject) {
    const long               live    = D3D10LiveObjectCount();
    ID3D10BlendState*        blend   = nullptr;
    ID3D10DepthStencilState* stencil = nullptr;
    ID3D10RasterizerState*   raster  = nullptr;
    ID3D10SamplerState*      sampler = nullptr;
    D3D10_BLEND_DESC         b       = ByFactor();
    D3D10_DEPTH_STENCIL_DESC d       = WriteReference();
    D3D10_RASTERIZER_DESC    r       = NoCulling();
    D3D10_SAMPLER_DESC       s       = PointSampler(D3D10_TEXTURE_ADDRESS_BORDER);
    ASSERT_EQ(m_pDevice->CreateBlendState(&b, &blend), S_OK);
    ASSERT_EQ(m_pDevice->CreateDepthStencilState(&d, &stencil), S_OK);
    ASSERT_EQ(m_pDevice->CreateRasterizerState(&r, &raster), S_OK);
    ASSERT_EQ(m_pDevice->CreateSamplerState(&s, &sampler), S_OK);
    const FLOAT factor[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    // Factor, mask and reference all differ from their defaults, so the getters after ClearState
    // can tell a reset from a value left as it was.
    m_pDevice->OMSetBlendState(blend, factor, 0x3);
    m_pDevice->OMSetDepthStencilState(stencil, 3);
    m_pDevice->RSSetState(raster);
    // One sampler in three stages and three different slots: ClearState has to reach each stage,
    // yet it counts as a single object, which is why four are alive below.
    m_pDevice->VSSetSamplers(15, 1, &sampler);
    m_pDevice->GSSetSamplers(0, 1, &sampler);
    m_pDevice->PSSetSamplers(1, 1, &sampler);
    blend->Release();
    stencil->Release();
    raster->Release();
    sampler->Release();
    // The device's references keep them alive until ClearState.
    EXPECT_EQ(D3D10LiveObjectCount(), live + 4);

    m_pDevice->ClearState();
    EXPECT_EQ(D3D10LiveObjectCount(), live);
    // The outputs start from the old pointers, whose objects are gone by now, so a getter that
    // wrote nothing would show up as non-null. They are only compared, never followed. The mask
    // and reference start from wrong values for the same reason.
    ID3D10BlendState*        gotBlend     = blend;
    ID3D10DepthStencilState* gotStencil   = stencil;
    ID3D10RasterizerState*   gotRaster    = raster;
    ID3D10SamplerState*      got[3]       = {sampler, sampler, sampler};
    FLOAT                    gotFactor[4] = {};
    UINT                     mask = 0, ref = 1;
    m_pDevice->OMGetBlendState(&gotBlend, gotFactor, &mask);
    m_pDevice->OMGetDepthStencilState(&gotStencil, &ref);
    m_pDevice->RSGetState(&gotRaster);
    m_pDevice->VSGetSamplers(15, 1, &got[0]);
    m_pDevice->GSGetSamplers(0, 1, &got[1]);
    m_pDevice->PSGetSamplers(1, 1, &got[2]);
    EXPECT_EQ(gotBlend, nullptr);
    EXPECT_EQ(gotStencil, nullptr);
    EXPECT_EQ(gotRaster, nullptr);
    EXPECT_EQ(got[0], nullptr);
    EXPECT_EQ(got[1], nullptr);
    EXPECT_EQ(got[2], nullptr);
    EXPECT_EQ(gotFactor[3], 1.0f);
    EXPECT_EQ(mask, D3D10_DEFAULT_SAMPLE_MASK);
    EXPECT_EQ(ref, 0u);

    CGLTestContext::Get().Reset();  // the target again, as ClearState unbinds it
    m_Window.Clear(0, 0, 0, 0);
    // Culled again, so the pixel stays at the cleared zero. The clockwise quad that follows comes
    // out as full white and not as a quarter, so blending by the old factor is gone too.
    DrawQuad(m_White.Get(), kCounterClockwise);
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{0, 0, 0, 0}));
    DrawQuad(m_White.Get(), kClockwise);
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(m_Window.Stencil(32, 32), 0);
    // The border sampler is gone from s1 too: the default clamps to the texel.
    const uint8_t             red[4] = {255, 0, 0, 255};
    ID3D10ShaderResourceView* view   = m_Window.CreateTextureView(1, 1, red);
    ASSERT_NE(view, nullptr);
    // The device keeps its own reference to a bound view, so the test's can go at once.
    m_pDevice->PSSetShaderResources(0, 1, &view);
    view->Release();
    m_Window.Clear(0, 0, 0, 0);
    DrawQuad(m_Textured.Get(), kClockwise);
    EXPECT_EQ(m_Window.Pixel(32, 32), (std::vector<int>{255, 0, 0, 255}));
}

// A texture of one red texel read at (2, 2) through the sampler of slot
// s1: a border sampler gives its border colour (blue), in either direction
// alone too, a wrapping or clamping one the texel; one bound to another slot
// leaves s1 the default sampler's (clamping).
TEST_F(StateObjects, SamplersCarryTheirAddressingAndBorderColourToTheirSlot) {
    const uint8_t             red[4] = {255, 0, 0, 255};
    ID3D10ShaderResourceView* view   = m_Window.CreateTextureView(1, 1, red);
    ASSERT_NE(view, nullptr);
    m_pDevice->PSSetShaderResources(0, 1, &view);
    const D3D10_TEXTURE_ADDRESS_MODE border = D3D10_TEXTURE_ADDRESS_BORDER, clamp = D3D10_TEXTURE_ADDRESS_CLAMP;
    const struct {
        // As both coordinates are 2, a border mode in either direction is enough for blue. The
        // last case binds its border sampler to slot 0, which the shader does not read, and so
        // expects the red of the default.
        UINT                       m_Slot;
        D3D10_TEXTURE_ADDRESS_MODE m_U, m_V;
        std::vector<int>           m_Pixel;
    } kCases[] = {
        {1, border, border, {0, 0, 255, 255}},
        {1, D3D10_TEXTURE_ADDRESS_WRAP, D3D10_TEXTURE_ADDRESS_WRAP, {255, 0, 0, 255}},
        {1, clamp, clamp, {255, 0, 0, 255}},
        {1, clamp, border, {0, 0, 255, 255}},  // each direction its own
        {1, border, clamp, {0, 0, 255, 255}},
        {0, border, border, {255, 0, 0, 255}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.m_Slot) + ", address " + std::to_string(c.m_U) + " " + std::to_string(c.m_V));
        // All three directions take m_U, then V is replaced. W keeps m_U, which does not matter
        // for a two-dimensional texture.
        D3D10_SAMPLER_DESC desc     = PointSampler(c.m_U);
        desc.AddressV               = c.m_V;
        ID3D10SamplerState* sampler = nullptr;
        ASSERT_EQ(m_pDevice->CreateSamplerState(&desc, &sampler), S_OK);
        // Both slots are emptied first, so a sampler from the case before cannot linger. The last
        // case depends on it: its slot s1 has to be empty.
        ID3D10SamplerState* none[2] = {nullptr, nullptr};
        m_pDevice->PSSetSamplers(0, 2, none);
        m_pDevice->PSSetSamplers(c.m_Slot, 1, &sampler);
        // Filled with a live pointer, so the null expected in the other slot has to come from the
        // getter. The slots are 0 and 1, so 1 - m_Slot is the other one.
        ID3D10SamplerState* bound[2] = {sampler, sampler};
        m_pDevice->PSGetSamplers(0, 2, bound);
        EXPECT_EQ(bound[c.m_Slot], sampler);
        EXPECT_EQ(bound[1 - c.m_Slot], nullptr);
        SAFE_RELEASE(bound[c.m_Slot]);
        m_Window.Clear(0, 0, 0, 0);
        DrawQuad(m_Textured.Get(), kClockwise);
        EXPECT_EQ(m_Window.Pixel(32, 32), c.m_Pixel);
        sampler->Release();
    }
    view->Release();
}

// Two render targets cleared to a quarter and drawn half grey with ONE +
// ONE: each target blends by its own switch and writes through its own
// mask (a quarter kept where the mask leaves a component out).
TEST_F(StateObjects, EachRenderTargetBlendsAndWritesByItsOwnSwitchAndMask) {
    const UINT8 kRG = D3D10_COLOR_WRITE_ENABLE_RED | D3D10_COLOR_WRITE_ENABLE_GREEN;
    const UINT8 kBA = D3D10_COLOR_WRITE_ENABLE_BLUE | D3D10_COLOR_WRITE_ENABLE_ALPHA;
    const struct {
        // The target holds 0.25, or 64. Blended, it becomes 0.5 + 0.25 = 0.75, or 191; unblended,
        // 0.5, or 128; masked out, it stays 64. In the first case target 0 blends into red and
        // green, giving 191, 191, 64, 64, and target 1 overwrites blue and alpha, giving 64, 64,
        // 128, 128.
        BOOL             m_Enable[2];
        UINT8            m_Mask[2];
        std::vector<int> m_First, m_Second;
    } kCases[] = {
        {{TRUE, FALSE}, {kRG, kBA}, {191, 191, 64, 64}, {64, 64, 128, 128}},
        {{FALSE, TRUE}, {kBA, D3D10_COLOR_WRITE_ENABLE_ALL}, {64, 64, 128, 128}, {191, 191, 191, 191}},
        {{TRUE, TRUE}, {D3D10_COLOR_WRITE_ENABLE_ALL, 0}, {191, 191, 191, 191}, {64, 64, 64, 64}},
    };
    CRefPtr<ID3D10RenderTargetView> views[2];
    // The views are declared before this line because Target fills them in while the array is
    // initialized; bound then copies their raw pointers, so it has to come after.
    CRefPtr<ID3D10Texture2D>        targets[2] = {Target(4, 4, &views[0]), Target(4, 4, &views[1])};
    ID3D10RenderTargetView*         bound[2]   = {views[0].Get(), views[1].Get()};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.m_Enable[0]) + std::to_string(c.m_Enable[1]));
        // Factors and operations are shared by all targets in this description; only the switch
        // and the write mask exist per target, and those are what the cases vary.
        D3D10_BLEND_DESC desc = {};
        desc.SrcBlend = desc.DestBlend = desc.SrcBlendAlpha = desc.DestBlendAlpha = D3D10_BLEND_ONE;
        desc.BlendOp = desc.BlendOpAlpha = D3D10_BLEND_OP_ADD;
        for (int i = 0; i < 2; ++i) {
            desc.BlendEnable[i]           = c.m_Enable[i];
            desc.RenderTargetWriteMask[i] = c.m_Mask[i];
        }
        CRefPtr<ID3D10BlendState> blend;
        ASSERT_EQ(m_pDevice->CreateBlendState(&desc, blend.Receive()), S_OK);
        m_pDevice->OMSetRenderTargets(2, bound, nullptr);
        const FLOAT quarter[4] = {0.25f, 0.25f, 0.25f, 0.25f};
        // Each case starts again from a quarter; otherwise a component the mask leaves out would
        // show the result of the case before.
        for (auto& view : views) m_pDevice->ClearRenderTargetView(view.Get(), quarter);
        m_pDevice->OMSetBlendState(blend.Get(), nullptr, D3D10_DEFAULT_SAMPLE_MASK);
        DrawQuad(m_Both.Get(), kClockwise);
        for (int i = 0; i < 2; ++i) {
            const std::vector<int>& expected = i == 0 ? c.m_First : c.m_Second;
            std::vector<int>        texel    = Texel(targets[i].Get(), 1, 2);
            ASSERT_EQ(texel.size(), 4u);
            for (size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(texel[k], expected[k], 1) << "target " << i << " component " << k;
        }
    }
}

// An 8 x 8 texture drawn into 2 x 2 texels is minified four times (level of
// detail 2, 2.25 with the sampler's bias): level 2 is red on its left, green
// on its right, level 3 blue. Sampling a quarter texel right of a level-2
// texel centre, a point minification filter gives red, a linear one a
// quarter green; a mip-point filter stays on level 2, a mip-linear one takes
// a quarter of level 3. The magnification filter plays no part.
TEST_F(StateObjects, MinificationAndMipFiltersEachSampleAsTheySay) {
    // The four levels hold 64, 16, 4 and 1 texels. Levels 0 and 1 are grey, a colour no case
    // expects, so sampling too fine a level is noticed.
    std::vector<uint32_t> levels[4];
    // Red is the lowest byte of the word, as RGBA8 has it first in memory on a little-endian
    // machine: 0xFF0000FF is stored as FF 00 00 FF.
    const uint32_t        kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u, kGrey = 0xFF808080u;
    levels[0].assign(64, kGrey);
    levels[1].assign(16, kGrey);
    levels[2] = {kRed, kGreen, kRed, kGreen};
    levels[3] = {kBlue};
    D3D10_SUBRESOURCE_DATA data[4];
    // The row pitch halves with each level: 32, 16, 8 and 4 bytes. The array's order is the order
    // of the mip levels.
    for (UINT l = 0; l < 4; ++l) data[l] = {levels[l].data(), (8u >> l) * 4, 0};
    D3D10_TEXTURE2D_DESC d = {
        8, 8, 4, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D10_USAGE_IMMUTABLE, D3D10_BIND_SHADER_RESOURCE, 0, 0};
    CRefPtr<ID3D10Texture2D> texture;
    ASSERT_EQ(m_pDevice->CreateTexture2D(&d, data, texture.Receive()), S_OK);
    CRefPtr<ID3D10ShaderResourceView> view;
    ASSERT_EQ(m_pDevice->CreateShaderResourceView(texture.Get(), nullptr, view.Receive()), S_OK);
    ID3D10ShaderResourceView* views[] = {view.Get()};
    m_pDevice->PSSetShaderResources(0, 1, views);
    // The quad's texture coordinates run from an eighth right of 0 to an
    // eighth right of 1: the first column's pixel centre reads u = 0.375.
    const float            quad[] = {-1, -1, 0.125f, 1, -1, 1, 0.125f, 0, 1, 1,  1.125f, 0,
                                     -1, -1, 0.125f, 1, 1,  1, 1.125f, 0, 1, -1, 1.125f, 1};
    // Six vertices in the layout of kQuads, so DrawQuad can use its fixed stride; there is no
    // second winding in this buffer.
    D3D10_BUFFER_DESC      bd     = {sizeof quad, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA vd     = {quad, 0, 0};
    CRefPtr<ID3D10Buffer>  buffer;
    ASSERT_EQ(m_pDevice->CreateBuffer(&bd, &vd, buffer.Receive()), S_OK);
    CRefPtr<ID3D10RenderTargetView> target;
    CRefPtr<ID3D10Texture2D>        drawn = Target(2, 2, &target);
    ID3D10RenderTargetView*         rt[]  = {target.Get()};
    m_pDevice->OMSetRenderTargets(1, rt, nullptr);
    // Linear minification mixes 3/4 red with 1/4 green: (191, 64, 0). Linear mips at level 2.25
    // take 3/4 of level 2 and 1/4 of blue. Both together give 0.75 * 191 = 143, 0.75 * 64 = 48 and
    // 0.25 * 255 = 64. In the second row a magnification filter used by mistake would bring in
    // green.
    const struct {
        D3D10_FILTER     m_Filter;
        std::vector<int> m_Texel;
    } kCases[] = {
        {D3D10_FILTER_MIN_MAG_MIP_POINT, {255, 0, 0, 255}},
        {D3D10_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT, {255, 0, 0, 255}},
        {D3D10_FILTER_MIN_MAG_POINT_MIP_LINEAR, {191, 0, 64, 255}},
        {D3D10_FILTER_MIN_LINEAR_MAG_MIP_POINT, {191, 64, 0, 255}},
        {D3D10_FILTER_MIN_LINEAR_MAG_POINT_MIP_LINEAR, {143, 48, 64, 255}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE("filter " + std::to_string(c.m_Filter));
        D3D10_SAMPLER_DESC desc = PointSampler(D3D10_TEXTURE_ADDRESS_CLAMP);
        desc.Filter             = c.m_Filter;
        // The bias moves the level of detail from 2 to 2.25. Point mips still round to level 2,
        // while linear mips have a fraction to blend by; at exactly 2 the two would look alike.
        desc.MipLODBias         = 0.25f;
        CRefPtr<ID3D10SamplerState> sampler;
        ASSERT_EQ(m_pDevice->CreateSamplerState(&desc, sampler.Receive()), S_OK);
        ID3D10SamplerState* samplers[] = {sampler.Get()};
        // Slot 1, because the shader declares its sampler at s1.
        m_pDevice->PSSetSamplers(1, 1, samplers);
        const FLOAT black[4] = {0, 0, 0, 0};
        m_pDevice->ClearRenderTargetView(target.Get(), black);
        DrawQuad(m_Textured.Get(), kClockwise, buffer.Get());
        // The centre of pixel (0, 0) has v = 0.25, exactly the centre of level 2's upper row, so a
        // linear filter mixes horizontally only.
        std::vector<int> texel = Texel(drawn.Get(), 0, 0);
        ASSERT_EQ(texel.size(), 4u);
        // A tolerance of 6 leaves room for inexact filter weights and still separates the filters:
        // cases with different expected colours are at least 48 apart in some component.
        for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(texel[k], c.m_Texel[k], 6) << "component " << k;
    }
}

}  // namespace
