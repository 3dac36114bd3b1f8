/*
 * Turns a load result code into message text; only kTgaCannotOpen reads the file again, the rest
 * map to fixed words.
 */
#include "brelmont/textures/TgaFailure.h"

#include "brelmont/textures/TgaImage.h"

#include <vector>

#include "base/InputFile.h"

namespace {

// The reader's own way of opening, asked again for the reason.
std::string WhyItCannotOpen(const char* fileName) {
    std::vector<unsigned char> bytes;
    std::string                reason;
    if (!ReadInputFile(fileName, &bytes, &reason, nullptr, kMaxTgaFileBytes)) return reason;
    // ReadHeader returns kTgaCannotOpen for a zero-length file too, though reading it succeeds.
    if (bytes.empty()) return "empty file";
    // The file reads now although Load failed on it, so there is no reason to quote.
    return "cannot be read";
}

}  // namespace

std::string DescribeTgaFailure(const char* fileName, int result) {
    switch (result) {
    case kTgaCannotOpen: return WhyItCannotOpen(fileName);
    case kTgaNoMemory: return "out of memory";
    case kTgaBadData: return "damaged TGA file: the data do not fit its header";
    case kTgaUnsupported: return "a TGA image type or depth the reader does not read";
    default: return "not loaded";
    }
}
