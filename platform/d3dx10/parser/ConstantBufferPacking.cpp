#include "platform/d3dx10/parser/ConstantBufferPacking.h"

#include <limits>

namespace {

// Saturating arithmetic: far past any limit, and never wrapping below it.
const uint64_t kHuge = std::numeric_limits<uint64_t>::max() / 4;

// Two values below kHuge, a quarter of the 64-bit range, cannot wrap when added, so the sum can be
// tested directly.
uint64_t Add(uint64_t a, uint64_t b) { return a >= kHuge || b >= kHuge || a + b >= kHuge ? kHuge : a + b; }

uint64_t Mul(uint64_t a, uint64_t b) {
    if (a == 0 || b == 0) return 0;
    return a >= kHuge / b ? kHuge : a * b;
}

uint64_t RoundUpRegister(uint64_t n) {
    return n >= kHuge ? kHuge : (n + kCbRegisterBytes - 1) / kCbRegisterBytes * kCbRegisterBytes;
}

bool StartsRegister(const SCbType& t) {
    return t.m_Elements > 0 || t.m_Class == ECbClass::Matrix || t.m_Class == ECbClass::Struct;
}

}  // namespace

int CbMatrixRegisters(const SCbType& t) { return t.m_RowMajor ? t.m_Rows : t.m_Columns; }

int CbMatrixRegisterComponents(const SCbType& t) { return t.m_RowMajor ? t.m_Columns : t.m_Rows; }

uint64_t CbElementSize(const SCbType& t) {
    switch (t.m_Class) {
    case ECbClass::Scalar: return 4;
    case ECbClass::Vector: return 4 * static_cast<uint64_t>(t.m_Columns);
    case ECbClass::Matrix:
        // All registers but the last count in full: a column-major float3x4 takes 3 * 16 + 4 * 3 =
        // 60 bytes.
        return static_cast<uint64_t>(CbMatrixRegisters(t) - 1) * kCbRegisterBytes +
               4 * static_cast<uint64_t>(CbMatrixRegisterComponents(t));
    case ECbClass::Struct: {
        CCbPacker packer;
        for (const SCbMember& m : t.m_Members) packer.Place(m.m_Type);
        return packer.End();
    }
    }
    return 0;
}

uint64_t CbStride(const SCbType& t) { return RoundUpRegister(CbElementSize(t)); }

uint64_t CbSize(const SCbType& t) {
    uint64_t element = CbElementSize(t);
    if (t.m_Elements == 0) return element;
    // For float a[3] this gives 2 * 16 + 4 = 36, and a float placed next lands at 36.
    return Add(Mul(t.m_Elements - 1, RoundUpRegister(element)), element);
}

uint64_t CCbPacker::Place(const SCbType& t) {
    uint64_t size   = CbSize(t);
    uint64_t offset = m_End;
    // After a float3 ending at 12, a float fits at 12, but a float2 would reach 20 and moves to
    // 16.
    if (m_NewRegister || StartsRegister(t) || offset % kCbRegisterBytes + size > kCbRegisterBytes) {
        offset = RoundUpRegister(offset);
    }
    m_End         = Add(offset, size);
    // Overwritten on every call, so a struct pushes only the variable directly after it.
    m_NewRegister = t.m_Class == ECbClass::Struct;
    return offset;
}

uint64_t CCbPacker::PlaceAt(const SCbType& t, uint64_t offset) {
    uint64_t end = Add(offset, CbSize(t));
    if (end >= m_End) {
        m_End         = end;
        m_NewRegister = t.m_Class == ECbClass::Struct;
    }
    return offset;
}

uint64_t CCbPacker::BufferSize() const { return RoundUpRegister(m_End); }

std::vector<uint64_t> CbMemberOffsets(const SCbType& t) {
    std::vector<uint64_t> offsets;
    CCbPacker             packer;
    for (const SCbMember& m : t.m_Members) offsets.push_back(packer.Place(m.m_Type));
    return offsets;
}
