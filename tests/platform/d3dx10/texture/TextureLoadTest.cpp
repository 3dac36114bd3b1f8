// Textures from files and memory on the device: DDS files as they are (BC
// blocks, mips, cube faces), images through stb with the load info's size,
// mip count and format, the source description, and the failures' codes;
// the framework's cache loads a DDS file through the same loader.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <fstream>

#include "platform/d3d10/GLInterop.h"
#include "platform/d3d10/RefPtr.h"
#include "platform/d3dx10/D3DX10Texture.h"
#include "platform/d3dx10/image/DdsReader.h"
#include "platform/dxut/DXUTResourceCache.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

namespace {

// Shares one device between the tests and checks after each that no Direct3D object was left
// behind. The device belongs to the test context, so the fixture holds a plain pointer and does
// not release it.
class TextureLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test's body, so no test runs
        // without a working context.
        ASSERT_TRUE(CGLTestContext::Get().Ok());
        CGLTestContext::Get().Reset();
        m_pDevice     = CGLTestContext::Get().Device();
        // The count is taken after the reset and compared as a difference, since the shared device
        // may keep objects of its own alive.
        m_LiveAtStart = D3D10LiveObjectCount();
        m_Folder      = ProcessTempDir();
    }
    // The test's body has returned by now and its local smart pointers have let go, so a higher
    // count means a lost reference and a lower one a release too many.
    void TearDown() override { EXPECT_EQ(D3D10LiveObjectCount(), m_LiveAtStart); }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The name is appended as it is, so the folder must already end in a separator. The stream
        // closes when the function returns, which puts the bytes on disk before the caller opens
        // the path.
        std::string   path = m_Folder + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The bytes of a subresource of a 2D texture through a staging copy.
    std::vector<uint8_t> Bytes(ID3D10Resource* resource, UINT sub, UINT* rowPitch = nullptr) {
        CRefPtr<ID3D10Texture2D> texture;
        texture.Reset(static_cast<ID3D10Texture2D*>(resource));
        D3D10_TEXTURE2D_DESC d;
        texture->GetDesc(&d);
        // A staging texture may have no bind flags, and the cube flag is dropped with the others.
        // Size, format, levels and array size stay as they were, because CopyResource needs
        // matching shapes and sub must mean the same subresource in both textures.
        d.Usage          = D3D10_USAGE_STAGING;
        d.BindFlags      = 0;
        d.CPUAccessFlags = D3D10_CPU_ACCESS_READ;
        d.MiscFlags      = 0;
        CRefPtr<ID3D10Texture2D> staging;
        EXPECT_EQ(m_pDevice->CreateTexture2D(&d, nullptr, staging.Receive()), S_OK);
        m_pDevice->CopyResource(staging.Get(), resource);
        D3D10_MAPPED_TEXTURE2D mapped = {};
        EXPECT_EQ(staging->Map(sub, D3D10_MAP_READ, 0, &mapped), S_OK);
        // Subresources run through all levels of one slice before the next, so the remainder is
        // the level. With a single level, as in the cube below, faces 0 to 5 all give level 0.
        UINT level = sub % d.MipLevels, h = std::max(1u, d.Height >> level);
        // Compressed rows are rows of 4 x 4 blocks, rounded up: a height of 8 gives two and a
        // height of 2 still gives one.
        if (d.Format >= DXGI_FORMAT_BC1_TYPELESS && d.Format <= DXGI_FORMAT_BC5_SNORM) h = (h + 3) / 4;
        const uint8_t*       p = static_cast<const uint8_t*>(mapped.pData);
        // The copy is made before Unmap, after which the mapped pointer is no longer valid. It
        // takes whole rows at the mapped pitch, so comparing it with file bytes also requires rows
        // without padding.
        std::vector<uint8_t> out(p, p + size_t(mapped.RowPitch) * h);
        if (rowPitch) *rowPitch = mapped.RowPitch;
        staging->Unmap(sub);
        return out;
    }

    ID3D10Device* m_pDevice     = nullptr;
    long          m_LiveAtStart = 0;
    std::string   m_Folder;
};

SDdsImage Numbered(DXGI_FORMAT format, uint32_t w, uint32_t h, uint32_t mips, uint32_t array, bool cube) {
    SDdsImage img;
    img.m_Format = format, img.m_Width = w, img.m_Height = h, img.m_MipLevels = mips, img.m_ArraySize = array;
    img.m_bCube  = cube;
    // Slices are the outer loop and levels the inner one, though only the sum matters here.
    // Dimension and depth are left at the defaults of SDdsImage.
    size_t bytes = 0;
    for (uint32_t s = 0; s < array; ++s)
        for (uint32_t l = 0; l < mips; ++l)
            bytes += size_t(DdsRowPitch(format, std::max(1u, w >> l))) * DdsRowCount(format, std::max(1u, h >> l));
    // Starting from 1 means the first byte is not zero, so a texture left blank cannot match.
    for (size_t i = 0; i < bytes; ++i) img.m_Bytes.push_back(static_cast<uint8_t>(i * 13 + 1));
    return img;
}

// A BC1 file with its chain and a cube file: every subresource comes back
// as the file holds it, BC rows counted in blocks.
TEST_F(TextureLoad, DdsFilesLoadAsTheyAre) {
    SDdsImage              bc1  = Numbered(DXGI_FORMAT_BC1_UNORM, 8, 8, 4, 1, false);
    std::string            path = Write("bc1.dds", WriteDdsImage(bc1));
    D3DX10_IMAGE_INFO      info = {};
    D3DX10_IMAGE_LOAD_INFO load;
    // The loader writes the file's description through this pointer, so info must outlive the
    // call.
    load.pSrcInfo = &info;
    CRefPtr<ID3D10Resource> texture;
    // Starts as a failure, so the check below proves that the call wrote it.
    HRESULT                 result = E_FAIL;
    ASSERT_EQ(D3DX10CreateTextureFromFileA(m_pDevice, path.c_str(), &load, nullptr, texture.Receive(), &result), S_OK);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(info.ImageFileFormat, D3DX10_IFF_DDS);
    EXPECT_EQ(info.MipLevels, 4u);
    D3D10_RESOURCE_DIMENSION dimension;
    texture->GetType(&dimension);
    // Asserted because Bytes casts the resource to a 2D texture without checking.
    ASSERT_EQ(dimension, D3D10_RESOURCE_DIMENSION_TEXTURE2D);
    UINT pitch = 0;
    // Level 0 is 2 x 2 blocks of 8 bytes, the file's first 32; level 1 is a single block, bytes 32
    // to 39.
    EXPECT_EQ(Bytes(texture.Get(), 0, &pitch), std::vector<uint8_t>(bc1.m_Bytes.begin(), bc1.m_Bytes.begin() + 32));
    EXPECT_EQ(pitch, 16u) << "two blocks of eight bytes";
    EXPECT_EQ(Bytes(texture.Get(), 1), std::vector<uint8_t>(bc1.m_Bytes.begin() + 32, bc1.m_Bytes.begin() + 40));

    // The same path from memory, straight to a view. No view description is given, so the cube
    // dimension has to come from the file.
    SDdsImage                         cube = Numbered(DXGI_FORMAT_R8G8B8A8_UNORM, 2, 2, 1, 6, true);
    std::vector<uint8_t>              file = WriteDdsImage(cube);
    CRefPtr<ID3D10ShaderResourceView> view;
    ASSERT_EQ(D3DX10CreateShaderResourceViewFromMemory(m_pDevice, file.data(), file.size(), nullptr, nullptr,
                                                       view.Receive(), nullptr),
              S_OK);
    D3D10_SHADER_RESOURCE_VIEW_DESC vd = {};
    view->GetDesc(&vd);
    EXPECT_EQ(vd.ViewDimension, D3D10_SRV_DIMENSION_TEXTURECUBE);
    CRefPtr<ID3D10Resource> resource;
    view->GetResource(resource.Receive());
    // Each face is 2 x 2 texels of four bytes, so face n starts at byte 16 n. With one level, the
    // face number is also the subresource number.
    for (UINT face = 0; face < 6; ++face)
        EXPECT_EQ(Bytes(resource.Get(), face),
                  std::vector<uint8_t>(cube.m_Bytes.begin() + face * 16, cube.m_Bytes.begin() + face * 16 + 16))
            << "face " << face;
}

// A 4 x 4 PNG: the full chain by default; with the load info 2 x 2, one
// level, BGRA; the source description is the file's.
TEST_F(TextureLoad, ImagesTakeTheLoadInfosSizeMipsAndFormat) {
    std::vector<uint8_t> rgba(4 * 4 * 4);
    // One colour throughout, so shrinking cannot change it whatever the filter, and three
    // different channel values, so swapped channels show.
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 200, rgba[i + 1] = 100, rgba[i + 2] = 50, rgba[i + 3] = 255;
    std::string path = m_Folder + "solid.png";
    // The last argument is the row stride: four texels of four bytes.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 4, 4, 4, rgba.data(), 16));

    CRefPtr<ID3D10Resource> full;
    ASSERT_EQ(D3DX10CreateTextureFromFileA(m_pDevice, path.c_str(), nullptr, nullptr, full.Receive(), nullptr), S_OK);
    D3D10_TEXTURE2D_DESC d;
    static_cast<ID3D10Texture2D*>(full.Get())->GetDesc(&d);
    // 4, 2 and 1 texels wide make three levels; the last is a single texel, hence the four bytes
    // expected below.
    EXPECT_EQ(d.MipLevels, 3u);
    EXPECT_EQ(d.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(Bytes(full.Get(), 2), (std::vector<uint8_t>{200, 100, 50, 255}));

    D3DX10_IMAGE_INFO      info = {};
    D3DX10_IMAGE_LOAD_INFO load;
    load.Width     = 2;
    load.Height    = 2;
    load.MipLevels = 1;
    load.Format    = DXGI_FORMAT_B8G8R8A8_UNORM;
    load.pSrcInfo  = &info;
    CRefPtr<ID3D10Resource> small;
    ASSERT_EQ(D3DX10CreateTextureFromFileA(m_pDevice, path.c_str(), &load, nullptr, small.Receive(), nullptr), S_OK);
    static_cast<ID3D10Texture2D*>(small.Get())->GetDesc(&d);
    EXPECT_EQ(d.Width, 2u);
    EXPECT_EQ(d.MipLevels, 1u);
    EXPECT_EQ(d.Format, DXGI_FORMAT_B8G8R8A8_UNORM);
    // The same colour with red and blue exchanged, for each of the four texels.
    EXPECT_EQ(Bytes(small.Get(), 0),
              (std::vector<uint8_t>{50, 100, 200, 255, 50, 100, 200, 255, 50, 100, 200, 255, 50, 100, 200, 255}));
    // The load info asked for a width of 2, so 4 here shows that the description is of the file
    // and not of the texture made.
    EXPECT_EQ(info.Width, 4u);
    EXPECT_EQ(info.ImageFileFormat, D3DX10_IFF_PNG);

    // A format the file cannot become, more levels than the chain: refused.
    load.Format = DXGI_FORMAT_R32_FLOAT;
    EXPECT_EQ(D3DX10CreateTextureFromFileA(m_pDevice, path.c_str(), &load, nullptr, small.Receive(), nullptr),
              E_INVALIDARG);
    // The format is changed as well, so that the one refused above is not the cause again. The
    // size is still 2 x 2, whose chain has two levels, so three is one past it.
    load.Format    = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    load.MipLevels = 3;
    EXPECT_EQ(D3DX10CreateTextureFromFileA(m_pDevice, path.c_str(), &load, nullptr, small.Receive(), nullptr),
              E_INVALIDARG);
}

TEST_F(TextureLoad, FailuresHaveTheirCodes) {
    CRefPtr<ID3D10ShaderResourceView> view;
    // Starts as success, so the check shows that a failure is reported through this pointer as
    // well as by the return value.
    HRESULT                           result = S_OK;
    EXPECT_EQ(D3DX10CreateShaderResourceViewFromFile(m_pDevice, L"/nonexistent/texture.dds", nullptr, nullptr,
                                                     view.Receive(), &result),
              D3D10_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(result, D3D10_ERROR_FILE_NOT_FOUND);
    // The magic is right but only three bytes follow, so this fails in the header and not at the
    // first check.
    std::string garbage = Write("garbage.dds", {'D', 'D', 'S', ' ', 1, 2, 3});
    EXPECT_EQ(
        D3DX10CreateShaderResourceViewFromFileA(m_pDevice, garbage.c_str(), nullptr, nullptr, view.Receive(), &result),
        D3DX10_ERR_INVALID_DATA);
    // Neither failed load may have left a view behind.
    EXPECT_EQ(view.Get(), nullptr);
    // Five bytes that begin neither a DDS file nor an image known to the loader; data from memory
    // gives the same code as a bad file.
    const uint8_t noise[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(D3DX10CreateShaderResourceViewFromMemory(m_pDevice, noise, sizeof(noise), nullptr, nullptr,
                                                       view.Receive(), nullptr),
              D3DX10_ERR_INVALID_DATA);
}

TEST_F(TextureLoad, TheResourceCacheLoadsDdsFiles) {
    std::string        path = Write("cached.dds", WriteDdsImage(Numbered(DXGI_FORMAT_BC3_UNORM, 4, 4, 1, 1, false)));
    CDXUTResourceCache cache;
    ID3D10ShaderResourceView* a = nullptr;
    ID3D10ShaderResourceView* b = nullptr;
    ASSERT_EQ(cache.CreateTextureFromFile(m_pDevice, path.c_str(), &a), S_OK);
    ASSERT_EQ(cache.CreateTextureFromFile(m_pDevice, path.c_str(), &b), S_OK);
    // Equal pointers show that the second call was answered from the cache and not by a second
    // load.
    EXPECT_EQ(a, b);
    D3D10_SHADER_RESOURCE_VIEW_DESC d = {};
    a->GetDesc(&d);
    EXPECT_EQ(d.Format, DXGI_FORMAT_BC3_UNORM);
    // Each successful call gave its caller a reference, so a and b are released separately
    // although they are the same view. The cache then drops its own in OnDestroyDevice, before
    // TearDown counts the live objects.
    SAFE_RELEASE(a);
    SAFE_RELEASE(b);
    cache.OnDestroyDevice();
}

}  // namespace
