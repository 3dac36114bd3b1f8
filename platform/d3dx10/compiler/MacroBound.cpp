/*
 * Works out how many tokens macros would expand to, without expanding them. Scan reads the text
 * through CTokens, records #define and #undef, follows includes through the two callbacks and
 * hands tokens to CheckUse. For a macro name, CheckUse asks Expansion for a size; Expansion and
 * Tokens call each other down through nested macros and remember results in m_Sizes. Conditionals
 * are not evaluated, so definitions in every branch take effect in the order they are met. The
 * macro table outlives a Check, so later texts see earlier definitions.
 */
#include "platform/d3dx10/compiler/MacroBound.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdent(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// Tokens of preprocessor text one at a time: comments skipped, backslash
// continuations joined, strings and numbers one token each. m_LineStart
// marks the first token of a line, m_Line its line.
class CTokens {
public:
    explicit CTokens(const std::string& text) : m_Text(text) {}

    bool Next() {
        // True for the first token of the text; a newline met below sets it for later lines, and
        // taking a token clears m_AtLineStart again. This is how Scan tells a directive's '#' from
        // one inside a line.
        m_LineStart = m_AtLineStart;
        while (m_At < m_Text.size()) {
            char c = m_Text[m_At];
            if (c == '\n') {
                ++m_Line;
                ++m_At;
                m_LineStart = m_AtLineStart = true;
            } else if (c == '\\' && m_At + 1 < m_Text.size() && m_Text[m_At + 1] == '\n') {
                ++m_Line;
                m_At += 2;
            } else if (c == '/' && m_At + 1 < m_Text.size() && m_Text[m_At + 1] == '/') {
                while (m_At < m_Text.size() && m_Text[m_At] != '\n') ++m_At;
            } else if (c == '/' && m_At + 1 < m_Text.size() && m_Text[m_At + 1] == '*') {
                size_t end = m_Text.find("*/", m_At + 2);
                end        = end == std::string::npos ? m_Text.size() : end + 2;
                // Newlines inside a block comment still count, so the lines given in errors stay
                // right after it.
                m_Line += static_cast<int>(std::count(m_Text.begin() + static_cast<long>(m_At),
                                                      m_Text.begin() + static_cast<long>(end), '\n'));
                m_At = end;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_At;
            } else {
                break;
            }
        }
        if (m_At >= m_Text.size()) return false;
        size_t begin = m_At;
        char   c     = m_Text[m_At];
        if (c == '"' || c == '\'') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string.
            size_t j = m_At + 1;
            while (j < m_Text.size() && m_Text[j] != c && m_Text[j] != '\n') j += m_Text[j] == '\\' ? 2 : 1;
            // An escape at the very end of the text can carry j past it; min keeps m_At within
            // range.
            m_At = std::min(j + 1, m_Text.size());
        } else if (IsIdent(c)) {
            while (m_At < m_Text.size() && (IsIdent(m_Text[m_At]) || (!IsIdentStart(c) && m_Text[m_At] == '.'))) ++m_At;
        } else {
            // Any other character is a token by itself, so "##" comes out as two tokens.
            ++m_At;
        }
        // Tokens that touch have equal end and begin. This separates "#define F(x)", which has a
        // parameter, from "#define F (x)", whose body starts at the parenthesis.
        m_Direct      = begin == m_PreviousEnd;
        m_PreviousEnd = m_At;
        m_Token       = std::string_view(m_Text).substr(begin, m_At - begin);
        m_AtLineStart = false;
        return true;
    }
    // Whether the next token, if any, starts a new line.
    bool AtLineEnd() {
        // Looks ahead on a copy of the position, so nothing is consumed and m_Line does not move.
        size_t at = m_At;
        while (at < m_Text.size()) {
            char c = m_Text[at];
            if (c == '\n') return true;
            if (c == '\\' && at + 1 < m_Text.size() && m_Text[at + 1] == '\n') {
                at += 2;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++at;
            } else if (c == '/' && at + 1 < m_Text.size() && m_Text[at + 1] == '/') {
                return true;
            } else if (c == '/' && at + 1 < m_Text.size() && m_Text[at + 1] == '*') {
                size_t end = m_Text.find("*/", at + 2);
                if (end == std::string::npos) return true;
                if (std::find(m_Text.begin() + static_cast<long>(at), m_Text.begin() + static_cast<long>(end), '\n') !=
                    m_Text.begin() + static_cast<long>(end))
                    return true;
                at = end + 2;
            } else {
                return false;
            }
        }
        return true;
    }

    // Whether the token stands right after the previous one, with no space.
    bool FollowsDirectly() const { return m_Direct; }

    // A view into the scanned text, not a copy: it is valid only while that string lives, and Scan
    // copies what it keeps.
    std::string_view m_Token;
    int              m_Line      = 1;
    bool             m_LineStart = true;

private:
    const std::string& m_Text;
    size_t             m_At          = 0;
    // No index equals this value, so the first token never counts as directly following another.
    size_t             m_PreviousEnd = static_cast<size_t>(-1);
    bool               m_Direct      = false;
    bool               m_AtLineStart = true;
};

}  // namespace

CMacroBound::CMacroBound(FOpenInclude open, FCloseInclude close) : m_Open(std::move(open)), m_Close(std::move(close)) {}

bool CMacroBound::Check(const std::string& text, const std::string& fileName, std::string* error) {
    return Scan(text, fileName, 0, error);
}

namespace {

// One above the limit, so a count that reached the ceiling always fails the comparison in
// CheckUse.
const uint64_t kSaturated    = kMaxMacroTokens + 1;
const uint64_t kMaxSteps     = 20000000;
// Limits how deep Expansion and Tokens recurse; a longer chain of macros counts as too large
// instead of using up the stack.
const size_t   kMaxExpanding = 1024;

// Macros that each use the previous one twice double the count per level. The ceiling stops such
// sums long before they could wrap.
uint64_t Add(uint64_t a, uint64_t b) { return a + b > kSaturated ? kSaturated : a + b; }

// The index after the parenthesised list that opens at body[open] ("("), or
// body.size() when it does not close; commas at its top level in *commas.
size_t CloseOf(const std::vector<std::string>& body, size_t open, size_t to, std::vector<size_t>* commas) {
    // For the tokens ( a , ( b , c ) ) the result is 9 and commas holds only index 2, because the
    // second comma lies at depth 2.
    int depth = 0;
    for (size_t k = open; k < to; ++k) {
        if (body[k] == "(") ++depth;
        if (body[k] == ")" && --depth == 0) return k + 1;
        if (body[k] == "," && depth == 1) commas->push_back(k);
    }
    // An unclosed list ends at to, the end of the range being counted, which can lie before the
    // end of body.
    return to;
}

}  // namespace

uint64_t CMacroBound::Expansion(const std::string& name, const std::vector<uint64_t>& arguments) {
    // A macro being expanded is not expanded again inside itself.
    if (std::find(m_Expanding.begin(), m_Expanding.end(), name) != m_Expanding.end()) return 1;
    if (m_Expanding.size() >= kMaxExpanding) return kSaturated;
    // The size depends only on the macros and on how long the arguments are, so the key holds
    // lengths, not text: F with arguments of 1 and 3 tokens is "F,1,3".
    std::string key = name;
    for (uint64_t a : arguments) key += "," + std::to_string(a);
    auto known = m_Sizes.find(key);
    // Without this lookup the work would grow as fast as the expansion. With A0 one token and each
    // next macro naming the previous one twice, A20 stands for 1048576 tokens, yet each macro is
    // counted once.
    if (known != m_Sizes.end()) return known->second;
    // Callers look the name up first, so at() finds it. The table does not change while sizes are
    // counted, which keeps this reference valid.
    const SMacro& macro = m_Macros.at(name);
    SizeMap       params;
    for (size_t i = 0; i < macro.m_Params.size(); ++i)
        params[macro.m_Params[i]] = i < arguments.size() ? arguments[i] : 0;
    // The name stays on the list just while its body is counted, so a later use beside this one is
    // counted in full.
    m_Expanding.push_back(name);
    uint64_t total = Tokens(macro.m_Body, 0, macro.m_Body.size(), params);
    m_Expanding.pop_back();
    m_Sizes[key] = total;
    return total;
}

uint64_t CMacroBound::Tokens(const std::vector<std::string>& body, size_t from, size_t to, const SizeMap& params) {
    uint64_t total = 0;
    // Counts body[from, to) and stops at the ceiling, since a larger total would change nothing.
    for (size_t k = from; k < to && total < kSaturated; ++k) {
        if (++m_Steps > kMaxSteps) return total;
        const std::string& t = body[k];
        if (t.empty() || !IsIdentStart(t[0])) {
            total = Add(total, 1);
            continue;
        }
        // Parameters are looked up before macros, so a parameter hides a macro of the same name.
        auto param = params.find(t);
        if (param != params.end()) {
            total = Add(total, param->second);
            continue;
        }
        auto macro = m_Macros.find(t);
        if (macro == m_Macros.end()) {
            total = Add(total, 1);
        } else if (!macro->second.m_Function) {
            total = Add(total, Expansion(t, {}));
        } else if (k + 1 < to && body[k + 1] == "(") {
            std::vector<size_t>   commas;
            size_t                end = CloseOf(body, k + 1, to, &commas);
            std::vector<uint64_t> arguments;
            size_t                start = k + 2;
            // The closing parenthesis serves as the last separator. In F ( a , b + 1 ) with F at
            // index 0, end is 8 and the separators are 3 and 7, which gives arguments of 1 and 3
            // tokens.
            commas.push_back(end - 1);
            for (size_t comma : commas) {
                arguments.push_back(Tokens(body, start, comma, params));
                start = comma + 1;
            }
            total = Add(total, Expansion(t, arguments));
            // The loop's ++k then continues right after the list, whose tokens count only through
            // the parameters that use them.
            k     = end - 1;
        } else {
            // A function-like name without arguments stays as it is.
            total = Add(total, 1);
        }
    }
    return total;
}

bool CMacroBound::Scan(const std::string& text, const std::string& fileName, int depth, std::string* error) {
    CTokens tokens(text);
    bool    more = tokens.Next();
    while (more) {
        // Taken now because reading the rest of a directive moves m_Line on, and errors should
        // name the line it starts on.
        int line = tokens.m_Line;
        // A directive's tokens up to the end of its line; other lines are
        // checked token by token, so a huge line is never held twice.
        if (tokens.m_LineStart && tokens.m_Token == "#") {
            std::vector<std::string> t            = {"#"};
            bool                     functionLike = false;
            while (!tokens.AtLineEnd() && tokens.Next()) {
                // "#define NAME(" with no space before the parenthesis opens a parameter list.
                if (t.size() == 3 && tokens.m_Token == "(" && tokens.FollowsDirectly()) functionLike = true;
                t.emplace_back(tokens.m_Token);
            }
            // Fetches the first token after the directive before acting on it, so the continue
            // statements below must not call Next again.
            more                        = tokens.Next();
            const std::string directive = t.size() > 1 ? t[1] : "";
            if (directive == "define" && t.size() >= 3 && IsIdentStart(t[2][0])) {
                SMacro macro;
                size_t body = 3;
                if (functionLike) {
                    macro.m_Function = true;
                    // For "#define MAD(a,b) a*b+a" the parameters start at t[4] and the
                    // parenthesis closes at t[7], so the body is the five tokens from t[8].
                    for (body = 4; body < t.size() && t[body] != ")"; ++body) {
                        if (t[body] != ",") macro.m_Params.push_back(t[body]);
                    }
                    ++body;
                }
                for (size_t k = body; k < t.size(); ++k) macro.m_Body.push_back(t[k]);
                m_Macros[t[2]] = std::move(macro);
                // Any remembered size may have counted this name, directly or through other
                // macros, so all of them are dropped.
                m_Sizes.clear();
            } else if (directive == "undef" && t.size() >= 3) {
                m_Macros.erase(t[2]);
                m_Sizes.clear();
            } else if (directive == "include" && depth < 64 && t.size() >= 3) {
                std::string requested;
                if (t[2].size() >= 2 && t[2][0] == '"') {
                    requested = t[2].substr(1, t[2].size() - 2);
                } else if (t[2] == "<") {
                    // The name was split into tokens, so "<fx/light.fxh>" is joined again from
                    // "fx", "/", "light", "." and "fxh".
                    for (size_t k = 3; k < t.size() && t[k] != ">"; ++k) requested += t[k];
                }
                std::string name, included;
                // A name given through a macro leaves requested empty and is not followed; a file
                // that cannot be opened is passed over without an error.
                if (!requested.empty() && m_Open(requested, fileName, &name, &included)) {
                    bool ok = Scan(included, name, depth + 1, error);
                    // Closed before the result is looked at, so the include chain stays balanced
                    // on failure too. Macros defined in the included file remain for the lines
                    // after the directive.
                    m_Close();
                    if (!ok) return false;
                }
            }
            // The body of a #define is not checked here; its size matters once the name is used.
            if (directive != "if" && directive != "elif") continue;
            for (size_t k = 2; k < t.size(); ++k) {
                if (!CheckUse(t[k], fileName, line, error)) return false;
            }
            continue;
        }
        if (!CheckUse(std::string(tokens.m_Token), fileName, line, error)) return false;
        more = tokens.Next();
    }
    return true;
}

bool CMacroBound::CheckUse(const std::string& token, const std::string& fileName, int line, std::string* error) {
    if (token.empty() || !IsIdentStart(token[0]) || !m_Macros.count(token)) return true;
    const SMacro& macro = m_Macros.at(token);
    // Arguments at a use count one token each: their own macros are uses too.
    std::vector<uint64_t> arguments(macro.m_Params.size(), 1);
    // Exactly kMaxMacroTokens is still accepted.
    if (Expansion(token, arguments) <= kMaxMacroTokens) return true;
    *error = fileName + ":" + std::to_string(line) + ": error: macro '" + token + "' expands to more than " +
             std::to_string(kMaxMacroTokens) + " tokens";
    return false;
}
