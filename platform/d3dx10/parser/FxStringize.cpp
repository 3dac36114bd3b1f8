/*
 * Implements the # operator of function-like macros in two passes over the text, with macro
 * expansion meant to happen between them. MarkStringizing rewrites each "#param" in a define's
 * body as the parameter between two marker words, so that an expander replaces it with the
 * argument. ApplyStringizing then turns whatever stands between the markers into a string literal.
 * The two share nothing but the marker spellings.
 */
#include "platform/d3dx10/parser/FxStringize.h"

#include <algorithm>
#include <vector>

#include "base/AsciiText.h"

namespace {

// Both markers are plain identifiers, so an expander treats them as ordinary words.
// ApplyStringizing finds them by text search, so sources must not use these words themselves.
const char kOpen[]  = "fx_stringize_open_";
const char kClose[] = "fx_stringize_close_";

bool IsIdentChar(char c) { return AsciiIsAlnum(c) || c == '_'; }

// The end of the logical line starting at begin (continuations joined).
size_t LogicalLineEnd(const std::string& text, size_t begin) {
    size_t i = begin;
    while (i < text.size()) {
        if (text[i] == '\n') {
            size_t back = i;
            // With CRLF line ends the backslash stands before the carriage return, so that is
            // stepped over first.
            if (back > begin && text[back - 1] == '\r') --back;
            if (back > begin && text[back - 1] == '\\') {
                ++i;
                continue;
            }
            return i;
        }
        ++i;
    }
    return i;
}

// For the line "#define NAME(params) body" from begin to end: true with *out
// the body, "#param" marked; false, *out untouched, when the line is no
// function-like define or its body stringizes none of its parameters.
bool MarkDefine(const std::string& text, size_t begin, size_t end, std::string* out) {
    size_t i         = begin;
    auto   skipSpace = [&] {
        while (i < end &&
               (text[i] == ' ' || text[i] == '\t' || (text[i] == '\\' && i + 1 < end && AsciiIsSpace(text[i + 1]))))
            ++i;
    };
    skipSpace();
    if (i >= end || text[i] != '#') return false;
    ++i;
    skipSpace();
    if (text.compare(i, 6, "define") != 0) return false;
    i += 6;
    skipSpace();
    while (i < end && IsIdentChar(text[i])) ++i;
    // The bracket must follow the name directly; in "#define A (x)" it belongs to the body of a
    // macro without parameters.
    if (i >= end || text[i] != '(') return false;
    std::vector<std::string> params;
    ++i;
    while (i < end && text[i] != ')') {
        skipSpace();
        size_t start = i;
        while (i < end && IsIdentChar(text[i])) ++i;
        if (i > start) params.push_back(text.substr(start, i - start));
        skipSpace();
        // Any other character, such as a line break after a continuation, is stepped over too, so
        // the loop always advances.
        if (i < end && text[i] == ',')
            ++i;
        else if (i < end && text[i] != ')')
            ++i;
    }
    if (i >= end) return false;
    ++i;
    std::string body;
    bool        changed = false;
    while (i < end) {
        char c = text[i];
        // String literals are copied whole, escapes included, because a # inside one is no
        // operator. An unterminated one runs to the end of the line.
        if (c == '"') {
            size_t close = i + 1;
            while (close < end && text[close] != '"') close += text[close] == '\\' ? 2 : 1;
            close = std::min(close + 1, end);
            body.append(text, i, close - i);
            i = close;
            continue;
        }
        // Pasting is copied as a pair; otherwise the second # of "a##b" would be taken as
        // stringizing b.
        if (c == '#' && i + 1 < end && text[i + 1] == '#') {
            body += "##";
            i += 2;
            continue;
        }
        if (c == '#') {
            size_t k = i + 1;
            while (k < end && (text[k] == ' ' || text[k] == '\t')) ++k;
            size_t start = k;
            while (k < end && IsIdentChar(text[k])) ++k;
            std::string name = text.substr(start, k - start);
            if (std::find(params.begin(), params.end(), name) != params.end()) {
                // The spaces keep the markers separate from neighbouring text: "#x" becomes
                // "fx_stringize_open_ x fx_stringize_close_".
                body += std::string(" ") + kOpen + " " + name + " " + kClose + " ";
                i       = k;
                changed = true;
                continue;
            }
        }
        body += c;
        ++i;
    }
    if (!changed) return false;
    *out = text.substr(begin, 0) + body;
    return true;
}

}  // namespace

std::string MarkStringizing(const std::string& text) {
    if (text.find('#') == std::string::npos) return text;
    std::string out;
    size_t      line = 0;
    while (line < text.size()) {
        size_t end = LogicalLineEnd(text, line);
        // Where the define's body starts: after "NAME(params)".
        std::string body;
        if (MarkDefine(text, line, end, &body)) {
            // MarkDefine returns only what follows the parameter list. The first bracket found
            // here is the one that ended the list there, since none can come before it.
            size_t close = text.find(')', line);
            out.append(text, line, close + 1 - line);
            out += body;
        } else {
            out.append(text, line, end - line);
        }
        // Line breaks are all kept, so line numbers do not shift, and a last line without one
        // gains none.
        if (end < text.size()) out += '\n';
        line = end + 1;
    }
    return out;
}

std::string ApplyStringizing(const std::string& text) {
    size_t open = text.find(kOpen);
    if (open == std::string::npos) return text;
    std::string out;
    size_t      at = 0;
    while (open != std::string::npos) {
        size_t close   = text.find(kClose, open);
        size_t newline = text.find('\n', open);
        // A marker without a partner on the same line is passed over. Since at does not move, its
        // text is still copied later.
        if (close == std::string::npos || (newline != std::string::npos && newline < close)) {
            open = text.find(kOpen, open + 1);
            continue;
        }
        out.append(text, at, open - at);
        std::string inner   = text.substr(open + sizeof(kOpen) - 1, close - open - (sizeof(kOpen) - 1));
        std::string literal = "\"";
        bool        space   = false;
        for (char c : inner) {
            if (c == ' ' || c == '\t') {
                // Only noted here and written before the next character, so runs shrink to one
                // space and those at either end vanish: "  a   b " gives "a b".
                space = literal.size() > 1;
                continue;
            }
            if (space) literal += ' ';
            space = false;
            // Quotes and backslashes are escaped so that an argument which is itself a string
            // stays intact inside the new literal.
            if (c == '"' || c == '\\') literal += '\\';
            literal += c;
        }
        out += literal + "\"";
        at   = close + sizeof(kClose) - 1;
        open = text.find(kOpen, at);
    }
    return out + text.substr(at);
}
