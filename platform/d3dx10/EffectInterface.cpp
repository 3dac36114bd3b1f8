/*
 * Makes the GLSL of two neighbouring shader stages agree on the variables passed between them, by
 * editing the source text and not the shaders' logic. Declarations on both sides are found by a
 * line pattern and paired by name. An input nobody writes becomes an initialised global, differing
 * interpolation qualifiers are settled in the consumer's favour, and an input of another type is
 * read as the producer's type and converted at the start of main. All positions are taken from the
 * unedited texts, so edits are collected first and applied at the end.
 */
#include "platform/d3dx10/EffectInterface.h"

#include <algorithm>
#include <map>
#include <regex>
#include <vector>

namespace {

// Offsets index the string that was scanned and go stale once it is edited.
struct SInterfaceVariable {
    size_t      m_Begin = 0, m_End = 0;  // the declaration's line, without its newline
    // This and the qualifiers keep their trailing space, so a declaration is rebuilt by plain
    // concatenation.
    std::string m_Layout;                // "layout(...) " or ""
    std::string m_Qualifiers;            // "flat ", "noperspective centroid ", ...
    std::string m_Type;
    std::string m_Name;
    std::string m_Array;  // "[3]" for a geometry stage's inputs, else ""
};

// The interface declarations of one direction ("in" or "out") whose names
// start with prefix, as SPIRV-Cross writes them: one to a line.
std::map<std::string, SInterfaceVariable> Declarations(const std::string& glsl, const std::string& direction,
                                                       const std::string& prefix) {
    static const std::regex kDeclaration(
        R"(^(layout\([^)]*\)\s+)?((?:(?:flat|noperspective|smooth|centroid)\s+)*)(in|out)\s+(\w+)\s+(\w+)(\[\d+\])?;[ \t]*$)");
    std::map<std::string, SInterfaceVariable> out;
    size_t                                    begin = 0;
    while (begin < glsl.size()) {
        size_t      end  = glsl.find('\n', begin);
        size_t      stop = end == std::string::npos ? glsl.size() : end;
        std::string line = glsl.substr(begin, stop - begin);
        std::smatch m;
        // The pattern must cover the whole line, so an indented line or one with further code
        // after the semicolon is passed over.
        if (std::regex_match(line, m, kDeclaration) && m[3] == direction &&
            m[5].str().compare(0, prefix.size(), prefix) == 0) {
            SInterfaceVariable v;
            v.m_Begin      = begin;
            v.m_End        = stop;
            v.m_Layout     = m[1];
            v.m_Qualifiers = m[2];
            v.m_Type       = m[4];
            v.m_Name       = m[5];
            v.m_Array      = m[6];
            out[v.m_Name]  = v;
        }
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return out;
}

struct SGlslType {
    std::string m_Scalar;  // float, int, uint, bool
    int         m_Components = 1;
};

// A type that is no vector passes through under its own name with one component: "uvec3" gives
// uint and 3, "float" gives float and 1.
SGlslType Parse(const std::string& type) {
    static const std::regex kVector(R"(([iub]?)vec([234]))");
    std::smatch             m;
    if (std::regex_match(type, m, kVector)) {
        std::string p = m[1];
        return {p == "i" ? "int" : p == "u" ? "uint" : p == "b" ? "bool" : "float", std::stoi(m[2])};
    }
    return {type, 1};
}

std::string TypeName(const std::string& scalar, int components) {
    if (components == 1) return scalar;
    std::string p = scalar == "int" ? "i" : scalar == "uint" ? "u" : scalar == "bool" ? "b" : "";
    return p + "vec" + std::to_string(components);
}

// value acts as a flag: zero gives the scalar's zero, anything else its one, spelled so that GLSL
// needs no implicit conversion.
std::string Literal(const std::string& scalar, int value) {
    if (scalar == "float") return value ? "1.0" : "0.0";
    if (scalar == "uint") return value ? "1u" : "0u";
    if (scalar == "bool") return value ? "true" : "false";
    return value ? "1" : "0";
}

// value (of type from) as type to: the same bits in the other scalar type,
// then the first components, or the missing ones filled (y, z 0, w 1).
std::string Convert(const std::string& value, const SGlslType& from, const SGlslType& to) {
    std::string bits       = value;
    // The target's scalar with the source's component count, for conversions done by constructor:
    // ivec3 to uint goes through uvec3(...), which keeps the bits, while a conversion to or from
    // bool goes by value.
    std::string fromVector = TypeName(to.m_Scalar, from.m_Components);
    if (from.m_Scalar != to.m_Scalar) {
        if (from.m_Scalar == "float" && to.m_Scalar == "int")
            bits = "floatBitsToInt(" + value + ")";
        else if (from.m_Scalar == "float" && to.m_Scalar == "uint")
            bits = "floatBitsToUint(" + value + ")";
        else if (from.m_Scalar == "int" && to.m_Scalar == "float")
            bits = "intBitsToFloat(" + value + ")";
        else if (from.m_Scalar == "uint" && to.m_Scalar == "float")
            bits = "uintBitsToFloat(" + value + ")";
        else
            bits = fromVector + "(" + value + ")";
    }
    if (from.m_Components == to.m_Components) return bits;
    if (from.m_Components > to.m_Components) {
        if (from.m_Components == 1) return bits;
        return "(" + bits + ")." + std::string("xyzw").substr(0, static_cast<size_t>(to.m_Components));
    }
    // For example, a uvec2 v read as vec4 becomes vec4(uintBitsToFloat(v), 0.0, 1.0).
    std::string out = TypeName(to.m_Scalar, to.m_Components) + "(" + bits;
    for (int c = from.m_Components; c < to.m_Components; ++c) out += ", " + Literal(to.m_Scalar, c == 3 ? 1 : 0);
    return out + ")";
}

// Follows the same fill rule as Convert with no component supplied: vec4 gives vec4(0.0, 0.0, 0.0,
// 1.0), vec2 gives vec2(0.0, 0.0).
std::string DefaultValue(const SGlslType& type) {
    std::string out = TypeName(type.m_Scalar, type.m_Components) + "(";
    for (int c = 0; c < type.m_Components; ++c) out += (c ? ", " : "") + Literal(type.m_Scalar, c == 3 ? 1 : 0);
    return out + ")";
}

// Replaces the half-open range from m_Begin to m_End; ranges in one list must not overlap.
struct SEdit {
    size_t      m_Begin, m_End;
    std::string m_Text;
};

// Works from the end of the text backwards, so a replacement of another length leaves the offsets
// of the remaining edits valid.
void ApplyEdits(std::string* glsl, std::vector<SEdit> edits) {
    std::sort(edits.begin(), edits.end(), [](const SEdit& a, const SEdit& b) { return a.m_Begin > b.m_Begin; });
    for (const SEdit& e : edits) glsl->replace(e.m_Begin, e.m_End - e.m_Begin, e.m_Text);
}

}  // namespace

void LinkStageInterface(const std::string& prefix, std::string* producer, std::string* consumer) {
    const std::string                         names   = "fx_" + prefix + "_";
    std::map<std::string, SInterfaceVariable> outputs = Declarations(*producer, "out", names);
    std::map<std::string, SInterfaceVariable> inputs  = Declarations(*consumer, "in", names);
    std::vector<SEdit>                        producerEdits, consumerEdits;
    std::string                               copies;
    std::vector<std::string>                  renamed;
    for (const auto& entry : inputs) {
        const SInterfaceVariable& in    = entry.second;
        auto                      found = outputs.find(in.m_Name);
        // The bare number between the brackets: "[3]" gives "3".
        std::string               count = in.m_Array.empty() ? "" : in.m_Array.substr(1, in.m_Array.size() - 2);
        if (found == outputs.end()) {
            // Nothing writes it: a constant of the input's type.
            std::string value = DefaultValue(Parse(in.m_Type));
            if (!count.empty()) {
                std::string list;
                for (int i = 0; i < std::stoi(count); ++i) list += (i ? ", " : "") + value;
                value = in.m_Type + in.m_Array + "(" + list + ")";
            }
            // Dropping "in", layout and qualifiers turns the input into an ordinary global under
            // the same name, so the code that reads it needs no renaming.
            consumerEdits.push_back(
                {in.m_Begin, in.m_End, in.m_Type + " " + in.m_Name + in.m_Array + " = " + value + ";"});
            continue;
        }
        const SInterfaceVariable& out = found->second;
        // Checked before the types, because the qualifiers have to agree even when the types
        // already do. The producer keeps its own layout and type.
        if (out.m_Qualifiers != in.m_Qualifiers) {
            producerEdits.push_back({out.m_Begin, out.m_End,
                                     out.m_Layout + in.m_Qualifiers + "out " + out.m_Type + " " + out.m_Name + ";"});
        }
        if (out.m_Type == in.m_Type) continue;
        // The consumer reads the producer's type into a copy of its own type,
        // which its code then names.
        std::string local = in.m_Name + "_read";
        // The copy is declared at global scope so that functions other than main can read it too.
        consumerEdits.push_back({in.m_Begin, in.m_End,
                                 in.m_Layout + in.m_Qualifiers + "in " + out.m_Type + " " + in.m_Name + in.m_Array +
                                     ";\n" + in.m_Type + " " + local + in.m_Array + ";"});
        SGlslType from = Parse(out.m_Type), to = Parse(in.m_Type);
        if (count.empty()) {
            copies += "    " + local + " = " + Convert(in.m_Name, from, to) + ";\n";
        } else {
            copies += "    for (int fx_i = 0; fx_i < " + count + "; ++fx_i) " + local +
                      "[fx_i] = " + Convert(in.m_Name + "[fx_i]", from, to) + ";\n";
        }
        renamed.push_back(in.m_Name);
    }
    // Must come before the early return: a qualifier change alone edits the producer and leaves
    // the consumer as it is.
    ApplyEdits(producer, producerEdits);
    if (consumerEdits.empty()) return;
    // Every line but the rewritten declarations names the copies.
    std::string text = *consumer, out;
    // The map yielded the inputs by name; the loop below walks the text forwards and needs them by
    // position.
    std::sort(consumerEdits.begin(), consumerEdits.end(),
              [](const SEdit& a, const SEdit& b) { return a.m_Begin < b.m_Begin; });
    size_t at       = 0;
    // Word boundaries keep a name from matching inside a longer one, such as one ending in 1
    // inside one ending in 10. The underscore counts as a word character, so a name already given
    // "_read" is not matched again.
    auto   renameIn = [&](const std::string& part) {
        std::string r = part;
        for (const std::string& name : renamed)
            r = std::regex_replace(r, std::regex("\\b" + name + "\\b"), name + "_read");
        return r;
    };
    for (const SEdit& e : consumerEdits) {
        // Only the text between edits is renamed, since the new declaration must still name the
        // real input.
        out += renameIn(text.substr(at, e.m_Begin - at)) + e.m_Text;
        at = e.m_End;
    }
    out += renameIn(text.substr(at));
    const std::string mainOpen = "void main()\n{\n";
    size_t            body     = out.find(mainOpen);
    // Inserted after the renaming, so the right-hand sides keep the input's own name, and ahead of
    // main's first statement, so the copies are filled before they are read. The search relies on
    // main being written exactly as in mainOpen.
    if (body != std::string::npos) out.insert(body + mainOpen.size(), copies);
    *consumer = out;
}
