/*
 * Parses a stream-output declaration written as text into entries and rewrites the entries as the
 * Direct3D 10 declaration. ParseStreamOutDeclaration splits the text at semicolons, ParseEntry
 * takes each piece apart, and the finished list goes through DeviceStreamOutDeclaration to the
 * device's rule check. Parsing stops at the first error, with the reason in the error string.
 */
#include "platform/d3dx10/EffectStreamOut.h"

#include "base/AsciiText.h"
#include "platform/d3d10/StreamOutRules.h"

namespace {

std::string Trim(const std::string& s) {
    size_t begin = 0, end = s.size();
    while (begin < end && AsciiIsSpace(s[begin])) ++begin;
    while (end > begin && AsciiIsSpace(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

std::string Upper(const std::string& s) {
    std::string out;
    for (char c : s) out += AsciiUpper(c);
    return out;
}

bool ParseEntry(const std::string& written, SStreamOutEntry* e, std::string* error) {
    std::string text  = written;
    size_t      colon = text.find(':');
    if (colon != std::string::npos) {
        std::string slot = Trim(text.substr(0, colon));
        // Exactly one digit below kStreamOutSlots passes, so "01:" and "4:" are refused, as is a
        // colon with nothing before it.
        if (slot.size() != 1 || slot[0] < '0' || slot[0] >= '0' + kStreamOutSlots) {
            *error = "'" + written + "': the output slot is a number from 0 to " + std::to_string(kStreamOutSlots - 1);
            return false;
        }
        e->m_Slot = slot[0] - '0';
        text      = Trim(text.substr(colon + 1));
    }
    size_t      dot  = text.find('.');
    std::string name = Trim(text.substr(0, dot));
    std::string mask = dot == std::string::npos ? "" : Trim(text.substr(dot + 1));
    if (dot != std::string::npos) {
        BYTE        start = 0, count = 0;
        std::string reason;
        if (!StreamOutMaskComponents(mask, &start, &count, &reason)) {
            *error = "'" + text + "': " + reason;
            return false;
        }
        // Lower case is needed later: DeviceStreamOutDeclaration looks the first letter up in
        // "xyzw".
        for (char& c : mask) c = AsciiLower(c);
    }
    // The trailing digits are the index: "TEXCOORD12" gives TEXCOORD and 12, while "POSITION" gets
    // index 0.
    size_t digits = name.size();
    while (digits > 0 && AsciiIsDigit(name[digits - 1])) --digits;
    e->m_Semantic      = Upper(name.substr(0, digits));
    std::string number = name.substr(digits);
    // Six digits at most keep std::stoul and the 32-bit index from overflowing.
    if (e->m_Semantic.empty() || number.size() > 6) {
        *error = "'" + text + "' is not a semantic";
        return false;
    }
    for (size_t i = 0; i < e->m_Semantic.size(); ++i) {
        char c = e->m_Semantic[i];
        // A '$' counts only in first place, where the gap's name has it; a space inside, as in
        // "TEXCOORD 1", fails here.
        if (!AsciiIsAlnum(c) && c != '_' && !(c == '$' && i == 0)) {
            *error = "'" + text + "' is not a semantic";
            return false;
        }
    }
    e->m_Index      = number.empty() ? 0 : static_cast<uint32_t>(std::stoul(number));
    e->m_Components = mask;
    if (e->m_Semantic[0] == '$') {
        if (e->m_Semantic != "$SKIP" || !number.empty()) {
            *error = "'" + text + "': the only gap is $SKIP";
            return false;
        }
        // Only the number of letters counts for a gap.
        e->m_SkipCount  = mask.empty() ? 4 : static_cast<int>(mask.size());
        // "$SKIP.xy" ends with m_SkipCount 2 and no letters, so a gap is told from an output by
        // its count.
        e->m_Components = "";
    }
    return true;
}

// The device's rules on the entries; a whole output counts as x..w here,
// its real components are checked once the stage's outputs are known.
bool CheckStreamOutLimits(const std::vector<SStreamOutEntry>& entries, std::string* error) {
    std::vector<D3D10_SO_DECLARATION_ENTRY> declaration = DeviceStreamOutDeclaration(entries);
    return CheckStreamOutEntries(declaration.data(), static_cast<UINT>(declaration.size()), error);
}

}  // namespace

std::vector<D3D10_SO_DECLARATION_ENTRY> DeviceStreamOutDeclaration(const std::vector<SStreamOutEntry>& entries) {
    std::vector<D3D10_SO_DECLARATION_ENTRY> declaration;
    // A reference, not a copy: the c_str pointers below must point into the caller's entries.
    for (const SStreamOutEntry& e : entries) {
        // "yzw" gives start 1 and count 3; the length serves as the count because the mask is
        // contiguous. A gap starts at 0 and has a null name, which marks it as a gap for the
        // device.
        size_t start = e.m_Components.empty() ? 0 : std::string("xyzw").find(e.m_Components[0]);
        size_t count = e.m_SkipCount > 0 ? e.m_SkipCount : e.m_Components.empty() ? 4 : e.m_Components.size();
        declaration.push_back({e.m_SkipCount > 0 ? nullptr : e.m_Semantic.c_str(), e.m_Index, static_cast<BYTE>(start),
                               static_cast<BYTE>(count), static_cast<BYTE>(e.m_Slot)});
    }
    return declaration;
}

bool ParseStreamOutDeclaration(const std::string& declaration, std::vector<SStreamOutEntry>* entries,
                               std::string* error) {
    entries->clear();
    size_t start = 0;
    // The bound includes size(): after a trailing ';' start equals the size, and the loop takes
    // one last, empty piece.
    while (start <= declaration.size()) {
        size_t      end  = declaration.find(';', start);
        std::string text = Trim(declaration.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!text.empty()) {
            SStreamOutEntry e;
            if (!ParseEntry(text, &e, error)) return false;
            entries->push_back(e);
        } else if (end != std::string::npos) {
            // Only the last entry may be empty (a trailing ';').
            if (Trim(declaration.substr(end + 1)).size() > 0 || entries->empty()) {
                *error = "an empty entry";
                return false;
            }
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The list is empty here only for blank text, as a lone ';' fails above.
    if (entries->empty()) {
        *error = "no entries";
        return false;
    }
    return CheckStreamOutLimits(*entries, error);
}
