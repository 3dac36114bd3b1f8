// Textures from files and memory: DDS through our own reader, other images
// through stb_image (RGBA8, with a box-filtered mip chain made here), the
// load info applied, then the device's own CreateTexture*.
#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/InputFile.h"
#include "platform/d3d10/Formats.h"
#include "platform/d3d10/RefPtr.h"
#include "platform/d3dx10/TextureLoad.h"
#include "platform/win/CommandLine.h"

namespace {

// Zero counts as given here, so a field where zero also means the default tests it separately, as
// Width, Height and MipLevels do. For BindFlags, CpuAccessFlags and MiscFlags a zero goes to the
// device as it stands.
bool Given(UINT value) { return value != D3DX10_DEFAULT && value != D3DX10_FROM_FILE; }

// The file format stb_image read, by its signature.
D3DX10_IMAGE_FILE_FORMAT ImageFormatOf(const uint8_t* d, size_t n) {
    // Each test checks the length before it reads a byte, so a buffer of one byte falls through to
    // the last return without a read past its end.
    if (n >= 8 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G') return D3DX10_IFF_PNG;
    if (n >= 2 && d[0] == 0xFF && d[1] == 0xD8) return D3DX10_IFF_JPG;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return D3DX10_IFF_BMP;
    if (n >= 3 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F') return D3DX10_IFF_GIF;
    return D3DX10_IFF_BMP;  // TGA and the others have no number of their own
}

// Each level a 2 x 2 box filter of the one above (edges repeat on odd sizes).
std::vector<uint8_t> HalfLevel(const uint8_t* src, uint32_t w, uint32_t h) {
    // Halving rounds down and stops at 1, so 5 x 1 gives 2 x 1 and a thin image can go on
    // shrinking along its longer side.
    const uint32_t       nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
    std::vector<uint8_t> dst(size_t(nw) * nh * 4);
    for (uint32_t y = 0; y < nh; ++y) {
        for (uint32_t x = 0; x < nw; ++x) {
            // With a width of 1, x1 would be 1 and lie outside the row; the clamp brings it back
            // to 0 and the one column counts twice. The rows work the same way.
            const uint32_t x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const uint32_t y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int c = 0; c < 4; ++c) {
                int sum = src[(size_t(y0) * w + x0) * 4 + c] + src[(size_t(y0) * w + x1) * 4 + c] +
                          src[(size_t(y1) * w + x0) * 4 + c] + src[(size_t(y1) * w + x1) * 4 + c];
                // Adding 2 rounds to the nearest value: 10, 10, 10 and 12 sum to 42, and 44 / 4
                // gives 11. Four times 255 still gives 255, so the cast loses nothing.
                dst[(size_t(y) * nw + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return dst;
}

// Counts halvings of the largest side down to 1, both ends included: 256 x 64 gives 9 levels, and
// 5 x 3 gives 3 (5, 2, 1).
uint32_t FullChain(uint32_t w, uint32_t h, uint32_t d) {
    uint32_t levels = 1;
    for (uint32_t size = std::max({w, h, d}); size > 1; size /= 2) ++levels;
    return levels;
}

// Formats that hold the same bytes as the file's: its sRGB or linear twin.
bool SameBytes(DXGI_FORMAT a, DXGI_FORMAT b) {
    // Equal formats pass before the table is asked, so a format with no entry there still matches
    // itself.
    if (a == b) return true;
    const SGLFormatInfo* fa = FindGLFormat(a);
    const SGLFormatInfo* fb = FindGLFormat(b);
    // An unknown family matches nothing; otherwise two unrelated formats that both lack a family
    // would pass as twins.
    if (!fa || !fb || fa->family == DXGI_FORMAT_UNKNOWN || fa->family != fb->family) return false;
    // Typeless and stencil view formats match only themselves. The others must agree on integer
    // and normalized, and on the pixel type too unless the format is compressed.
    const unsigned kind = kFormatTypeless | kFormatStencilView;
    return !(fa->flags & kind) && !(fb->flags & kind) && fa->integer == fb->integer &&
           fa->normalized == fb->normalized && (fa->pixelType == fb->pixelType || (fa->flags & kFormatCompressed));
}

// Sets the reason and hands back the code, so that a check can fail in one return statement. The
// reason pointer must not be null.
HRESULT Refuse(std::string* reason, HRESULT hr, const std::string& why) {
    *reason = why;
    return hr;
}

// Reports a failure of a call for a file, once, on the debug output.
HRESULT Report(const char* call, const std::string& what, const std::string& reason, HRESULT hr, HRESULT* pHResult) {
    // The caller's copy of the result is written on success too, while the debug output gets only
    // failures.
    if (pHResult) *pHResult = hr;
    if (FAILED(hr)) OutputDebugStringA((std::string(call) + ": " + what + ": " + reason + "\n").c_str());
    return hr;
}

// Bytes that cannot be decoded give D3DX10_ERR_INVALID_DATA; a later failure keeps the code that
// CreateLoadedTexture returns. The decoded file is a local, so its pixels live until the device
// calls are over and no longer.
HRESULT LoadBytes(ID3D10Device* pDevice, const uint8_t* data, size_t size, D3DX10_IMAGE_LOAD_INFO* pLoadInfo,
                  ID3D10Resource** ppTexture, ID3D10ShaderResourceView** ppView, std::string* reason) {
    STextureFile file;
    if (!DecodeTextureFile(data, size, &file, reason)) return D3DX10_ERR_INVALID_DATA;
    return CreateLoadedTexture(pDevice, file, pLoadInfo, ppTexture, ppView, reason);
}

HRESULT LoadFile(const char* call, ID3D10Device* pDevice, const std::string& path, D3DX10_IMAGE_LOAD_INFO* pLoadInfo,
                 ID3DX10ThreadPump* pPump, ID3D10Resource** ppTexture, ID3D10ShaderResourceView** ppView,
                 HRESULT* pHResult) {
    std::string reason;
    // Checked before the file is opened. One out pointer is enough, because the texture functions
    // pass no view pointer and the view functions pass no texture pointer.
    if (!pDevice || (!ppTexture && !ppView) || pPump)
        return Report(call, path, "needs a device and an out pointer, and no thread pump", E_INVALIDARG, pHResult);
    std::vector<unsigned char> bytes;
    if (!ReadInputFile(path, &bytes, &reason, nullptr, kMaxTextureFileBytes)) {
        SFileIdentity identity;
        // The read has already failed at this point. The identity lookup only picks the code: a
        // file that can be identified gives invalid data, any other gives file not found.
        HRESULT       hr = InputFileIdentity(path, &identity) ? D3DX10_ERR_INVALID_DATA : D3D10_ERROR_FILE_NOT_FOUND;
        return Report(call, path, reason, hr, pHResult);
    }
    HRESULT hr = LoadBytes(pDevice, bytes.data(), bytes.size(), pLoadInfo, ppTexture, ppView, &reason);
    return Report(call, path, reason, hr, pHResult);
}

}  // namespace

// Fills the file with a DDS image as stored or with one RGBA8 level. The old content is cleared
// first, so nothing of an earlier decode remains; on false the reason is set and the file is not
// to be used.
bool DecodeTextureFile(const uint8_t* data, size_t size, STextureFile* file, std::string* reason) {
    *file = STextureFile();
    if (!data || size == 0) {
        *reason = "not a readable image (no data)";
        return false;
    }
    // DDS is recognized first and leaves here, so the size limit further down applies only to what
    // goes to stb_image.
    if (IsDdsFile(data, size)) {
        file->m_FileFormat = D3DX10_IFF_DDS;
        return ReadDdsImage(data, size, &file->m_Image, reason);
    }
    // stb_image takes the length as an int; a larger size would change its value in the cast.
    if (size > kMaxTextureFileBytes || size > size_t(INT_MAX)) {
        *reason = LargerThan(kMaxTextureFileBytes);
        return false;
    }
    int      w = 0, h = 0, channels = 0;
    // The final 4 asks for four channels whatever the file stores, which is why the rest can count
    // on 4 bytes a texel. The file's own channel count lands in channels and is not used.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        *reason         = std::string("not a readable image (") + (why ? why : "unknown") + ")";
        return false;
    }
    SDdsImage& img = file->m_Image;
    img.m_Width = static_cast<uint32_t>(w), img.m_Height = static_cast<uint32_t>(h);
    img.m_Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    // The sides are widened before they are multiplied, so the product is not computed in int. The
    // pixels are copied because stb_image's buffer is freed below.
    img.m_Bytes.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    // The one subresource starts at offset 0 with unpadded rows: 640 x 480 gives a row pitch of
    // 2560 and a slice pitch of 1228800.
    img.m_Subresources.push_back({0, img.m_Width * 4, img.m_Width * 4 * img.m_Height});
    stbi_image_free(pixels);
    file->m_FileFormat = ImageFormatOf(data, size);
    return true;
}

// Works out the size from the description alone, without creating anything. FirstMipLevel and
// MipLevels are not looked at, so a load that asks for fewer levels is still counted with its
// whole chain. An image of 256 x 256 gives 262144 * 4 / 3 = 349525 bytes.
uint64_t TextureBytes(const STextureFile& file, const D3DX10_IMAGE_LOAD_INFO* pLoadInfo) {
    const SDdsImage& img = file.m_Image;
    uint32_t         w = img.m_Width, h = img.m_Height, d = img.m_Depth;
    // A requested size counts only for images, since CreateLoadedTexture does not resize a DDS
    // file. Zero and both default values keep the file's width.
    if (pLoadInfo && file.m_FileFormat != D3DX10_IFF_DDS && Given(pLoadInfo->Width) && pLoadInfo->Width)
        w = pLoadInfo->Width;
    if (pLoadInfo && file.m_FileFormat != D3DX10_IFF_DDS && Given(pLoadInfo->Height) && pLoadInfo->Height)
        h = pLoadInfo->Height;
    // An image's full chain takes at most a third more than its top level.
    if (file.m_FileFormat != D3DX10_IFF_DDS) return uint64_t(w) * h * 4 * 4 / 3;
    uint32_t levels = img.m_MipLevels;
    uint64_t bytes  = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        // A short side reaches zero before the long one does: level 3 of 16 x 4 would be 2 x 0,
        // and the clamp makes it 2 x 1. Depth shrinks with each level as well.
        uint32_t lw = std::max(1u, w >> level), lh = std::max(1u, h >> level), ld = std::max(1u, d >> level);
        bytes += uint64_t(DdsRowPitch(img.m_Format, lw)) * DdsRowCount(img.m_Format, lh) * ld;
    }
    // The sum so far is one array element's chain, and every element has the same one.
    return bytes * img.m_ArraySize;
}

// Settles size, format and mip levels in that order, then builds the subresource list and creates
// the texture. A resize or a channel swap changes the image inside the file argument, so after
// such a call it no longer holds the decoded pixels. A null load info means the defaults.
HRESULT CreateLoadedTexture(ID3D10Device* pDevice, STextureFile& file, const D3DX10_IMAGE_LOAD_INFO* pLoadInfo,
                            ID3D10Resource** ppTexture, ID3D10ShaderResourceView** ppView, std::string* reason) {
    const D3DX10_IMAGE_LOAD_INFO  defaults;
    const D3DX10_IMAGE_LOAD_INFO& info = pLoadInfo ? *pLoadInfo : defaults;
    SDdsImage&                    img  = file.m_Image;
    const bool                    dds  = file.m_FileFormat == D3DX10_IFF_DDS;
    // Filled before the resize below, so the caller gets the file's own size and format, even when
    // the load is refused afterwards.
    if (info.pSrcInfo) {
        *info.pSrcInfo = {img.m_Width,      img.m_Height,
                          img.m_Depth,      img.m_bCube ? img.m_ArraySize : img.m_ArraySize,
                          img.m_MipLevels,  img.m_bCube ? static_cast<UINT>(D3D10_RESOURCE_MISC_TEXTURECUBE) : 0u,
                          img.m_Format,     static_cast<D3D10_RESOURCE_DIMENSION>(img.m_Dimension),
                          file.m_FileFormat};
    }
    // The size: a DDS file keeps its own; an image is resized when asked.
    const uint32_t width  = Given(info.Width) && info.Width ? info.Width : img.m_Width;
    // Each side is settled by itself, with no regard to the aspect: a 256 x 256 image with only
    // Width given as 512 becomes 512 x 256.
    const uint32_t height = Given(info.Height) && info.Height ? info.Height : img.m_Height;
    if (width != img.m_Width || height != img.m_Height) {
        if (dds) return Refuse(reason, E_INVALIDARG, "a DDS file is loaded at its own size");
        // Tested before the buffer is allocated, which keeps it to 8192 * 8192 * 4 bytes at most.
        if (width > D3D10_REQ_TEXTURE2D_U_OR_V_DIMENSION || height > D3D10_REQ_TEXTURE2D_U_OR_V_DIMENSION)
            return Refuse(reason, E_INVALIDARG, "a size larger than 8192 texels on a side");
        std::vector<uint8_t> resized(size_t(width) * height * 4);
        // The strides of 0 tell stb that rows are packed without gaps. The result goes to a
        // separate buffer because the source is still being read.
        stbir_resize_uint8(img.m_Bytes.data(), static_cast<int>(img.m_Width), static_cast<int>(img.m_Height), 0,
                           resized.data(), static_cast<int>(width), static_cast<int>(height), 0, 4);
        img.m_Bytes  = std::move(resized);
        img.m_Width  = width;
        img.m_Height = height;
        // The old pitches belong to the old width, so the entry is replaced along with the pixels.
        img.m_Subresources.assign(1, {0, width * 4, width * 4 * height});
    }
    // The format: the file's, the same bytes under another name, or for an
    // image BGRA as well as RGBA.
    DXGI_FORMAT format = info.Format;
    // D3DX10_DEFAULT, DXGI_FORMAT_FROM_FILE and DXGI_FORMAT_UNKNOWN all come down to the file's
    // format.
    if (!Given(static_cast<UINT>(format)) || format == DXGI_FORMAT_UNKNOWN) format = img.m_Format;
    bool swizzle = false;
    if (!SameBytes(format, img.m_Format)) {
        // Only decided here; the bytes are swapped once the mip count has been accepted. A DDS
        // file gets no such conversion, so a format with different bytes is refused.
        swizzle = !dds && (format == DXGI_FORMAT_B8G8R8A8_UNORM || format == DXGI_FORMAT_B8G8R8A8_UNORM_SRGB);
        if (!swizzle)
            return Refuse(reason, E_INVALIDARG,
                          std::string("the file's ") + DXGIFormatName(img.m_Format) + " is not converted to " +
                              DXGIFormatName(format));
    }
    // The mip chain: a DDS file's own levels from FirstMipLevel on; an
    // image's made here, the full chain unless fewer are asked for.
    const uint32_t first = Given(info.FirstMipLevel) ? info.FirstMipLevel : 0;
    uint32_t       levels;
    if (dds) {
        // Keeps the subtraction below from wrapping and leaves at least one level to load.
        if (first >= img.m_MipLevels) return Refuse(reason, E_INVALIDARG, "the first mip level is past the file's");
        const uint32_t have = img.m_MipLevels - first;
        // Default, from-file and zero all take what remains. With 10 levels in the file and
        // FirstMipLevel 3, that is 7, and asking for 8 is refused.
        levels =
            info.MipLevels == D3DX10_FROM_FILE || !Given(info.MipLevels) || info.MipLevels == 0 ? have : info.MipLevels;
        if (levels > have) return Refuse(reason, E_INVALIDARG, "more mip levels than the file holds");
    } else {
        // Measured after the resize. Here D3DX10_FROM_FILE means the single level an image file
        // holds, while default and zero mean the full chain: 10 levels for 512 x 256.
        const uint32_t full = FullChain(img.m_Width, img.m_Height, 1);
        levels              = info.MipLevels == D3DX10_FROM_FILE              ? 1
                              : !Given(info.MipLevels) || info.MipLevels == 0 ? full
                                                                              : info.MipLevels;
        if (levels > full) return Refuse(reason, E_INVALIDARG, "more mip levels than the image's chain has");
        // Swaps red and blue in the top level before any level is filtered from it, so the lower
        // levels come out in BGRA order by themselves.
        if (swizzle)
            for (size_t i = 0; i + 3 < img.m_Bytes.size(); i += 4) std::swap(img.m_Bytes[i], img.m_Bytes[i + 2]);
    }
    // The list below points into these buffers. When the outer vector grows it moves the inner
    // ones, whose storage stays where it is, so pointers taken earlier remain good.
    std::vector<std::vector<uint8_t>>   made;  // an image's levels below the first
    std::vector<D3D10_SUBRESOURCE_DATA> data;
    // Direct3D numbers subresources with all levels of one slice before the next slice, and the
    // list has to follow that order.
    for (uint32_t slice = 0; slice < img.m_ArraySize; ++slice) {
        for (uint32_t level = 0; level < levels; ++level) {
            if (dds) {
                // The index steps by the file's own level count, not by the number loaded: with 10
                // levels, slice 1 and first 2, the top level is entry 12.
                const SDdsSubresource& s = img.m_Subresources[size_t(slice) * img.m_MipLevels + first + level];
                data.push_back({img.m_Bytes.data() + s.offset, s.rowPitch, s.slicePitch});
                continue;
            }
            if (level > 0) {
                // Level 1 is filtered from the image itself and later ones from the level just
                // made, so the size passed is that of the level above.
                const uint8_t* above = level == 1 ? img.m_Bytes.data() : made.back().data();
                made.push_back(HalfLevel(above, std::max(1u, img.m_Width >> (level - 1)),
                                         std::max(1u, img.m_Height >> (level - 1))));
            }
            const uint8_t* bytes = level == 0 ? img.m_Bytes.data() : made.back().data();
            // Matches the unpadded rows HalfLevel writes. The slice pitch stays 0 because Direct3D
            // reads it only for volumes.
            const UINT     pitch = std::max(1u, img.m_Width >> level) * 4;
            data.push_back({bytes, pitch, 0});
        }
    }
    const UINT cube = img.m_bCube ? static_cast<UINT>(D3D10_RESOURCE_MISC_TEXTURECUBE) : 0u;
    const UINT usage =
        Given(static_cast<UINT>(info.Usage)) ? static_cast<UINT>(info.Usage) : static_cast<UINT>(D3D10_USAGE_DEFAULT);
    // The caller's flags replace this default entirely, so a load that asks for a view must
    // include the shader resource bit among them.
    const UINT     bind = Given(info.BindFlags) ? info.BindFlags : static_cast<UINT>(D3D10_BIND_SHADER_RESOURCE);
    const UINT     cpu  = Given(info.CpuAccessFlags) ? info.CpuAccessFlags : 0u;
    // Given flags replace the cube flag too; it is not added to them.
    const UINT     misc = Given(info.MiscFlags) ? info.MiscFlags : cube;
    // For a DDS file the texture's top level is the file's level first: 1024 x 512 with first 2
    // creates a 256 x 128 texture.
    const uint32_t w = std::max(1u, img.m_Width >> first), h = std::max(1u, img.m_Height >> first);
    const uint32_t d = std::max(1u, img.m_Depth >> first);
    CRefPtr<ID3D10Resource> texture;
    HRESULT                 hr = E_INVALIDARG;
    if (img.m_Dimension == D3D10_RESOURCE_DIMENSION_TEXTURE1D) {
        D3D10_TEXTURE1D_DESC     desc = {w,   levels, img.m_ArraySize, format, static_cast<D3D10_USAGE>(usage), bind,
                                         cpu, misc};
        CRefPtr<ID3D10Texture1D> t;
        hr = pDevice->CreateTexture1D(&desc, data.data(), t.Receive());
        texture.Reset(t.Get());
    } else if (img.m_Dimension == D3D10_RESOURCE_DIMENSION_TEXTURE3D) {
        D3D10_TEXTURE3D_DESC     desc = {w, h, d, levels, format, static_cast<D3D10_USAGE>(usage), bind, cpu, misc};
        CRefPtr<ID3D10Texture3D> t;
        hr = pDevice->CreateTexture3D(&desc, data.data(), t.Receive());
        texture.Reset(t.Get());
    } else {
        // Takes every dimension other than 1D and 3D. The {1, 0} is one sample at quality 0, so no
        // multisampling.
        D3D10_TEXTURE2D_DESC desc = {
            w, h, levels, img.m_ArraySize, format, {1, 0}, static_cast<D3D10_USAGE>(usage), bind, cpu, misc};
        CRefPtr<ID3D10Texture2D> t;
        hr = pDevice->CreateTexture2D(&desc, data.data(), t.Receive());
        texture.Reset(t.Get());
    }
    if (FAILED(hr)) return Refuse(reason, hr, "the device refused the texture (see its message)");
    if (ppView) {
        // The null description asks for a view of the whole texture in its own format.
        hr = pDevice->CreateShaderResourceView(texture.Get(), nullptr, ppView);
        if (FAILED(hr)) return Refuse(reason, hr, "the device refused the texture's view");
    }
    // Written last, so a refused texture or view leaves the caller's pointer alone. Detach passes
    // the reference on to the caller.
    if (ppTexture) *ppTexture = texture.Detach();
    return S_OK;
}

HRESULT D3DX10CreateTextureFromFileA(ID3D10Device* pDevice, LPCSTR pSrcFile, D3DX10_IMAGE_LOAD_INFO* pLoadInfo,
                                     ID3DX10ThreadPump* pPump, ID3D10Resource** ppTexture, HRESULT* pHResult) {
    // Cleared before any check, so the caller finds null after every failure. The name is tested
    // here because LoadFile takes a std::string, which cannot be built from a null pointer.
    if (ppTexture) *ppTexture = nullptr;
    if (!pSrcFile) return Report("D3DX10CreateTextureFromFile", "", "no file name", E_INVALIDARG, pHResult);
    return LoadFile("D3DX10CreateTextureFromFile", pDevice, pSrcFile, pLoadInfo, pPump, ppTexture, nullptr, pHResult);
}

HRESULT D3DX10CreateTextureFromFileW(ID3D10Device* pDevice, LPCWSTR pSrcFile, D3DX10_IMAGE_LOAD_INFO* pLoadInfo,
                                     ID3DX10ThreadPump* pPump, ID3D10Resource** ppTexture, HRESULT* pHResult) {
    if (ppTexture) *ppTexture = nullptr;
    if (!pSrcFile) return Report("D3DX10CreateTextureFromFile", "", "no file name", E_INVALIDARG, pHResult);
    // The wide name reaches LoadFile as UTF-8, whereas the narrow version passes its bytes on
    // unchanged.
    return LoadFile("D3DX10CreateTextureFromFile", pDevice, Utf8FromWide(pSrcFile), pLoadInfo, pPump, ppTexture,
                    nullptr, pHResult);
}

HRESULT D3DX10CreateTextureFromMemory(ID3D10Device* pDevice, LPCVOID pSrcData, SIZE_T SrcDataSize,
                                      D3DX10_IMAGE_LOAD_INFO* pLoadInfo, ID3DX10ThreadPump* pPump,
                                      ID3D10Resource** ppTexture, HRESULT* pHResult) {
    static const char* kCall = "D3DX10CreateTextureFromMemory";
    if (ppTexture) *ppTexture = nullptr;
    // LoadBytes does not test the device, so it is tested here. A size of zero passes this check
    // and comes back from the decoder as D3DX10_ERR_INVALID_DATA.
    if (!pDevice || !ppTexture || !pSrcData || pPump)
        return Report(kCall, "memory", "needs a device, data and an out pointer, and no thread pump", E_INVALIDARG,
                      pHResult);
    std::string reason;
    HRESULT     hr =
        LoadBytes(pDevice, static_cast<const uint8_t*>(pSrcData), SrcDataSize, pLoadInfo, ppTexture, nullptr, &reason);
    return Report(kCall, "memory", reason, hr, pHResult);
}

HRESULT D3DX10CreateShaderResourceViewFromFileA(ID3D10Device* pDevice, LPCSTR pSrcFile,
                                                D3DX10_IMAGE_LOAD_INFO* pLoadInfo, ID3DX10ThreadPump* pPump,
                                                ID3D10ShaderResourceView** ppShaderResourceView, HRESULT* pHResult) {
    static const char* kCall = "D3DX10CreateShaderResourceViewFromFile";
    if (ppShaderResourceView) *ppShaderResourceView = nullptr;
    if (!pSrcFile || !ppShaderResourceView)
        return Report(kCall, "", "no file name or out pointer", E_INVALIDARG, pHResult);
    // The null texture pointer means that only the view is handed out.
    return LoadFile(kCall, pDevice, pSrcFile, pLoadInfo, pPump, nullptr, ppShaderResourceView, pHResult);
}

HRESULT D3DX10CreateShaderResourceViewFromFileW(ID3D10Device* pDevice, LPCWSTR pSrcFile,
                                                D3DX10_IMAGE_LOAD_INFO* pLoadInfo, ID3DX10ThreadPump* pPump,
                                                ID3D10ShaderResourceView** ppShaderResourceView, HRESULT* pHResult) {
    if (!pSrcFile) {
        if (ppShaderResourceView) *ppShaderResourceView = nullptr;
        return Report("D3DX10CreateShaderResourceViewFromFile", "", "no file name", E_INVALIDARG, pHResult);
    }
    // The temporary string lives until the call returns, so its c_str() stays valid throughout.
    // The called function clears the out pointer and rejects a null one.
    return D3DX10CreateShaderResourceViewFromFileA(pDevice, Utf8FromWide(pSrcFile).c_str(), pLoadInfo, pPump,
                                                   ppShaderResourceView, pHResult);
}

HRESULT D3DX10CreateShaderResourceViewFromMemory(ID3D10Device* pDevice, LPCVOID pSrcData, SIZE_T SrcDataSize,
                                                 D3DX10_IMAGE_LOAD_INFO* pLoadInfo, ID3DX10ThreadPump* pPump,
                                                 ID3D10ShaderResourceView** ppShaderResourceView, HRESULT* pHResult) {
    static const char* kCall = "D3DX10CreateShaderResourceViewFromMemory";
    if (ppShaderResourceView) *ppShaderResourceView = nullptr;
    // The same conditions as for a texture from memory, with the view as the required output.
    if (!pDevice || !ppShaderResourceView || !pSrcData || pPump)
        return Report(kCall, "memory", "needs a device, data and an out pointer, and no thread pump", E_INVALIDARG,
                      pHResult);
    std::string reason;
    HRESULT     hr = LoadBytes(pDevice, static_cast<const uint8_t*>(pSrcData), SrcDataSize, pLoadInfo, nullptr,
                               ppShaderResourceView, &reason);
    return Report(kCall, "memory", reason, hr, pHResult);
}
