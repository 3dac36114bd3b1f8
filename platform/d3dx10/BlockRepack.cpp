/*
 * Works out where a variable of a given type lies under std140 and turns the difference from
 * Direct3D 10's offsets into a list of byte runs. AppendCopyRuns walks array elements;
 * AppendElementRuns walks registers and struct members, and calls back into AppendCopyRuns for
 * nested types, while AddRun merges neighbours. CopyRuns then replays the list on real buffers.
 */
#include "platform/d3dx10/BlockRepack.h"

#include <algorithm>
#include <cstring>

namespace {

uint64_t RoundUp(uint64_t n, uint64_t to) { return (n + to - 1) / to * to; }

// Ignores m_Elements, which Std140Size handles. A struct of a float and a float3 ends at 4, moves
// to 16 for the float3, ends at 28 and is padded to 32.
uint64_t Std140ElementSize(const SCbType& t) {
    switch (t.m_Class) {
    case ECbClass::Scalar: return 4;
    case ECbClass::Vector: return 4 * static_cast<uint64_t>(t.m_Columns);
    case ECbClass::Matrix: return 16 * static_cast<uint64_t>(CbMatrixRegisters(t));
    case ECbClass::Struct: {
        uint64_t end = 0;
        for (const SCbMember& m : t.m_Members) end = RoundUp(end, Std140Align(m.m_Type)) + Std140Size(m.m_Type);
        return RoundUp(end, 16);
    }
    }
    return 0;
}

void AddRun(uint64_t from, uint64_t to, uint64_t size, std::vector<SCopyRun>* runs) {
    if (!runs->empty()) {
        SCopyRun& last = runs->back();
        // Both sides must continue the last run: {0, 0, 12} followed by 4 bytes from 12 to 12
        // becomes {0, 0, 16}, while 4 bytes from 12 to 16 start a new run.
        if (last.m_From + last.m_Size == from && last.m_To + last.m_Size == to) {
            last.m_Size += size;
            return;
        }
    }
    runs->push_back(SCopyRun{from, to, size});
}

void AppendElementRuns(const SCbType& t, uint64_t from, uint64_t to, std::vector<SCopyRun>* runs) {
    switch (t.m_Class) {
    case ECbClass::Scalar:
    case ECbClass::Vector: AddRun(from, to, CbElementSize(t), runs); break;
    case ECbClass::Matrix:
        for (int r = 0; r < CbMatrixRegisters(t); ++r) {
            // Copies no more than the register's components, so a member packed into the last
            // register's tail is not carried along.
            AddRun(from + 16u * r, to + 16u * r, 4u * CbMatrixRegisterComponents(t), runs);
        }
        break;
    case ECbClass::Struct: {
        std::vector<uint64_t> d3d = CbMemberOffsets(t), gl = Std140MemberOffsets(t);
        for (size_t m = 0; m < t.m_Members.size(); ++m) {
            AppendCopyRuns(t.m_Members[m].m_Type, from + d3d[m], to + gl[m], runs);
        }
        break;
    }
    }
}

}  // namespace

uint64_t Std140Align(const SCbType& t) {
    if (t.m_Elements > 0 || t.m_Class == ECbClass::Matrix || t.m_Class == ECbClass::Struct) return 16;
    if (t.m_Class == ECbClass::Vector) return t.m_Columns == 1 ? 4 : (t.m_Columns == 2 ? 8 : 16);
    return 4;
}

uint64_t Std140Stride(const SCbType& t) { return RoundUp(Std140ElementSize(t), 16); }

uint64_t Std140Size(const SCbType& t) {
    return t.m_Elements > 0 ? t.m_Elements * Std140Stride(t) : Std140ElementSize(t);
}

std::vector<uint64_t> Std140MemberOffsets(const SCbType& t) {
    std::vector<uint64_t> offsets;
    uint64_t              end = 0;
    for (const SCbMember& m : t.m_Members) {
        offsets.push_back(RoundUp(end, Std140Align(m.m_Type)));
        end = offsets.back() + Std140Size(m.m_Type);
    }
    return offsets;
}

void AppendCopyRuns(const SCbType& t, uint64_t from, uint64_t to, std::vector<SCopyRun>* runs) {
    uint64_t elements  = t.m_Elements > 0 ? t.m_Elements : 1;
    SCbType  element   = t;
    element.m_Elements = 0;
    for (uint64_t e = 0; e < elements; ++e) {
        AppendElementRuns(element, from + e * CbStride(element), to + e * Std140Stride(element), runs);
    }
}

void CopyRuns(const std::vector<SCopyRun>& runs, const std::vector<uint8_t>& from, std::vector<uint8_t>* to) {
    for (const SCopyRun& r : runs) {
        // Skipped before the subtractions below, which are unsigned and would wrap for a start
        // past the end.
        if (r.m_From >= from.size() || r.m_To >= to->size()) continue;
        uint64_t size = std::min({r.m_Size, from.size() - r.m_From, to->size() - r.m_To});
        std::memcpy(to->data() + r.m_To, from.data() + r.m_From, size);
    }
}
