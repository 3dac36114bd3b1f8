// CTgaImage: the file is opened by the input rule and decoded straight from
// that descriptor: the header and the colour map are read on their own, raw
// pixels are read into the pixel buffer and put into red, green, blue order
// where they lie, and run-length data is read through a window of the file
// (m_pFileData) and decoded packet by packet as it comes.
// Every read is bounded by the size the file had when opened and every write
// by m_ImageSize, so a damaged or hostile file (or one that shrinks while it
// is read) ends in kTgaBadData, never outside a buffer.
#include "brelmont/textures/TgaImage.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/InputFile.h"

#include "brelmont/textures/TgaPixels.h"

namespace {

const size_t kHeaderSize  = 18;
const size_t kPaletteSize = 256 * 3;
// The run-length window: far more than the longest packet (1 + 128 x 31
// bytes), few reads a file, and still below the size from which the C heap
// maps fresh pages for every buffer (128 KB).
const size_t kWindowSize = 128 * 1024 - 256;

int16_t ReadInt16(const unsigned char* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }

// Offset of the pixel data: after the header, the image ID and the colour map.
uint64_t PixelDataStart(const unsigned char* header) {
    return kHeaderSize + header[0] + (header[1] == 1 ? kPaletteSize : 0);
}

// Reads n bytes at offset: kTgaLoaded, kTgaBadData when the file holds fewer,
// kTgaCannotOpen when the read fails.
int ReadExactly(const CInputFile& file, uint64_t offset, void* buffer, size_t n) {
    size_t      got = 0;
    std::string reason;
    if (!file.ReadAt(offset, buffer, n, &got, &reason)) return kTgaCannotOpen;
    return got == n ? kTgaLoaded : kTgaBadData;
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
}

int CTgaImage::Load(const char* fileName) {
    std::free(m_pPixels);
    std::free(m_pPalette);
    m_pPixels  = nullptr;
    m_pPalette = nullptr;
    FreeFileData();

    // The one way inputs are opened: a regular file only, never blocking,
    // no larger than the reader takes.
    CInputFile  file;
    std::string reason;
    if (!file.Open(fileName, &reason, kMaxTgaFileBytes)) return kTgaCannotOpen;

    unsigned char header[kHeaderSize];
    int           result = ReadHeader(file, header);
    if (result != kTgaLoaded) return result;

    const uint64_t idLength     = header[0];
    const int      colorMapType = header[1];
    const uint64_t fileSize     = file.Size();
    switch (m_ImageType) {
    case 1:
        if (m_ImageSize + idLength + kHeaderSize + kPaletteSize > fileSize) return kTgaBadData;
        if (colorMapType != 1) return kTgaBadData;
        result = ReadRawPixels(file, header, false);
        if (result == kTgaLoaded) result = ReadPalette(file, header);
        break;
    case 2:
        if (m_ImageSize + idLength + kHeaderSize > fileSize) return kTgaBadData;
        if (colorMapType != 0) return kTgaBadData;
        result = ReadRawPixels(file, header, true);
        break;
    case 9:
        if (colorMapType != 1) return kTgaBadData;
        result = DecodeRlePixels(file, header, false);
        if (result == kTgaLoaded) result = ReadPalette(file, header);
        break;
    case 10:
        if (colorMapType != 0) return kTgaBadData;
        result = DecodeRlePixels(file, header, true);
        break;
    default: return kTgaUnsupported;
    }
    if (result != kTgaLoaded) return result;

    FreeFileData();
    return kTgaLoaded;
}

int CTgaImage::ReadHeader(const CInputFile& file, unsigned char* header) {
    if (file.Size() == 0) return kTgaCannotOpen;
    if (file.Size() < kHeaderSize) return kTgaBadData;
    const int read = ReadExactly(file, 0, header, kHeaderSize);
    if (read != kTgaLoaded) return read;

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

int CTgaImage::ReadRawPixels(const CInputFile& file, const unsigned char* header, bool swapRedBlue) {
    const uint64_t start = PixelDataStart(header);
    if (start > file.Size() || m_ImageSize > file.Size() - start) return kTgaBadData;
    m_pPixels = static_cast<unsigned char*>(std::malloc(m_ImageSize ? m_ImageSize : 1));
    if (!m_pPixels) return kTgaNoMemory;
    const int read = ReadExactly(file, start, m_pPixels, m_ImageSize);
    if (read != kTgaLoaded) return read;
    const size_t pixelSize = static_cast<size_t>(m_BitsPerPixel / 8);
    if (pixelSize > 0) tga_pixels::CopyPixels(m_pPixels, m_pPixels, m_ImageSize / pixelSize, pixelSize, swapRedBlue);
    return kTgaLoaded;
}

int CTgaImage::DecodeRlePixels(const CInputFile& file, const unsigned char* header, bool swapRedBlue) {
    const size_t   pixelSize = static_cast<size_t>(m_BitsPerPixel / 8);
    const uint64_t start     = PixelDataStart(header);
    if (start > file.Size()) return kTgaBadData;

    // A packet takes one header byte and one pixel at least and gives 128
    // pixels at most: a size beyond that cannot come from this file, so do
    // not allocate for it.
    const uint64_t available = file.Size() - start;
    if (pixelSize > 0 && m_ImageSize > available / (1 + pixelSize) * 128 * pixelSize) return kTgaBadData;

    m_pPixels = static_cast<unsigned char*>(std::malloc(m_ImageSize ? m_ImageSize : 1));
    if (!m_pPixels) return kTgaNoMemory;
    if (m_ImageSize == 0) return kTgaLoaded;

    const size_t window = available < kWindowSize ? static_cast<size_t>(available) : kWindowSize;
    m_pFileData         = static_cast<unsigned char*>(std::malloc(window ? window : 1));
    if (!m_pFileData) return kTgaNoMemory;

    // Each turn tops the window up from the file and decodes the packets it
    // holds whole; a packet the window ends in moves to its front first.
    unsigned char* out    = m_pPixels;
    size_t         left   = m_ImageSize;
    uint64_t       offset = start;
    size_t         held   = 0;
    while (left > 0) {
        size_t      got = 0;
        std::string reason;
        if (!file.ReadAt(offset, m_pFileData + held, window - held, &got, &reason)) return kTgaCannotOpen;
        offset += got;
        held += got;
        const unsigned char* in  = m_pFileData;
        const unsigned char* end = m_pFileData + held;
        bool                 fits;
        switch (pixelSize) {
        case 1: fits = tga_pixels::DecodePackets<1>(in, end, out, left, 1, swapRedBlue); break;
        case 3: fits = tga_pixels::DecodePackets<3>(in, end, out, left, 3, swapRedBlue); break;
        case 4: fits = tga_pixels::DecodePackets<4>(in, end, out, left, 4, swapRedBlue); break;
        default: fits = tga_pixels::DecodePackets<0>(in, end, out, left, pixelSize, swapRedBlue); break;
        }
        if (!fits) return kTgaBadData;
        // The file ended (or shrank) inside a packet or before the image did.
        if (left > 0 && got == 0) return kTgaBadData;
        held = static_cast<size_t>(end - in);
        std::memmove(m_pFileData, in, held);
    }
    return kTgaLoaded;
}

int CTgaImage::ReadPalette(const CInputFile& file, const unsigned char* header) {
    m_pPalette = static_cast<unsigned char*>(std::malloc(kPaletteSize));
    if (!m_pPalette) return kTgaNoMemory;
    const int read = ReadExactly(file, kHeaderSize + header[0], m_pPalette, kPaletteSize);
    if (read != kTgaLoaded) return read;
    tga_pixels::CopyPixels(m_pPalette, m_pPalette, 256, 3, true);
    return kTgaLoaded;
}
