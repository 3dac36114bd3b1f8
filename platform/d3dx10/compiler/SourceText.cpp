#include "platform/d3dx10/compiler/SourceText.h"

#include <cstring>

namespace {

bool StartsWith(const std::string& bytes, const char* prefix, size_t size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), prefix, size) == 0;
}

// Text without a byte-order mark in UTF-16 has a NUL in every other byte of
// its ASCII characters: "\0a\0b" (big-endian) or "a\0b\0" (little-endian).
const char* Utf16Without(const std::string& bytes) {
    // At most the first 256 pairs (512 bytes) are sampled, however long the file is.
    size_t pairs = bytes.size() / 2 < 256 ? bytes.size() / 2 : 256;
    if (pairs < 2) return nullptr;
    size_t evenNul = 0, oddNul = 0;
    for (size_t i = 0; i < pairs; ++i) {
        evenNul += bytes[2 * i] == '\0' && bytes[2 * i + 1] != '\0';
        oddNul += bytes[2 * i] != '\0' && bytes[2 * i + 1] == '\0';
    }
    // Three quarters of the pairs must agree, 6 of 8 for instance, so some non-ASCII characters do
    // not hide the encoding.
    if (evenNul * 4 >= pairs * 3) return "UTF-16 (big-endian)";
    if (oddNul * 4 >= pairs * 3) return "UTF-16 (little-endian)";
    return nullptr;
}

}  // namespace

bool DecodeSourceText(const std::string& bytes, const std::string& fileName, std::string* text, std::string* error) {
    const char* encoding = nullptr;
    if (StartsWith(bytes, "\xFF\xFE\0\0", 4))
        encoding = "UTF-32 (little-endian)";
    else if (StartsWith(bytes, "\0\0\xFE\xFF", 4))
        encoding = "UTF-32 (big-endian)";
    else if (StartsWith(bytes, "\xFF\xFE", 2))
        encoding = "UTF-16 (little-endian)";
    else if (StartsWith(bytes, "\xFE\xFF", 2))
        encoding = "UTF-16 (big-endian)";
    else
        encoding = Utf16Without(bytes);
    if (encoding) {
        *error = fileName + ": error: the file is " + encoding + " text; effect files must be UTF-8 or ASCII";
        return false;
    }
    size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        *error = fileName + ": error: the file holds NUL bytes (at byte " + std::to_string(nul) + "): not a text file";
        return false;
    }
    size_t start = StartsWith(bytes, "\xEF\xBB\xBF", 3) ? 3 : 0;
    text->clear();
    text->reserve(bytes.size() - start);
    for (size_t i = start; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            *text += bytes[i];
        } else if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') {
            *text += '\n';
        }
    }
    // A last line without its line end gets one, so a directive there
    // (#include "x.fxh" at the end of a file) reads as on any other line.
    if (!text->empty() && text->back() != '\n') *text += '\n';
    return true;
}
