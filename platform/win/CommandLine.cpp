#include "platform/win/CommandLine.h"

namespace {

std::wstring& StoredCommandLine() {
    static std::wstring s_CommandLine;
    return s_CommandLine;
}

}  // namespace

LPCWSTR GetCommandLineW() { return StoredCommandLine().c_str(); }

void SetCommandLineW(const std::wstring& commandLine) { StoredCommandLine() = commandLine; }

// UTF-8 by hand, so the result does not depend on the process locale; a
// malformed byte becomes U+FFFD.
std::wstring WideFromUtf8(const std::string& text) {
    std::wstring out;
    size_t       i = 0, n = text.size();
    while (i < n) {
        unsigned char c     = static_cast<unsigned char>(text[i]);
        int           extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + extra >= n) {
            out.push_back(L'\xFFFD');
            ++i;
            continue;
        }
        uint32_t code = extra == 0 ? c : (c & (0x3F >> extra));
        bool     ok   = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            code = (code << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(L'\xFFFD');
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(code));
        i += extra + 1;
    }
    return out;
}

std::string Utf8FromWide(const std::wstring& text) {
    std::string out;
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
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
