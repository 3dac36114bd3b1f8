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
            size_t j = m_At + 1;
            while (j < m_Text.size() && m_Text[j] != c && m_Text[j] != '\n') j += m_Text[j] == '\\' ? 2 : 1;
            m_At = std::min(j + 1, m_Text.size());
        } else if (IsIdent(c)) {
            while (m_At < m_Text.size() && (IsIdent(m_Text[m_At]) || (!IsIdentStart(c) && m_Text[m_At] == '.'))) ++m_At;
        } else {
            ++m_At;
        }
        m_Token       = std::string_view(m_Text).substr(begin, m_At - begin);
        m_AtLineStart = false;
        return true;
    }
    // Whether the next token, if any, starts a new line.
    bool AtLineEnd() {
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

    std::string_view m_Token;
    int              m_Line      = 1;
    bool             m_LineStart = true;

private:
    const std::string& m_Text;
    size_t             m_At          = 0;
    bool               m_AtLineStart = true;
};

}  // namespace

CMacroBound::CMacroBound(FOpenInclude open, FCloseInclude close) : m_Open(std::move(open)), m_Close(std::move(close)) {}

bool CMacroBound::Check(const std::string& text, const std::string& fileName, std::string* error) {
    return Scan(text, fileName, 0, error);
}

uint64_t CMacroBound::Tokens(const std::string& name, int depth) {
    auto macro = m_Macros.find(name);
    // A macro being expanded is not expanded again inside itself.
    if (macro == m_Macros.end() || std::find(m_Expanding.begin(), m_Expanding.end(), name) != m_Expanding.end())
        return 1;
    auto known = m_Sizes.find(name);
    if (known != m_Sizes.end()) return known->second;
    if (depth > 4096) return kMaxMacroTokens + 1;
    m_Expanding.push_back(name);
    uint64_t total = macro->second.m_Other;
    for (const std::string& id : macro->second.m_Body) {
        total += Tokens(id, depth + 1);
        if (total > kMaxMacroTokens) break;
    }
    m_Expanding.pop_back();
    m_Sizes[name] = total;
    return total;
}

bool CMacroBound::Scan(const std::string& text, const std::string& fileName, int depth, std::string* error) {
    CTokens tokens(text);
    bool    more = tokens.Next();
    while (more) {
        int line = tokens.m_Line;
        // A directive's tokens up to the end of its line; other lines are
        // checked token by token, so a huge line is never held twice.
        bool checkUses = true;
        if (tokens.m_LineStart && tokens.m_Token == "#") {
            std::vector<std::string> t = {"#"};
            while (!tokens.AtLineEnd() && tokens.Next()) t.emplace_back(tokens.m_Token);
            more                        = tokens.Next();
            const std::string directive = t.size() > 1 ? t[1] : "";
            if (directive == "define" && t.size() >= 3 && IsIdentStart(t[2][0])) {
                SMacro macro;
                size_t body = 3;
                // A parameter list (the spacing is gone, so any list after
                // the name is taken for one: that only shortens the count).
                if (body < t.size() && t[body] == "(") {
                    size_t close =
                        static_cast<size_t>(std::find(t.begin() + static_cast<long>(body), t.end(), ")") - t.begin());
                    body = close < t.size() ? close + 1 : t.size();
                }
                for (size_t k = body; k < t.size(); ++k) {
                    if (IsIdentStart(t[k][0]))
                        macro.m_Body.push_back(t[k]);
                    else
                        ++macro.m_Other;
                }
                m_Macros[t[2]] = std::move(macro);
                m_Sizes.clear();
            } else if (directive == "undef" && t.size() >= 3) {
                m_Macros.erase(t[2]);
                m_Sizes.clear();
            } else if (directive == "include" && depth < 64 && t.size() >= 3) {
                std::string requested;
                if (t[2].size() >= 2 && t[2][0] == '"') {
                    requested = t[2].substr(1, t[2].size() - 2);
                } else if (t[2] == "<") {
                    for (size_t k = 3; k < t.size() && t[k] != ">"; ++k) requested += t[k];
                }
                std::string name, included;
                if (!requested.empty() && m_Open(requested, fileName, &name, &included)) {
                    bool ok = Scan(included, name, depth + 1, error);
                    m_Close();
                    if (!ok) return false;
                }
            }
            checkUses = directive == "if" || directive == "elif";
            if (!checkUses) continue;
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
    if (Tokens(token, 0) <= kMaxMacroTokens) return true;
    *error = fileName + ":" + std::to_string(line) + ": error: macro '" + token + "' expands to more than " +
             std::to_string(kMaxMacroTokens) + " tokens";
    return false;
}
