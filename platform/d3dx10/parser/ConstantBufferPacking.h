// Direct3D 10's packing of constant buffers, over a plain type description:
// every component takes 4 bytes; nothing straddles a 16-byte register;
// arrays, matrices and structs start on a new register; each array element
// starts on a register and the last one is not padded, so the next variable
// may share its register; the variable after a struct starts on a new
// register. A column_major R x C matrix takes C registers of R components,
// a row_major one R registers of C. Sizes are 64-bit and saturate, so a
// declaration of any size can be measured before it is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ECbClass { Scalar, Vector, Matrix, Struct };

struct SCbMember;

struct SCbType {
    ECbClass               m_Class    = ECbClass::Scalar;
    int                    m_Rows     = 1;  // HLSL rows: a matrix's, 1 otherwise
    int                    m_Columns  = 1;  // HLSL columns: a vector's components, a matrix's columns
    bool                   m_RowMajor = false;
    uint64_t               m_Elements = 0;  // array size, 0 when not an array
    std::vector<SCbMember> m_Members;       // a struct's, in declaration order
};

struct SCbMember {
    std::string m_Name;
    SCbType     m_Type;
};

const uint64_t kCbRegisterBytes = 16;
// The most a constant buffer may hold: 4,096 registers.
const uint64_t kCbMaxBytes = 4096 * kCbRegisterBytes;

// The bytes of one element: a struct's up to the end of its last member.
uint64_t CbElementSize(const SCbType& type);
// From one array element to the next: the element size rounded up to a register.
uint64_t CbStride(const SCbType& type);
// The bytes the whole variable covers (an array's last element unpadded).
uint64_t CbSize(const SCbType& type);
// The registers a matrix element spans and the components each holds.
int CbMatrixRegisters(const SCbType& type);
int CbMatrixRegisterComponents(const SCbType& type);

// Places variables one after another, as a constant buffer (or a struct)
// lays out its members from offset 0.
class CCbPacker {
public:
    // The offset of the next variable of this type; moves past it.
    uint64_t Place(const SCbType& type);
    // A variable of this type placed at offset (packoffset); the end moves
    // past it when it lies beyond.
    uint64_t PlaceAt(const SCbType& type, uint64_t offset);
    // Where the last variable ends.
    uint64_t End() const { return m_End; }
    // The buffer's size: the end rounded up to a whole register.
    uint64_t BufferSize() const;

private:
    uint64_t m_End         = 0;
    bool     m_NewRegister = false;  // the last variable was a struct
};

// The offsets of a struct's members from the struct's start.
std::vector<uint64_t> CbMemberOffsets(const SCbType& type);
