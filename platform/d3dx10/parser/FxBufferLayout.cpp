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

uint64_t FxPlaceVariable(const SFxVariable& v, const SCbType& type, CCbPacker* packer) {
    if (v.m_PackOffset < 0) return packer->Place(type);
    return packer->PlaceAt(type, static_cast<uint64_t>(v.m_PackOffset));
}

namespace {

// "c1.y" for byte offset 20.
std::string RegisterName(uint64_t offset) {
    return "c" + std::to_string(offset / kCbRegisterBytes) + "." + "xyzw"[offset % kCbRegisterBytes / 4];
}

// What packoffset may not do to v, placed at offset among the variables
// placed before it in its buffer; "" when nothing.
std::string PlacementFault(const SFxVariable& v, const SCbType& type, uint64_t offset,
                           const std::vector<std::pair<const SFxVariable*, uint64_t>>& placed,
                           const std::vector<SFxStruct>&                               structs) {
    uint64_t size   = CbSize(type);
    bool     starts = type.m_Elements > 0 || type.m_Class == ECbClass::Matrix || type.m_Class == ECbClass::Struct;
    if (starts && offset % kCbRegisterBytes != 0) {
        return "'" + v.m_Name + "' (" + v.m_Type + ") must start at a register's x, not at " + RegisterName(offset);
    }
    if (!starts && offset % kCbRegisterBytes + size > kCbRegisterBytes) {
        return "'" + v.m_Name + "' (" + v.m_Type + ") at " + RegisterName(offset) + " crosses into the next register";
    }
    for (const auto& other : placed) {
        SCbType t;
        CbTypeOf(*other.first, structs, &t);
        if (offset < other.second + CbSize(t) && other.second < offset + size) {
            return "'" + v.m_Name + "' at " + RegisterName(offset) + " overlaps '" + other.first->m_Name + "' at " +
                   RegisterName(other.second);
        }
    }
    return "";
}

}  // namespace

bool CheckFxBufferSizes(const SFxEffectSource& source, std::string* errors) {
    struct SBuffer {
        std::string                                          m_Name;
        CCbPacker                                            m_Packer;
        std::vector<std::pair<const SFxVariable*, uint64_t>> m_Placed;
        const SFxVariable*                                   m_Unplaced = nullptr;  // the first without packoffset
    };
    std::vector<SBuffer> buffers;
    const std::string    file = source.m_Files.empty() ? std::string("effect") : source.m_Files[0];
    auto                 fail = [&](const SFxVariable& v, const std::string& message) {
        *errors += file + ":" + std::to_string(v.m_Line) + ": error: " + message + "\n";
        return false;
    };
    for (const SFxVariable& v : source.m_Variables) {
        SCbType type;
        if (!CbTypeOf(v, source.m_Structs, &type)) continue;
        std::string name = v.m_Buffer.empty() ? "$Globals" : v.m_Buffer;
        auto it = std::find_if(buffers.begin(), buffers.end(), [&](const SBuffer& b) { return b.m_Name == name; });
        if (it == buffers.end()) it = buffers.insert(buffers.end(), SBuffer{name, CCbPacker(), {}, nullptr});
        bool placed = v.m_PackOffset >= 0;
        if (placed ? it->m_Unplaced != nullptr : !it->m_Placed.empty()) {
            const SFxVariable& without = placed ? *it->m_Unplaced : v;
            const SFxVariable& with    = placed ? v : *it->m_Placed.front().first;
            return fail(v, "cbuffer '" + name + "' mixes members placed with packoffset ('" + with.m_Name +
                               "') and members without it ('" + without.m_Name + "')");
        }
        if (!placed && !it->m_Unplaced) it->m_Unplaced = &v;
        uint64_t offset = FxPlaceVariable(v, type, &it->m_Packer);
        if (placed) {
            std::string fault = PlacementFault(v, type, offset, it->m_Placed, source.m_Structs);
            if (!fault.empty()) return fail(v, fault);
            it->m_Placed.emplace_back(&v, offset);
        }
        if (it->m_Packer.BufferSize() <= kCbMaxBytes) continue;
        return fail(v, "'" + v.m_Name + "' takes constant buffer '" + name + "' past " +
                           std::to_string(kCbMaxBytes / kCbRegisterBytes) +
                           " registers of 16 bytes, the most a constant buffer may hold");
    }
    return true;
}
