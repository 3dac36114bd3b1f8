// A bound on macro expansion, checked before the preprocessor runs: a use
// of a macro whose full expansion (macros in its body expanded in turn, a
// parameter standing for its argument's expansion, arguments at the use
// taken as one token each: their own macros are checked as uses of their
// own) passes kMaxMacroTokens is refused with the macro's name and
// file:line, instead of expanding for minutes or without end
// (`#define A1 A0+A0` ... `#if A40`, or `#define D(x) x x` nested).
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
        bool                     m_Function = false;
        std::vector<std::string> m_Params;
        std::vector<std::string> m_Body;
    };
    using SizeMap = std::map<std::string, uint64_t>;

    bool Scan(const std::string& text, const std::string& fileName, int depth, std::string* error);
    bool CheckUse(const std::string& token, const std::string& fileName, int line, std::string* error);
    // Tokens that body expands to, with params standing for as many tokens
    // as their arguments; saturates past kMaxMacroTokens.
    uint64_t Tokens(const std::vector<std::string>& body, size_t from, size_t to, const SizeMap& params);
    uint64_t Expansion(const std::string& name, const std::vector<uint64_t>& arguments);

    FOpenInclude                    m_Open;
    FCloseInclude                   m_Close;
    std::map<std::string, SMacro>   m_Macros;
    std::map<std::string, uint64_t> m_Sizes;  // by macro and argument sizes; cleared at every definition
    std::vector<std::string>        m_Expanding;
    uint64_t                        m_Steps = 0;  // work done, so that the estimate itself stays cheap
};
