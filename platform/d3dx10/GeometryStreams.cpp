/*
 * Blanks, in a copy of the HLSL text, the functions whose stream parameter names another vertex
 * type than the entry's. A regex finds the stream mentions, and a bracket scan outward from each
 * finds the function around it. Blanking waits until the matches are collected, because the entry
 * may stand last in the source. Characters are overwritten one for one, so offsets found in the
 * input still hold in the copy.
 */
#include "platform/d3dx10/GeometryStreams.h"

#include <regex>
#include <vector>

#include "base/AsciiText.h"

namespace {

struct SStreamFunction {
    std::string m_Name;
    std::string m_VertexType;
    size_t      m_Begin = 0, m_End = 0;  // the declaration with its body
};

bool IsIdentifier(char c) { return AsciiIsAlnum(c) || c == '_'; }

// The function whose parameter list holds position at, or false.
bool EnclosingFunction(const std::string& s, size_t at, SStreamFunction* f) {
    int    depth = 0;
    size_t open  = std::string::npos;
    for (size_t i = at; i-- > 0;) {
        if (s[i] == ')') ++depth;
        // Going left, a ')' enters a nested pair and its '(' leaves it, so the '(' met at depth 0
        // opens the list around the position. In "G(float a : X(1), PointStream<V> s)" the pair
        // after X moves depth to 1 and back to 0, and the '(' after G is taken.
        if (s[i] == '(' && depth-- == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string::npos) return false;
    size_t nameEnd = open;
    while (nameEnd > 0 && AsciiIsSpace(s[nameEnd - 1])) --nameEnd;
    size_t nameBegin = nameEnd;
    while (nameBegin > 0 && IsIdentifier(s[nameBegin - 1])) --nameBegin;
    if (nameBegin == nameEnd) return false;
    f->m_Name = s.substr(nameBegin, nameEnd - nameBegin);
    // The declaration starts after the previous statement or body (its
    // attributes included).
    size_t begin = nameBegin;
    while (begin > 0 && s[begin - 1] != ';' && s[begin - 1] != '}') --begin;
    f->m_Begin = begin;
    depth      = 0;
    size_t i   = open;
    for (; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        if (s[i] == ')' && --depth == 0) break;
    }
    // A prototype stops at its ';' and ends there; a definition goes on to the brace that matches
    // its first one.
    for (; i < s.size() && s[i] != '{' && s[i] != ';'; ++i) {}
    if (i >= s.size()) return false;
    if (s[i] == '{') {
        depth = 0;
        for (; i < s.size(); ++i) {
            if (s[i] == '{') ++depth;
            if (s[i] == '}' && --depth == 0) break;
        }
        if (i >= s.size()) return false;
    }
    f->m_End = i + 1;
    return true;
}

}  // namespace

std::string HideOtherGeometryStreams(const std::string& hlsl, const std::string& entry) {
    static const std::regex      kStream(R"(\b(?:Point|Line|Triangle)Stream\s*<\s*(\w+)\s*>)");
    std::vector<SStreamFunction> functions;
    std::string                  entryType;
    for (auto m = std::sregex_iterator(hlsl.begin(), hlsl.end(), kStream); m != std::sregex_iterator(); ++m) {
        SStreamFunction f;
        if (!EnclosingFunction(hlsl, static_cast<size_t>(m->position(0)), &f)) continue;
        f.m_VertexType = (*m)[1].str();
        if (f.m_Name == entry) entryType = f.m_VertexType;
        functions.push_back(f);
    }
    if (entryType.empty()) return hlsl;
    std::string out = hlsl;
    for (const SStreamFunction& f : functions) {
        if (f.m_VertexType == entryType) continue;
        for (size_t i = f.m_Begin; i < f.m_End; ++i) {
            if (out[i] != '\n') out[i] = ' ';
        }
    }
    return out;
}
