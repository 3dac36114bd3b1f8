#include "platform/d3dx10/parser/FxLexer.h"

#include <algorithm>
#include <cstdlib>

#include "base/AsciiText.h"

namespace {

bool IsIdentStart(char c) { return AsciiIsAlpha(c) || c == '_'; }
bool IsIdentChar(char c) { return AsciiIsAlpha(c) || AsciiIsDigit(c) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Applies "#line N [\"file\"]" found in a directive's text; other directives
// are ignored.
void ApplyLineDirective(const std::string& directive, int* nextLine, int* file, SFxTokenList* out) {
    size_t i         = 0;
    auto   skipSpace = [&] {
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

// The tokenizer's place in the text: byte, line and file, and whether only
// layout has come since the line began (where '#' opens a directive).
class CFxScanner {
public:
    CFxScanner(const std::string& text, SFxTokenList* out, std::string* error)
        : m_Text(text), m_Out(out), m_Error(error) {}

    // Appends every token of the text and then the End token; false on an
    // unterminated comment or string.
    bool Run() {
        while (m_I < m_Text.size()) {
            char c  = m_Text[m_I];
            bool ok = true;
            if (c == '\n') {
                ++m_Line;
                ++m_I;
                m_LineStart = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_I;
            } else if (c == '/' && (At(m_I + 1) == '/' || At(m_I + 1) == '*')) {
                ok = SkipComment();
            } else if (c == '#' && m_LineStart) {
                ReadDirective();
            } else {
                ok = ReadToken();
            }
            if (!ok) return false;
        }
        SFxToken end;
        end.m_Begin = end.m_End = m_Text.size();
        end.m_Line              = m_Line;
        end.m_File              = m_File;
        m_Out->m_Tokens.push_back(end);
        return true;
    }

private:
    const std::string& m_Text;
    SFxTokenList*      m_Out;
    std::string*       m_Error;
    size_t             m_I         = 0;
    int                m_Line      = 1;
    int                m_File      = 0;
    bool               m_LineStart = true;

    char At(size_t i) const { return i < m_Text.size() ? m_Text[i] : '\0'; }

    bool Fail(int line, const char* message) {
        *m_Error = m_Out->m_Files[m_File] + ":" + std::to_string(line) + ": error: " + message + "\n";
        return false;
    }

    // At "//" or "/*": moves to the end of the line or past the "*/".
    bool SkipComment() {
        if (m_Text[m_I + 1] == '/') {
            while (m_I < m_Text.size() && m_Text[m_I] != '\n') ++m_I;
            return true;
        }
        size_t close = m_Text.find("*/", m_I + 2);
        if (close == std::string::npos) return Fail(m_Line, "unterminated comment");
        for (size_t k = m_I; k < close; ++k) m_Line += m_Text[k] == '\n';
        m_I = close + 2;
        return true;
    }

    // At '#' opening a line: moves to the end of the directive (joining lines
    // that end in a backslash) and applies it if it is #line.
    void ReadDirective() {
        std::string directive;
        ++m_I;
        while (m_I < m_Text.size() && m_Text[m_I] != '\n') {
            if (m_Text[m_I] == '\\' && At(m_I + 1) == '\n') {
                ++m_Line;
                m_I += 2;
                continue;
            }
            directive += m_Text[m_I++];
        }
        int nextLine = -1;
        ApplyLineDirective(directive, &nextLine, &m_File, m_Out);
        if (nextLine >= 0) {
            // The directive names the line that follows it.
            m_Line = nextLine - 1;
        }
    }

    // Reads the identifier, number, string or punctuation character at m_I.
    bool ReadToken() {
        m_LineStart = false;
        SFxToken token;
        token.m_Begin = m_I;
        token.m_Line  = m_Line;
        token.m_File  = m_File;
        char c        = m_Text[m_I];
        if (IsIdentStart(c)) {
            while (m_I < m_Text.size() && IsIdentChar(m_Text[m_I])) ++m_I;
            token.m_Kind = EFxToken::Identifier;
        } else if (IsDigit(c) || (c == '.' && IsDigit(At(m_I + 1)))) {
            SkipNumber(token.m_Begin);
            token.m_Kind = EFxToken::Number;
        } else if (c == '"') {
            if (!SkipString()) return false;
            token.m_Kind = EFxToken::String;
        } else {
            ++m_I;
            token.m_Kind = EFxToken::Punct;
        }
        token.m_End  = m_I;
        token.m_Text = m_Text.substr(token.m_Begin, m_I - token.m_Begin);
        m_Out->m_Tokens.push_back(std::move(token));
        return true;
    }

    // Moves past the number starting at begin: letters, digits and points,
    // and a sign after the exponent's e of a decimal number.
    void SkipNumber(size_t begin) {
        const std::string& text = m_Text;
        bool               hex  = text[begin] == '0' && (At(begin + 1) == 'x' || At(begin + 1) == 'X');
        while (m_I < text.size()) {
            char d = text[m_I];
            if ((d == '+' || d == '-') && (text[m_I - 1] == 'e' || text[m_I - 1] == 'E') && !hex) {
                ++m_I;
                continue;
            }
            if (!IsIdentChar(d) && d != '.') break;
            ++m_I;
        }
    }

    // At '"': moves past the closing quote; false when the line or the text
    // ends first.
    bool SkipString() {
        ++m_I;
        while (m_I < m_Text.size() && m_Text[m_I] != '"') {
            if (m_Text[m_I] == '\n') return Fail(m_Line, "unterminated string");
            if (m_Text[m_I] == '\\' && m_I + 1 < m_Text.size() && m_Text[m_I + 1] != '\n') ++m_I;
            ++m_I;
        }
        if (m_I >= m_Text.size()) return Fail(m_Line, "unterminated string");
        ++m_I;
        return true;
    }
};

}  // namespace

bool TokenizeEffect(const std::string& text, const std::string& fileName, SFxTokenList* out, std::string* error) {
    out->m_Tokens.clear();
    out->m_Files.assign(1, fileName);
    return CFxScanner(text, out, error).Run();
}

bool CheckEffectEncoding(const std::string& text, const std::string& fileName, std::string* error) {
    bool utf16Mark = text.size() >= 2 &&
                     ((static_cast<unsigned char>(text[0]) == 0xff && static_cast<unsigned char>(text[1]) == 0xfe) ||
                      (static_cast<unsigned char>(text[0]) == 0xfe && static_cast<unsigned char>(text[1]) == 0xff));
    size_t nul = text.find('\0');
    if (!utf16Mark && nul == std::string::npos) return true;
    int line = 1;
    for (size_t i = 0; i < nul && i < text.size(); ++i) line += text[i] == '\n';
    // UTF-16 text of ASCII characters has a NUL in every other byte, and
    // none between.
    size_t nuls[2] = {0, 0}, sample = std::min<size_t>(text.size(), 4096);
    for (size_t i = 0; i < sample; ++i) nuls[i % 2] += text[i] == '\0';
    size_t half  = sample / 2;
    bool   utf16 = utf16Mark || (half >= 2 && ((nuls[0] * 4 >= half * 3 && nuls[1] * 4 < half) ||
                                             (nuls[1] * 4 >= half * 3 && nuls[0] * 4 < half)));
    *error += fileName + ":" + std::to_string(utf16 ? 1 : line) + ": error: " +
              (utf16 ? "the file is UTF-16 text; effect files are ASCII or UTF-8"
                     : "the file holds NUL bytes; effect files are ASCII or UTF-8 text") +
              "\n";
    return false;
}
