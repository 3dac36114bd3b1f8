// The effect layer's names for the project's one case folding and character
// classes (base/AsciiText.h): ASCII only, so that no locale (tr_TR's dotless
// i, say) changes what a name matches.
#pragma once

#include <string>

#include "base/AsciiText.h"

inline bool FxIsAsciiDigit(char c) { return AsciiIsDigit(c); }
inline bool FxIsAsciiAlpha(char c) { return AsciiIsAlpha(c); }
inline bool FxIsAsciiSpace(char c) { return AsciiIsSpace(c); }
inline char FxAsciiUpper(char c) { return AsciiUpper(c); }

// s with a-z made A-Z; every other byte as it was.
std::string FxAsciiUpper(const std::string& s);

// ASCII names compared without regard to case, as the effect format does.
inline bool EqualsNoCase(const std::string& a, const std::string& b) { return EqualsAsciiNoCase(a, b); }
inline bool EqualsNoCase(const std::string& a, const char* b) { return EqualsAsciiNoCase(a, b); }
