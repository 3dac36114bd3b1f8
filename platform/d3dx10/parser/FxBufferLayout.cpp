/*
 * Converts parsed effect variables into packing types and totals each constant buffer to refuse
 * one that is too large. CheckFxBufferSizes walks the variables in their stored order, gets a type
 * from CbTypeOf and places it in a packer kept per buffer name. Struct types recurse through
 * TypeOf, which finds their members with FxStructMembers.
 */
#include "platform/d3dx10/parser/FxBufferLayout.h"

#include <algorithm>

namespace {

// Deeper than any real struct; a struct that names itself stops here.
const int kMaxStructDepth = 32;

bool TypeOf(const SFxVariable& v, const std::vector<SFxStruct>& structs, int depth, SCbType* type) {
    *type            = SCbType();
    // The cap at 1e18 keeps the conversion to uint64_t in range; a declared count below 1 falls
    // back to m_Elements.
    type->m_Elements = v.m_DeclaredElements >= 1 ? static_cast<uint64_t>(std::min(v.m_DeclaredElements, 1e18))
                                                 : static_cast<uint64_t>(v.m_Elements);
    switch (v.m_Kind) {
    case EFxVariableKind::Scalar: return true;
    case EFxVariableKind::Vector:
        type->m_Class   = ECbClass::Vector;
        type->m_Columns = v.m_Columns;
        return true;
    case EFxVariableKind::Matrix:
        type->m_Class    = ECbClass::Matrix;
        type->m_Rows     = v.m_Rows;
        type->m_Columns  = v.m_Columns;
        type->m_RowMajor = v.m_RowMajor;
        return true;
    case EFxVariableKind::Other: {
        if (depth >= kMaxStructDepth) return false;
        const std::vector<SFxVariable>* members = FxStructMembers(v, structs);
        if (!members) return false;
        type->m_Class = ECbClass::Struct;
        for (const SFxVariable& member : *members) {
            SCbMember m;
            m.m_Name = member.m_Name;
            // One member without a packing type fails the whole struct, at any nesting level, and
            // may leave *type partly filled, so callers must not use it after false.
            if (!TypeOf(member, structs, depth + 1, &m.m_Type)) return false;
            type->m_Members.push_back(m);
        }
        return true;
    }
    default: return false;
    }
}

}  // namespace

const std::vector<SFxVariable>* FxStructMembers(const SFxVariable& v, const std::vector<SFxStruct>& structs) {
    // Members held by the variable win over a struct of the same type name. The returned pointer
    // refers into v or structs and lasts only while they stay unchanged.
    if (!v.m_Members.empty()) return &v.m_Members;
    if (v.m_Type.empty()) return nullptr;
    for (const SFxStruct& s : structs) {
        if (s.m_Name == v.m_Type) return &s.m_Members;
    }
    return nullptr;
}

bool CbTypeOf(const SFxVariable& v, const std::vector<SFxStruct>& structs, SCbType* type) {
    return TypeOf(v, structs, 0, type);
}

bool CheckFxBufferSizes(const SFxEffectSource& source, std::string* errors) {
    std::vector<std::pair<std::string, CCbPacker>> buffers;
    for (const SFxVariable& v : source.m_Variables) {
        SCbType type;
        // A variable with no packing type takes no room in any buffer.
        if (!CbTypeOf(v, source.m_Structs, &type)) continue;
        std::string name = v.m_Buffer.empty() ? "$Globals" : v.m_Buffer;
        // Variables of one buffer need not be adjacent: a name seen before continues from where
        // its packer stopped.
        auto        it   = std::find_if(buffers.begin(), buffers.end(), [&](const auto& b) { return b.first == name; });
        if (it == buffers.end()) it = buffers.insert(buffers.end(), {name, CCbPacker()});
        it->second.Place(type);
        // Testing after each placement lets the error name the first variable that crosses the
        // limit: float4 a[4096] fills exactly 65,536 bytes and passes, and one more float in that
        // buffer is refused.
        if (it->second.BufferSize() <= kCbMaxBytes) continue;
        *errors += (source.m_Files.empty() ? std::string("effect") : source.m_Files[0]) + ":" +
                   std::to_string(v.m_Line) + ": error: '" + v.m_Name + "' takes constant buffer '" + name + "' past " +
                   std::to_string(kCbMaxBytes / kCbRegisterBytes) +
                   " registers of 16 bytes, the most a constant buffer may hold\n";
        return false;
    }
    return true;
}
