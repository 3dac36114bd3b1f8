// CTgaImage: reads one TGA file (true-colour or colour-mapped, raw or
// run-length encoded) into a plain pixel buffer, red before blue, rows in the
// order the file stores them.
#pragma once

#include <cstddef>
#include <cstdint>

class CInputFile;

// Result codes of CTgaImage::Load; bit values.
enum ETgaResult {
    kTgaLoaded      = 1,
    kTgaCannotOpen  = 2,  // no such file, or no file data to decode
    kTgaNoMemory    = 4,
    kTgaBadData     = 8,   // contents do not fit the header
    kTgaUnsupported = 64,  // a header value outside what is read
};

// The largest file the reader takes: a 16384 x 16384 32-bit image as run-length
// packets of one pixel each, with room for its header, palette and footer.
const size_t kMaxTgaFileBytes = size_t(1280) << 20;

class CTgaImage {
public:
    CTgaImage() = default;
    ~CTgaImage();
    CTgaImage(const CTgaImage&)            = delete;
    CTgaImage& operator=(const CTgaImage&) = delete;

    // Reads and decodes fileName (relative to the current directory when not
    // absolute), replacing any image loaded before. On failure the header
    // fields already read keep their values and the pixels may be absent.
    int Load(const char* fileName);
    // Frees all buffers; the numbers keep their values.
    void Release();

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetBitsPerPixel() const { return m_BitsPerPixel; }
    // Bytes in GetPixels(): width x height x (bits per pixel / 8).
    uint32_t GetImageSize() const { return m_ImageSize; }
    // Null until a successful Load.
    const unsigned char* GetPixels() const { return m_pPixels; }
    // 256 red, green, blue entries; present only for colour-mapped images.
    const unsigned char* GetPalette() const { return m_pPalette; }

private:
    // Reads the 18 header bytes into header and checks them.
    int ReadHeader(const CInputFile& file, unsigned char* header);
    // With swapRedBlue (true colour) both swap the first and third byte of
    // every pixel of three bytes or more, giving red, green, blue; smaller
    // pixels stay as read.
    int  ReadRawPixels(const CInputFile& file, const unsigned char* header, bool swapRedBlue);
    int  DecodeRlePixels(const CInputFile& file, const unsigned char* header, bool swapRedBlue);
    int  ReadPalette(const CInputFile& file, const unsigned char* header);
    void FreeFileData();

    int16_t        m_Width        = 0;
    int16_t        m_Height       = 0;
    int16_t        m_BitsPerPixel = 0;
    uint32_t       m_ImageSize    = 0;
    int8_t         m_ImageType    = 0;
    unsigned char* m_pPixels      = nullptr;
    unsigned char* m_pPalette     = nullptr;
    unsigned char* m_pFileData    = nullptr;  // the window of run-length data being decoded
};
