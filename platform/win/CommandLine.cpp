#include "platform/win/CommandLine.h"

namespace {

std::wstring& StoredCommandLine() {
    static std::wstring s_CommandLine;
    return s_CommandLine;
}

}  // namespace

LPCWSTR GetCommandLineW() { return StoredCommandLine().c_str(); }

void SetCommandLineW(const std::wstring& commandLine) { StoredCommandLine() = commandLine; }

// UTF-8 by hand, so the result does not depend on the process locale. A
// byte that does not start a well-formed sequence (Latin-1 'caf\xe9', an
// overlong or a surrogate form) becomes one of the lone low surrogates
// U+DC80..U+DCFF, which no well-formed UTF-8 decodes to; Utf8FromWide turns
// it back into that byte, so every file name survives the round trip.
namespace {

const uint32_t kEscapeBase = 0xDC00;

bool IsEscapedByte(uint32_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

// The length of the well-formed sequence at text[i], 0 when there is none;
// *code receives its code point.
size_t DecodeSequence(const std::string& text, size_t i, uint32_t* code) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        *code = c;
        return 1;
    }
    const size_t extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
    if (extra == 0 || i + extra >= text.size()) return 0;
    uint32_t value = c & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        value = (value << 6) | (cc & 0x3F);
    }
    static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *code = value;
    return extra + 1;
}

}  // namespace

std::wstring WideFromUtf8(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t     code   = 0;
        const size_t length = DecodeSequence(text, i, &code);
        if (length == 0) {
            out.push_back(static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(text[i])));
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(code));
        i += length;
    }
    return out;
}

std::string Utf8FromWide(const std::wstring& text) {
    std::string out;
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (IsEscapedByte(c)) {
            out.push_back(static_cast<char>(c - kEscapeBase));
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}
