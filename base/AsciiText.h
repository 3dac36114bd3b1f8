// Case folding and numbers that mean the same in every locale. Names,
// states, options and file names fold A-Z and a-z only (in a Turkish locale
// the C library's toupper('i') is not 'I'); numbers are read and written
// with std::from_chars and std::to_chars, which no locale touches.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

inline char    AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char    AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }
// s with a-z made A-Z; every other byte as it was.
inline std::string AsciiUpper(std::string s) {
    for (char& c : s) c = AsciiUpper(c);
    return s;
}

inline bool AsciiIsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool AsciiIsAlpha(char c) { return AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'Z'; }
inline bool AsciiIsAlnum(char c) { return AsciiIsDigit(c) || AsciiIsAlpha(c); }
inline bool AsciiIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

template <class Char>
bool EqualsAsciiNoCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}
inline bool EqualsAsciiNoCase(std::string_view a, std::string_view b) { return EqualsAsciiNoCase<char>(a, b); }
inline bool EqualsAsciiNoCase(std::wstring_view a, std::wstring_view b) { return EqualsAsciiNoCase<wchar_t>(a, b); }

// The whole of text as a number; false for anything else (no blanks, no
// trailing characters).
template <class Number>
bool ParseNumber(std::string_view text, Number* value) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// value as printf's "%.<precision>g" writes it in the "C" locale.
inline std::string FormatGeneral(double value, int precision) {
    char       buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    return std::string(buffer, result.ptr);
}

// value as printf's "%.<precision>f" writes it in the "C" locale.
inline std::string FormatFixed(double value, int precision) {
    char       buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return std::string(buffer, result.ptr);
}
