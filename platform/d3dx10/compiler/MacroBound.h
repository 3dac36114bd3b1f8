// A bound on macro expansion, checked before the preprocessor runs: a macro
// whose full expansion (macros in its body expanded in turn, each parameter
// counted as one token) passes kMaxMacroTokens is refused where it is used,
// with its name and file:line, instead of expanding for minutes or without
// end (`#define A1 A0+A0` ... `#if A40`).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

const uint64_t kMaxMacroTokens = uint64_t(1) << 22;

class CMacroBound {
public:
    // Opens an include as the preprocessor would: true with the file's name
    // and decoded text. A file it cannot open is skipped here (the
    // preprocessor reports it).
    using FOpenInclude = std::function<bool(const std::string& requested, const std::string& requesting,
                                            std::string* name, std::string* text)>;
    // Closes what the last successful FOpenInclude opened.
    using FCloseInclude = std::function<void()>;

    CMacroBound(FOpenInclude open, FCloseInclude close);

    // Follows the definitions and uses of text (fileName), entering its
    // includes. False with "file:line: error: ..." at the first use past the
    // bound.
    bool Check(const std::string& text, const std::string& fileName, std::string* error);

private:
    struct SMacro {
        std::vector<std::string> m_Body;  // identifiers of the body; other tokens count one each
        uint64_t                 m_Other = 0;
    };
    bool     Scan(const std::string& text, const std::string& fileName, int depth, std::string* error);
    bool     CheckUse(const std::string& token, const std::string& fileName, int line, std::string* error);
    uint64_t Tokens(const std::string& name, int depth);

    FOpenInclude                    m_Open;
    FCloseInclude                   m_Close;
    std::map<std::string, SMacro>   m_Macros;
    std::map<std::string, uint64_t> m_Sizes;  // cleared at every definition
    std::vector<std::string>        m_Expanding;
};
