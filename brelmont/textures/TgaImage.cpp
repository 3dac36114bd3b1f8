// CTgaImage: the whole file is read into memory, the header checked, then the
// pixels copied or run-length decoded. True-colour pixels are put into red,
// green, blue order as they are copied, in the same pass.
// Every read is bounded by the file data and every write by m_ImageSize, so a
// damaged or hostile file ends in kTgaBadData, never outside a buffer.
#include "brelmont/textures/TgaImage.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/InputFile.h"

#include "brelmont/textures/TgaPixels.h"

namespace {

const size_t kHeaderSize  = 18;
const size_t kPaletteSize = 256 * 3;

int16_t ReadInt16(const unsigned char* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }

// Offset of the pixel data: after the header, the image ID and the colour map.
size_t PixelDataStart(const unsigned char* header) {
    return kHeaderSize + header[0] + (header[1] == 1 ? kPaletteSize : 0);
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

    // The one way inputs are read: a regular file only, never blocking.
    std::vector<unsigned char> bytes;
    std::string                reason;
    FreeFileData();
    if (!ReadInputFile(fileName, &bytes, &reason, nullptr, kMaxTgaFileBytes)) return kTgaCannotOpen;
    // One byte at least, so an empty file is told apart from a failed allocation.
    m_pFileData = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!m_pFileData) return kTgaNoMemory;
    if (!bytes.empty()) std::memcpy(m_pFileData, bytes.data(), bytes.size());
    m_FileSize = bytes.size();
    bytes      = std::vector<unsigned char>();

    int result = ReadHeader();
    if (result != kTgaLoaded) return result;

    const uint64_t idLength     = m_pFileData[0];
    const int      colorMapType = m_pFileData[1];
    switch (m_ImageType) {
    case 1:
        if (m_ImageSize + idLength + kHeaderSize + kPaletteSize > m_FileSize) return kTgaBadData;
        if (colorMapType != 1) return kTgaBadData;
        result = ReadRawPixels(false);
        if (result == kTgaLoaded) result = ReadPalette();
        break;
    case 2:
        if (m_ImageSize + idLength + kHeaderSize > m_FileSize) return kTgaBadData;
        if (colorMapType != 0) return kTgaBadData;
        result = ReadRawPixels(true);
        break;
    case 9:
        if (colorMapType != 1) return kTgaBadData;
        result = DecodeRlePixels(false);
        if (result == kTgaLoaded) result = ReadPalette();
        break;
    case 10:
        if (colorMapType != 0) return kTgaBadData;
        result = DecodeRlePixels(true);
        break;
    default: return kTgaUnsupported;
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

    if (colorMapType == 1 && (ReadInt16(header + 3) != 0 || ReadInt16(header + 5) != 256 || header[7] != 24))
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

int CTgaImage::ReadRawPixels(bool swapRedBlue) {
    const size_t start = PixelDataStart(m_pFileData);
    if (start > m_FileSize || m_ImageSize > m_FileSize - start) return kTgaBadData;
    std::free(m_pPixels);
    m_pPixels = static_cast<unsigned char*>(std::malloc(m_ImageSize ? m_ImageSize : 1));
    if (!m_pPixels) return kTgaNoMemory;
    const size_t pixelSize = static_cast<size_t>(m_BitsPerPixel / 8);
    if (pixelSize > 0)
        tga_pixels::CopyPixels(m_pPixels, m_pFileData + start, m_ImageSize / pixelSize, pixelSize, swapRedBlue);
    return kTgaLoaded;
}

int CTgaImage::DecodeRlePixels(bool swapRedBlue) {
    const size_t pixelSize = static_cast<size_t>(m_BitsPerPixel / 8);
    const size_t start     = PixelDataStart(m_pFileData);
    if (start > m_FileSize) return kTgaBadData;
    const unsigned char* in  = m_pFileData + start;
    const unsigned char* end = m_pFileData + m_FileSize;

    // A packet takes one header byte and one pixel at least and gives 128
    // pixels at most: a size beyond that cannot come from this file, so do
    // not allocate for it.
    const uint64_t available = static_cast<uint64_t>(end - in);
    if (pixelSize > 0 && m_ImageSize > available / (1 + pixelSize) * 128 * pixelSize) return kTgaBadData;

    std::free(m_pPixels);
    m_pPixels = static_cast<unsigned char*>(std::malloc(m_ImageSize ? m_ImageSize : 1));
    if (!m_pPixels) return kTgaNoMemory;

    // The common pixel sizes get a loop of their own, their size a constant.
    bool decoded;
    switch (pixelSize) {
    case 1: decoded = tga_pixels::DecodePackets<1>(in, end, m_pPixels, m_ImageSize, 1, swapRedBlue); break;
    case 3: decoded = tga_pixels::DecodePackets<3>(in, end, m_pPixels, m_ImageSize, 3, swapRedBlue); break;
    case 4: decoded = tga_pixels::DecodePackets<4>(in, end, m_pPixels, m_ImageSize, 4, swapRedBlue); break;
    default: decoded = tga_pixels::DecodePackets<0>(in, end, m_pPixels, m_ImageSize, pixelSize, swapRedBlue); break;
    }
    return decoded ? kTgaLoaded : kTgaBadData;
}

int CTgaImage::ReadPalette() {
    const size_t start = kHeaderSize + m_pFileData[0];
    if (start > m_FileSize || kPaletteSize > m_FileSize - start) return kTgaBadData;
    std::free(m_pPalette);
    m_pPalette = static_cast<unsigned char*>(std::malloc(kPaletteSize));
    if (!m_pPalette) return kTgaNoMemory;
    tga_pixels::CopyPixels(m_pPalette, m_pFileData + start, 256, 3, true);
    return kTgaLoaded;
}
