/*
 * Reads a DDS file held in memory into an SDdsImage and writes such an image back out.
 * ReadDdsImage works in stages: header words through CBytes, the format from LegacyFormat or the
 * DX10 header, limits on the sizes, the place of each subresource checked against the file, and
 * last the copy into one tightly packed buffer. Reader and writer share the layout, slice by slice
 * with the mip levels inside, so WriteDdsImage can append m_Bytes as they stand.
 */
#include "platform/d3dx10/image/DdsReader.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d10/Formats.h"

namespace {

const uint32_t kMagic = 0x20534444;  // "DDS "

// Header flags and caps of the file format.
const uint32_t kFlagMipCount   = 0x20000;
const uint32_t kCaps2Cube      = 0x200;
const uint32_t kCaps2AllFaces  = 0xFC00;
const uint32_t kCaps2Volume    = 0x200000;
const uint32_t kPixelFourCC    = 0x4;
const uint32_t kPixelRgb       = 0x40;
const uint32_t kPixelLuminance = 0x20000;
const uint32_t kPixelAlpha     = 0x1;  // colour with alpha bits
const uint32_t kPixelAlphaOnly = 0x2;  // alpha alone
const uint32_t kMiscCube       = 0x4;

// Sizes past any the device makes are refused before anything is counted.
const uint32_t kMaxSide   = 16384;
const uint32_t kMaxArray  = 2048;
// 16384 is 2 to the 14th, so a chain from kMaxSide down to 1 has 15 levels.
const uint32_t kMaxLevels = 15;

// The first character lands in the lowest byte, as it does when CBytes reads the four characters
// from a file: "DX10" gives 0x30315844.
uint32_t FourCC(const char* s) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

class CBytes {
public:
    CBytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool U32(size_t at, uint32_t* out) const {
        // Comparing at first keeps the subtraction from wrapping. With 130 bytes and at 128, 2
        // remain and the read is refused.
        if (at > m_Size || m_Size - at < 4) return false;
        std::memcpy(out, m_Data + at, 4);  // little-endian, as the platform
        return true;
    }

private:
    const uint8_t* m_Data;
    size_t         m_Size;
};

// In the order of header words 19 to 25, from which ReadDdsImage fills it by position.
struct SPixelFormat {
    uint32_t flags, fourCC, bits, r, g, b, a;
};

// The DXGI format of a legacy pixel format; UNKNOWN for one not read.
// *expand24 is set for 24-bit RGB, which is widened to four bytes.
DXGI_FORMAT LegacyFormat(const SPixelFormat& p, bool* expand24) {
    *expand24 = false;
    if (p.flags & kPixelFourCC) {
        struct SCode {
            const char* code;
            DXGI_FORMAT format;
        };
        // DXT2 and DXT4 differ from DXT3 and DXT5 in having colour premultiplied by alpha; the
        // blocks are laid out alike, so they share a format and the difference is not kept.
        static const SCode kCodes[] = {
            {"DXT1", DXGI_FORMAT_BC1_UNORM}, {"DXT2", DXGI_FORMAT_BC2_UNORM}, {"DXT3", DXGI_FORMAT_BC2_UNORM},
            {"DXT4", DXGI_FORMAT_BC3_UNORM}, {"DXT5", DXGI_FORMAT_BC3_UNORM}, {"ATI1", DXGI_FORMAT_BC4_UNORM},
            {"BC4U", DXGI_FORMAT_BC4_UNORM}, {"BC4S", DXGI_FORMAT_BC4_SNORM}, {"ATI2", DXGI_FORMAT_BC5_UNORM},
            {"BC5U", DXGI_FORMAT_BC5_UNORM}, {"BC5S", DXGI_FORMAT_BC5_SNORM},
        };
        for (const SCode& c : kCodes)
            if (p.fourCC == FourCC(c.code)) return c.format;
        // Numbers that name Direct3D 9 formats.
        switch (p.fourCC) {
        case 36: return DXGI_FORMAT_R16G16B16A16_UNORM;
        case 110: return DXGI_FORMAT_R16G16B16A16_SNORM;
        case 111: return DXGI_FORMAT_R16_FLOAT;
        case 112: return DXGI_FORMAT_R16G16_FLOAT;
        case 113: return DXGI_FORMAT_R16G16B16A16_FLOAT;
        case 114: return DXGI_FORMAT_R32_FLOAT;
        case 115: return DXGI_FORMAT_R32G32_FLOAT;
        case 116: return DXGI_FORMAT_R32G32B32A32_FLOAT;
        default: return DXGI_FORMAT_UNKNOWN;
        }
    }
    const bool alpha = (p.flags & kPixelAlpha) != 0;
    if (p.flags & kPixelRgb) {
        // The masks apply to the pixel as a little-endian number, so red at 0xff is the first byte
        // in memory. The DXGI names list channels from that low end.
        if (p.bits == 32 && p.r == 0xff && p.g == 0xff00 && p.b == 0xff0000) return DXGI_FORMAT_R8G8B8A8_UNORM;
        if (p.bits == 32 && p.r == 0xff0000 && p.g == 0xff00 && p.b == 0xff)
            return alpha && p.a == 0xff000000u ? DXGI_FORMAT_B8G8R8A8_UNORM : DXGI_FORMAT_B8G8R8X8_UNORM;
        if (p.bits == 32 && p.r == 0x3ff && p.g == 0xffc00 && p.b == 0x3ff00000) return DXGI_FORMAT_R10G10B10A2_UNORM;
        if (p.bits == 32 && p.r == 0xffff && p.g == 0xffff0000u && p.b == 0) return DXGI_FORMAT_R16G16_UNORM;
        if (p.bits == 32 && p.r == 0xffffffffu && p.g == 0 && p.b == 0) return DXGI_FORMAT_R32_FLOAT;
        if (p.bits == 24 && p.r == 0xff0000 && p.g == 0xff00 && p.b == 0xff) {
            *expand24 = true;
            return DXGI_FORMAT_B8G8R8X8_UNORM;
        }
        if (p.bits == 16 && p.r == 0xf800 && p.g == 0x7e0 && p.b == 0x1f) return DXGI_FORMAT_B5G6R5_UNORM;
        if (p.bits == 16 && p.r == 0x7c00 && p.g == 0x3e0 && p.b == 0x1f && alpha && p.a == 0x8000)
            return DXGI_FORMAT_B5G5R5A1_UNORM;
        return DXGI_FORMAT_UNKNOWN;
    }
    if ((p.flags & kPixelLuminance) && p.bits == 8 && p.r == 0xff) return DXGI_FORMAT_R8_UNORM;
    if ((p.flags & kPixelLuminance) && p.bits == 16 && p.r == 0xffff) return DXGI_FORMAT_R16_UNORM;
    if ((p.flags & kPixelLuminance) && p.bits == 16 && p.r == 0xff && alpha && p.a == 0xff00)
        return DXGI_FORMAT_R8G8_UNORM;
    // Compared whole, not by bit: a further flag beside alpha alone makes the format unknown.
    if (p.flags == kPixelAlphaOnly && p.bits == 8 && p.a == 0xff) return DXGI_FORMAT_A8_UNORM;
    return DXGI_FORMAT_UNKNOWN;
}

// Counts the levels down to one texel on the longest side, halving with rounding down: 256 by 64
// gives 9, and 5 by 5 gives 3 (5, 2, 1).
uint32_t FullChain(uint32_t w, uint32_t h, uint32_t d) {
    uint32_t levels = 1;
    for (uint32_t size = std::max({w, h, d}); size > 1; size /= 2) ++levels;
    return levels;
}

bool Fail(std::string* reason, const std::string& why) {
    *reason = why;
    return false;
}

}  // namespace

uint32_t DdsRowPitch(DXGI_FORMAT format, uint32_t width) {
    const SGLFormatInfo* f = FindGLFormat(format);
    return f ? FormatRowPitch(*f, width) : 0;
}

uint32_t DdsRowCount(DXGI_FORMAT format, uint32_t height) {
    const SGLFormatInfo* f = FindGLFormat(format);
    return f ? FormatRowCount(*f, height) : 0;
}

bool IsDdsFile(const uint8_t* data, size_t size) {
    uint32_t magic = 0;
    return data && CBytes(data, size).U32(0, &magic) && magic == kMagic;
}

// Copies nothing until every check has passed, so on false m_Bytes is empty, though other fields
// of *image may already be set.
bool ReadDdsImage(const uint8_t* data, size_t size, SDdsImage* image, std::string* reason) {
    *image = SDdsImage();
    if (!IsDdsFile(data, size)) return Fail(reason, "not a DDS file (no \"DDS \" at its start)");
    if (size > kMaxTextureFileBytes)
        return Fail(reason, "larger than " + std::to_string(kMaxTextureFileBytes >> 20) + " MB");
    CBytes   in(data, size);
    uint32_t header[31] = {};  // the 124-byte header after the magic
    for (int i = 0; i < 31; ++i)
        if (!in.U32(4 + 4 * size_t(i), &header[i])) return Fail(reason, "truncated: the header needs 128 bytes");
    if (header[0] != 124 || header[18] != 32) return Fail(reason, "not a DDS header (its sizes are not 124 and 32)");
    // Height comes before width in the header. Word 4, the file's own pitch, is not used: row
    // sizes are computed from format and width.
    const uint32_t     flags = header[1], height = header[2], width = header[3], depth = header[5];
    const uint32_t     mips     = (flags & kFlagMipCount) && header[6] ? header[6] : 1;
    const SPixelFormat pixel    = {header[19], header[20], header[21], header[22], header[23], header[24], header[25]};
    const uint32_t     caps2    = header[27];
    // Where the texels start: 4 bytes of magic and 124 of header, and 20 more once a DX10 header
    // follows.
    size_t             at       = 128;
    bool               expand24 = false;

    SDdsImage& img = *image;
    if ((pixel.flags & kPixelFourCC) && pixel.fourCC == FourCC("DX10")) {
        uint32_t ext[5] = {};
        for (int i = 0; i < 5; ++i)
            if (!in.U32(at + 4 * size_t(i), &ext[i])) return Fail(reason, "truncated: the DX10 header needs 148 bytes");
        at += 20;
        img.m_Format    = static_cast<DXGI_FORMAT>(ext[0]);
        img.m_Dimension = ext[1];
        img.m_bCube     = (ext[2] & kMiscCube) != 0;
        img.m_ArraySize = ext[3];
        if (img.m_Dimension < 2 || img.m_Dimension > 4) return Fail(reason, "an unknown resource dimension");
        if (img.m_ArraySize == 0) return Fail(reason, "an array size of 0");
        if (img.m_bCube && img.m_Dimension != 3) return Fail(reason, "a cube that is not 2D");
        if (img.m_bCube) {
            // Tested before the multiplication, which could wrap otherwise. 341 cubes make 2046
            // slices and pass; 342 are refused.
            if (img.m_ArraySize > kMaxArray / 6) return Fail(reason, "more array slices than 2048");
            img.m_ArraySize *= 6;
        }
    } else {
        img.m_Format = LegacyFormat(pixel, &expand24);
        if (img.m_Format == DXGI_FORMAT_UNKNOWN) return Fail(reason, "unsupported pixel format");
        img.m_Dimension = caps2 & kCaps2Volume ? 4 : 3;
        if (caps2 & kCaps2Cube) {
            // m_ArraySize is fixed at 6 for these files, so a missing face would shift the texels
            // of those after it.
            if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces) return Fail(reason, "a cube map without all six faces");
            img.m_bCube     = true;
            img.m_ArraySize = 6;
        }
    }
    // The format of a DX10 header is a bare number from the file until this lookup; past it the
    // row helpers find the same table entry and do not return their 0 for an unknown format.
    const SGLFormatInfo* f = FindGLFormat(img.m_Format);
    if (!f || !f->internalFormat || (f->flags & kFormatDepth))
        return Fail(reason, std::string("unsupported format ") + DXGIFormatName(img.m_Format));
    img.m_Width  = width;
    // Dimension 2 is 1D, 3 is 2D and 4 is 3D. Height is ignored for 1D, and depth counts for
    // volumes only, where 0 reads as 1.
    img.m_Height = img.m_Dimension == 2 ? 1 : height;
    img.m_Depth  = img.m_Dimension == 4 ? std::max(1u, depth) : 1;
    if (img.m_Width == 0 || img.m_Height == 0) return Fail(reason, "a size of 0");
    if (img.m_Width > kMaxSide || img.m_Height > kMaxSide || img.m_Depth > kMaxSide)
        return Fail(reason, "larger than " + std::to_string(kMaxSide) + " texels on a side");
    if (img.m_ArraySize > kMaxArray) return Fail(reason, "more array slices than 2048");
    if (img.m_bCube && img.m_Width != img.m_Height) return Fail(reason, "cube faces that are not square");
    if (img.m_Dimension == 4 && img.m_ArraySize != 1) return Fail(reason, "an array of volumes");
    if (mips > std::min(kMaxLevels, FullChain(img.m_Width, img.m_Height, img.m_Depth)))
        return Fail(reason, "more mip levels (" + std::to_string(mips) + ") than the chain has");
    img.m_MipLevels = mips;

    // Every subresource's extent, in 64 bits, checked against the file
    // before anything is copied.
    const uint32_t fileBytesPerPixel = expand24 ? 3 : 0;
    uint64_t       total             = 0;
    struct SPlace {
        uint64_t source, bytes;
        uint32_t row, rows, depth, fileRow;
    };
    std::vector<SPlace> places;
    for (uint32_t slice = 0; slice < img.m_ArraySize; ++slice) {
        for (uint32_t level = 0; level < mips; ++level) {
            const uint32_t w = std::max(1u, img.m_Width >> level), h = std::max(1u, img.m_Height >> level);
            const uint32_t d   = std::max(1u, img.m_Depth >> level);
            const uint32_t row = DdsRowPitch(img.m_Format, w), rows = DdsRowCount(img.m_Format, h);
            // Rows in the file carry no padding: at 24 bits a width of 5 takes 15 bytes there and
            // 20 in the image.
            const uint32_t fileRow = fileBytesPerPixel ? w * fileBytesPerPixel : row;
            const uint64_t bytes   = uint64_t(fileRow) * rows * d;
            places.push_back({at + total, bytes, row, rows, d, fileRow});
            total += bytes;
            // at is no larger than size here, because the headers up to it were read, so the
            // subtraction cannot wrap. Testing inside the loop stops at the first subresource that
            // does not fit, so the message gives the bytes needed up to there.
            if (total > size - at)
                return Fail(reason, "truncated: the texels need " + std::to_string(total + at) +
                                        " bytes, the file has " + std::to_string(size));
        }
    }
    uint64_t stored = 0;
    for (const SPlace& p : places) stored += uint64_t(p.row) * p.rows * p.depth;
    img.m_Bytes.resize(static_cast<size_t>(stored));
    size_t out = 0;
    for (const SPlace& p : places) {
        const uint8_t* source = data + p.source;
        uint8_t*       target = img.m_Bytes.data() + out;
        if (!expand24) {
            std::memcpy(target, source, static_cast<size_t>(p.bytes));
        } else {
            // B, G, R of the file widened with an X byte.
            const size_t texels = static_cast<size_t>(p.bytes / 3);
            // Runs over rows and layers alike, as neither side pads them: 5 by 2 texels are 30
            // bytes read and 40 written.
            for (size_t i = 0; i < texels; ++i) {
                target[4 * i + 0] = source[3 * i + 0];
                target[4 * i + 1] = source[3 * i + 1];
                target[4 * i + 2] = source[3 * i + 2];
                target[4 * i + 3] = 0xff;
            }
        }
        // Offset, row pitch and layer size. Pushed in the order of places, so the index of a
        // subresource is its slice times m_MipLevels plus its level.
        img.m_Subresources.push_back({out, p.row, p.row * p.rows});
        out += static_cast<size_t>(uint64_t(p.row) * p.rows * p.depth);
    }
    return true;
}

// Writes the DX10 header whatever the format, so no channel masks are needed. m_Bytes must hold
// the subresources tightly packed in the reader's order, since nothing is checked or rearranged
// here.
std::vector<uint8_t> WriteDdsImage(const SDdsImage& image) {
    std::vector<uint8_t> out;
    auto                 put = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    uint32_t header[31] = {};
    header[0]           = 124;
    header[1]           = 0x1 | 0x2 | 0x4 | 0x1000 | (image.m_MipLevels > 1 ? kFlagMipCount : 0);
    header[2]           = image.m_Height;
    header[3]           = image.m_Width;
    header[5]           = image.m_Dimension == 4 ? image.m_Depth : 0;
    header[6]           = image.m_MipLevels;
    header[18]          = 32;
    header[19]          = kPixelFourCC;
    header[20]          = FourCC("DX10");
    header[26]          = 0x1000;
    put(kMagic);
    // Magic and 31 words make 128 bytes, and the five words after them 148, where the reader looks
    // for the texels.
    for (uint32_t v : header) put(v);
    put(image.m_Format);
    put(image.m_Dimension);
    put(image.m_bCube ? kMiscCube : 0);
    // Undoes the reader's factor of 6: 12 faces are written as 2 cubes.
    put(image.m_bCube ? image.m_ArraySize / 6 : image.m_ArraySize);
    put(0);
    out.insert(out.end(), image.m_Bytes.begin(), image.m_Bytes.end());
    return out;
}
