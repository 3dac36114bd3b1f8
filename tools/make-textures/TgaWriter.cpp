// TGA encoding: an 18-byte header, no image ID and no colour map, pixels in
// blue, green, red[, alpha] order. The run-length encoder lets packets run
// across row ends, as readers must accept.
#include "tools/make-textures/TgaWriter.h"

#include <cstdio>
#include <cstring>

#include "base/OutputFile.h"

namespace {

void AppendPixel(std::vector<unsigned char>& out, const unsigned char* rgba, int pixelSize) {
    out.push_back(rgba[2]);
    out.push_back(rgba[1]);
    out.push_back(rgba[0]);
    if (pixelSize == 4) out.push_back(rgba[3]);
}

bool SamePixel(const unsigned char* a, const unsigned char* b, int pixelSize) {
    return std::memcmp(a, b, pixelSize) == 0;
}

void AppendRle(std::vector<unsigned char>& out, const unsigned char* rgba, size_t count, int pixelSize) {
    // Compare on the stored channels only: for 24 bits alpha is not written.
    auto   pixel = [&](size_t i) { return rgba + 4 * i; };
    size_t i     = 0;
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < 128 && SamePixel(pixel(i), pixel(i + run), pixelSize)) ++run;
        if (run >= 2) {
            out.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
            AppendPixel(out, pixel(i), pixelSize);
            i += run;
            continue;
        }
        // A raw packet ends where a run of two starts.
        size_t raw = 1;
        while (i + raw < count && raw < 128 &&
               !(i + raw + 1 < count && SamePixel(pixel(i + raw), pixel(i + raw + 1), pixelSize)))
            ++raw;
        out.push_back(static_cast<unsigned char>(raw - 1));
        for (size_t k = 0; k < raw; ++k) AppendPixel(out, pixel(i + k), pixelSize);
        i += raw;
    }
}

}  // namespace

std::vector<unsigned char> EncodeTga(int width, int height, int bitsPerPixel, const unsigned char* rgba, bool rle) {
    const int                  pixelSize = bitsPerPixel / 8;
    std::vector<unsigned char> out(18, 0);
    out[2]  = rle ? 10 : 2;
    out[12] = static_cast<unsigned char>(width & 0xFF);
    out[13] = static_cast<unsigned char>(width >> 8);
    out[14] = static_cast<unsigned char>(height & 0xFF);
    out[15] = static_cast<unsigned char>(height >> 8);
    out[16] = static_cast<unsigned char>(bitsPerPixel);
    out[17] = pixelSize == 4 ? 8 : 0;  // alpha bits; origin bottom-left

    const size_t count = size_t(width) * size_t(height);
    out.reserve(18 + count * pixelSize);
    if (rle) {
        AppendRle(out, rgba, count, pixelSize);
    } else {
        for (size_t i = 0; i < count; ++i) AppendPixel(out, rgba + 4 * i, pixelSize);
    }
    return out;
}

bool WriteTga(const std::string& path, int width, int height, int bitsPerPixel, const unsigned char* rgba, bool rle,
              std::string* reason) {
    const std::vector<unsigned char> bytes = EncodeTga(width, height, bitsPerPixel, rgba, rle);
    std::string                      why;
    if (WriteOutputFile(path, bytes.data(), bytes.size(), &why)) return true;
    if (reason) *reason = why;
    return false;
}
