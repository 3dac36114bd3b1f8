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
        for (char& c : mask) c = AsciiLower(c);
    }
    size_t digits = name.size();
    while (digits > 0 && AsciiIsDigit(name[digits - 1])) --digits;
    e->m_Semantic      = Upper(name.substr(0, digits));
    std::string number = name.substr(digits);
    if (e->m_Semantic.empty() || number.size() > 6) {
        *error = "'" + text + "' is not a semantic";
        return false;
    }
    for (size_t i = 0; i < e->m_Semantic.size(); ++i) {
        char c = e->m_Semantic[i];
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
        e->m_Components = "";
    }
    return true;
}

const SStageOutput* FindOutput(const std::vector<SStageOutput>& outputs, const SStreamOutEntry& e) {
    for (const SStageOutput& o : outputs) {
        if (o.m_Semantic == e.m_Semantic && o.m_Index == e.m_Index) return &o;
    }
    // The stage's position lives in gl_Position.
    static const SStageOutput kPosition = {"SV_POSITION", 0, "gl_Position", "vec4", 4};
    if ((e.m_Semantic == "SV_POSITION" || e.m_Semantic == "POSITION") && e.m_Index == 0) return &kPosition;
    return nullptr;
}

std::string VectorType(const std::string& scalarType, int components) {
    if (components == 1) return scalarType;
    std::string prefix = scalarType == "int" ? "i" : scalarType == "uint" ? "u" : scalarType == "bool" ? "b" : "";
    return prefix + "vec" + std::to_string(components);
}

std::string ScalarType(const std::string& glslType) {
    if (glslType.compare(0, 4, "ivec") == 0 || glslType == "int") return "int";
    if (glslType.compare(0, 4, "uvec") == 0 || glslType == "uint") return "uint";
    return "float";
}

// The device's rules on the entries; a whole output counts as x..w here,
// its real components are checked once the stage's outputs are known.
bool CheckStreamOutLimits(const std::vector<SStreamOutEntry>& entries, std::string* error) {
    std::vector<D3D10_SO_DECLARATION_ENTRY> declaration;
    for (const SStreamOutEntry& e : entries) {
        size_t start = e.m_Components.empty() ? 0 : std::string("xyzw").find(e.m_Components[0]);
        size_t count = e.m_SkipCount > 0 ? e.m_SkipCount : e.m_Components.empty() ? 4 : e.m_Components.size();
        declaration.push_back({e.m_SkipCount > 0 ? nullptr : e.m_Semantic.c_str(), e.m_Index,
                               static_cast<BYTE>(start), static_cast<BYTE>(count), static_cast<BYTE>(e.m_Slot)});
    }
    return CheckStreamOutEntries(declaration.data(), static_cast<UINT>(declaration.size()), error);
}

}  // namespace

bool ParseStreamOutDeclaration(const std::string& declaration, std::vector<SStreamOutEntry>* entries,
                               std::string* error) {
    entries->clear();
    size_t start = 0;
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
    if (entries->empty()) {
        *error = "no entries";
        return false;
    }
    return CheckStreamOutLimits(*entries, error);
}

bool AddStreamOutOutputs(const std::vector<SStreamOutEntry>& entries, const std::vector<SStageOutput>& outputs,
                         bool geometryStage, std::string* glsl, SStreamOutGlsl* out, std::string* error) {
    std::string declarations, copies;
    *out = SStreamOutGlsl();
    // Slot by slot (one entry each when there are several), with the move
    // to the next buffer between them.
    std::vector<size_t> order;
    for (int slot = 0; slot < kStreamOutSlots; ++slot) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].m_Slot == slot) order.push_back(i);
        }
    }
    int slot = 0;
    for (size_t i : order) {
        const SStreamOutEntry& e = entries[i];
        for (; slot < e.m_Slot; ++slot) out->m_Varyings.push_back("gl_NextBuffer");
        if (e.m_SkipCount > 0) {
            out->m_Varyings.push_back("gl_SkipComponents" + std::to_string(e.m_SkipCount));
            out->m_VertexBytes += 4 * e.m_SkipCount;
            out->m_SlotBytes[slot] += 4 * e.m_SkipCount;
            continue;
        }
        std::string         semantic = e.m_Semantic + std::to_string(e.m_Index);
        const SStageOutput* output   = FindOutput(outputs, e);
        if (!output) {
            *error = "the stage has no output '" + semantic + "' to stream out";
            return false;
        }
        std::string components = e.m_Components;
        if (components.empty()) components = std::string("xyzw").substr(0, output->m_Components);
        if (static_cast<int>(std::string("xyzw").find(components.back())) >= output->m_Components) {
            *error = "'" + semantic + "." + components + "' names components that the output's " +
                     std::to_string(output->m_Components) + " do not have";
            return false;
        }
        std::string name  = "fx_so_" + std::to_string(i);
        std::string type  = VectorType(ScalarType(output->m_GlslType), static_cast<int>(components.size()));
        std::string value = output->m_GlslName;
        if (output->m_Components > 1) value += "." + components;
        declarations += "out " + type + " " + name + ";\n";
        copies += name + " = " + value + "; ";
        out->m_Varyings.push_back(name);
        out->m_VertexBytes += 4 * static_cast<uint32_t>(components.size());
        out->m_SlotBytes[slot] += 4 * static_cast<uint32_t>(components.size());
    }
    for (int s = 0; s < kStreamOutSlots; ++s) {
        uint32_t components = out->m_SlotBytes[s] / 4;
        if (components > static_cast<uint32_t>(kStreamOutBufferComponents)) {
            *error = "output slot " + std::to_string(s) + " takes " + std::to_string(components) +
                     " components a vertex; a buffer takes at most " + std::to_string(kStreamOutBufferComponents);
            return false;
        }
    }
    // The declarations go after the #version line (and its extensions).
    size_t at = 0;
    while (at < glsl->size() && (*glsl)[at] == '#') {
        size_t eol = glsl->find('\n', at);
        if (eol == std::string::npos) break;
        at = eol + 1;
    }
    glsl->insert(at, declarations);
    if (geometryStage) {
        const std::string emit = "EmitVertex();";
        for (size_t p = glsl->find(emit); p != std::string::npos; p = glsl->find(emit, p)) {
            std::string replacement = "{ " + copies + emit + " }";
            glsl->replace(p, emit.size(), replacement);
            p += replacement.size();
        }
        return true;
    }
    const std::string mainSignature = "void main()";
    size_t            main          = glsl->find(mainSignature);
    if (main == std::string::npos) {
        *error = "the vertex stage's GLSL has no main";
        return false;
    }
    glsl->replace(main, mainSignature.size(), "void fx_so_main()");
    *glsl += "\nvoid main()\n{\n    fx_so_main();\n    " + copies + "\n}\n";
    return true;
}
