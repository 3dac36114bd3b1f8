/*
 * Upper-cases a copy byte by byte through AsciiUpper, keeping its length.
 */
#include "platform/d3dx10/parser/FxAscii.h"

std::string FxAsciiUpper(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = AsciiUpper(c);
    return out;
}
