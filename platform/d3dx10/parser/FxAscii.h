// The effect layer's one case folding and character classes: ASCII only, so
// that no locale (tr_TR's dotless i, say) changes what a name matches.
#pragma once

#include <string>

inline bool FxIsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool FxIsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool FxIsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
inline char FxAsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// s with a-z made A-Z; every other byte as it was.
std::string FxAsciiUpper(const std::string& s);

// ASCII names compared without regard to case, as the effect format does.
bool EqualsNoCase(const std::string& a, const char* b);
bool EqualsNoCase(const std::string& a, const std::string& b);
