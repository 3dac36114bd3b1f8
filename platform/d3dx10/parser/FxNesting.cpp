/*
 * Refuses effect text whose brackets nest too deeply, or whose names or strings are too long,
 * before the compiler reads it. One check scans raw characters and steps over comments itself; the
 * other walks finished tokens and counts brackets only. Both keep a single depth for the three
 * bracket kinds and stop at the first excess with one message added to error.
 */
#include "platform/d3dx10/parser/FxNesting.h"

namespace {

std::string TooDeep(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": error: brackets nested deeper than " + std::to_string(kMaxFxNesting) +
           " levels\n";
}

std::string TooLong(const std::string& file, int line, const char* what, size_t length) {
    return file + ":" + std::to_string(line) + ": error: " + what + " of " + std::to_string(length) +
           " characters is longer than the " + std::to_string(kMaxFxTokenLength) + " the compiler reads\n";
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool CheckFxNesting(const std::string& text, const std::string& fileName, std::string* error) {
    int          depth = 0;
    int          line  = 1;
    const size_t n     = text.size();
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i + 1 < n && text[i + 1] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            for (i += 2; i + 1 < n && !(text[i] == '*' && text[i + 1] == '/'); ++i) line += text[i] == '\n';
            ++i;
        } else if (c == '"') {
            const size_t start = i + 1;
            for (++i; i < n && text[i] != '"' && text[i] != '\n'; ++i) {
                // An escaped quote does not end the string. A backslash before a newline is left
                // alone, so the newline still ends it.
                if (text[i] == '\\' && i + 1 < n && text[i + 1] != '\n') ++i;
            }
            if (i - start > kMaxFxTokenLength) {
                *error += TooLong(fileName, line, "a string", i - start);
                return false;
            }
            // The outer loop steps past this newline, so it has to be counted here.
            if (i < n && text[i] == '\n') ++line;
        } else if (IsNameCharacter(c)) {
            const size_t start = i;
            while (i + 1 < n && IsNameCharacter(text[i + 1])) ++i;
            if (i + 1 - start > kMaxFxTokenLength) {
                *error += TooLong(fileName, line, "a name", i + 1 - start);
                return false;
            }
        } else if (c == '(' || c == '[' || c == '{') {
            if (++depth > kMaxFxNesting) {
                *error += TooDeep(fileName, line);
                return false;
            }
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            // Stray closers never take the depth below 0, so they cannot make room for deeper
            // nesting later.
            --depth;
        }
    }
    return true;
}

bool CheckFxTokenNesting(const SFxTokenList& tokens, std::string* error) {
    int depth = 0;
    for (const SFxToken& t : tokens.m_Tokens) {
        if (t.m_Kind != EFxToken::Punct) continue;
        if (t.Is("(") || t.Is("[") || t.Is("{")) {
            if (++depth > kMaxFxNesting) {
                size_t file = static_cast<size_t>(t.m_File) < tokens.m_Files.size() ? static_cast<size_t>(t.m_File) : 0;
                *error += TooDeep(tokens.m_Files[file], t.m_Line);
                return false;
            }
        } else if ((t.Is(")") || t.Is("]") || t.Is("}")) && depth > 0) {
            --depth;
        }
    }
    return true;
}
