// tga-inspect: loads one TGA file with CTgaImage and prints
// "<result-name> <width> <height> <bits-per-pixel>"; optionally writes the
// decoded buffer, the palette, or a viewable PNG. Exit 0 when loaded.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ProjectVersion.h"
#include "base/InputFile.h"
#include "base/OutputFile.h"
#include "base/PngFile.h"
#include "base/StandardStreams.h"
#include "base/StartLimits.h"
#include "brelmont/textures/TgaFailure.h"
#include "brelmont/textures/TgaImage.h"

namespace {

const char kUsage[] =
    "usage: tga-inspect FILE [--pixels OUT] [--palette OUT] [--png OUT]\n"
    "  Loads FILE with the TGA reader and prints\n"
    "  <result-name> <width> <height> <bits-per-pixel>.\n"
    "  --pixels OUT   write the decoded pixel buffer exactly as loaded\n"
    "  --palette OUT  write the 768-byte palette (colour-mapped images)\n"
    "  --png OUT      write the picture as PNG, upright, palette expanded\n"
    "  Exit status: 0 when the file loaded and every output asked for was written,\n"
    "  1 otherwise, 2 on bad usage.\n";

// A result outside the five named cases prints as "unknown", so the output line always has four
// fields.
const char* ResultName(int result) {
    switch (result) {
    case kTgaLoaded: return "kTgaLoaded";
    case kTgaCannotOpen: return "kTgaCannotOpen";
    case kTgaNoMemory: return "kTgaNoMemory";
    case kTgaBadData: return "kTgaBadData";
    case kTgaUnsupported: return "kTgaUnsupported";
    default: return "unknown";
    }
}

// The image descriptor byte (origin bits) of the file's header; the reader
// keeps rows in file order and does not act on it.
int ReadDescriptor(const char* fileName) {
    std::vector<unsigned char> bytes;
    std::string                reason;
    if (!ReadInputFile(fileName, &bytes, &reason, nullptr, kMaxTgaFileBytes)) return 0;
    // A TGA header is 18 bytes and the descriptor is its last one, at offset 17.
    return bytes.size() >= 18 ? bytes[17] : 0;
}

// One pixel of the loaded buffer as red, green, blue, alpha.
void ExpandPixel(const CTgaImage& image, const unsigned char* p, unsigned char* out) {
    const int pixelSize = image.GetBitsPerPixel() / 8;
    out[3]              = 255;
    if (const unsigned char* palette = image.GetPalette()) {
        // Wider indices are little-endian: bytes 0x2C 0x01 give 300.
        const unsigned index = pixelSize >= 2 ? p[0] | (p[1] << 8) : p[0];
        // The palette holds 256 entries of three bytes, so an index such as 300 would read past
        // its end; it becomes opaque black instead.
        if (index < 256) {
            std::memcpy(out, palette + 3 * index, 3);
        } else {
            out[0] = out[1] = out[2] = 0;
        }
        return;
    }
    if (pixelSize >= 3) {
        std::memcpy(out, p, 3);
        if (pixelSize == 4) out[3] = p[3];
    } else if (pixelSize == 2) {
        // 5-5-5 stored as read: the reader swaps only 3- and 4-byte pixels.
        const unsigned v = p[0] | (p[1] << 8);
        // Scales 0..31 to 0..255, multiplying first so the integer division keeps its precision:
        // 31 gives 255 and 16 gives 131. The top bit of v is ignored, so alpha stays 255.
        out[0]           = static_cast<unsigned char>(((v >> 10) & 31) * 255 / 31);
        out[1]           = static_cast<unsigned char>(((v >> 5) & 31) * 255 / 31);
        out[2]           = static_cast<unsigned char>((v & 31) * 255 / 31);
    } else {
        out[0] = out[1] = out[2] = p[0];
    }
}

// Walks the buffer in file order and places each pixel where the descriptor says it belongs, so
// only the destination is mirrored. Needs at least 8 bits per pixel; main checks this before
// calling.
bool WritePng(const std::string& path, const CTgaImage& image, int descriptor, std::string* reason) {
    const int                  width = image.GetWidth(), height = image.GetHeight();
    const int                  pixelSize  = image.GetBitsPerPixel() / 8;
    // Bit 0x20 set means the first stored row is the top one; bit 0x10 set means the first stored
    // column is the rightmost.
    const bool                 topFirst   = (descriptor & 0x20) != 0;
    const bool                 rightFirst = (descriptor & 0x10) != 0;
    std::vector<unsigned char> rgba(size_t(width) * height * 4);
    const unsigned char*       pixels = image.GetPixels();
    for (int row = 0; row < height; ++row) {
        // PNG rows run from the top down. With height 4 and the bottom row first, stored row 0
        // lands on y = 3.
        const int y = topFirst ? row : height - 1 - row;
        for (int col = 0; col < width; ++col) {
            const int x = rightFirst ? width - 1 - col : col;
            ExpandPixel(image, pixels + (size_t(row) * width + col) * pixelSize, &rgba[(size_t(y) * width + x) * 4]);
        }
    }
    return WritePngFile(path, width, height, 4, rgba.data(), width * 4, reason);
}

}  // namespace

// Parses all arguments before touching any file, then loads, prints the result line and writes the
// requested outputs. Once the load succeeds, a failed output sets the status to 1 but does not
// stop the remaining ones.
int main(int argc, char** argv) {
    OpenStandardStreams();
    if (const int status = AnswerVersion(argc, argv, "tga-inspect"); status != kVersionNotAsked) return status;
    CheckStartLimits("tga-inspect", kFileToolNeeds);
    const char* fileName = nullptr;
    std::string pixelsOut, paletteOut, pngOut;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Points at the string the next argument fills. An empty string later means the output was
        // not requested, which is why an empty name is rejected below. A repeated option keeps its
        // last name.
        std::string* target = arg == "--pixels"    ? &pixelsOut
                              : arg == "--palette" ? &paletteOut
                              : arg == "--png"     ? &pngOut
                                                   : nullptr;
        if (target) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "tga-inspect: %s needs a file name\n%s", argv[i], kUsage);
                return 2;
            }
            *target = argv[++i];
        } else if (!fileName && (arg.empty() || arg[0] != '-')) {
            fileName = argv[i];
        } else {
            std::fprintf(stderr, "tga-inspect: unexpected argument '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (!fileName) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    CTgaImage image;
    const int result = image.Load(fileName);
    // Printed for failed loads too, so a script can read the result name from standard output
    // while the explanation goes to standard error.
    std::printf("%s %d %d %d\n", ResultName(result), image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel());
    const bool printed = FlushStandardOutput("tga-inspect");
    if (result != kTgaLoaded) {
        std::fprintf(stderr, "tga-inspect: %s: %s\n", fileName, DescribeTgaFailure(fileName, result).c_str());
        return 1;
    }

    // An output asked for and not written fails the run, with the reason.
    int         status = printed ? 0 : 1;
    std::string reason;
    // Captures reason by reference, so it reports the text left by the write that has just failed.
    auto        failed = [&](const std::string& path) {
        std::fprintf(stderr, "tga-inspect: cannot write %s: %s\n", path.c_str(), reason.c_str());
        status = 1;
    };
    if (!pixelsOut.empty() && !WriteOutputFile(pixelsOut, image.GetPixels(), image.GetImageSize(), &reason))
        failed(pixelsOut);
    if (!paletteOut.empty()) {
        if (!image.GetPalette()) {
            std::fprintf(stderr, "tga-inspect: %s has no palette; %s not written\n", fileName, paletteOut.c_str());
            status = 1;
        } else if (!WriteOutputFile(paletteOut, image.GetPalette(), 768, &reason)) {
            failed(paletteOut);
        }
    }
    if (!pngOut.empty()) {
        // Below 8 bits the byte size per pixel would divide down to 0, and WritePng would read
        // every pixel from the same address.
        if (image.GetBitsPerPixel() < 8) {
            std::fprintf(stderr, "tga-inspect: %s has %d bits per pixel, less than one byte; %s not written\n",
                         fileName, image.GetBitsPerPixel(), pngOut.c_str());
            status = 1;
        } else if (!WritePng(pngOut, image, ReadDescriptor(fileName), &reason)) {
            failed(pngOut);
        }
    }
    return status;
}
