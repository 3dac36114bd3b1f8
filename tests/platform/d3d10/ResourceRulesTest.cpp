// Resources as the platform documents them, read back through the device's
// own calls on a real GL context: the creation rules (usage, CPU access,
// bind flags, sizes at their limits and one past), mip chains, maps with
// their pitches, updates and copies of regions, format questions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d10/D3D10.h"
#include "platform/d3d10/GLInterop.h"
#include "platform/d3d10/RefPtr.h"
#include "tests/support/GLTestContext.h"

namespace {

// Fixture for the tests below. Each test borrows the shared context's device after a reset and
// notes how many objects are alive. Once the test body has ended and its local CRefPtr holders are
// gone, TearDown expects the same number, so a leaked reference fails the test that caused it.
// Tex2D and Staging build descriptions to vary, and ReadBack turns a texture of any usage into
// plain bytes for comparison.
class ResourceRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CGLTestContext::Get().Ok());
        CGLTestContext::Get().Reset();
        m_pDevice     = CGLTestContext::Get().Device();
        // Taken last, so objects still alive after the reset belong to the baseline and are not
        // blamed on the test.
        m_LiveAtStart = D3D10LiveObjectCount();
    }
    void TearDown() override {
        // The state is cleared before counting because objects still bound to the device would
        // otherwise be kept alive by it and show up as leaks.
        m_pDevice->ClearState();
        EXPECT_EQ(D3D10LiveObjectCount(), m_LiveAtStart);
    }

    // The defaults describe a shader-readable texture with one level, one slice and one sample.
    // Passing 0 for mips asks for the full chain. MiscFlags stays 0 from the initialiser, so tests
    // that need a cube or generated mips set it afterwards.
    static D3D10_TEXTURE2D_DESC Tex2D(UINT w, UINT h, DXGI_FORMAT format, D3D10_USAGE usage = D3D10_USAGE_DEFAULT,
                                      UINT bind = D3D10_BIND_SHADER_RESOURCE, UINT cpu = 0, UINT mips = 1) {
        D3D10_TEXTURE2D_DESC d = {};
        d.Width = w, d.Height = h, d.MipLevels = mips, d.ArraySize = 1, d.Format = format;
        d.SampleDesc     = {1, 0};
        d.Usage          = usage;
        d.BindFlags      = bind;
        d.CPUAccessFlags = cpu;
        return d;
    }
    // The bind flags must be 0 here, since a staging resource cannot be bound to the pipeline.
    // Both CPU access flags are set, so the result can be mapped for reading and for writing.
    static D3D10_TEXTURE2D_DESC Staging(UINT w, UINT h, DXGI_FORMAT format, UINT mips = 1) {
        return Tex2D(w, h, format, D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE, mips);
    }
    // The bytes of subresource 0 of a texture, through a staging copy.
    std::vector<uint8_t> ReadBack(ID3D10Texture2D* texture, UINT subresource, UINT* rowPitch) {
        // The staging twin starts as a copy of the real description because CopyResource needs the
        // same dimensions, format, level count and slice count on both sides. Only the fields that
        // decide usage and access are changed.
        D3D10_TEXTURE2D_DESC desc;
        texture->GetDesc(&desc);
        D3D10_TEXTURE2D_DESC staging = desc;
        staging.Usage                = D3D10_USAGE_STAGING;
        staging.BindFlags            = 0;
        staging.CPUAccessFlags       = D3D10_CPU_ACCESS_READ;
        // Flags such as GENERATE_MIPS demand bindings that a staging texture may not have, so
        // carrying them over would make the creation fail.
        staging.MiscFlags            = 0;
        CRefPtr<ID3D10Texture2D> copy;
        EXPECT_EQ(m_pDevice->CreateTexture2D(&staging, nullptr, copy.Receive()), S_OK);
        // The checks here are EXPECT because gtest's ASSERT macros cannot return from a function
        // with a result. On this early way out rowPitch is not written, so callers set their
        // variable beforehand.
        if (!copy) return {};
        m_pDevice->CopyResource(copy.Get(), texture);
        D3D10_MAPPED_TEXTURE2D mapped = {};
        EXPECT_EQ(copy->Map(subresource, D3D10_MAP_READ, 0, &mapped), S_OK);
        // Subresources are numbered level + slice * MipLevels, so the remainder is the level:
        // number 4 in a chain of 3 is level 1 of slice 1. GetDesc reports the real level count
        // even if the texture was asked for with 0, which keeps the divisor above zero.
        UINT                 level  = subresource % desc.MipLevels;
        UINT                 height = std::max(1u, desc.Height >> level);
        const SBlock         block  = BlockOf(desc.Format);
        // Rows are counted in blocks and rounded up: 8 texels of BC1 give (8 + 3) / 4 = 2 rows,
        // and a level 2 texels high still gives 1. Whole pitches are copied, so any padding at the
        // end of a row would be in the result too.
        std::vector<uint8_t> bytes(
            static_cast<const uint8_t*>(mapped.pData),
            static_cast<const uint8_t*>(mapped.pData) + mapped.RowPitch * ((height + block.side - 1) / block.side));
        *rowPitch = mapped.RowPitch;
        // The mapped pointer is only good until this call, which is why the bytes were copied into
        // a vector first.
        copy->Unmap(subresource);
        return bytes;
    }
    // Side of a compression block in texels. It is 1 for ordinary formats, so the same row formula
    // serves both kinds.
    struct SBlock {
        UINT side;
    };
    // Relies on the BC1 to BC5 formats being consecutive values in the DXGI enumeration, with the
    // typeless and sRGB variants in between.
    static SBlock BlockOf(DXGI_FORMAT f) {
        return {f >= DXGI_FORMAT_BC1_TYPELESS && f <= DXGI_FORMAT_BC5_SNORM ? 4u : 1u};
    }

    // Borrowed from the test context; the fixture never releases it.
    ID3D10Device* m_pDevice     = nullptr;
    long          m_LiveAtStart = 0;
};

// Each row is tried twice: once with an out pointer, which must be filled on success and stay null
// on refusal, and once without, which must give the same verdict while creating nothing.
TEST_F(ResourceRules, BufferUsageCpuAccessAndBindFlagsAsATable) {
    // These 256 bytes cover the rows that pass initial data, which describe 64 bytes. A larger row
    // with data would need a larger array, as the device reads as many bytes as the description
    // says.
    const uint32_t               zeros[64] = {};
    const D3D10_SUBRESOURCE_DATA data      = {zeros, 0, 0};
    const UINT                   W = D3D10_CPU_ACCESS_WRITE, R = D3D10_CPU_ACCESS_READ;
    struct SCase {
        const char*       what;
        D3D10_BUFFER_DESC desc;
        bool              withData;
        HRESULT           result;
    };
    // Constant buffers must be a multiple of 16 bytes and at most 65536. The row past the limit
    // uses 65552, which is 65536 + 16, so it still obeys the first rule and only the limit can
    // refuse it; 20 breaks the multiple alone.
    const SCase kCases[] = {
        {"default vertex", {64, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0}, false, S_OK},
        {"default with CPU write", {64, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, W, 0}, false, E_INVALIDARG},
        {"immutable with data", {64, D3D10_USAGE_IMMUTABLE, D3D10_BIND_INDEX_BUFFER, 0, 0}, true, S_OK},
        {"immutable without data", {64, D3D10_USAGE_IMMUTABLE, D3D10_BIND_INDEX_BUFFER, 0, 0}, false, E_INVALIDARG},
        {"immutable with CPU read", {64, D3D10_USAGE_IMMUTABLE, D3D10_BIND_INDEX_BUFFER, R, 0}, true, E_INVALIDARG},
        {"dynamic write", {64, D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER, W, 0}, false, S_OK},
        {"dynamic read", {64, D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER, R, 0}, false, E_INVALIDARG},
        {"dynamic no access", {64, D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER, 0, 0}, false, E_INVALIDARG},
        {"dynamic stream output", {64, D3D10_USAGE_DYNAMIC, D3D10_BIND_STREAM_OUTPUT, W, 0}, false, E_INVALIDARG},
        {"staging read write", {64, D3D10_USAGE_STAGING, 0, R | W, 0}, false, S_OK},
        {"staging bound", {64, D3D10_USAGE_STAGING, D3D10_BIND_VERTEX_BUFFER, R, 0}, false, E_INVALIDARG},
        {"staging no access", {64, D3D10_USAGE_STAGING, 0, 0, 0}, false, E_INVALIDARG},
        {"size 0", {0, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0}, false, E_INVALIDARG},
        {"constant 16", {16, D3D10_USAGE_DEFAULT, D3D10_BIND_CONSTANT_BUFFER, 0, 0}, false, S_OK},
        {"constant 20", {20, D3D10_USAGE_DEFAULT, D3D10_BIND_CONSTANT_BUFFER, 0, 0}, false, E_INVALIDARG},
        {"constant at the limit", {65536, D3D10_USAGE_DYNAMIC, D3D10_BIND_CONSTANT_BUFFER, W, 0}, false, S_OK},
        {"constant past the limit",
         {65552, D3D10_USAGE_DYNAMIC, D3D10_BIND_CONSTANT_BUFFER, W, 0},
         false,
         E_INVALIDARG},
        {"constant and vertex",
         {64, D3D10_USAGE_DEFAULT, D3D10_BIND_CONSTANT_BUFFER | D3D10_BIND_VERTEX_BUFFER, 0, 0},
         false,
         E_INVALIDARG},
        {"shader resource",
         {64, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_VERTEX_BUFFER, 0, 0},
         false,
         S_OK},
        {"depth-stencil", {64, D3D10_USAGE_DEFAULT, D3D10_BIND_DEPTH_STENCIL, 0, 0}, false, E_INVALIDARG},
    };
    for (const SCase& c : kCases) {
        // Declared inside the loop so that each buffer is released before the next row and none is
        // left for the count in TearDown.
        CRefPtr<ID3D10Buffer> buffer;
        EXPECT_EQ(m_pDevice->CreateBuffer(&c.desc, c.withData ? &data : nullptr, buffer.Receive()), c.result) << c.what;
        EXPECT_EQ(buffer.Get() != nullptr, c.result == S_OK) << c.what;
        // Validation alone: S_FALSE for a description that would be made.
        EXPECT_EQ(m_pDevice->CreateBuffer(&c.desc, c.withData ? &data : nullptr, nullptr),
                  c.result == S_OK ? S_FALSE : c.result)
            << c.what;
    }
}

// Pairs a description that is just allowed with a neighbour that breaks one rule, so a refusal can
// be traced to that rule.
TEST_F(ResourceRules, TextureLimitsAtTheLimitAndOnePast) {
    struct SCase {
        const char*          what;
        D3D10_TEXTURE2D_DESC desc;
        HRESULT              result;
    };
    // A height of 1 keeps the widest texture at 8192 bytes while still reaching the limit on the
    // width.
    D3D10_TEXTURE2D_DESC wide = Tex2D(8192, 1, DXGI_FORMAT_R8_UNORM), wider = Tex2D(8193, 1, DXGI_FORMAT_R8_UNORM);
    D3D10_TEXTURE2D_DESC slices = Tex2D(1, 1, DXGI_FORMAT_R8_UNORM), more = slices;
    slices.ArraySize = 512, more.ArraySize = 513;
    // The larger side sets the length of the chain: 8 x 4, 4 x 2, 2 x 1, 1 x 1 makes 4 levels, so
    // asking for 5 must fail.
    D3D10_TEXTURE2D_DESC full =
        Tex2D(8, 4, DXGI_FORMAT_R8_UNORM, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 4);
    D3D10_TEXTURE2D_DESC past = full;
    past.MipLevels            = 5;
    D3D10_TEXTURE2D_DESC cube = Tex2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM), flat = cube, cubeFive = cube;
    cube.ArraySize = 6, cube.MiscFlags = D3D10_RESOURCE_MISC_TEXTURECUBE;
    // Both variants are copied again here, after the cube has its six slices and its flag. The
    // copies made at the declaration lack them and would test plain textures instead.
    flat = cube, flat.Height = 2;
    cubeFive = cube, cubeFive.ArraySize = 5;
    // Top-level sizes of block-compressed textures must be multiples of 4, so a width of 6 is
    // refused even though the height of 8 is fine.
    D3D10_TEXTURE2D_DESC bc = Tex2D(8, 8, DXGI_FORMAT_BC1_UNORM), bcOdd = Tex2D(6, 8, DXGI_FORMAT_BC1_UNORM);
    // Both ask for the full chain with 0 levels and differ only in the render target binding.
    // Generating mips draws into the smaller levels while reading the larger ones, so both
    // bindings are required.
    D3D10_TEXTURE2D_DESC mips         = Tex2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT,
                                              D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_RENDER_TARGET, 0, 0),
                         mipsNoTarget = Tex2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT,
                                              D3D10_BIND_SHADER_RESOURCE, 0, 0);
    mips.MiscFlags = mipsNoTarget.MiscFlags = D3D10_RESOURCE_MISC_GENERATE_MIPS;
    // A typeless format may carry the depth and the shader binding together because the views
    // choose the interpretation later. A colour format has no depth interpretation, so the same
    // depth binding is refused there.
    D3D10_TEXTURE2D_DESC depthTarget =
                             Tex2D(4, 4, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D10_USAGE_DEFAULT, D3D10_BIND_DEPTH_STENCIL),
                         colourDepth =
                             Tex2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT, D3D10_BIND_DEPTH_STENCIL),
                         typelessDepth = Tex2D(4, 4, DXGI_FORMAT_R32_TYPELESS, D3D10_USAGE_DEFAULT,
                                               D3D10_BIND_DEPTH_STENCIL | D3D10_BIND_SHADER_RESOURCE),
                         unknown       = Tex2D(4, 4, static_cast<DXGI_FORMAT>(200));
    // A 4 x 4 texture could have 3 levels, so 2 is a valid count in itself. The dynamic usage is
    // what forbids more than one.
    D3D10_TEXTURE2D_DESC dynamicMips   = Tex2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DYNAMIC,
                                               D3D10_BIND_SHADER_RESOURCE, D3D10_CPU_ACCESS_WRITE, 2);
    const SCase          kCases[]      = {
                      {"8192 wide", wide, S_OK},
                      {"8193 wide", wider, E_INVALIDARG},
                      {"512 slices", slices, S_OK},
                      {"513 slices", more, E_INVALIDARG},
                      {"the full chain", full, S_OK},
                      {"one level past it", past, E_INVALIDARG},
                      {"a cube", cube, S_OK},
                      {"a cube not square", flat, E_INVALIDARG},
                      {"a cube of five", cubeFive, E_INVALIDARG},
                      {"BC1 8 x 8", bc, S_OK},
                      {"BC1 6 wide", bcOdd, E_INVALIDARG},
                      {"generated mips", mips, S_OK},
                      {"generated mips without a target", mipsNoTarget, E_INVALIDARG},
                      {"depth-stencil", depthTarget, S_OK},
                      {"colour as depth-stencil", colourDepth, E_INVALIDARG},
                      {"typeless depth read as colour", typelessDepth, S_OK},
                      {"unknown format", unknown, E_INVALIDARG},
                      {"dynamic with two levels", dynamicMips, E_INVALIDARG},
    };
    for (const SCase& c : kCases) {
        CRefPtr<ID3D10Texture2D> texture;
        EXPECT_EQ(m_pDevice->CreateTexture2D(&c.desc, nullptr, texture.Receive()), c.result) << c.what;
        EXPECT_EQ(texture.Get() != nullptr, c.result == S_OK) << c.what;
    }
}

TEST_F(ResourceRules, MipLevelsZeroMakesTheFullChainInEachDimension) {
    // Asks for 0 levels. GetDesc then writes into the same variable, so the check below sees the
    // count the device worked out and not the one requested.
    D3D10_TEXTURE2D_DESC d2 =
        Tex2D(16, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 0);
    CRefPtr<ID3D10Texture2D> t2;
    ASSERT_EQ(m_pDevice->CreateTexture2D(&d2, nullptr, t2.Receive()), S_OK);
    t2->GetDesc(&d2);
    EXPECT_EQ(d2.MipLevels, 5u);  // 16, 8, 4, 2, 1

    // Sizes halve and round down, so 33 goes to 16 and the odd texel adds no level. The array size
    // of 3 has no effect on the chain.
    D3D10_TEXTURE1D_DESC d1 = {33, 0, 3, DXGI_FORMAT_R32_FLOAT, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 0};
    CRefPtr<ID3D10Texture1D> t1;
    ASSERT_EQ(m_pDevice->CreateTexture1D(&d1, nullptr, t1.Receive()), S_OK);
    t1->GetDesc(&d1);
    EXPECT_EQ(d1.MipLevels, 6u);  // 33, 16, 8, 4, 2, 1

    // Depth is the largest side on purpose: a count taken from width and height alone would give 3
    // levels and not 4.
    D3D10_TEXTURE3D_DESC d3 = {4, 2, 8, 0, DXGI_FORMAT_R8_UNORM, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 0};
    CRefPtr<ID3D10Texture3D> t3;
    ASSERT_EQ(m_pDevice->CreateTexture3D(&d3, nullptr, t3.Receive()), S_OK);
    t3->GetDesc(&d3);
    EXPECT_EQ(d3.MipLevels, 4u);  // depth 8, 4, 2, 1
    D3D10_RESOURCE_DIMENSION dimension = D3D10_RESOURCE_DIMENSION_UNKNOWN;
    t3->GetType(&dimension);
    EXPECT_EQ(dimension, D3D10_RESOURCE_DIMENSION_TEXTURE3D);
    // Level 2 of slice 3 with 5 levels per slice is 2 + 3 * 5 = 17.
    EXPECT_EQ(D3D10CalcSubresource(2, 3, 5), 17u);
}

// Each subresource of a mip chain and array gets its own initial data and
// comes back from its own map.
TEST_F(ResourceRules, InitialDataPerSubresourceComesBackFromEachMap) {
    // Three levels, 4 x 2, 2 x 1 and 1 x 1, in each of two slices make six subresources. Staging
    // usage lets the test map the texture directly, without a copy in between.
    D3D10_TEXTURE2D_DESC desc = Staging(4, 2, DXGI_FORMAT_R8G8B8A8_UINT, 3);
    desc.ArraySize            = 2;
    std::vector<std::vector<uint8_t>>   levels;
    std::vector<D3D10_SUBRESOURCE_DATA> data;
    // Slices outside and levels inside give the order in which the device expects the initial
    // data, the same order D3D10CalcSubresource numbers.
    for (UINT slice = 0; slice < 2; ++slice) {
        for (UINT level = 0; level < 3; ++level) {
            UINT w = std::max(1u, 4u >> level), h = std::max(1u, 2u >> level);
            // Rows padded to 32 bytes: the pitch is the caller's.
            std::vector<uint8_t> bytes(32 * h, 0xEE);
            // The largest value is slice 1, level 2, last byte: 100 + 20 + 3 = 123. Everything
            // fits in a byte and stays below the padding value 0xEE, so padding read as texels
            // would be noticed.
            for (UINT y = 0; y < h; ++y)
                for (UINT x = 0; x < w * 4; ++x)
                    bytes[y * 32 + x] = static_cast<uint8_t>(slice * 100 + level * 10 + y * 4 + x);
            levels.push_back(bytes);
        }
    }
    // The pointers refer to the copies stored in levels, not to the loop's temporary vector, and
    // levels has to outlive the creation call that reads them.
    for (auto& bytes : levels) data.push_back({bytes.data(), 32, 0});
    CRefPtr<ID3D10Texture2D> texture;
    ASSERT_EQ(m_pDevice->CreateTexture2D(&desc, data.data(), texture.Receive()), S_OK);
    for (UINT slice = 0; slice < 2; ++slice) {
        for (UINT level = 0; level < 3; ++level) {
            UINT                   sub = D3D10CalcSubresource(level, slice, 3);
            UINT                   w = std::max(1u, 4u >> level), h = std::max(1u, 2u >> level);
            D3D10_MAPPED_TEXTURE2D mapped = {};
            ASSERT_EQ(texture->Map(sub, D3D10_MAP_READ, 0, &mapped), S_OK);
            // The map reports tight rows, 16 bytes at level 0 and 4 at level 2, whatever pitch the
            // initial data had.
            EXPECT_EQ(mapped.RowPitch, w * 4);
            const uint8_t* p = static_cast<const uint8_t*>(mapped.pData);
            for (UINT y = 0; y < h; ++y)
                for (UINT x = 0; x < w * 4; ++x)
                    ASSERT_EQ(p[y * mapped.RowPitch + x], slice * 100 + level * 10 + y * 4 + x)
                        << "slice " << slice << " level " << level;
            texture->Unmap(sub);
        }
    }
}

// Runs the same table over a texture and a buffer, as both must follow the same rules of usage and
// CPU access.
TEST_F(ResourceRules, MapRefusesWhatTheUsageForbidsAndNeverCrashes) {
    const uint8_t                texel[4] = {1, 2, 3, 4};
    const D3D10_SUBRESOURCE_DATA data     = {texel, 4, 0};
    struct SCase {
        const char* what;
        D3D10_USAGE usage;
        UINT        cpu;
        D3D10_MAP   type;
        HRESULT     result;
    };
    const UINT  R = D3D10_CPU_ACCESS_READ, W = D3D10_CPU_ACCESS_WRITE;
    const SCase kCases[] = {
        {"default", D3D10_USAGE_DEFAULT, 0, D3D10_MAP_WRITE_DISCARD, E_INVALIDARG},
        {"immutable", D3D10_USAGE_IMMUTABLE, 0, D3D10_MAP_READ, E_INVALIDARG},
        {"dynamic discard", D3D10_USAGE_DYNAMIC, W, D3D10_MAP_WRITE_DISCARD, S_OK},
        {"dynamic read", D3D10_USAGE_DYNAMIC, W, D3D10_MAP_READ, E_INVALIDARG},
        {"staging read of write-only", D3D10_USAGE_STAGING, W, D3D10_MAP_READ, E_INVALIDARG},
        {"staging write of read-only", D3D10_USAGE_STAGING, R, D3D10_MAP_WRITE, E_INVALIDARG},
        {"staging read", D3D10_USAGE_STAGING, R, D3D10_MAP_READ, S_OK},
        {"staging read-write", D3D10_USAGE_STAGING, R | W, D3D10_MAP_READ_WRITE, S_OK},
        {"staging discard", D3D10_USAGE_STAGING, R | W, D3D10_MAP_WRITE_DISCARD, E_INVALIDARG},
    };
    for (const SCase& c : kCases) {
        // Staging resources may have no binding and the other usages need one, so the flag follows
        // the usage. Otherwise the creation would fail before the map could be tested.
        UINT                 bind = c.usage == D3D10_USAGE_STAGING ? 0u : static_cast<UINT>(D3D10_BIND_SHADER_RESOURCE);
        D3D10_TEXTURE2D_DESC desc = Tex2D(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, c.usage, bind, c.cpu);
        CRefPtr<ID3D10Texture2D> texture;
        // Data is given for every row because an immutable resource cannot be created without it.
        ASSERT_EQ(m_pDevice->CreateTexture2D(&desc, &data, texture.Receive()), S_OK) << c.what;
        // Cleared first, so that after a refused map a null pData shows no pointer was handed out.
        D3D10_MAPPED_TEXTURE2D mapped = {};
        EXPECT_EQ(texture->Map(0, c.type, 0, &mapped), c.result) << c.what;
        if (c.result == S_OK) {
            EXPECT_NE(mapped.pData, nullptr);
            // A second map of the same subresource is refused until the unmap.
            D3D10_MAPPED_TEXTURE2D again = {};
            EXPECT_EQ(texture->Map(0, c.type, 0, &again), E_INVALIDARG) << c.what;
            texture->Unmap(0);
        } else {
            EXPECT_EQ(mapped.pData, nullptr) << c.what;
        }
        // In the accepted rows this is the second unmap in a row; in the refused ones nothing was
        // ever mapped.
        texture->Unmap(0);  // unmapping what is not mapped does nothing
        // A 1 x 1 texture with one level and one slice has only subresource 0. In the rows with
        // CPU read access, the index alone can cause this refusal.
        EXPECT_EQ(texture->Map(1, D3D10_MAP_READ, 0, &mapped), E_INVALIDARG) << "past the last subresource";
        UINT bufferBind = c.usage == D3D10_USAGE_STAGING ? 0u : static_cast<UINT>(D3D10_BIND_VERTEX_BUFFER);
        D3D10_BUFFER_DESC      bufferDesc = {16, c.usage, bufferBind, c.cpu, 0};
        const uint8_t          bytes[16]  = {};
        D3D10_SUBRESOURCE_DATA bufferData = {bytes, 0, 0};
        CRefPtr<ID3D10Buffer>  buffer;
        ASSERT_EQ(m_pDevice->CreateBuffer(&bufferDesc, &bufferData, buffer.Receive()), S_OK) << c.what;
        void* p = nullptr;
        EXPECT_EQ(buffer->Map(c.type, 0, &p), c.result) << "buffer, " << c.what;
        // The pointer starts null in each row, so it tells whether the map succeeded and an unmap
        // is due.
        if (p) buffer->Unmap();
    }
}

// Row pitches of block-compressed formats count rows of 4 x 4 blocks; an
// update with a box lands where the box says, and a region copied lands at
// its destination.
TEST_F(ResourceRules, PitchesUpdatesAndRegionCopiesAsATable) {
    struct SCase {
        DXGI_FORMAT format;
        UINT        width, height;
        UINT        rowPitch;  // worked by hand: blocks x bytes per block, or texels x bytes
        UINT        rows;
    };
    const SCase kCases[] = {
        {DXGI_FORMAT_BC1_UNORM, 8, 8, 16, 2},   // 2 blocks of 8 bytes
        {DXGI_FORMAT_BC3_UNORM, 12, 4, 48, 1},  // 3 blocks of 16 bytes
        {DXGI_FORMAT_BC4_UNORM, 8, 4, 16, 1},   // 2 blocks of 8 bytes
        {DXGI_FORMAT_BC5_UNORM, 4, 8, 16, 2},   // 1 block of 16 bytes
        {DXGI_FORMAT_R16G16B16A16_FLOAT, 3, 2, 24, 2},
        {DXGI_FORMAT_R10G10B10A2_UNORM, 5, 1, 20, 1},
        {DXGI_FORMAT_R8_UNORM, 7, 3, 7, 3},
        {DXGI_FORMAT_R8G8_UINT, 3, 2, 6, 2},
        {DXGI_FORMAT_R16G16B16A16_UINT, 2, 1, 16, 1},
        {DXGI_FORMAT_B8G8R8A8_TYPELESS, 3, 2, 12, 2},
    };
    for (const SCase& c : kCases) {
        std::vector<uint8_t> bytes(c.rowPitch * c.rows);
        // Multiplying by the odd number 7 gives 256 different bytes before repeating, and the
        // largest case has 48. A swapped row or block therefore cannot compare equal by chance.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
        D3D10_TEXTURE2D_DESC     desc = Tex2D(c.width, c.height, c.format);
        CRefPtr<ID3D10Texture2D> texture;
        ASSERT_EQ(m_pDevice->CreateTexture2D(&desc, nullptr, texture.Receive()), S_OK) << c.format;
        // The source rows are tight, so the bytes read back can be compared whole. For BC1 at 8 x
        // 8 the pitch covers one row of blocks, which is four rows of texels.
        m_pDevice->UpdateSubresource(texture.Get(), 0, nullptr, bytes.data(), c.rowPitch, 0);
        UINT                 pitch = 0;
        std::vector<uint8_t> back  = ReadBack(texture.Get(), 0, &pitch);
        EXPECT_EQ(pitch, c.rowPitch) << c.format;
        EXPECT_EQ(back, bytes) << c.format;
    }

    // A 2 x 1 box at (1, 2) of a 4 x 4 texture, from rows 12 bytes apart.
    D3D10_TEXTURE2D_DESC       desc = Tex2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM);
    const std::vector<uint8_t> zeros(64, 0);
    D3D10_SUBRESOURCE_DATA     zero = {zeros.data(), 16, 0};
    CRefPtr<ID3D10Texture2D>   texture;
    ASSERT_EQ(m_pDevice->CreateTexture2D(&desc, &zero, texture.Receive()), S_OK);
    // Two texels of data followed by one texel of padding. The value 99 must not turn up in the
    // texture.
    const uint8_t patch[12] = {1, 2, 3, 4, 5, 6, 7, 8, 99, 99, 99, 99};
    // The order is left, top, front, right, bottom, back, and the last three are exclusive: x runs
    // from 1 to 2, y is 2.
    D3D10_BOX     box       = {1, 2, 0, 3, 3, 1};
    m_pDevice->UpdateSubresource(texture.Get(), 0, &box, patch, 12, 0);
    // Then texels (0..1, 2) copied to (2, 0) of a second texture.
    CRefPtr<ID3D10Texture2D> other;
    ASSERT_EQ(m_pDevice->CreateTexture2D(&desc, &zero, other.Receive()), S_OK);
    // Takes one untouched texel and one patched texel, which shows that the source offset is
    // honoured as well as the destination.
    D3D10_BOX from = {0, 2, 0, 2, 3, 1};
    m_pDevice->CopySubresourceRegion(other.Get(), 0, 2, 0, 0, texture.Get(), 0, &from);
    UINT                 pitch = 0;
    std::vector<uint8_t> a = ReadBack(texture.Get(), 0, &pitch), b = ReadBack(other.Get(), 0, &pitch);
    std::vector<uint8_t> expectA(64, 0), expectB(64, 0);
    // Row 2 starts at byte 2 * 16 and texel 1 is 4 bytes further, so the patch occupies bytes 36
    // to 43.
    std::memcpy(&expectA[2 * 16 + 4], patch, 8);
    std::memcpy(&expectB[0 * 16 + 12], patch, 4);  // texel 0 of row 2 is 0; texel 1 is the patch's first
    std::memset(&expectB[0 * 16 + 8], 0, 4);
    EXPECT_EQ(a, expectA);
    EXPECT_EQ(b, expectB);
    // A box past the edge changes nothing.
    D3D10_BOX outside = {3, 3, 0, 5, 4, 1};
    m_pDevice->UpdateSubresource(texture.Get(), 0, &outside, patch, 12, 0);
    EXPECT_EQ(ReadBack(texture.Get(), 0, &pitch), expectA);
}

TEST_F(ResourceRules, BufferMapsUpdatesAndCopies) {
    const uint32_t         values[4] = {10, 20, 30, 40};
    D3D10_SUBRESOURCE_DATA data      = {values, 0, 0};
    D3D10_BUFFER_DESC      source    = {16, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    D3D10_BUFFER_DESC      staging   = {16, D3D10_USAGE_STAGING, 0, D3D10_CPU_ACCESS_READ, 0};
    CRefPtr<ID3D10Buffer>  a, b;
    ASSERT_EQ(m_pDevice->CreateBuffer(&source, &data, a.Receive()), S_OK);
    ASSERT_EQ(m_pDevice->CreateBuffer(&staging, nullptr, b.Receive()), S_OK);
    const uint32_t two[2] = {7, 8};
    // For buffers the box counts bytes in left and right, with the other axes spanning 0 to 1.
    // Bytes 4 to 12 are elements 1 and 2, so the buffer becomes 10, 7, 8, 40.
    D3D10_BOX      box    = {4, 0, 0, 12, 1, 1};
    m_pDevice->UpdateSubresource(a.Get(), 0, &box, two, 0, 0);
    // Bytes 4 to 16 are moved to offset 0, so the destination starts with 7, 8, 40. Its fourth
    // element is not checked, because the staging buffer was created without data and the copy
    // does not reach it.
    D3D10_BOX range = {4, 0, 0, 16, 1, 1};
    m_pDevice->CopySubresourceRegion(b.Get(), 0, 0, 0, 0, a.Get(), 0, &range);
    void* p = nullptr;
    ASSERT_EQ(b->Map(D3D10_MAP_READ, 0, &p), S_OK);
    const uint32_t* got = static_cast<const uint32_t*>(p);
    EXPECT_EQ(got[0], 7u);
    EXPECT_EQ(got[1], 8u);
    EXPECT_EQ(got[2], 40u);
    // The buffer has to be unmapped before it can be the target of the next copy, which also makes
    // the old pointer invalid. It is mapped afresh below.
    b->Unmap();
    m_pDevice->CopyResource(b.Get(), a.Get());
    ASSERT_EQ(b->Map(D3D10_MAP_READ, 0, &p), S_OK);
    EXPECT_EQ(std::vector<uint32_t>(static_cast<const uint32_t*>(p), static_cast<const uint32_t*>(p) + 4),
              (std::vector<uint32_t>{10, 7, 8, 40}));
    b->Unmap();
}

TEST_F(ResourceRules, FormatSupportAndMultisampleLevels) {
    struct SCase {
        DXGI_FORMAT format;
        // Every bit in must has to be reported and no bit in mustNot may be. Bits in neither are
        // left open, so a row only pins down what it names.
        UINT        must, mustNot;
    };
    // The less obvious rows: R32_UINT can be rendered to but neither filtered nor blended, being
    // an integer format, and R24_UNORM_X8_TYPELESS is the shader's view of a depth buffer, so it
    // can be compared against but not bound as depth-stencil.
    const SCase kCases[] = {
        {DXGI_FORMAT_R8G8B8A8_UNORM,
         D3D10_FORMAT_SUPPORT_TEXTURE2D | D3D10_FORMAT_SUPPORT_RENDER_TARGET | D3D10_FORMAT_SUPPORT_BLENDABLE |
             D3D10_FORMAT_SUPPORT_SHADER_SAMPLE | D3D10_FORMAT_SUPPORT_IA_VERTEX_BUFFER | D3D10_FORMAT_SUPPORT_DISPLAY,
         D3D10_FORMAT_SUPPORT_DEPTH_STENCIL},
        {DXGI_FORMAT_D24_UNORM_S8_UINT, D3D10_FORMAT_SUPPORT_DEPTH_STENCIL,
         D3D10_FORMAT_SUPPORT_RENDER_TARGET | D3D10_FORMAT_SUPPORT_TEXTURE3D},
        {DXGI_FORMAT_R32_UINT, D3D10_FORMAT_SUPPORT_IA_INDEX_BUFFER | D3D10_FORMAT_SUPPORT_RENDER_TARGET,
         D3D10_FORMAT_SUPPORT_SHADER_SAMPLE | D3D10_FORMAT_SUPPORT_BLENDABLE},
        {DXGI_FORMAT_BC3_UNORM, D3D10_FORMAT_SUPPORT_TEXTURE2D | D3D10_FORMAT_SUPPORT_SHADER_SAMPLE,
         D3D10_FORMAT_SUPPORT_RENDER_TARGET | D3D10_FORMAT_SUPPORT_TEXTURE1D},
        {DXGI_FORMAT_R24_UNORM_X8_TYPELESS, D3D10_FORMAT_SUPPORT_SHADER_SAMPLE_COMPARISON,
         D3D10_FORMAT_SUPPORT_DEPTH_STENCIL},
        {DXGI_FORMAT_R16G16_UNORM, D3D10_FORMAT_SUPPORT_CPU_LOCKABLE, 0},
        {DXGI_FORMAT_R8G8B8A8_TYPELESS, D3D10_FORMAT_SUPPORT_TEXTURE2D | D3D10_FORMAT_SUPPORT_CAST_WITHIN_BIT_LAYOUT,
         D3D10_FORMAT_SUPPORT_CPU_LOCKABLE | D3D10_FORMAT_SUPPORT_RENDER_TARGET},
    };
    for (const SCase& c : kCases) {
        UINT support = 0;
        ASSERT_EQ(m_pDevice->CheckFormatSupport(c.format, &support), S_OK) << c.format;
        EXPECT_EQ(support & c.must, c.must) << c.format;
        EXPECT_EQ(support & c.mustNot, 0u) << c.format;
    }
    // Starts at 1 so that the 0 expected after the failure must have been written by the call.
    UINT support = 1;
    EXPECT_EQ(m_pDevice->CheckFormatSupport(static_cast<DXGI_FORMAT>(200), &support), E_FAIL);
    EXPECT_EQ(support, 0u);

    // The expected answers depend on the GL driver in use, so its sample limit is asked for and
    // not assumed.
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    for (UINT count : {1u, 2u, 4u, 8u, 3u}) {
        // 9 is neither of the two possible answers, so a call that returned S_OK without writing
        // would be caught.
        UINT levels = 9;
        ASSERT_EQ(m_pDevice->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, count, &levels), S_OK);
        // With a GL limit of 4, the counts 1, 2 and 4 give one level and 8 gives none. 3 is
        // refused under any limit, and 1 is accepted without consulting it.
        bool can = count == 1 || (count != 3 && count <= static_cast<UINT>(most));
        EXPECT_EQ(levels, can ? 1u : 0u) << count;
        // A texture of that many samples is made exactly when a level is reported.
        D3D10_TEXTURE2D_DESC desc =
            Tex2D(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT, D3D10_BIND_RENDER_TARGET);
        desc.SampleDesc.Count = count;
        // The null out pointer asks for validation only, so success is S_FALSE and there is no
        // texture to release.
        EXPECT_EQ(m_pDevice->CreateTexture2D(&desc, nullptr, nullptr), can ? S_FALSE : E_INVALIDARG) << count;
    }
}

// A plain WRITE keeps what it does not overwrite; WRITE_DISCARD then READ
// sees only what was written.
TEST_F(ResourceRules, MapWriteKeepsTheRestOfTheSubresource) {
    const uint8_t            texels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    D3D10_SUBRESOURCE_DATA   data      = {texels, 8, 0};
    D3D10_TEXTURE2D_DESC     desc      = Staging(2, 1, DXGI_FORMAT_R8G8B8A8_UNORM);
    CRefPtr<ID3D10Texture2D> texture;
    ASSERT_EQ(m_pDevice->CreateTexture2D(&desc, &data, texture.Receive()), S_OK);
    D3D10_MAPPED_TEXTURE2D mapped = {};
    ASSERT_EQ(texture->Map(0, D3D10_MAP_WRITE, 0, &mapped), S_OK);
    // Only the first byte of the first texel is touched; the other seven must survive from the
    // initial data.
    static_cast<uint8_t*>(mapped.pData)[0] = 99;
    texture->Unmap(0);
    // Mapping again after the unmap reads what the texture kept, not what the first pointer still
    // shows.
    ASSERT_EQ(texture->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
    const uint8_t* p = static_cast<const uint8_t*>(mapped.pData);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8), (std::vector<uint8_t>{99, 2, 3, 4, 5, 6, 7, 8}));
    texture->Unmap(0);
}

// A volume's slices from padded rows and slices, read back through a
// staging volume's map; a render target of one slice changes it alone.
TEST_F(ResourceRules, VolumeSlicesUploadMapAndRenderAlone) {
    std::vector<uint8_t> padded(2 * 12, 0xEE);  // 2 slices 12 bytes apart, rows 4 apart, 2 x 2 texels
    // Slice 0 holds 0 to 3 and slice 1 holds 10 to 13. The 0xEE left between the rows and slices
    // must not appear in the volume.
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) padded[z * 12 + y * 4 + x] = static_cast<uint8_t>(z * 10 + y * 2 + x);
    D3D10_SUBRESOURCE_DATA data = {padded.data(), 4, 12};
    D3D10_TEXTURE3D_DESC   desc = {
          2, 2, 2, 1, DXGI_FORMAT_R8_UNORM, D3D10_USAGE_DEFAULT, D3D10_BIND_RENDER_TARGET | D3D10_BIND_SHADER_RESOURCE,
          0, 0};
    CRefPtr<ID3D10Texture3D> volume;
    ASSERT_EQ(m_pDevice->CreateTexture3D(&desc, &data, volume.Receive()), S_OK);
    D3D10_RENDER_TARGET_VIEW_DESC rd = {};
    rd.Format                        = DXGI_FORMAT_R8_UNORM;
    rd.ViewDimension                 = D3D10_RTV_DIMENSION_TEXTURE3D;
    // Mip level 0, first depth slice 1, one slice: the view covers only the second half of the
    // volume.
    rd.Texture3D                     = {0, 1, 1};
    CRefPtr<ID3D10RenderTargetView> slice;
    ASSERT_EQ(m_pDevice->CreateRenderTargetView(volume.Get(), &rd, slice.Receive()), S_OK);
    // 1.0 in an 8-bit UNORM channel is stored as 255, a value that none of the uploaded texels
    // has.
    const float white[4] = {1, 1, 1, 1};
    m_pDevice->ClearRenderTargetView(slice.Get(), white);

    D3D10_TEXTURE3D_DESC staging = desc;
    staging.Usage                = D3D10_USAGE_STAGING;
    staging.BindFlags            = 0;
    staging.CPUAccessFlags       = D3D10_CPU_ACCESS_READ;
    CRefPtr<ID3D10Texture3D> copy;
    ASSERT_EQ(m_pDevice->CreateTexture3D(&staging, nullptr, copy.Receive()), S_OK);
    m_pDevice->CopyResource(copy.Get(), volume.Get());
    D3D10_MAPPED_TEXTURE3D mapped = {};
    ASSERT_EQ(copy->Map(0, D3D10_MAP_READ, 0, &mapped), S_OK);
    // As with 2D textures the map is tight: 2 bytes per row and 2 rows per slice give a depth
    // pitch of 4, where the upload used 4 and 12.
    EXPECT_EQ(mapped.RowPitch, 2u);
    EXPECT_EQ(mapped.DepthPitch, 4u);
    const uint8_t* p = static_cast<const uint8_t*>(mapped.pData);
    // Slice 0 must still hold its uploaded 0 to 3 and slice 1 must be 255 throughout. This checks
    // the padded upload and the reach of the clear in one pass.
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(p[z * mapped.DepthPitch + y * mapped.RowPitch + x], z == 1 ? 255 : z * 10 + y * 2 + x)
                    << x << "," << y << "," << z;
    copy->Unmap(0);
}

}  // namespace
