#include "platform/d3dx10/parser/FxAscii.h"

#include <cstring>

std::string FxAsciiUpper(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = FxAsciiUpper(c);
    return out;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FxAsciiUpper(a[i]) != FxAsciiUpper(b[i])) return false;
    }
    return true;
}

bool EqualsNoCase(const std::string& a, const char* b) { return EqualsNoCase(a, std::string(b)); }
