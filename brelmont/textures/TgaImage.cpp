// CTgaImage: the whole file is read into memory, the header checked, then the
// pixels copied or run-length decoded and put into red, green, blue order.
// Every read is bounded by the file data and every write by m_ImageSize, so a
// damaged or hostile file ends in kTgaBadData, never outside a buffer.
#include "brelmont/textures/TgaImage.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const size_t kHeaderSize  = 18;
const size_t kPaletteSize = 256 * 3;

int16_t ReadInt16(const unsigned char* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

uint64_t Load64(const unsigned char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store64(unsigned char* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

// Bytes of a 64-bit word (little-endian) whose position in a 24-byte group
// of 3-byte pixels is byte `channel` of its pixel.
constexpr uint64_t ChannelMask(int word, int channel) {
    uint64_t mask = 0;
    for (int j = 0; j < 8; ++j)
        if ((8 * word + j) % 3 == channel) mask |= uint64_t{0xFF} << (8 * j);
    return mask;
}

void SwapBytes02(unsigned char* p, size_t count, size_t stride) {
    for (size_t i = 0; i < count; ++i, p += stride) {
        const unsigned char t = p[0];
        p[0] = p[2];
        p[2] = t;
    }
}

// Eight 3-byte pixels per step as three words; each output byte comes from
// its own pixel, so the group can be rewritten in place.
void SwapRedBlue24(unsigned char* p, size_t count) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; count >= 8; count -= 8, p += 24) {
        const uint64_t a = Load64(p), b = Load64(p + 8), c = Load64(p + 16);
        Store64(p, (((a >> 16) | (b << 48)) & ChannelMask(0, 0)) | (a & ChannelMask(0, 1)) |
                       ((a << 16) & ChannelMask(0, 2)));
        Store64(p + 8, (((b >> 16) | (c << 48)) & ChannelMask(1, 0)) | (b & ChannelMask(1, 1)) |
                           (((b << 16) | (a >> 48)) & ChannelMask(1, 2)));
        Store64(p + 16, ((c >> 16) & ChannelMask(2, 0)) | (c & ChannelMask(2, 1)) |
                            (((c << 16) | (b >> 48)) & ChannelMask(2, 2)));
    }
#endif
    SwapBytes02(p, count, 3);
}

void SwapRedBlue32(unsigned char* p, size_t count) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; count >= 2; count -= 2, p += 8) {
        const uint64_t x = Load64(p);
        Store64(p, (x & 0xFF00FF00FF00FF00u) | ((x >> 16) & 0x000000FF000000FFu) |
                       ((x << 16) & 0x00FF000000FF0000u));
    }
#endif
    SwapBytes02(p, count, 4);
}

// Writes `count` copies of the pixel at src (pixelSize bytes) to dst.
void FillPixels(unsigned char* dst, const unsigned char* src, size_t count, size_t pixelSize) {
    switch (pixelSize) {
    case 1:
        std::memset(dst, src[0], count);
        break;
    case 3:
        for (size_t i = 0; i < count; ++i, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
        break;
    case 4: {
        uint32_t v;
        std::memcpy(&v, src, 4);
        for (size_t i = 0; i < count; ++i, dst += 4) std::memcpy(dst, &v, 4);
        break;
    }
    default:
        for (size_t i = 0; i < count; ++i, dst += pixelSize) std::memcpy(dst, src, pixelSize);
        break;
    }
}

}  // namespace

CTgaImage::~CTgaImage() { Release(); }

void CTgaImage::Release() {
    std::free(m_pPixels);
    std::free(m_pPalette);
    m_pPixels  = nullptr;
    m_pPalette = nullptr;
    FreeFileData();
}

void CTgaImage::FreeFileData() {
    std::free(m_pFileData);
    m_pFileData = nullptr;
    m_FileSize  = 0;
}

int CTgaImage::Load(const char* fileName) {
    std::free(m_pPixels);
    std::free(m_pPalette);
    m_pPixels  = nullptr;
    m_pPalette = nullptr;

    FILE* file = std::fopen(fileName, "rb");
    if (!file) return kTgaCannotOpen;
    // A directory opens for reading on POSIX systems but holds no file.
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return kTgaCannotOpen;
    }

    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return kTgaCannotOpen;
    }

    FreeFileData();
    // One byte at least, so an empty file is told apart from a failed allocation.
    m_pFileData = static_cast<unsigned char*>(std::malloc(size > 0 ? static_cast<size_t>(size) : 1));
    if (!m_pFileData) {
        std::fclose(file);
        return kTgaNoMemory;
    }
    m_FileSize = std::fread(m_pFileData, 1, static_cast<size_t>(size), file);
    std::fclose(file);

    int result = ReadHeader();
    if (result != kTgaLoaded) return result;

    const uint64_t idLength     = m_pFileData[0];
    const int      colorMapType = m_pFileData[1];
    switch (m_ImageType) {
    case 1:
        if (m_ImageSize + idLength + kHeaderSize + kPaletteSize > m_FileSize) return kTgaBadData;
        if (colorMapType != 1) return kTgaBadData;
        result = ReadRawPixels();
        if (result == kTgaLoaded) result = ReadPalette();
        break;
    case 2:
        if (m_ImageSize + idLength + kHeaderSize > m_FileSize) return kTgaBadData;
        if (colorMapType != 0) return kTgaBadData;
        result = ReadRawPixels();
        if (result == kTgaLoaded) result = SwapRedBlue();
        break;
    case 9:
        if (colorMapType != 1) return kTgaBadData;
        result = DecodeRlePixels();
        if (result == kTgaLoaded) result = ReadPalette();
        break;
    case 10:
        if (colorMapType != 0) return kTgaBadData;
        result = DecodeRlePixels();
        if (result == kTgaLoaded) result = SwapRedBlue();
        break;
    default:
        return kTgaUnsupported;
    }
    if (result != kTgaLoaded) return result;

    FreeFileData();
    return kTgaLoaded;
}

int CTgaImage::ReadHeader() {
    if (!m_pFileData || m_FileSize == 0) return kTgaCannotOpen;
    if (m_FileSize < kHeaderSize) return kTgaBadData;
    const unsigned char* header = m_pFileData;

    const int colorMapType = header[1];
    if (colorMapType > 1) return kTgaUnsupported;

    m_ImageType = static_cast<int8_t>(header[2]);
    if (m_ImageType > 11) return kTgaUnsupported;

    if (colorMapType == 1 &&
        (ReadInt16(header + 3) != 0 || ReadInt16(header + 5) != 256 || header[7] != 24))
        return kTgaUnsupported;

    m_Width  = ReadInt16(header + 12);
    m_Height = ReadInt16(header + 14);
    if (m_Width < 1 || m_Height < 1) return kTgaBadData;

    m_BitsPerPixel = header[16];

    if (header[17] > 32) return kTgaUnsupported;

    // Up to 32767 x 32767 x 31 bytes: more than 32 bits hold, and more than
    // any file read here could supply.
    const uint64_t size = uint64_t(m_Width) * uint64_t(m_Height) * uint64_t(m_BitsPerPixel / 8);
    if (size > UINT32_MAX) return kTgaBadData;
    m_ImageSize = static_cast<uint32_t>(size);
    return kTgaLoaded;
}

// Offset of the pixel data: after the header, the image ID and the colour map.
static size_t PixelDataStart(const unsigned char* header) {
    return kHeaderSize + header[0] + (header[1] == 1 ? kPaletteSize : 0);
}

int CTgaImage::ReadRawPixels() {
    const size_t start = PixelDataStart(m_pFileData);
    if (start > m_FileSize || m_ImageSize > m_FileSize - start) return kTgaBadData;
    std::free(m_pPixels);
    m_pPixels = static_cast<unsigned char*>(std::malloc(m_ImageSize ? m_ImageSize : 1));
    if (!m_pPixels) return kTgaNoMemory;
    std::memcpy(m_pPixels, m_pFileData + start, m_ImageSize);
    return kTgaLoaded;
}

int CTgaImage::DecodeRlePixels() {
    const size_t pixelSize = static_cast<size_t>(m_BitsPerPixel / 8);
    const size_t start     = PixelDataStart(m_pFileData);
    if (start > m_FileSize) return kTgaBadData;
    const unsigned char* in  = m_pFileData + start;
    const unsigned char* end = m_pFileData + m_FileSize;

    // A packet takes one header byte and one pixel at least and gives 128
    // pixels at most: a size beyond that cannot come from this file, so do
    // not allocate for it.
    const uint64_t available = static_cast<uint64_t>(end - in);
    if (pixelSize > 0 && m_ImageSize > available / (1 + pixelSize) * 128 * pixelSize)
        return kTgaBadData;

    std::free(m_pPixels);
    m_pPixels = static_cast<unsigned char*>(std::malloc(m_ImageSize ? m_ImageSize : 1));
    if (!m_pPixels) return kTgaNoMemory;

    unsigned char* out = m_pPixels;
    size_t         left = m_ImageSize;
    while (left > 0) {
        if (in == end) return kTgaBadData;
        const unsigned header = *in++;
        const size_t   count  = (header & 0x7F) + 1;
        const size_t   bytes  = count * pixelSize;
        if (bytes > left) return kTgaBadData;
        if (header & 0x80) {
            if (static_cast<size_t>(end - in) < pixelSize) return kTgaBadData;
            FillPixels(out, in, count, pixelSize);
            in += pixelSize;
        } else {
            if (static_cast<size_t>(end - in) < bytes) return kTgaBadData;
            std::memcpy(out, in, bytes);
            in += bytes;
        }
        out += bytes;
        left -= bytes;
    }
    return kTgaLoaded;
}

int CTgaImage::ReadPalette() {
    const size_t start = kHeaderSize + m_pFileData[0];
    if (start > m_FileSize || kPaletteSize > m_FileSize - start) return kTgaBadData;
    std::free(m_pPalette);
    m_pPalette = static_cast<unsigned char*>(std::malloc(kPaletteSize));
    if (!m_pPalette) return kTgaNoMemory;
    std::memcpy(m_pPalette, m_pFileData + start, kPaletteSize);
    SwapBytes02(m_pPalette, 256, 3);
    return kTgaLoaded;
}

// Pixels of fewer than three bytes have no red and blue bytes to swap; they
// are left as read (the texture upload refuses those depths).
int CTgaImage::SwapRedBlue() {
    const size_t pixelSize = static_cast<size_t>(m_BitsPerPixel / 8);
    const size_t count     = size_t(m_Width) * size_t(m_Height);
    if (pixelSize == 3)
        SwapRedBlue24(m_pPixels, count);
    else if (pixelSize == 4)
        SwapRedBlue32(m_pPixels, count);
    else if (pixelSize > 4)
        SwapBytes02(m_pPixels, count, pixelSize);
    return kTgaLoaded;
}
