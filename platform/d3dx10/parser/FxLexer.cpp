#include "platform/d3dx10/parser/FxLexer.h"

#include <cctype>
#include <cstdlib>

namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Applies "#line N [\"file\"]" found in a directive's text; other directives
// are ignored.
void ApplyLineDirective(const std::string& directive, int* nextLine, int* file, CFxTokenList* out) {
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < directive.size() && (directive[i] == ' ' || directive[i] == '\t')) ++i;
    };
    skipSpace();
    if (directive.compare(i, 4, "line") != 0) return;
    i += 4;
    skipSpace();
    if (i >= directive.size() || !IsDigit(directive[i])) return;
    long n = 0;
    while (i < directive.size() && IsDigit(directive[i]) && n < 100000000) n = n * 10 + (directive[i++] - '0');
    *nextLine = static_cast<int>(n);
    skipSpace();
    if (i < directive.size() && directive[i] == '"') {
        size_t close = directive.find('"', i + 1);
        if (close == std::string::npos) return;
        std::string name = directive.substr(i + 1, close - i - 1);
        for (size_t k = 0; k < out->m_Files.size(); ++k) {
            if (out->m_Files[k] == name) {
                *file = static_cast<int>(k);
                return;
            }
        }
        out->m_Files.push_back(name);
        *file = static_cast<int>(out->m_Files.size() - 1);
    }
}

}  // namespace

bool TokenizeEffect(const std::string& text, const std::string& fileName, CFxTokenList* out, std::string* error) {
    out->m_Tokens.clear();
    out->m_Files.assign(1, fileName);
    int line = 1;
    int file = 0;
    bool lineStart = true;
    size_t i = 0;
    const size_t n = text.size();
    auto fail = [&](int atLine, const char* message) {
        *error = out->m_Files[file] + ":" + std::to_string(atLine) + ": error: " + message + "\n";
        return false;
    };
    while (i < n) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            int startLine = line;
            size_t close = text.find("*/", i + 2);
            if (close == std::string::npos) return fail(startLine, "unterminated comment");
            for (size_t k = i; k < close; ++k) line += text[k] == '\n';
            i = close + 2;
            continue;
        }
        if (c == '#' && lineStart) {
            std::string directive;
            ++i;
            while (i < n && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < n && text[i + 1] == '\n') {
                    ++line;
                    i += 2;
                    continue;
                }
                directive += text[i++];
            }
            int nextLine = -1;
            ApplyLineDirective(directive, &nextLine, &file, out);
            if (nextLine >= 0) {
                // The directive names the line that follows it.
                line = nextLine - 1;
            }
            continue;
        }
        lineStart = false;
        CFxToken token;
        token.m_Begin = i;
        token.m_Line = line;
        token.m_File = file;
        if (IsIdentStart(c)) {
            while (i < n && IsIdentChar(text[i])) ++i;
            token.m_Kind = EFxToken::Identifier;
        } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(text[i + 1]))) {
            while (i < n) {
                char d = text[i];
                if ((d == '+' || d == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E') &&
                    !(text[token.m_Begin] == '0' && token.m_Begin + 1 < n &&
                      (text[token.m_Begin + 1] == 'x' || text[token.m_Begin + 1] == 'X'))) {
                    ++i;
                    continue;
                }
                if (!IsIdentChar(d) && d != '.') break;
                ++i;
            }
            token.m_Kind = EFxToken::Number;
        } else if (c == '"') {
            ++i;
            while (i < n && text[i] != '"') {
                if (text[i] == '\n') return fail(line, "unterminated string");
                if (text[i] == '\\' && i + 1 < n && text[i + 1] != '\n') ++i;
                ++i;
            }
            if (i >= n) return fail(line, "unterminated string");
            ++i;
            token.m_Kind = EFxToken::String;
        } else {
            ++i;
            token.m_Kind = EFxToken::Punct;
        }
        token.m_End = i;
        token.m_Text = text.substr(token.m_Begin, i - token.m_Begin);
        out->m_Tokens.push_back(std::move(token));
    }
    CFxToken end;
    end.m_Begin = end.m_End = n;
    end.m_Line = line;
    end.m_File = file;
    out->m_Tokens.push_back(end);
    return true;
}
