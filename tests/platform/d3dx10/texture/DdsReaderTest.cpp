// The DDS reader over bytes: files written by our writer read back with
// every subresource where its pitches say; the legacy headers' formats;
// each refusal at its limit and one past.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3dx10/image/DdsReader.h"

namespace {

// An image of the shape with byte i of its texels = i * 7.
SDdsImage Shape(DXGI_FORMAT format, uint32_t dimension, uint32_t w, uint32_t h, uint32_t d, uint32_t mips,
                uint32_t array, bool cube) {
    SDdsImage img;
    img.m_Format = format, img.m_Dimension = dimension, img.m_Width = w, img.m_Height = h, img.m_Depth = d;
    img.m_MipLevels = mips, img.m_ArraySize = array, img.m_bCube = cube;
    // The byte count adds up every level of every slice, with each side halved per level and held
    // at one. Block formats are covered because the pitch and row count come from the format
    // helpers. A BC1 image of 8 x 8 with four levels takes 32 + 8 + 8 + 8 = 56 bytes.
    size_t bytes = 0;
    for (uint32_t slice = 0; slice < array; ++slice)
        for (uint32_t level = 0; level < mips; ++level)
            bytes += size_t(DdsRowPitch(format, std::max(1u, w >> level))) *
                     DdsRowCount(format, std::max(1u, h >> level)) * std::max(1u, d >> level);
    // The cast keeps the low eight bits, so byte 37 holds 259 - 256 = 3. As 7 is odd, the pattern
    // repeats only after 256 bytes, and data read from a slightly wrong offset does not match.
    for (size_t i = 0; i < bytes; ++i) img.m_Bytes.push_back(static_cast<uint8_t>(i * 7));
    return img;
}

TEST(DdsReader, WrittenFilesReadBackWithTheirPitchesAsATable) {
    struct SCase {
        const char* what;
        SDdsImage   image;
        uint32_t    rowPitch1;  // of subresource 1 (the second level, or the second slice)
        size_t      offset1;
    };
    // The last two numbers of a row are worked out by hand. BC3 at 12 x 4 has three blocks of 16
    // bytes, so level 1 starts at 48; that level is 6 x 2, which rounds up to two blocks and a
    // pitch of 32. The volume's level 0 is 4 x 2 x 4 = 32 bytes, so its depth counts towards the
    // offset. For the cube and the 1D array, subresource 1 is the second slice, because they have
    // a single level.
    const SCase kCases[] = {
        // BC1 8 x 8: level 0 is 2 x 2 blocks of 8 bytes (pitch 16), level 1 one block.
        {"BC1 with mips", Shape(DXGI_FORMAT_BC1_UNORM, 3, 8, 8, 1, 4, 1, false), 8, 32},
        {"BC3 12 x 4", Shape(DXGI_FORMAT_BC3_UNORM, 3, 12, 4, 1, 2, 1, false), 32, 48},
        {"cube of RGBA8", Shape(DXGI_FORMAT_R8G8B8A8_UNORM, 3, 2, 2, 1, 1, 6, true), 8, 16},
        {"1D array of R16F", Shape(DXGI_FORMAT_R16_FLOAT, 2, 4, 1, 1, 1, 2, false), 8, 8},
        {"volume of R8", Shape(DXGI_FORMAT_R8_UNORM, 4, 4, 2, 4, 2, 1, false), 2, 32},
    };
    for (const SCase& c : kCases) {
        std::vector<uint8_t> file = WriteDdsImage(c.image);
        SDdsImage            got;
        std::string          reason;
        ASSERT_TRUE(ReadDdsImage(file.data(), file.size(), &got, &reason)) << c.what << ": " << reason;
        EXPECT_EQ(got.m_Format, c.image.m_Format) << c.what;
        EXPECT_EQ(got.m_Dimension, c.image.m_Dimension) << c.what;
        EXPECT_EQ(got.m_ArraySize, c.image.m_ArraySize) << c.what;
        EXPECT_EQ(got.m_bCube, c.image.m_bCube) << c.what;
        EXPECT_EQ(got.m_MipLevels, c.image.m_MipLevels) << c.what;
        EXPECT_EQ(got.m_Bytes, c.image.m_Bytes) << c.what;
        // The size is asserted and not just expected, because the next checks index entry 1.
        ASSERT_EQ(got.m_Subresources.size(), size_t(got.m_MipLevels) * got.m_ArraySize) << c.what;
        EXPECT_EQ(got.m_Subresources[1].rowPitch, c.rowPitch1) << c.what;
        EXPECT_EQ(got.m_Subresources[1].offset, c.offset1) << c.what;
        // One byte short of the last subresource is refused as truncated.
        file.pop_back();
        EXPECT_FALSE(ReadDdsImage(file.data(), file.size(), &got, &reason)) << c.what;
        EXPECT_NE(reason.find("truncated"), std::string::npos) << reason;
    }
}

// A legacy header: the 124-byte header with the pixel format given.
std::vector<uint8_t> Legacy(uint32_t w, uint32_t h, std::vector<uint32_t> pixel, size_t payload, uint32_t caps2 = 0,
                            uint32_t mips = 1) {
    // 32 words make 128 bytes: the four-byte magic and the 124-byte header. An index here is
    // therefore a byte offset in the file divided by four, with the magic as word 0.
    std::vector<uint32_t> words(32, 0);
    words[0] = 0x20534444, words[1] = 124, words[2] = 0x1007 | (mips > 1 ? 0x20000 : 0), words[3] = h, words[4] = w;
    words[7] = mips, words[19] = 32;
    // The list fills the pixel format from its flags on: flags, four-character code, bit count,
    // then the red, green, blue and alpha masks. A shorter list leaves the rest zero, which is why
    // the compressed rows give two values only.
    for (size_t i = 0; i < pixel.size(); ++i) words[20 + i] = pixel[i];
    words[28] = caps2;
    // The whole file is filled with 0x5A first and the header is then copied over its start, so
    // only the payload keeps the filler.
    std::vector<uint8_t> out(words.size() * 4 + payload, 0x5A);
    std::memcpy(out.data(), words.data(), words.size() * 4);
    return out;
}

uint32_t Code(const char* s) {
    // The first character goes into the lowest byte, so that a little-endian machine stores the
    // letters in reading order: "DXT1" becomes 0x31545844. The string must have at least four
    // characters.
    return uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | uint32_t(s[3]) << 24;
}

TEST(DdsReader, LegacyPixelFormatsAsATable) {
    struct SCase {
        const char*          what;
        std::vector<uint8_t> file;
        DXGI_FORMAT          format;
        size_t               bytes;
    };
    // Each payload is exactly what the shape needs: 8 x 4 in DXT5 is two blocks of 16 bytes, and
    // the 565 cube is six faces of one two-byte texel. BGRA and RGBA differ only in which mask
    // holds the low byte. The last column is the size after reading, so it differs from the
    // payload just for the 24-bit row, where 12 bytes become 16.
    const SCase kCases[] = {
        {"DXT1", Legacy(4, 4, {0x4, Code("DXT1")}, 8), DXGI_FORMAT_BC1_UNORM, 8},
        {"DXT5", Legacy(8, 4, {0x4, Code("DXT5")}, 32), DXGI_FORMAT_BC3_UNORM, 32},
        {"ATI2", Legacy(4, 4, {0x4, Code("ATI2")}, 16), DXGI_FORMAT_BC5_UNORM, 16},
        {"BGRA", Legacy(2, 2, {0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 16), DXGI_FORMAT_B8G8R8A8_UNORM, 16},
        {"RGBA", Legacy(2, 2, {0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 16), DXGI_FORMAT_R8G8B8A8_UNORM, 16},
        {"BGRX", Legacy(2, 2, {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, 16), DXGI_FORMAT_B8G8R8X8_UNORM, 16},
        // 24-bit texels widen to four bytes.
        {"BGR 24", Legacy(2, 2, {0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0}, 12), DXGI_FORMAT_B8G8R8X8_UNORM, 16},
        {"565", Legacy(2, 2, {0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0}, 8), DXGI_FORMAT_B5G6R5_UNORM, 8},
        {"luminance", Legacy(2, 2, {0x20000, 0, 8, 0xFF, 0, 0, 0}, 4), DXGI_FORMAT_R8_UNORM, 4},
        {"alpha", Legacy(2, 2, {0x2, 0, 8, 0, 0, 0, 0xFF}, 4), DXGI_FORMAT_A8_UNORM, 4},
        {"luminance and alpha", Legacy(2, 2, {0x20001, 0, 16, 0xFF, 0, 0, 0xFF00}, 8), DXGI_FORMAT_R8G8_UNORM, 8},
        {"half float", Legacy(1, 1, {0x4, 113}, 8), DXGI_FORMAT_R16G16B16A16_FLOAT, 8},
        {"cube of 565", Legacy(1, 1, {0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0}, 12, 0x200 | 0xFC00),
         DXGI_FORMAT_B5G6R5_UNORM, 12},
    };
    for (const SCase& c : kCases) {
        SDdsImage   got;
        std::string reason;
        ASSERT_TRUE(ReadDdsImage(c.file.data(), c.file.size(), &got, &reason)) << c.what << ": " << reason;
        EXPECT_EQ(got.m_Format, c.format) << c.what;
        EXPECT_EQ(got.m_Bytes.size(), c.bytes) << c.what;
    }
    // The widened texels keep their bytes and take an opaque fourth.
    SDdsImage            got;
    std::string          reason;
    std::vector<uint8_t> rgb = Legacy(1, 1, {0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0}, 3);
    // The payload starts at byte 128, straight after the magic and header. The red mask is the
    // high byte, so these are blue, green and red in that order.
    rgb[128] = 1, rgb[129] = 2, rgb[130] = 3;
    ASSERT_TRUE(ReadDdsImage(rgb.data(), rgb.size(), &got, &reason));
    EXPECT_EQ(got.m_Bytes, (std::vector<uint8_t>{1, 2, 3, 255}));
}

TEST(DdsReader, RefusalsNameTheirReason) {
    SDdsImage bc1     = Shape(DXGI_FORMAT_BC1_UNORM, 3, 8, 8, 1, 4, 1, false);
    // bc1 already has the full chain for 8 x 8 (8, 4, 2, 1), so a fifth level is one too many.
    // tooMany and wider change only the described shape and keep their bytes, so they are short of
    // data as well; the reasons expected below require the shape to be judged before the payload's
    // length.
    SDdsImage tooMany = bc1, wide = Shape(DXGI_FORMAT_R8_UNORM, 3, 16384, 1, 1, 1, 1, false), wider = wide;
    tooMany.m_MipLevels          = 5;
    wider.m_Width                = 16385;
    SDdsImage depth              = Shape(DXGI_FORMAT_D32_FLOAT, 3, 1, 1, 1, 1, 1, false);
    SDdsImage unknown            = Shape(DXGI_FORMAT_R8_UNORM, 3, 1, 1, 1, 1, 1, false);
    // The format is replaced after Shape has run, because Shape needs a format whose pitch and row
    // count can be worked out.
    unknown.m_Format             = static_cast<DXGI_FORMAT>(250);
    // cut is copied before badSize is altered, so it keeps a correct size field and fails by its
    // length alone: 100 bytes hold the magic but not the whole header. Byte 4 is the low byte of
    // the header size, turned from 124 into 100.
    std::vector<uint8_t> badSize = WriteDdsImage(bc1), cut = badSize;
    badSize[4] = 100;
    cut.resize(100);
    struct SCase {
        const char*          what;
        std::vector<uint8_t> file;
        const char*          reason;
    };
    // Every row must fail for its own reason, not just fail. The first has only four bytes, yet
    // the wrong magic is what must be reported. The partial cube marks one face where the accepted
    // cube in the legacy table marks all six.
    const SCase kCases[] = {
        {"no magic", {'D', 'D', 'X', ' '}, "not a DDS file"},
        {"a header cut short", cut, "truncated"},
        {"a header of another size", badSize, "not a DDS header"},
        {"five levels of 8 x 8", WriteDdsImage(tooMany), "more mip levels"},
        {"16385 wide", WriteDdsImage(wider), "larger than"},
        {"a depth format", WriteDdsImage(depth), "unsupported format"},
        {"an unknown format", WriteDdsImage(unknown), "unsupported format"},
        {"a partial cube", Legacy(1, 1, {0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0}, 12, 0x200 | 0x400), "six faces"},
        {"a four-character code not known", Legacy(4, 4, {0x4, Code("ABCD")}, 8), "unsupported pixel format"},
        {"alpha bits with no colour", Legacy(2, 2, {0x1, 0, 16, 0, 0, 0, 0xFF00}, 8), "unsupported pixel format"},
    };
    for (const SCase& c : kCases) {
        SDdsImage   got;
        std::string reason;
        EXPECT_FALSE(ReadDdsImage(c.file.data(), c.file.size(), &got, &reason)) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
    // 16384 texels wide is the limit, and is read.
    std::vector<uint8_t> limit = WriteDdsImage(wide);
    SDdsImage            got;
    std::string          reason;
    EXPECT_TRUE(ReadDdsImage(limit.data(), limit.size(), &got, &reason)) << reason;
}

}  // namespace
