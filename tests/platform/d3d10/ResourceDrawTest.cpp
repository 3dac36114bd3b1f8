// Resources drawn with: formats sampled and rendered (every value worked by
// hand), cube faces, views of slices and mips, render targets, maps a draw
// already queued must not see, instancing, queries, multisampling. Results
// are read back through staging copies and from the back buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d10/GLDevice.h"
#include "platform/d3d10/GLInterop.h"
#include "platform/d3d10/RefPtr.h"
#include "tests/support/EffectTest.h"

namespace {

// Checks a Direct3D 10 device that runs on OpenGL by drawing very small scenes and comparing the
// stored bytes or window pixels with values worked out beforehand. The techniques in this string
// pair a vertex shader with a pixel shader that reads one kind of resource or writes one kind of
// output. A typical test creates textures or vertex buffers, sets effect variables, applies a
// pass, draws, and then reads the result. Variables have to be set before Apply, which is what
// carries them to the device. The fixture compares the number of live device objects before and
// after a test, so references taken in a test body must be given back there.
const char* const kEffect = R"(
Texture2D<float4> TexF;
Texture2D<uint4>  TexU;
Texture2D<int4>   TexI;
TextureCube       Cube;
Texture2DArray<float4> Slices;
Texture2DMS<float4, 4> Multi;
SamplerState Point { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
float4 Colour;
float4 Colour1;

// One triangle over the whole target.
float4 VSFull(uint id : SV_VertexID) : SV_Position {
    float2 uv = float2((id << 1) & 2, id & 2);
    return float4(uv * float2(2, -2) + float2(-1, 1), 0.5, 1);
}
float4 PSLoadF(float4 p : SV_Position) : SV_Target { return TexF.Load(int3(p.xy, 0)); }
float4 PSLoadU(float4 p : SV_Position) : SV_Target { return float4(TexU.Load(int3(p.xy, 0))); }
float4 PSLoadI(float4 p : SV_Position) : SV_Target { return float4(TexI.Load(int3(p.xy, 0))); }
float4 PSSample(float4 p : SV_Position) : SV_Target { return TexF.SampleLevel(Point, float2(0.5, 0.5), 0); }
float4 PSColour() : SV_Target { return Colour; }
uint4  PSUint() : SV_Target { return uint4(7, 300, 65535, 1); }
// Pixel x looks along +X, -X, +Y, -Y, +Z, -Z; pixel 6 at (1, 0.5, -0.5).
float4 PSCube(float4 p : SV_Position) : SV_Target {
    static const float3 dirs[7] = { float3(1, 0, 0), float3(-1, 0, 0), float3(0, 1, 0), float3(0, -1, 0),
                                    float3(0, 0, 1), float3(0, 0, -1), float3(1, 0.5, -0.5) };
    return Cube.SampleLevel(Point, dirs[(int)p.x], 0);
}
// Pixel x reads slice x of the view at its first level.
float4 PSSlices(float4 p : SV_Position) : SV_Target { return Slices.Load(int4(0, 0, (int)p.x, 0)); }
float4 PSMulti(float4 p : SV_Position) : SV_Target { return Multi.Load(int2(p.xy), 0); }
struct STwo { float4 a : SV_Target0; float4 b : SV_Target1; };
STwo PSTwo() { STwo o; o.a = Colour; o.b = Colour1; return o; }

// Per-vertex position and colour, and per-instance offset and colour.
struct SInstanced { float4 pos : SV_Position; float4 colour : COLOR0; };
SInstanced VSInstanced(float2 pos : POSITION, float2 offset : OFFSET, float4 colour : COLOR,
                       uint instance : SV_InstanceID) {
    SInstanced o;
    o.pos    = float4(pos + offset + float2(instance * 0.25, 0), 0.5, 1);
    o.colour = colour;
    return o;
}
float4 PSInstanced(SInstanced i) : SV_Target { return i.colour; }
float4 VSPosition(float2 pos : POSITION) : SV_Position { return float4(pos, 0.5, 1); }
float4 PSPrimitive(uint id : SV_PrimitiveID) : SV_Target { return float4(id == 0, id == 1, 0, 1); }

RasterizerState Scissored { ScissorEnable = TRUE; CullMode = None; };
RasterizerState CullBack { CullMode = Back; };

#define PASS(name, vs, ps) technique10 name { pass P { SetVertexShader(CompileShader(vs_4_0, vs())); \
    SetGeometryShader(NULL); SetPixelShader(CompileShader(ps_4_0, ps())); } }
PASS(LoadF, VSFull, PSLoadF)
PASS(LoadU, VSFull, PSLoadU)
PASS(LoadI, VSFull, PSLoadI)
PASS(Sample, VSFull, PSSample)
PASS(Solid, VSFull, PSColour)
PASS(Uint, VSFull, PSUint)
PASS(CubeFaces, VSFull, PSCube)
PASS(SliceLoad, VSFull, PSSlices)
PASS(MultiLoad, VSFull, PSMulti)
PASS(Two, VSFull, PSTwo)
PASS(Instanced, VSInstanced, PSInstanced)
PASS(Primitive, VSPosition, PSPrimitive)
technique10 Cut { pass P { SetVertexShader(CompileShader(vs_4_0, VSFull())); SetGeometryShader(NULL);
    SetPixelShader(CompileShader(ps_4_0, PSColour())); SetRasterizerState(Scissored); } }
technique10 Culled { pass P { SetVertexShader(CompileShader(vs_4_0, VSPosition())); SetGeometryShader(NULL);
    SetPixelShader(CompileShader(ps_4_0, PSColour())); SetRasterizerState(CullBack); } }
)";

// Gives the tests one effect, built afresh in SetUp, and helpers that create targets, draw over
// them and read them back. Local pointers of a test are gone by the time TearDown runs, so
// anything still counted there beyond the baseline is a reference that the test or the device
// failed to drop.
class ResourceDraw : public CEffectTest {
protected:
    void SetUp() override {
        CEffectTest::SetUp();
        ASSERT_TRUE(Create(kEffect, 0));
        m_pDevice     = m_Window.Device();
        // Taken after the effect is built, so the objects that the window and the effect own
        // belong to the baseline. Taken before Create, the count would report the effect's own
        // shaders and states as leaks.
        m_LiveAtStart = D3D10LiveObjectCount();
    }
    void TearDown() override {
        // Bound views, buffers and layouts are kept alive by the device's own references even when
        // the test's pointers are gone. Without this call they would still be counted on the next
        // line.
        m_pDevice->ClearState();
        EXPECT_EQ(D3D10LiveObjectCount(), m_LiveAtStart);
        CEffectTest::TearDown();
    }

    // Describes the simplest texture: one level, one slice, one sample. Fields not set here stay
    // zero, which means DEFAULT usage, no CPU access and no misc flags; callers overwrite the few
    // they need, such as ArraySize for a cube or Usage for a staging copy.
    static D3D10_TEXTURE2D_DESC Desc(UINT w, UINT h, DXGI_FORMAT format, UINT bind) {
        D3D10_TEXTURE2D_DESC d = {};
        d.Width = w, d.Height = h, d.MipLevels = 1, d.ArraySize = 1, d.Format = format;
        // A description with zero samples is not valid, so the count cannot be left to the zero
        // initialisation.
        d.SampleDesc = {1, 0};
        d.BindFlags  = bind;
        return d;
    }
    // A render target of w x h in format, with its view.
    CRefPtr<ID3D10Texture2D> Target(UINT w, UINT h, DXGI_FORMAT format, CRefPtr<ID3D10RenderTargetView>* view,
                                    UINT samples = 1) {
        // Both flags are asked for so that the same texture can be drawn into and later read by a
        // shader, as the multisampling and read-while-written tests do.
        D3D10_TEXTURE2D_DESC d = Desc(w, h, format, D3D10_BIND_RENDER_TARGET | D3D10_BIND_SHADER_RESOURCE);
        d.SampleDesc.Count     = samples;
        CRefPtr<ID3D10Texture2D> texture;
        // EXPECT and not ASSERT, because gtest's fatal macros work only in functions that return
        // void. After a failure the caller receives an empty texture pointer and an untouched
        // view, so a test that goes on to use them should check first.
        EXPECT_EQ(m_pDevice->CreateTexture2D(&d, nullptr, texture.Receive()), S_OK) << format;
        if (texture) {
            // A null description asks for a view of the whole texture in its own format. For a
            // target of several samples this has to come out as a TEXTURE2DMS view, which the
            // multisampling test checks through GetDesc.
            EXPECT_EQ(m_pDevice->CreateRenderTargetView(texture.Get(), nullptr, view->Receive()), S_OK);
        }
        return texture;
    }
    // Passing null after a draw empties the variable, so a later Apply does not bind a view the
    // test has finished with. The ASSERT ends only this helper: the test is marked as failed but
    // carries on with its next line.
    void SetResource(const char* name, ID3D10ShaderResourceView* view) {
        ASSERT_EQ(m_pEffect->GetVariableByName(name)->AsShaderResource()->SetResource(view), S_OK) << name;
    }
    // The cast is needed because the effect interface takes a non-const pointer although it only
    // reads from it. Four floats are read, so shorter arrays must not be passed.
    void SetColour(const char* name, const float c[4]) {
        ASSERT_EQ(m_pEffect->GetVariableByName(name)->AsVector()->SetFloatVector(const_cast<float*>(c)), S_OK);
    }
    // Draws technique's full-target triangle into the views, w x h.
    void DrawFull(const char* technique, UINT count, ID3D10RenderTargetView* const* views, UINT w, UINT h) {
        // No depth view is bound, so depth testing plays no part in these draws. The targets stay
        // bound after the call, which TwoTargetsAndAResourceNeverReadWhileWritten relies on when
        // it asks for them back. They are also set before Apply binds the shader resources, so a
        // texture that was the previous target is free to be read.
        m_pDevice->OMSetRenderTargets(count, views, nullptr);
        D3D10_VIEWPORT viewport = {0, 0, w, h, 0, 1};
        m_pDevice->RSSetViewports(1, &viewport);
        // VSFull needs no vertex data, since it makes its corners from SV_VertexID. Id 1 gives uv
        // (2, 0) and so the position (3, 1); ids 0 and 2 give (-1, 1) and (-1, -3). This clockwise
        // triangle reaches beyond the target on two sides and leaves no diagonal seam.
        m_pDevice->IASetInputLayout(nullptr);
        m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        ASSERT_EQ(Pass(technique)->Apply(0), S_OK) << technique;
        m_pDevice->Draw(3, 0);
    }
    // The bytes of a subresource, rows packed, through a staging copy.
    std::vector<uint8_t> Bytes(ID3D10Texture2D* texture, UINT subresource = 0) {
        D3D10_TEXTURE2D_DESC d;
        texture->GetDesc(&d);
        // Subresources are numbered level first, then slice: index = level + slice * MipLevels.
        // With two levels, index 5 is level 1 of slice 2, and 5 % 2 gives back the level.
        UINT                 level = subresource % d.MipLevels;
        // Each level halves the size but never goes below one texel, so a 4 x 1 texture still has
        // a height of 1 at level 1.
        UINT                 w = std::max(1u, d.Width >> level), h = std::max(1u, d.Height >> level);
        // The copy holds just the one level of one slice, which is why it is always written to and
        // mapped as subresource 0, whichever subresource was asked for.
        D3D10_TEXTURE2D_DESC s = Desc(w, h, d.Format, 0);
        // Only a staging texture can be mapped for reading by the CPU, and it may not have bind
        // flags, hence the 0 passed to Desc.
        s.Usage                = D3D10_USAGE_STAGING;
        s.CPUAccessFlags       = D3D10_CPU_ACCESS_READ;
        CRefPtr<ID3D10Texture2D> staging;
        EXPECT_EQ(m_pDevice->CreateTexture2D(&s, nullptr, staging.Receive()), S_OK);
        if (!staging) return {};
        m_pDevice->CopySubresourceRegion(staging.Get(), 0, 0, 0, 0, texture, subresource, nullptr);
        D3D10_MAPPED_TEXTURE2D mapped = {};
        // Without the DO_NOT_WAIT flag, Map blocks until the copy and the draws before it are
        // finished, so callers need no flush or wait of their own.
        EXPECT_EQ(staging->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
        const uint8_t*       p = static_cast<const uint8_t*>(mapped.pData);
        // Takes RowPitch bytes for each row. Callers that index by row assume this equals width
        // times texel size, for example 16 bytes for a 4-wide RGBA8 target. The bytes are copied
        // out here because the mapped pointer is no longer valid after Unmap.
        std::vector<uint8_t> out(p, p + static_cast<size_t>(mapped.RowPitch) * h);
        staging->Unmap(0);
        return out;
    }
    // Meant for formats made of 32-bit floats, where four bytes are one channel; a 1 x 1
    // R32G32B32A32_FLOAT target gives red, green, blue, alpha at indices 0 to 3. The bytes are
    // copied rather than cast, which avoids reading a float through a pointer to another type.
    std::vector<float> Floats(ID3D10Texture2D* texture, UINT subresource = 0) {
        std::vector<uint8_t> bytes = Bytes(texture, subresource);
        std::vector<float>   out(bytes.size() / 4);
        std::memcpy(out.data(), bytes.data(), out.size() * 4);
        return out;
    }

    // Borrowed from the window and not reference counted here.
    ID3D10Device* m_pDevice     = nullptr;
    long          m_LiveAtStart = 0;
};

// Only the channels listed in want are compared, so got may be longer: the depth test passes a
// single value and checks red alone. A shorter got ends the helper before anything is read past
// its end. A tolerance of 0 demands exact equality.
void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, float tolerance, const char* what) {
    ASSERT_GE(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << ", channel " << i;
}

// Gives the bit pattern of a float so it can be written into a texel as an integer; 1.0 becomes
// 0x3F800000. Copying through memcpy is defined behaviour, unlike casting the pointer.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// One texel (one 4 x 4 block when compressed) of each format, loaded in a
// shader into a float target; values worked by hand from the bits.
TEST_F(ResourceDraw, FormatsUploadAndLoadAsATable) {
    // The technique name also decides which texture variable the view goes into, so it must be one
    // of LoadF, LoadU and LoadI.
    struct SCase {
        DXGI_FORMAT          format;
        std::vector<uint8_t> texel;  // of 4 x 4 when compressed, else of 1 x 1
        const char*          technique;
        std::vector<float>   want;
    };
    // Splits a packed value into bytes, lowest first, as the formats are laid out in memory:
    // 100000 is 0x000186A0 and becomes A0 86 01 00. Packed formats such as 10:10:10:2 keep red in
    // the lowest bits, so red starts in the first byte.
    auto u32 = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    // BC1: colour 0 pure red (565), colour 1 blue, every index 0.
    const std::vector<uint8_t> bc1 = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    // BC3: alpha 0 = 128 with every index 0, then a BC1 block of pure green.
    std::vector<uint8_t> bc3 = {128, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0x1F, 0x00, 0, 0, 0, 0};
    // BC4: red 0 = 51; BC5: red 255, green 102.
    const std::vector<uint8_t> bc4      = {51, 0, 0, 0, 0, 0, 0, 0};
    // Each half is a block of its own: the first byte is endpoint 0 and the zero indices pick that
    // endpoint for all 16 texels. So red is 255 / 255 = 1 and green is 102 / 255 = 0.4.
    std::vector<uint8_t>       bc5      = {255, 0, 0, 0, 0, 0, 0, 0, 102, 0, 0, 0, 0, 0, 0, 0};
    // Loading from an sRGB format gives linear values, so the expectation has to be decoded: 188 /
    // 255 = 0.7373, then (0.7373 + 0.055) / 1.055 = 0.7510, raised to 2.4. Alpha is not encoded
    // and stays 64 / 255.
    const float                srgb188  = std::pow((188 / 255.0f + 0.055f) / 1.055f, 2.4f);  // 0.5029
    // Channels that a format lacks read as 0 and a missing alpha as 1, so R8 with 51 gives (0.2,
    // 0, 0, 1), while A8 gives (0, 0, 0, 0.2). The X8 byte, 7 here, must be ignored and alpha read
    // as 1. In SNORM, 0x81 is -127 and reads as -1; in R16_SINT the bytes FB FF are 0xFFFB, that
    // is -5.
    const SCase                kCases[] = {
                       {DXGI_FORMAT_R8G8B8A8_UNORM, {255, 128, 0, 64}, "LoadF", {1, 128 / 255.f, 0, 64 / 255.f}},
                       {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, {188, 0, 255, 64}, "LoadF", {srgb188, 0, 1, 64 / 255.f}},
                       {DXGI_FORMAT_B8G8R8A8_UNORM, {255, 0, 0, 255}, "LoadF", {0, 0, 1, 1}},
                       {DXGI_FORMAT_B8G8R8X8_UNORM, {0, 0, 255, 7}, "LoadF", {1, 0, 0, 1}},
                       {DXGI_FORMAT_A8_UNORM, {51}, "LoadF", {0, 0, 0, 0.2f}},
                       {DXGI_FORMAT_R8_UNORM, {51}, "LoadF", {0.2f, 0, 0, 1}},
                       {DXGI_FORMAT_R8G8_SNORM, {127, 0x81}, "LoadF", {1, -1, 0, 1}},
                       {DXGI_FORMAT_R16G16_UNORM, {0xFF, 0xFF, 0, 0}, "LoadF", {1, 0, 0, 1}},
                       // 10:10:10:2: red 1023, green 0, blue 512, alpha 1.
                       {DXGI_FORMAT_R10G10B10A2_UNORM, u32(1023u | (512u << 20) | (1u << 30)), "LoadF", {1, 0, 512 / 1023.f, 1 / 3.f}},
                       // 11:11:10 floats: 1.0 (exponent 15), 2.0 (exponent 16), 0.5 (exponent 14).
                       {DXGI_FORMAT_R11G11B10_FLOAT, u32(0x3C0u | (0x400u << 11) | (0x1C0u << 22)), "LoadF", {1, 2, 0.5f, 1}},
                       {DXGI_FORMAT_R16G16B16A16_FLOAT, {0x00, 0x3C, 0x00, 0xC0, 0x00, 0x38, 0, 0}, "LoadF", {1, -2, 0.5f, 0}},
                       {DXGI_FORMAT_R16_FLOAT, {0x00, 0x34}, "LoadF", {0.25f, 0, 0, 1}},
                       {DXGI_FORMAT_R32_FLOAT, u32(Bits(3.25f)), "LoadF", {3.25f, 0, 0, 1}},
                       {DXGI_FORMAT_R32G32_FLOAT,
                        [&] {
             // Red's four bytes come first and green's are appended, giving the eight bytes of one
             // R32G32 texel.
             auto a = u32(Bits(-1.5f)), b = u32(Bits(8));
             a.insert(a.end(), b.begin(), b.end());
             return a;
         }(),
                        "LoadF",
                        {-1.5f, 8, 0, 1}},
                       {DXGI_FORMAT_R8G8B8A8_UINT, {1, 2, 3, 250}, "LoadU", {1, 2, 3, 250}},
                       {DXGI_FORMAT_R16_SINT, {0xFB, 0xFF}, "LoadI", {-5, 0, 0, 1}},
                       {DXGI_FORMAT_R32_UINT, u32(100000), "LoadU", {100000, 0, 0, 1}},
                       {DXGI_FORMAT_BC1_UNORM, bc1, "LoadF", {1, 0, 0, 1}},
                       {DXGI_FORMAT_BC1_UNORM_SRGB, bc1, "LoadF", {1, 0, 0, 1}},
                       {DXGI_FORMAT_BC3_UNORM, bc3, "LoadF", {0, 1, 0, 128 / 255.f}},
                       {DXGI_FORMAT_BC4_UNORM, bc4, "LoadF", {0.2f, 0, 0, 1}},
                       {DXGI_FORMAT_BC5_UNORM, bc5, "LoadF", {1, 0.4f, 0, 1}},
    };
    // A 32-bit float target stores what the shader returned without clamping or rounding, so -1.5,
    // 8 and 100000 come back as they are. It is shared by all cases, since each draw overwrites
    // its only pixel.
    CRefPtr<ID3D10RenderTargetView> rtv;
    CRefPtr<ID3D10Texture2D>        target = Target(1, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, &rtv);
    ASSERT_TRUE(target);
    for (const SCase& c : kCases) {
        // Relies on the DXGI enum listing the BC1 to BC5 formats, typeless and signed ones
        // included, in one unbroken run. A compressed texture cannot be smaller at its top level
        // than one 4 x 4 block.
        const bool               blocks = c.format >= DXGI_FORMAT_BC1_TYPELESS && c.format <= DXGI_FORMAT_BC5_SNORM;
        const UINT               side   = blocks ? 4 : 1;
        D3D10_TEXTURE2D_DESC     d      = Desc(side, side, c.format, D3D10_BIND_SHADER_RESOURCE);
        // The data is one row of texels or one row of blocks, so the row pitch equals its full
        // size: 4 for RGBA8, 8 for a BC1 block, 16 for BC3.
        D3D10_SUBRESOURCE_DATA   data   = {c.texel.data(), static_cast<UINT>(c.texel.size()), 0};
        CRefPtr<ID3D10Texture2D> texture;
        CRefPtr<ID3D10ShaderResourceView> view;
        ASSERT_EQ(m_pDevice->CreateTexture2D(&d, &data, texture.Receive()), S_OK) << c.format;
        ASSERT_EQ(m_pDevice->CreateShaderResourceView(texture.Get(), nullptr, view.Receive()), S_OK) << c.format;
        // The fifth letter of the technique tells the shader's type: LoadU reads TexU, LoadI reads
        // TexI, everything else TexF. Separate variables are needed because a shader texture is
        // declared as float, uint or int and must match the format of the view.
        const char* name = c.technique[4] == 'U' ? "TexU" : c.technique[4] == 'I' ? "TexI" : "TexF";
        SetResource(name, view.Get());
        ID3D10RenderTargetView* views[] = {rtv.Get()};
        DrawFull(c.technique, 1, views, 1, 1);
        SetResource(name, nullptr);
        // 0.003 is less than one 8-bit step (1 / 255 = 0.0039), so a UNORM value that is off by a
        // single step fails.
        ExpectNear(Floats(target.Get()), c.want, 0.003f, std::to_string(c.format).c_str());
    }
}

// A constant colour (or integers) written into a target of each format,
// the stored bits read back and worked by hand; sRGB targets encode.
TEST_F(ResourceDraw, FormatsRenderAsATable) {
    struct SCase {
        DXGI_FORMAT          format;
        const char*          technique;
        std::vector<float>   colour;
        std::vector<uint8_t> want;
    };
    auto u32 = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    // UNORM targets round to the nearest step: 0.5 * 255 = 127.5 is stored as 128, and 0.5 * 1023
    // = 511.5 as 512. B8G8R8A8 puts blue first in memory. PSUint writes 300, which is 1 * 256 + 44
    // and so the bytes 44, 1; an R32_UINT target keeps only its first channel, 7. The 11-bit
    // floats have six mantissa bits, so 1.0 is 15 << 6 = 0x3C0.
    const SCase kCases[] = {
        {DXGI_FORMAT_R8G8B8A8_UNORM, "Solid", {1, 0.5f, 0, 0.25f}, {255, 128, 0, 64}},
        // Linear 0.25 is stored as 137 (1.055 * 0.25^(1/2.4) - 0.055 = 0.5371), alpha as it is.
        {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, "Solid", {0.25f, 0, 1, 0.25f}, {137, 0, 255, 64}},
        {DXGI_FORMAT_B8G8R8A8_UNORM, "Solid", {1, 0.5f, 0, 1}, {0, 128, 255, 255}},
        {DXGI_FORMAT_R10G10B10A2_UNORM, "Solid", {1, 0, 0.5f, 1}, u32(1023u | (512u << 20) | (3u << 30))},
        {DXGI_FORMAT_R11G11B10_FLOAT, "Solid", {1, 2, 0.5f, 1}, u32(0x3C0u | (0x400u << 11) | (0x1C0u << 22))},
        {DXGI_FORMAT_R16G16_FLOAT, "Solid", {1, -2, 0, 0}, {0x00, 0x3C, 0x00, 0xC0}},
        {DXGI_FORMAT_R8_UNORM, "Solid", {0.2f, 1, 1, 1}, {51}},
        {DXGI_FORMAT_R16G16B16A16_UINT, "Uint", {}, {7, 0, 44, 1, 255, 255, 1, 0}},
        {DXGI_FORMAT_R32_UINT, "Uint", {}, u32(7)},
    };
    for (const SCase& c : kCases) {
        CRefPtr<ID3D10RenderTargetView> rtv;
        CRefPtr<ID3D10Texture2D>        target = Target(1, 1, c.format, &rtv);
        ASSERT_TRUE(rtv) << c.format;
        // The integer cases leave the colour empty, because PSUint returns constants and never
        // reads Colour.
        if (!c.colour.empty()) SetColour("Colour", c.colour.data());
        ID3D10RenderTargetView* views[] = {rtv.Get()};
        DrawFull(c.technique, 1, views, 1, 1);
        std::vector<uint8_t> got = Bytes(target.Get());
        // Only the bytes of the one texel are compared; this cuts off whatever the row holds
        // beyond them.
        got.resize(c.want.size());
        EXPECT_EQ(got, c.want) << c.format;
    }
}

// Direct3D keeps a texture's top row first: the viewport counts from the
// top and a clockwise triangle is the front one, in a texture as in the
// back buffer.
TEST_F(ResourceDraw, TexturesKeepDirect3DsRowOrderFacingAndViewport) {
    CRefPtr<ID3D10RenderTargetView> rtv;
    CRefPtr<ID3D10Texture2D>        target   = Target(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, &rtv);
    const float                     black[4] = {0, 0, 0, 0}, red[4] = {1, 0, 0, 1};
    // The texture was created without data, so its contents are undefined until cleared. The
    // checks for 0 below depend on this.
    m_pDevice->ClearRenderTargetView(rtv.Get(), black);
    ID3D10RenderTargetView* views[] = {rtv.Get()};
    m_pDevice->OMSetRenderTargets(1, views, nullptr);
    // A triangle over its whole viewport, clockwise on screen, then the
    // same counter-clockwise (culled).
    const float            quad[] = {-1, 1, 3, 1, -1, -3, -1, 1, -1, -3, 3, 1};
    // Six vertices of two floats in one buffer, 48 bytes: vertices 0 to 2 are the clockwise
    // triangle, and 3 to 5 are the same corners with the last two swapped.
    D3D10_BUFFER_DESC      vb     = {sizeof(quad), D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA data   = {quad, 0, 0};
    CRefPtr<ID3D10Buffer>  buffer;
    ASSERT_EQ(m_pDevice->CreateBuffer(&vb, &data, buffer.Receive()), S_OK);
    D3D10_PASS_DESC pass = {};
    // The pass description carries the vertex shader's input signature, against which
    // CreateInputLayout matches the element names and types.
    Pass("Culled")->GetDesc(&pass);
    const D3D10_INPUT_ELEMENT_DESC element = {
        "POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0};
    CRefPtr<ID3D10InputLayout> layout;
    ASSERT_EQ(
        m_pDevice->CreateInputLayout(&element, 1, pass.pIAInputSignature, pass.IAInputSignatureSize, layout.Receive()),
        S_OK);
    UINT          stride = 8, offset = 0;
    ID3D10Buffer* buffers[] = {buffer.Get()};
    m_pDevice->IASetInputLayout(layout.Get());
    m_pDevice->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    SetColour("Colour", red);
    // One Apply serves both draws, because nothing but the viewport and the first vertex changes
    // between them.
    ASSERT_EQ(Pass("Culled")->Apply(0), S_OK);
    // Two 2 x 2 viewports in opposite corners of the 4 x 4 target. If rows were stored bottom
    // first, the first triangle would end up in rows 2 and 3, and the check of texel (0, 0) would
    // fail.
    D3D10_VIEWPORT topLeft = {0, 0, 2, 2, 0, 1}, bottomRight = {2, 2, 2, 2, 0, 1};
    m_pDevice->RSSetViewports(1, &topLeft);
    m_pDevice->Draw(3, 0);
    m_pDevice->RSSetViewports(1, &bottomRight);
    // Starts at vertex 3, the counter-clockwise copy. With the front face taken the wrong way
    // round, this triangle would appear and the first one would vanish.
    m_pDevice->Draw(3, 3);
    // The count goes in as the room in the array and comes back as the number of viewports
    // returned.
    UINT           count = 1;
    D3D10_VIEWPORT back  = {};
    m_pDevice->RSGetViewports(&count, &back);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(back.TopLeftX, 2);
    std::vector<uint8_t> got = Bytes(target.Get());
    // Red byte of a texel: 4 texels of 4 bytes make a 16-byte row, so (2, 2) is at 2 * 16 + 2 * 4
    // = 40.
    auto                 at  = [&](int x, int y) { return got[static_cast<size_t>(y) * 16 + x * 4]; };
    EXPECT_EQ(at(0, 0), 255);
    EXPECT_EQ(at(1, 1), 255);
    EXPECT_EQ(at(2, 0), 0) << "nothing right of the viewport";
    EXPECT_EQ(at(0, 2), 0) << "nothing below the viewport";
    EXPECT_EQ(at(2, 2), 0) << "the counter-clockwise triangle is culled";
    EXPECT_EQ(at(3, 3), 0) << "the counter-clockwise triangle is culled";
    m_pDevice->IASetInputLayout(nullptr);
}

// Each face takes its own colour in Direct3D's order (+X, -X, +Y, -Y, +Z,
// -Z), and within a face the rows run top first: (1, 0.5, -0.5) reads the
// upper right texel of +X.
TEST_F(ResourceDraw, CubeFacesInDirect3DsOrderAndOrientation) {
    D3D10_TEXTURE2D_DESC d = Desc(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_BIND_SHADER_RESOURCE);
    // Six slices together with the TEXTURECUBE flag make the array a cube, and a view created
    // without a description must then be a cube view; the GetDesc checks below confirm it.
    d.ArraySize            = 6;
    d.MiscFlags            = D3D10_RESOURCE_MISC_TEXTURECUBE;
    std::vector<std::vector<uint8_t>>   faces;
    std::vector<D3D10_SUBRESOURCE_DATA> data;
    for (uint8_t face = 0; face < 6; ++face) {
        // Face f, texel t: (f * 40, t * 60, 0, 255).
        std::vector<uint8_t> texels;
        for (uint8_t t = 0; t < 4; ++t) texels.insert(texels.end(), {uint8_t(face * 40), uint8_t(t * 60), 0, 255});
        faces.push_back(texels);
    }
    // The descriptions point into the face vectors, so they are filled only when faces is
    // complete, and faces must live until CreateTexture2D returns. The pitch is 8 bytes: two RGBA8
    // texels per row.
    for (auto& f : faces) data.push_back({f.data(), 8, 0});
    CRefPtr<ID3D10Texture2D>          cube;
    CRefPtr<ID3D10ShaderResourceView> view;
    ASSERT_EQ(m_pDevice->CreateTexture2D(&d, data.data(), cube.Receive()), S_OK);
    ASSERT_EQ(m_pDevice->CreateShaderResourceView(cube.Get(), nullptr, view.Receive()), S_OK);
    D3D10_SHADER_RESOURCE_VIEW_DESC got = {};
    view->GetDesc(&got);
    EXPECT_EQ(got.ViewDimension, D3D10_SRV_DIMENSION_TEXTURECUBE);
    EXPECT_EQ(got.TextureCube.MipLevels, 1u);
    SetResource("Cube", view.Get());
    CRefPtr<ID3D10RenderTargetView> rtv;
    // One pixel for each direction in PSCube's table, so pixel x holds the result for direction x.
    CRefPtr<ID3D10Texture2D>        target  = Target(7, 1, DXGI_FORMAT_R8G8B8A8_UNORM, &rtv);
    ID3D10RenderTargetView*         views[] = {rtv.Get()};
    DrawFull("CubeFaces", 1, views, 7, 1);
    SetResource("Cube", nullptr);
    std::vector<uint8_t> pixels = Bytes(target.Get());
    // Only red is compared. A view along an axis hits the middle of the face, where four texels
    // meet, and green would depend on which one is taken, whereas red is the same over the whole
    // face.
    for (int face = 0; face < 6; ++face) EXPECT_EQ(pixels[face * 4], face * 40) << "face " << face;
    EXPECT_EQ(pixels[6 * 4], 0) << "+X";
    // On +X the horizontal coordinate runs along -Z and the vertical one along -Y. For (1, 0.5,
    // -0.5) that gives u = (0.5 + 1) / 2 = 0.75 and v = (-0.5 + 1) / 2 = 0.25: right column, top
    // row, texel 1, whose green is 1 * 60. A face stored upside down would give texel 3 and 180.
    EXPECT_EQ(pixels[6 * 4 + 1], 60) << "the upper right texel";
}

// Views of part of a resource: slices 1..2 of an array at its second mip,
// and a render target of one slice and level.
TEST_F(ResourceDraw, ViewsOfSlicesAndMips) {
    D3D10_TEXTURE2D_DESC d =
        Desc(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_RENDER_TARGET);
    d.ArraySize = 3;
    d.MipLevels = 2;
    std::vector<std::vector<uint8_t>>   bytes;
    std::vector<D3D10_SUBRESOURCE_DATA> data;
    // Initial data is listed slice by slice, with the levels of a slice next to each other, the
    // same order as subresource numbers. The value tells them apart: slice 1, level 1 is filled
    // with 50 + 10 + 5 = 65.
    for (uint8_t slice = 0; slice < 3; ++slice)
        for (uint8_t level = 0; level < 2; ++level)
            bytes.push_back(std::vector<uint8_t>(16, uint8_t(slice * 50 + level * 10 + 5)));
    // The pitch of 8 matters only for the 2 x 2 level. Level 1 is a single texel and uses just the
    // first 4 of its 16 bytes.
    for (auto& b : bytes) data.push_back({b.data(), 8, 0});
    CRefPtr<ID3D10Texture2D> array;
    ASSERT_EQ(m_pDevice->CreateTexture2D(&d, data.data(), array.Receive()), S_OK);
    D3D10_SHADER_RESOURCE_VIEW_DESC sd = {};
    sd.Format                          = DXGI_FORMAT_UNKNOWN;  // the resource's
    sd.ViewDimension                   = D3D10_SRV_DIMENSION_TEXTURE2DARRAY;
    // Starts at mip 1, takes all the levels that remain (0xffffffff), and covers two slices from
    // slice 1 on. The description read back has to hold the resolved values: one level, and the
    // resource's own format in place of UNKNOWN.
    sd.Texture2DArray                  = {1, 0xffffffffu, 1, 2};
    CRefPtr<ID3D10ShaderResourceView> view;
    ASSERT_EQ(m_pDevice->CreateShaderResourceView(array.Get(), &sd, view.Receive()), S_OK);
    D3D10_SHADER_RESOURCE_VIEW_DESC got = {};
    view->GetDesc(&got);
    EXPECT_EQ(got.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(got.Texture2DArray.MipLevels, 1u);
    CRefPtr<ID3D10Resource> resource;
    // GetResource hands out a new reference, which the smart pointer takes over and releases.
    view->GetResource(resource.Receive());
    EXPECT_EQ(resource.Get(), static_cast<ID3D10Resource*>(array.Get()));
    SetResource("Slices", view.Get());
    CRefPtr<ID3D10RenderTargetView> rtv;
    CRefPtr<ID3D10Texture2D>        target  = Target(2, 1, DXGI_FORMAT_R8G8B8A8_UNORM, &rtv);
    ID3D10RenderTargetView*         views[] = {rtv.Get()};
    // Slice numbers in the shader are relative to the view: pixel 0 reads slice 0 of the view,
    // which is slice 1 of the array (65), and pixel 1 reads slice 2 (115).
    DrawFull("SliceLoad", 1, views, 2, 1);
    SetResource("Slices", nullptr);
    std::vector<uint8_t> pixels = Bytes(target.Get());
    EXPECT_EQ(pixels[0], 1 * 50 + 10 + 5);
    EXPECT_EQ(pixels[4], 2 * 50 + 10 + 5);

    // Slice 2, level 1 as a render target: cleared, only it changes.
    D3D10_RENDER_TARGET_VIEW_DESC rd = {};
    rd.Format                        = DXGI_FORMAT_R8G8B8A8_UNORM;
    rd.ViewDimension                 = D3D10_RTV_DIMENSION_TEXTURE2DARRAY;
    // Mip 1 and a single slice, number 2.
    rd.Texture2DArray                = {1, 2, 1};
    CRefPtr<ID3D10RenderTargetView> slice;
    ASSERT_EQ(m_pDevice->CreateRenderTargetView(array.Get(), &rd, slice.Receive()), S_OK);
    const float white[4] = {1, 1, 1, 1};
    m_pDevice->ClearRenderTargetView(slice.Get(), white);
    // With two levels, level 1 of slice 2 is subresource 1 + 2 * 2 = 5. The next two checks look
    // at its neighbours, the other level of the same slice (4) and the same level of the slice
    // before (3), to show that the clear did not spill over.
    EXPECT_EQ(Bytes(array.Get(), D3D10CalcSubresource(1, 2, 2))[0], 255);
    EXPECT_EQ(Bytes(array.Get(), D3D10CalcSubresource(0, 2, 2))[0], 2 * 50 + 5);
    EXPECT_EQ(Bytes(array.Get(), D3D10CalcSubresource(1, 1, 2))[0], 1 * 50 + 10 + 5);
    // Past the last slice, or a format of another family: refused.
    rd.Texture2DArray = {1, 2, 2};
    // Slices 2 and 3 are asked for, but the array ends at slice 2. The out pointer is null because
    // no view is wanted, only the verdict on the description.
    EXPECT_EQ(m_pDevice->CreateRenderTargetView(array.Get(), &rd, nullptr), E_INVALIDARG);
    rd.Texture2DArray = {0, 0, 1};
    rd.Format         = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    // Mip 0 of slice 0 exists, so the format alone is at fault here. The array was created as
    // UNORM, not typeless; ATypelessTextureCastBetweenItsViews shows the cast that is allowed.
    EXPECT_EQ(m_pDevice->CreateRenderTargetView(array.Get(), &rd, nullptr), E_INVALIDARG);
}

// Two targets at once; OMGetRenderTargets gives them back; a texture
// bound as a target reads as nothing in a shader that samples it.
TEST_F(ResourceDraw, TwoTargetsAndAResourceNeverReadWhileWritten) {
    CRefPtr<ID3D10RenderTargetView> a, b;
    CRefPtr<ID3D10Texture2D>        ta     = Target(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, &a);
    // The second target has another format on purpose: its blue of 2 survives only in a float
    // target, so swapped outputs or a shared format would show.
    CRefPtr<ID3D10Texture2D>        tb     = Target(1, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, &b);
    const float                     one[4] = {1, 0, 0, 1}, two[4] = {0.25f, 0.5f, 2, 1};
    SetColour("Colour", one);
    SetColour("Colour1", two);
    ID3D10RenderTargetView* views[] = {a.Get(), b.Get()};
    DrawFull("Two", 2, views, 1, 1);
    // Room for three while two are bound, so the last entry shows that unused slots come back as
    // null.
    ID3D10RenderTargetView* bound[3] = {};
    m_pDevice->OMGetRenderTargets(3, bound, nullptr);
    EXPECT_EQ(bound[0], a.Get());
    EXPECT_EQ(bound[1], b.Get());
    EXPECT_EQ(bound[2], nullptr);
    // OMGetRenderTargets adds a reference to each view it returns. Left unreleased, they would
    // show up in TearDown's object count.
    for (ID3D10RenderTargetView* v : bound) SAFE_RELEASE(v);
    EXPECT_EQ(Bytes(ta.Get()), (std::vector<uint8_t>{255, 0, 0, 255}));
    ExpectNear(Floats(tb.Get()), {0.25f, 0.5f, 2, 1}, 0, "second target");

    // Target b also sampled: it reads as unbound ((0, 0, 0, 1) on GL), not
    // as its contents.
    CRefPtr<ID3D10ShaderResourceView> read;
    ASSERT_EQ(m_pDevice->CreateShaderResourceView(tb.Get(), nullptr, read.Receive()), S_OK);
    SetResource("TexF", read.Get());
    ID3D10RenderTargetView* same[] = {b.Get()};
    // DrawFull binds b as the target, then Apply binds the same texture for reading. The target
    // still holds (0.25, 0.5, 2, 1) from the draw before, so a result of (0, 0, 0, 1) can only
    // mean that its contents were not read.
    DrawFull("LoadF", 1, same, 1, 1);
    SetResource("TexF", nullptr);
    ExpectNear(Floats(tb.Get()), {0, 0, 0, 1}, 0, "read while written");
}

// Vertex data drawn through the device with a pass's signature.
class CVertexInput {
public:
    // Builds the layout from the pass's input signature and binds it at once. The object has to
    // stay in scope until the last draw that uses it, and the device, which it does not own, has
    // to outlive it.
    CVertexInput(ID3D10Device* device, ID3D10EffectPass* pass, const std::vector<D3D10_INPUT_ELEMENT_DESC>& elements)
        : m_pDevice(device) {
        D3D10_PASS_DESC desc = {};
        pass->GetDesc(&desc);
        EXPECT_EQ(device->CreateInputLayout(elements.data(), static_cast<UINT>(elements.size()), desc.pIAInputSignature,
                                            desc.IAInputSignatureSize, m_pLayout.Receive()),
                  S_OK);
        device->IASetInputLayout(m_pLayout.Get());
    }
    // Runs before m_pLayout is destroyed, so the device gives up its use of the layout before the
    // last pointer here does.
    ~CVertexInput() { m_pDevice->IASetInputLayout(nullptr); }
    // A buffer of the floats in slot, of the usage (DYNAMIC: CPU-writable).
    CRefPtr<ID3D10Buffer> Bind(UINT slot, const std::vector<float>& floats, UINT stride,
                               D3D10_USAGE usage = D3D10_USAGE_DEFAULT) {
        // Four bytes per float. A DYNAMIC buffer needs CPU write access to be mapped, while a
        // DEFAULT one may not have any, so the flag follows the usage.
        D3D10_BUFFER_DESC      d    = {static_cast<UINT>(floats.size() * 4), usage, D3D10_BIND_VERTEX_BUFFER,
                               usage == D3D10_USAGE_DYNAMIC ? static_cast<UINT>(D3D10_CPU_ACCESS_WRITE) : 0u, 0};
        D3D10_SUBRESOURCE_DATA data = {floats.data(), 0, 0};
        CRefPtr<ID3D10Buffer>  buffer;
        EXPECT_EQ(m_pDevice->CreateBuffer(&d, &data, buffer.Receive()), S_OK);
        ID3D10Buffer* buffers[] = {buffer.Get()};
        UINT          offset    = 0;
        // Replaces whatever was bound in the slot and leaves the layout alone, so a test can
        // change geometry between draws by calling Bind again with the same slot.
        m_pDevice->IASetVertexBuffers(slot, 1, buffers, &stride, &offset);
        return buffer;
    }

private:
    ID3D10Device*              m_pDevice;
    CRefPtr<ID3D10InputLayout> m_pLayout;
};

// A quad of two triangles (clockwise) from (x0, y0) to (x1, y1) in clip space.
std::vector<float> Quad(float x0, float y0, float x1, float y1) {
    // Expects x0 < x1 and y0 < y1; with the ends of one axis swapped, both triangles turn
    // counter-clockwise and a culling pass drops them. Equal ends give triangles without area that
    // cover no pixel, which the occlusion test uses for its count of 0.
    return {x0, y1, x1, y1, x0, y0, x1, y1, x1, y0, x0, y0};
}

// Slot 0 holds positions of 8 bytes. Slot 1 holds records of 24 bytes, an offset at byte 0 and a
// colour at byte 8, and moves to the next record after every two instances.
const std::vector<D3D10_INPUT_ELEMENT_DESC> kInstancedLayout = {
    {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"OFFSET", 0, DXGI_FORMAT_R32G32_FLOAT, 1, 0, D3D10_INPUT_PER_INSTANCE_DATA, 2},
    {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 8, D3D10_INPUT_PER_INSTANCE_DATA, 2},
};

// Instances advance their data every StepRate instances; SV_InstanceID
// counts from 0 whatever the start, the data from StartInstanceLocation.
// Each instance is a quad an eighth of the target wide, moved right by a
// quarter per SV_InstanceID.
TEST_F(ResourceDraw, InstancesStepTheirDataAtTheStepRate) {
    m_Window.Clear(0, 0, 0, 0);
    ID3D10EffectPass* pass = Pass("Instanced");
    CVertexInput      input(m_pDevice, pass, kInstancedLayout);
    auto              quad = input.Bind(0, Quad(-1, -1, -0.75f, 1), 8);
    // Three instance records (offset, colour): red, green, blue.
    auto instances = input.Bind(1, {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1}, 24);
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    ASSERT_EQ(pass->Apply(0), S_OK);
    // With a step rate of 2, instances 0 to 3 use records 0, 0, 1, 1, so the third record, blue,
    // must not appear.
    m_pDevice->DrawInstanced(6, 4, 0, 0);
    // Columns 8 pixels wide every 16: instances 0, 1 red; 2, 3 green.
    const std::vector<int> red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255};
    // The window is 64 pixels wide for 2 units of clip space, so a step of 0.25 is 8 pixels.
    // Instance i covers columns i * 8 to i * 8 + 7, and i * 8 + 4 lies well inside.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m_Window.Pixel(i * 8 + 4, 32), i < 2 ? red : green) << "instance " << i;
    // Column 36 is where a fifth instance would have been.
    EXPECT_EQ(m_Window.Pixel(36, 32), std::vector<int>({0, 0, 0, 0}));

    // Starting at instance 1: records 1 + id / 2, green for both, at
    // columns 0 and 1.
    m_Window.Clear(0, 0, 0, 0);
    ASSERT_EQ(pass->Apply(0), S_OK);
    // Ids 0 and 1 both use record 1. Were the start added to SV_InstanceID as well, the quads
    // would begin at column 8 and pixel 4 would stay empty.
    m_pDevice->DrawInstanced(6, 2, 0, 1);
    EXPECT_EQ(m_Window.Pixel(4, 32), green);
    EXPECT_EQ(m_Window.Pixel(12, 32), green);
    EXPECT_EQ(m_Window.Pixel(20, 32), std::vector<int>({0, 0, 0, 0}));

    // Indexed, with a base vertex: the quad's vertices from 2 on.
    m_Window.Clear(0, 0, 0, 0);
    // Two vertices at (9, 9), outside clip space, stand before the real quad. The indices run from
    // 0 to 5, so the quad comes out right only if the base vertex of 2 is added to each.
    std::vector<float> shifted = {9, 9, 9, 9};
    std::vector<float> q       = Quad(-1, -1, -0.75f, 1);
    shifted.insert(shifted.end(), q.begin(), q.end());
    auto                   moved     = input.Bind(0, shifted, 8);
    const uint16_t         indices[] = {0, 1, 2, 3, 4, 5};
    D3D10_BUFFER_DESC      ib        = {sizeof(indices), D3D10_USAGE_DEFAULT, D3D10_BIND_INDEX_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA data      = {indices, 0, 0};
    CRefPtr<ID3D10Buffer>  index;
    ASSERT_EQ(m_pDevice->CreateBuffer(&ib, &data, index.Receive()), S_OK);
    m_pDevice->IASetIndexBuffer(index.Get(), DXGI_FORMAT_R16_UINT, 0);
    ASSERT_EQ(pass->Apply(0), S_OK);
    // Six indices, three instances, first index 0, base vertex 2, first instance 1. Ids 0, 1 and 2
    // use records 1, 1 and 1 + 2 / 2 = 2, hence green, green, blue.
    m_pDevice->DrawIndexedInstanced(6, 3, 0, 2, 1);
    EXPECT_EQ(m_Window.Pixel(4, 32), green);
    EXPECT_EQ(m_Window.Pixel(12, 32), green);
    EXPECT_EQ(m_Window.Pixel(20, 32), blue);
}

// SV_PrimitiveID numbers the triangles of a draw: the left one 0 (red),
// the right one 1 (green).
TEST_F(ResourceDraw, PrimitiveIdsNumberTheTriangles) {
    m_Window.Clear(0, 0, 0, 0);
    ID3D10EffectPass* pass = Pass("Primitive");
    CVertexInput      input(m_pDevice, pass,
                            {{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0}});
    // Two separate clockwise triangles, one in each half of the window, with the upright side on
    // the left. Pixels (4, 8) and (36, 8) are near the lower left corner of each, counted from the
    // bottom.
    auto              v = input.Bind(0, {-1, -1, -1, 1, 0, -1, 0, -1, 0, 1, 1, -1}, 8);
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    ASSERT_EQ(pass->Apply(0), S_OK);
    m_pDevice->Draw(6, 0);
    EXPECT_EQ(m_Window.Pixel(4, 8), std::vector<int>({255, 0, 0, 255}));
    EXPECT_EQ(m_Window.Pixel(36, 8), std::vector<int>({0, 255, 0, 255}));
}

// A DYNAMIC buffer mapped with WRITE_DISCARD after a draw: the draw keeps
// what it was given, the next one sees the new data.
TEST_F(ResourceDraw, WriteDiscardNeverChangesWhatAQueuedDrawSees) {
    m_Window.Clear(0, 0, 0, 0);
    ID3D10EffectPass* pass = Pass("Instanced");
    CVertexInput      input(m_pDevice, pass, kInstancedLayout);
    // The quad covers columns 0 to 15. It is DYNAMIC because it is mapped below; the instance data
    // stays as it is and can be DEFAULT.
    auto              quad      = input.Bind(0, Quad(-1, -1, -0.5f, 1), 8, D3D10_USAGE_DYNAMIC);
    // One record, offset (0, 0) and red, is enough: a plain Draw is a single instance with id 0.
    auto              instances = input.Bind(1, {0, 0, 1, 0, 0, 1}, 24);
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    ASSERT_EQ(pass->Apply(0), S_OK);
    m_pDevice->Draw(6, 0);
    void* p = nullptr;
    // Discarding gives the buffer fresh contents, undefined until written, while the earlier draw
    // keeps the old ones. So all six vertices are written again, not just the ones that differ.
    ASSERT_EQ(quad->Map(D3D10_MAP_WRITE_DISCARD, 0, &p), S_OK);
    std::vector<float> right = Quad(0.5f, -1, 1, 1);
    std::memcpy(p, right.data(), right.size() * 4);
    quad->Unmap();
    // Nothing is bound again, which also checks that the slot follows the buffer to its new
    // contents. No pixel is read until both draws are issued, since a read in between would force
    // the first one to finish and hide a mix-up.
    m_pDevice->Draw(6, 0);
    EXPECT_EQ(m_Window.Pixel(8, 32), std::vector<int>({255, 0, 0, 255})) << "the first draw's quad";
    EXPECT_EQ(m_Window.Pixel(56, 32), std::vector<int>({255, 0, 0, 255})) << "the second draw's quad";
    // Column 32 lies between the two quads (0 to 15 and 48 to 63).
    EXPECT_EQ(m_Window.Pixel(32, 32), std::vector<int>({0, 0, 0, 0}));
}

// Rectangles are measured from the top of the target, in the back buffer
// as in a texture.
TEST_F(ResourceDraw, ScissorRectanglesCutFromTheTop) {
    m_Window.Clear(0, 0, 0, 0);
    // Only the first rectangle cuts, because no shader here selects another viewport. The second
    // is there to check that both are stored and returned.
    const D3D10_RECT rects[2] = {{0, 0, 32, 16}, {1, 2, 3, 4}};
    m_pDevice->RSSetScissorRects(2, rects);
    UINT       count   = 4;
    D3D10_RECT back[4] = {};
    m_pDevice->RSGetScissorRects(&count, back);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(back[1].bottom, 4);
    const float green[4] = {0, 1, 0, 1};
    SetColour("Colour", green);
    m_pDevice->IASetInputLayout(nullptr);
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // Drawn without DrawFull, which would replace the window's target with a texture.
    ASSERT_EQ(Pass("Cut")->Apply(0), S_OK);
    m_pDevice->Draw(3, 0);
    // Pixel rows count from the bottom: the top 16 rows are 48..63.
    EXPECT_EQ(m_Window.Pixel(8, 60)[1], 255);
    // Row 40 from the bottom is row 23 from the top, below the 16 rows of the rectangle. The next
    // check is at column 40, to the right of its 32 columns.
    EXPECT_EQ(m_Window.Pixel(8, 40)[1], 0);
    EXPECT_EQ(m_Window.Pixel(40, 60)[1], 0);

    CRefPtr<ID3D10RenderTargetView> rtv;
    CRefPtr<ID3D10Texture2D>        target   = Target(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, &rtv);
    const float                     black[4] = {0, 0, 0, 0};
    m_pDevice->ClearRenderTargetView(rtv.Get(), black);
    const D3D10_RECT corner = {0, 0, 1, 1};
    // DrawFull sets the viewport but not the scissor rectangles, so this one still holds for the
    // draw.
    m_pDevice->RSSetScissorRects(1, &corner);
    ID3D10RenderTargetView* views[] = {rtv.Get()};
    DrawFull("Cut", 1, views, 4, 4);
    std::vector<uint8_t> got = Bytes(target.Get());
    EXPECT_EQ(got[1], 255) << "texel (0, 0), the top left";
    // Texel (0, 3) is at the bottom left; it would be the green one if the rectangle were measured
    // from the bottom.
    EXPECT_EQ(got[3 * 16 + 1], 0) << "texel (0, 3)";
}

// Depth written through a depth-stencil view of a typeless texture reads
// back as colour through a typed view, as a shadow map is read.
TEST_F(ResourceDraw, TypelessDepthReadsAsColour) {
    // One memory layout under three names: the typeless resource, the format that writes it as
    // depth, and the one a shader reads as colour.
    struct SCase {
        DXGI_FORMAT resource, depth, read;
        float       tolerance;
    };
    // 0.75 is exact in a 32-bit float, so those cases allow no error. In 16 bits it is 0.75 *
    // 65535 = 49151.25, stored as 49151, about 0.000004 too low; in 24 bits the error is smaller
    // still.
    const SCase kCases[] = {
        {DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_D32_FLOAT, DXGI_FORMAT_R32_FLOAT, 0},
        {DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_R24_UNORM_X8_TYPELESS, 1e-6f},
        {DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_R16_UNORM, 1e-4f},
        {DXGI_FORMAT_R32G8X24_TYPELESS, DXGI_FORMAT_D32_FLOAT_S8X24_UINT, DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS, 0},
    };
    CRefPtr<ID3D10RenderTargetView> rtv;
    CRefPtr<ID3D10Texture2D>        target = Target(1, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, &rtv);
    for (const SCase& c : kCases) {
        D3D10_TEXTURE2D_DESC     d = Desc(1, 1, c.resource, D3D10_BIND_DEPTH_STENCIL | D3D10_BIND_SHADER_RESOURCE);
        CRefPtr<ID3D10Texture2D> depth;
        ASSERT_EQ(m_pDevice->CreateTexture2D(&d, nullptr, depth.Receive()), S_OK) << c.resource;
        D3D10_DEPTH_STENCIL_VIEW_DESC dd = {};
        dd.Format                        = c.depth;
        dd.ViewDimension                 = D3D10_DSV_DIMENSION_TEXTURE2D;
        CRefPtr<ID3D10DepthStencilView> dsv;
        ASSERT_EQ(m_pDevice->CreateDepthStencilView(depth.Get(), &dd, dsv.Receive()), S_OK) << c.resource;
        // A typeless resource needs a typed description.
        EXPECT_EQ(m_pDevice->CreateDepthStencilView(depth.Get(), nullptr, nullptr), E_INVALIDARG) << c.resource;
        // The clear alone writes the depth, so no geometry is needed.
        m_pDevice->ClearDepthStencilView(dsv.Get(), D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, 0.75f, 0);
        D3D10_SHADER_RESOURCE_VIEW_DESC sd = {};
        sd.Format                          = c.read;
        sd.ViewDimension                   = D3D10_SRV_DIMENSION_TEXTURE2D;
        sd.Texture2D                       = {0, 1};
        CRefPtr<ID3D10ShaderResourceView> srv;
        ASSERT_EQ(m_pDevice->CreateShaderResourceView(depth.Get(), &sd, srv.Receive()), S_OK) << c.resource;
        SetResource("TexF", srv.Get());
        ID3D10RenderTargetView* views[] = {rtv.Get()};
        // The depth view was never bound for drawing, and DrawFull binds none, so the texture is
        // free to be read here. Only red is compared, as that is where the depth arrives.
        DrawFull("LoadF", 1, views, 1, 1);
        SetResource("TexF", nullptr);
        ExpectNear(Floats(target.Get()), {0.75f}, c.tolerance, std::to_string(c.resource).c_str());
    }
}

// Mips generated from level 0 are the box-filtered average of its texels.
TEST_F(ResourceDraw, GenerateMipsAveragesTheLevelAbove) {
    D3D10_TEXTURE2D_DESC d =
        Desc(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_RENDER_TARGET);
    d.MipLevels = 2;
    // GenerateMips needs this flag, and the flag needs both bind flags, because each level is
    // rendered from the one above.
    d.MiscFlags = D3D10_RESOURCE_MISC_GENERATE_MIPS;
    CRefPtr<ID3D10Texture2D> texture;
    ASSERT_EQ(m_pDevice->CreateTexture2D(&d, nullptr, texture.Receive()), S_OK);
    const uint8_t texels[16] = {200, 0, 0, 255, 0, 0, 0, 255, 0, 100, 0, 255, 0, 0, 40, 255};
    // Fills level 0 only, with a pitch of 8 bytes for two texels. Level 1 has no contents until
    // GenerateMips runs.
    m_pDevice->UpdateSubresource(texture.Get(), 0, nullptr, texels, 8, 0);
    CRefPtr<ID3D10ShaderResourceView> view;
    ASSERT_EQ(m_pDevice->CreateShaderResourceView(texture.Get(), nullptr, view.Receive()), S_OK);
    m_pDevice->GenerateMips(view.Get());
    std::vector<uint8_t> level1 = Bytes(texture.Get(), 1);
    // Red is (200 + 0 + 0 + 0) / 4 = 50, green 100 / 4 = 25 and blue 40 / 4 = 10. One step of
    // rounding is allowed, but alpha is 255 in all four texels and must stay exact.
    EXPECT_NEAR(level1[0], 50, 1);
    EXPECT_NEAR(level1[1], 25, 1);
    EXPECT_NEAR(level1[2], 10, 1);
    EXPECT_EQ(level1[3], 255);
}

// An 8x8 RGBA image of the white triangle whose edge runs from (-1, -0.9)
// to (1, 1): white above the edge, black below, and some resolved edge
// pixels in between.
void ExpectEdgeBetweenWhiteAndBlack(const std::vector<uint8_t>& rgba) {
    // In pixels from the top left, the edge runs from (0, 7.6) to (8, 0). A pixel with x + y of 5
    // or less has its far corner inside the triangle, and one with 9 or more has its near corner
    // outside. Sums of 6 to 8 may be cut by the edge, so those are only counted.
    int between = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            int value = rgba[(y * 8 + x) * 4];
            if (x + y < 6) {
                EXPECT_EQ(value, 255) << x << "," << y;
            }
            if (x + y > 8) {
                EXPECT_EQ(value, 0) << x << "," << y;
            }
            between += value > 0 && value < 255;
        }
    }
    EXPECT_GE(between, 4) << "edge pixels between white and black";
}

// A triangle's edge through a 4-sample target: after the resolve the edge
// pixels lie strictly between the two colours, the others are one of them;
// a Texture2DMS view reads single samples.
TEST_F(ResourceDraw, MultisampledEdgeResolvesBetweenItsColours) {
    UINT levels = 0;
    ASSERT_EQ(m_pDevice->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, 4, &levels), S_OK);
    // Zero quality levels means that this format cannot have 4 samples. The skip leaves only the
    // test body; TearDown and its object count still run.
    if (levels == 0) GTEST_SKIP() << "no 4-sample targets on this context";
    CRefPtr<ID3D10RenderTargetView> msView, flatView;
    CRefPtr<ID3D10Texture2D>        ms   = Target(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, &msView, 4);
    CRefPtr<ID3D10Texture2D>        flat = Target(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, &flatView);
    D3D10_RENDER_TARGET_VIEW_DESC   rd   = {};
    msView->GetDesc(&rd);
    EXPECT_EQ(rd.ViewDimension, D3D10_RTV_DIMENSION_TEXTURE2DMS);
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    m_pDevice->ClearRenderTargetView(msView.Get(), black);
    ID3D10RenderTargetView* views[] = {msView.Get()};
    m_pDevice->OMSetRenderTargets(1, views, nullptr);
    D3D10_VIEWPORT viewport = {0, 0, 8, 8, 0, 1};
    m_pDevice->RSSetViewports(1, &viewport);
    // This pass is used for its plain position shader and constant colour. It also culls back
    // faces, so the triangle must be clockwise.
    ID3D10EffectPass* pass = Pass("Culled");
    CVertexInput      input(m_pDevice, pass,
                            {{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0}});
    // The upper-left half, edge along the anti-diagonal... through pixel
    // centres' neighbours: from (-1, 1) to (1, 1) to (-1, -0.9).
    auto v = input.Bind(0, {-1, 1, 1, 1, -1, -0.9f}, 8);
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    SetColour("Colour", white);
    ASSERT_EQ(pass->Apply(0), S_OK);
    m_pDevice->Draw(3, 0);
    // Averages the four samples of each pixel into the flat texture. It is needed because Bytes
    // copies into a texture of one sample, which cannot take a multisampled source.
    m_pDevice->ResolveSubresource(flat.Get(), 0, ms.Get(), 0, DXGI_FORMAT_R8G8B8A8_UNORM);
    ExpectEdgeBetweenWhiteAndBlack(Bytes(flat.Get()));

    // Sample 0 of an inside pixel through a multisampled view.
    CRefPtr<ID3D10ShaderResourceView> samples;
    ASSERT_EQ(m_pDevice->CreateShaderResourceView(ms.Get(), nullptr, samples.Receive()), S_OK);
    SetResource("Multi", samples.Get());
    CRefPtr<ID3D10RenderTargetView> outView;
    CRefPtr<ID3D10Texture2D>        out   = Target(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, &outView);
    ID3D10RenderTargetView*         one[] = {outView.Get()};
    // The output is 1 x 1, so PSMulti reads pixel (0, 0), which is deep inside the triangle.
    // DrawFull also takes the multisampled texture off the output, so it can be read.
    DrawFull("MultiLoad", 1, one, 1, 1);
    SetResource("Multi", nullptr);
    EXPECT_EQ(Bytes(out.Get())[0], 255);
}

// Polls a query until its result is in; false after ten seconds.
template <class T>
bool Result(ID3D10Asynchronous* query, T* out) {
    // A limit in real time, so a query that never finishes fails the test instead of hanging it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        // The size passed is that of T, so T must match the query: UINT64 for occlusion and
        // timestamps, BOOL for events and predicates. Flags of 0 let GetData flush the queued
        // commands, without which the result might never arrive.
        HRESULT hr = query->GetData(out, sizeof(T), 0);
        if (hr == S_OK) return true;
        // S_FALSE means not ready yet and polls again. Anything else is an error that waiting will
        // not cure, so it is reported at once.
        if (hr != S_FALSE) {
            ADD_FAILURE() << "GetData: " << std::hex << hr;
            return false;
        }
    }
    return false;
}

// Each frame's occlusion count is that frame's own: 32 x 32 pixels, then
// 16 x 16, then none; the size must match, and an unended query is not ready.
TEST_F(ResourceDraw, OcclusionCountsTheirOwnFrame) {
    D3D10_QUERY_DESC     desc = {D3D10_QUERY_OCCLUSION, 0};
    CRefPtr<ID3D10Query> query;
    ASSERT_EQ(m_pDevice->CreateQuery(&desc, query.Receive()), S_OK);
    EXPECT_EQ(query->GetDataSize(), sizeof(UINT64));
    UINT64 samples = 0;
    EXPECT_EQ(query->GetData(&samples, sizeof(samples), 0), S_FALSE) << "never ended";
    ID3D10EffectPass* pass = Pass("Culled");
    CVertexInput      input(m_pDevice, pass,
                            {{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0}});
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    const float white[4] = {1, 1, 1, 1};
    SetColour("Colour", white);
    // A quad of half-side 0.5 is 1 unit wide, half of the 64-pixel window: 32 * 32 = 1024 samples.
    // Half of that gives 16 * 16 = 256, and 0 gives triangles without area. The two triangles of a
    // quad share a diagonal whose pixels are counted once.
    struct SFrame {
        float  half;  // half the quad's side in clip space (64 pixels = 2)
        UINT64 samples;
    };
    for (SFrame frame : {SFrame{0.5f, 1024}, SFrame{0.25f, 256}, SFrame{0.0f, 0}}) {
        m_Window.Clear(0, 0, 0, 0);
        auto v = input.Bind(0, Quad(-frame.half, -frame.half, frame.half, frame.half), 8);
        ASSERT_EQ(pass->Apply(0), S_OK);
        // The same query is begun anew for each frame. A count that carried over would give 1280
        // in the second frame instead of 256.
        query->Begin();
        m_pDevice->Draw(6, 0);
        query->End();
        ASSERT_TRUE(Result(query.Get(), &samples));
        EXPECT_EQ(samples, frame.samples);
    }
    // An occlusion result has 8 bytes, so asking for 4 is refused even though the result is ready.
    EXPECT_EQ(query->GetData(&samples, 4, 0), E_INVALIDARG);

    // A query released while begun ends there: the next one counts.
    query->Begin();
    // OpenGL allows one active query of a kind at a time, so if the released query were left
    // running, the Begin of the next one would fail and its count would be wrong.
    query.Reset();
    ASSERT_EQ(m_pDevice->CreateQuery(&desc, query.Receive()), S_OK);
    m_Window.Clear(0, 0, 0, 0);
    auto v = input.Bind(0, Quad(-0.5f, -0.5f, 0.5f, 0.5f), 8);
    ASSERT_EQ(pass->Apply(0), S_OK);
    query->Begin();
    m_pDevice->Draw(6, 0);
    query->End();
    ASSERT_TRUE(Result(query.Get(), &samples));
    EXPECT_EQ(samples, 1024u);
    // With no buffer and a size of 0, the call only asks whether the result is there. It has
    // already been fetched, so the answer is yes without a flush.
    EXPECT_EQ(query->GetData(nullptr, 0, D3D10_ASYNC_GETDATA_DONOTFLUSH), S_OK);
}

// A predicate that saw no sample skips the draws predicated on FALSE and
// lets those on TRUE through, and the other way round.
TEST_F(ResourceDraw, PredicatesSkipDrawsByTheirResult) {
    D3D10_QUERY_DESC         desc = {D3D10_QUERY_OCCLUSION_PREDICATE, 0};
    CRefPtr<ID3D10Predicate> hidden, seen;
    ASSERT_EQ(m_pDevice->CreatePredicate(&desc, hidden.Receive()), S_OK);
    ASSERT_EQ(m_pDevice->CreatePredicate(&desc, seen.Receive()), S_OK);
    D3D10_QUERY_DESC occlusion = {D3D10_QUERY_OCCLUSION, 0};
    // A plain occlusion query gives a count, not a yes or no, and cannot serve as a predicate.
    EXPECT_EQ(m_pDevice->CreatePredicate(&occlusion, nullptr), E_INVALIDARG);
    ID3D10EffectPass* pass = Pass("Culled");
    CVertexInput      input(m_pDevice, pass,
                            {{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0}});
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    const float white[4] = {1, 1, 1, 1};
    SetColour("Colour", white);
    m_Window.Clear(0, 0, 0, 0);
    // Lies wholly outside clip space (2 to 3), so the draw produces no sample.
    auto offscreen = input.Bind(0, Quad(2, 2, 3, 3), 8);
    ASSERT_EQ(pass->Apply(0), S_OK);
    hidden->Begin();
    m_pDevice->Draw(6, 0);
    hidden->End();
    auto onscreen = input.Bind(0, Quad(-1, -1, 1, 1), 8);
    seen->Begin();
    m_pDevice->Draw(6, 0);
    seen->End();
    // Starts as the opposite of what is expected, so a result that was never written would fail
    // the check. It is FALSE by the time the second predicate is read, which does the same there.
    BOOL any = TRUE;
    ASSERT_TRUE(Result(hidden.Get(), &any));
    EXPECT_FALSE(any);
    ASSERT_TRUE(Result(seen.Get(), &any));
    EXPECT_TRUE(any);

    struct SCase {
        ID3D10Predicate* predicate;
        BOOL             value;
        bool             drawn;
    };
    // A draw is skipped when the predicate's result equals the value given. The hidden result is
    // FALSE, so FALSE skips and TRUE draws; for the seen one it is the reverse. With no predicate,
    // the draw always goes through.
    const SCase kCases[] = {{hidden.Get(), FALSE, false},
                            {hidden.Get(), TRUE, true},
                            {seen.Get(), FALSE, true},
                            {seen.Get(), TRUE, false},
                            {nullptr, FALSE, true}};
    for (const SCase& c : kCases) {
        m_Window.Clear(0, 0, 0, 0);
        m_pDevice->SetPredication(c.predicate, c.value);
        ID3D10Predicate* got   = nullptr;
        // 2 is neither TRUE nor FALSE, so the comparison below passes only if GetPredication wrote
        // the value.
        BOOL             value = 2;
        m_pDevice->GetPredication(&got, &value);
        EXPECT_EQ(got, c.predicate);
        EXPECT_EQ(value, c.value);
        // GetPredication adds a reference to the predicate it returns, which has to be given back
        // here.
        SAFE_RELEASE(got);
        // Still draws the full-window quad: the pass and the vertex buffer from the setup above
        // remain bound throughout the loop.
        m_pDevice->Draw(6, 0);
        EXPECT_EQ(m_Window.Pixel(32, 32)[0], c.drawn ? 255 : 0) << (c.predicate == seen.Get()) << c.value;
    }
    m_pDevice->SetPredication(nullptr, FALSE);
}

// Events, timestamps within their disjoint bracket, and the pipeline's
// counts of a draw of two triangles.
TEST_F(ResourceDraw, EventsTimestampsAndPipelineStatistics) {
    D3D10_QUERY_DESC eventDesc = {D3D10_QUERY_EVENT, 0}, stampDesc = {D3D10_QUERY_TIMESTAMP, 0},
                     disjointDesc = {D3D10_QUERY_TIMESTAMP_DISJOINT, 0},
                     statsDesc    = {D3D10_QUERY_PIPELINE_STATISTICS, 0};
    CRefPtr<ID3D10Query> event, before, after, disjoint, stats;
    ASSERT_EQ(m_pDevice->CreateQuery(&eventDesc, event.Receive()), S_OK);
    ASSERT_EQ(m_pDevice->CreateQuery(&stampDesc, before.Receive()), S_OK);
    ASSERT_EQ(m_pDevice->CreateQuery(&stampDesc, after.Receive()), S_OK);
    ASSERT_EQ(m_pDevice->CreateQuery(&disjointDesc, disjoint.Receive()), S_OK);
    ASSERT_EQ(m_pDevice->CreateQuery(&statsDesc, stats.Receive()), S_OK);
    D3D10_QUERY_DESC so = {D3D10_QUERY_SO_STATISTICS, 0};
    EXPECT_EQ(m_pDevice->CreateQuery(&so, nullptr), E_INVALIDARG) << "not counted here";

    ID3D10EffectPass* pass = Pass("Culled");
    CVertexInput      input(m_pDevice, pass,
                            {{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0}});
    auto              v = input.Bind(0, Quad(-1, -1, 0, 0), 8);
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    ASSERT_EQ(pass->Apply(0), S_OK);
    // The disjoint query must enclose both timestamps, as it supplies their frequency and says
    // whether they can be compared. Timestamps and events have no Begin and are issued by End
    // alone. The statistics enclose only the draw, and the event comes last so that it signals the
    // end of all the work before it.
    disjoint->Begin();
    before->End();
    stats->Begin();
    m_pDevice->Draw(6, 0);
    stats->End();
    after->End();
    disjoint->End();
    event->End();
    BOOL done = FALSE;
    ASSERT_TRUE(Result(event.Get(), &done));
    EXPECT_TRUE(done);
    D3D10_QUERY_DATA_TIMESTAMP_DISJOINT bracket = {};
    ASSERT_TRUE(Result(disjoint.Get(), &bracket));
    // Ticks are nanoseconds, the unit of OpenGL's timer queries, so there are 1,000,000,000 in a
    // second.
    EXPECT_EQ(bracket.Frequency, 1000000000u);
    EXPECT_FALSE(bracket.Disjoint);
    UINT64 t0 = 0, t1 = 0;
    ASSERT_TRUE(Result(before.Get(), &t0));
    ASSERT_TRUE(Result(after.Get(), &t1));
    EXPECT_GT(t0, 0u);
    // Equal stamps are accepted, because a small draw may take less time than the clock can
    // resolve.
    EXPECT_GE(t1, t0);
    D3D10_QUERY_DATA_PIPELINE_STATISTICS counts = {};
    ASSERT_TRUE(Result(stats.Get(), &counts));
    // Without this extension the numbers are not compared, but the query must still have delivered
    // a result above.
    if (epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) {
        EXPECT_EQ(counts.IAVertices, 6u);
        EXPECT_EQ(counts.IAPrimitives, 2u);
        EXPECT_GE(counts.VSInvocations, 4u);  // shared vertices may run once
        EXPECT_EQ(counts.CInvocations, 2u);
        // The quad from (-1, -1) to (0, 0) covers a quarter of the 64 x 64 window. The shader may
        // run for more pixels than are written, so this is a lower bound.
        EXPECT_GE(counts.PSInvocations, 32u * 32u);
    }
}

// A back buffer of 4 samples is resolved when it is read: the edge of a
// white triangle on black lies between the two.
TEST_F(ResourceDraw, AMultisampledBackBufferResolvesWhenRead) {
    UINT levels = 0;
    ASSERT_EQ(m_pDevice->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, 4, &levels), S_OK);
    if (levels == 0) GTEST_SKIP() << "no 4-sample targets on this context";
    CRefPtr<IDXGISwapChain>         chain;
    CRefPtr<ID3D10RenderTargetView> rtv;
    CRefPtr<ID3D10DepthStencilView> dsv;
    // The last argument asks for 4 samples. The colour and depth views come back with the chain,
    // so both have the same sample count and can be bound together.
    ASSERT_EQ(D3D10CreateSwapChain(m_pDevice, 8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_D24_UNORM_S8_UINT,
                                   chain.Receive(), rtv.Receive(), dsv.Receive(), 4),
              S_OK);
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    m_pDevice->ClearRenderTargetView(rtv.Get(), black);
    // The triangle lies at depth 0.5 and passes the default less-than test only against a cleared
    // depth of 1.
    m_pDevice->ClearDepthStencilView(dsv.Get(), D3D10_CLEAR_DEPTH, 1, 0);
    D3D10SetRenderTarget(m_pDevice, rtv.Get(), dsv.Get());
    D3D10_VIEWPORT viewport = {0, 0, 8, 8, 0, 1};
    // The window's viewport does not fit this 8 x 8 back buffer, so it is set here.
    m_pDevice->RSSetViewports(1, &viewport);
    ID3D10EffectPass* pass = Pass("Culled");
    CVertexInput      input(m_pDevice, pass,
                            {{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0}});
    auto              v = input.Bind(0, {-1, 1, 1, 1, -1, -0.9f}, 8);
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    SetColour("Colour", white);
    ASSERT_EQ(pass->Apply(0), S_OK);
    m_pDevice->Draw(3, 0);
    std::vector<uint8_t> rgba;
    UINT                 w = 0, h = 0;
    // No resolve is requested anywhere in this test, so the grey edge pixels found below must come
    // from the read itself.
    ASSERT_TRUE(D3D10ReadSwapChain(chain.Get(), &rgba, &w, &h));
    ASSERT_EQ(w, 8u);
    ExpectEdgeBetweenWhiteAndBlack(rgba);
    // Takes the chain's views off the device before the local pointers to them go out of scope.
    D3D10SetRenderTarget(m_pDevice, nullptr, nullptr);
}

// A typeless texture drawn through an sRGB view (which encodes) and read
// through a UNORM one (which does not decode): linear 0.25 is stored and
// read as 137 / 255.
TEST_F(ResourceDraw, ATypelessTextureCastBetweenItsViews) {
    D3D10_TEXTURE2D_DESC d =
        Desc(1, 1, DXGI_FORMAT_R8G8B8A8_TYPELESS, D3D10_BIND_RENDER_TARGET | D3D10_BIND_SHADER_RESOURCE);
    CRefPtr<ID3D10Texture2D> texture;
    ASSERT_EQ(m_pDevice->CreateTexture2D(&d, nullptr, texture.Receive()), S_OK);
    D3D10_RENDER_TARGET_VIEW_DESC rd = {};
    // The resource is typeless, so each view has to name its format; the memory is the same 4
    // bytes under both.
    rd.Format                        = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    rd.ViewDimension                 = D3D10_RTV_DIMENSION_TEXTURE2D;
    CRefPtr<ID3D10RenderTargetView> srgb;
    ASSERT_EQ(m_pDevice->CreateRenderTargetView(texture.Get(), &rd, srgb.Receive()), S_OK);
    const float quarter[4] = {0.25f, 0.25f, 0.25f, 1};
    SetColour("Colour", quarter);
    ID3D10RenderTargetView* views[] = {srgb.Get()};
    DrawFull("Solid", 1, views, 1, 1);
    D3D10_SHADER_RESOURCE_VIEW_DESC sd = {};
    sd.Format                          = DXGI_FORMAT_R8G8B8A8_UNORM;
    sd.ViewDimension                   = D3D10_SRV_DIMENSION_TEXTURE2D;
    sd.Texture2D                       = {0, 1};
    CRefPtr<ID3D10ShaderResourceView> unorm;
    ASSERT_EQ(m_pDevice->CreateShaderResourceView(texture.Get(), &sd, unorm.Receive()), S_OK);
    CRefPtr<ID3D10RenderTargetView> outView;
    CRefPtr<ID3D10Texture2D>        out = Target(1, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, &outView);
    SetResource("TexF", unorm.Get());
    ID3D10RenderTargetView* outViews[] = {outView.Get()};
    // DrawFull puts another target in place before Apply binds the texture for reading. If the
    // sRGB view were still bound, the texture would read as unbound.
    DrawFull("LoadF", 1, outViews, 1, 1);
    SetResource("TexF", nullptr);
    // Half a step of tolerance tells 137 from 136 and 138. Without the encoding on write, or with
    // a decoding on read, the result would be near 0.25 instead of 0.537. Alpha is not encoded and
    // stays 1.
    ExpectNear(Floats(out.Get()), {137 / 255.f, 137 / 255.f, 137 / 255.f, 1}, 0.5f / 255, "cast");
}

}  // namespace
