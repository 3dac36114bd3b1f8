// Tokens of an effect file, with the byte range and source line of each, so
// the parser can blank what the HLSL compiler must not see and report lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class EFxToken { End, Identifier, Number, String, Punct };

struct SFxToken {
    EFxToken    m_Kind = EFxToken::End;
    std::string m_Text;
    size_t      m_Begin = 0;  // byte range in the source
    size_t      m_End   = 0;
    int         m_Line  = 0;  // line as the source names it (after #line)
    int         m_File  = 0;  // index into SFxTokenList::m_Files

    bool Is(const char* text) const { return m_Kind != EFxToken::End && m_Kind != EFxToken::String && m_Text == text; }
};

struct SFxTokenList {
    std::vector<SFxToken>    m_Tokens;  // always ends with an End token
    std::vector<std::string> m_Files;   // [0] is the file itself; #line may add more
};

// Splits text into tokens. Comments and preprocessor lines are skipped;
// "#line N" and "#line N \"file\"" set the line (and file) of what follows.
// Returns false with a "file:line: error: ..." message on an unterminated
// comment or string.
bool TokenizeEffect(const std::string& text, const std::string& fileName, SFxTokenList* out, std::string* error);

// False with a "file:line: error: ..." naming the encoding for text that
// is no effect source: UTF-16 (with or without its byte-order mark) or
// text holding NUL bytes.
bool CheckEffectEncoding(const std::string& text, const std::string& fileName, std::string* error);
