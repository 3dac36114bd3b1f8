// Constant-buffer packing over declarations whose offsets were worked out by
// hand from the platform's rules (no compiler involved).
#include <gtest/gtest.h>

#include <limits>

#include "platform/d3dx10/parser/ConstantBufferPacking.h"
#include "platform/d3dx10/parser/FxBufferLayout.h"

namespace {

// A default-constructed type is a single 4-byte scalar, as the sizes checked below show. The other
// builders start from the same default and set only what differs.
SCbType Scalar() { return SCbType{}; }

SCbType Vector(int n) {
    SCbType t;
    t.m_Class   = ECbClass::Vector;
    t.m_Columns = n;
    return t;
}

// Rows and columns are given as HLSL declares them, in either order of packing; the flag alone
// decides which of the two counts registers. A 4x3 matrix takes 3 registers of 4 floats (48 bytes)
// by default, but 4 registers of 3 when row_major, the last one unpadded: 3 * 16 + 12 = 60.
SCbType Matrix(int rows, int columns, bool rowMajor = false) {
    SCbType t;
    t.m_Class    = ECbClass::Matrix;
    t.m_Rows     = rows;
    t.m_Columns  = columns;
    t.m_RowMajor = rowMajor;
    return t;
}

// Works on its own copy of the element type. A second call replaces the count instead of nesting,
// so an array of arrays has to go through a struct, as the saturation test does.
SCbType Array(SCbType t, uint64_t elements) {
    t.m_Elements = elements;
    return t;
}

// Members must be listed in declaration order, since each offset follows from what was placed
// before it.
SCbType Struct(std::vector<SCbMember> members) {
    SCbType t;
    t.m_Class   = ECbClass::Struct;
    t.m_Members = std::move(members);
    return t;
}

// struct S { float2 u; float v; };  12 bytes
SCbType S() { return Struct({{"u", Vector(2)}, {"v", Scalar()}}); }
// struct T { float x; S inner; float3 y; };  inner on a new register, y after a struct too
SCbType T() { return Struct({{"x", Scalar()}, {"inner", S()}, {"y", Vector(3)}}); }

// m_Offsets runs parallel to m_Members, one offset for each; m_BufferSize is the end of the last
// member rounded up to a whole 16-byte register.
struct SCase {
    const char*            m_What;
    std::vector<SCbMember> m_Members;
    std::vector<uint64_t>  m_Offsets;
    uint64_t               m_BufferSize;
};

// The first row, traced: b fits behind a at 4 and ends at 16; c has elements at 16 and 32 and ends
// at 36, so d packs into its tail; m needs a new register at 48 and takes 16 + 16 + 12 bytes,
// which leaves e at 92 and the end at 96.
TEST(ConstantBufferPacking, OffsetsOfDeclarationsAsATable) {
    const SCase kCases[] = {
        {"cbuffer cb { float a; float3 b; float c[2]; float d; float3x3 m; float e; }",
         {{"a", Scalar()},
          {"b", Vector(3)},
          {"c", Array(Scalar(), 2)},
          {"d", Scalar()},
          {"m", Matrix(3, 3)},
          {"e", Scalar()}},
         {0, 4, 16, 36, 48, 92},
         96},
        {"vectors fill a register and never straddle one",
         {{"a", Scalar()},
          {"b", Vector(2)},
          {"c", Vector(3)},
          {"d", Vector(4)},
          {"e", Vector(2)},
          {"f", Vector(2)},
          {"g", Vector(3)}},
         {0, 4, 16, 32, 48, 56, 64},
         80},
        {"matrices of both orders: column_major R x C is C registers of R, row_major R of C",
         {{"f", Scalar()},
          {"m", Matrix(4, 4)},
          {"cm", Matrix(2, 3)},
          {"x", Scalar()},
          {"rm", Matrix(2, 3, true)},
          {"y", Scalar()}},
         {0, 16, 80, 120, 128, 156},
         160},
        {"arrays: each element on a register, the last unpadded",
         {{"v", Array(Vector(4), 3)},
          {"w", Array(Vector(2), 2)},
          {"z", Vector(2)},
          {"ma", Array(Matrix(3, 2), 2)},
          {"t", Scalar()}},
         {0, 48, 72, 80, 140},
         144},
        {"row_major matrix arrays take R registers an element",
         {{"rm", Array(Matrix(3, 2, true), 2)}, {"t", Vector(2)}, {"u", Scalar()}},
         {0, 88, 96},
         112},
        {"structs start a register and so does what follows them",
         {{"a", Scalar()}, {"s", S()}, {"b", Scalar()}, {"c", Vector(3)}},
         {0, 16, 32, 36},
         48},
        {"nested structs and arrays of structs",
         {{"a", Scalar()}, {"sa", Array(S(), 3)}, {"c", Scalar()}, {"t", T()}, {"d", Vector(2)}},
         {0, 16, 64, 80, 128},
         144},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_What);
        CCbPacker             packer;
        std::vector<uint64_t> offsets;
        // The packer carries its position from one call to the next, so members go in by order and
        // each case needs a packer of its own.
        for (const SCbMember& m : c.m_Members) offsets.push_back(packer.Place(m.m_Type));
        EXPECT_EQ(offsets, c.m_Offsets);
        EXPECT_EQ(packer.BufferSize(), c.m_BufferSize);
    }
}

// Size leaves out the padding after the last register, while stride is one element's size rounded
// up to 16. T ends at 32 + 12 = 44 with stride 48, so T t[2] is 48 + 44 = 92.
TEST(ConstantBufferPacking, SizesStridesAndMembersOfTypes) {
    struct STypeCase {
        const char* m_What;
        SCbType     m_Type;
        uint64_t    m_Size, m_Stride;
    };
    const STypeCase kCases[] = {
        {"float", Scalar(), 4, 16},
        {"float3", Vector(3), 12, 16},
        {"float3x3", Matrix(3, 3), 44, 48},
        {"float4x3 (column_major: 3 registers of 4)", Matrix(4, 3), 48, 48},
        {"row_major float4x3 (4 registers of 3)", Matrix(4, 3, true), 60, 64},
        {"float c[2]", Array(Scalar(), 2), 20, 16},
        {"float4x4 m[3]", Array(Matrix(4, 4), 3), 192, 64},
        {"S", S(), 12, 16},
        {"T", T(), 44, 48},
        {"T t[2]", Array(T(), 2), 92, 48},
    };
    for (const STypeCase& c : kCases) {
        SCOPED_TRACE(c.m_What);
        EXPECT_EQ(CbSize(c.m_Type), c.m_Size);
        EXPECT_EQ(CbStride(c.m_Type), c.m_Stride);
    }
    EXPECT_EQ(CbMemberOffsets(T()), (std::vector<uint64_t>{0, 16, 32}));
}

TEST(ConstantBufferPacking, HugeDeclarationsSaturateInsteadOfWrapping) {
    // float4x4 m[3e8] and float4 a[2^62]: far past any limit, never small.
    SCbType matrices = Array(Matrix(4, 4), 300000000);
    // 19,200,000,000 bytes no longer fit 32 bits, yet the result must still be exact.
    EXPECT_EQ(CbSize(matrices), 300000000ull * 64);
    // The true size is 2^4 * 2^40 * 2^40 = 2^84 bytes, which would wrap to 0 in 64 bits. The bound
    // of an eighth of the maximum leaves open at which large value the size saturates.
    SCbType nested = Array(Struct({{"a", Array(Vector(4), 1ull << 40)}}), 1ull << 40);
    EXPECT_GT(CbSize(nested), std::numeric_limits<uint64_t>::max() / 8);
    CCbPacker packer;
    packer.Place(nested);
    // The second placement adds to a position that is already huge, so the running sum must not
    // wrap either.
    packer.Place(nested);
    EXPECT_GT(packer.BufferSize(), std::numeric_limits<uint64_t>::max() / 8);
}

// Structs defined in place, two of them unnamed: each variable is laid out
// from the members of its own struct, never another's of the same (empty)
// name.
TEST(ConstantBufferPacking, StructsDefinedInPlaceAreLaidOutFromTheirOwnMembers) {
    const char* const kText =
        "struct { float4 A; float B; } gFirst;\n"
        "cbuffer cb { struct { float3 C; float D[2]; } gSecond; float E; };\n"
        "struct Inner { float Q; float3 R; };\n"
        "uniform extern struct Light { float2 P; Inner I; } gLight;\n";
    SFxEffectSource source;
    std::string     errors;
    ASSERT_TRUE(ParseEffectSource(kText, "inplace.fx", false, &source, &errors)) << errors;
    // The variables count across the cbuffer boundary: gFirst, gSecond, E, gLight. Index 2 is the
    // plain float E, hence the jump to 3 below.
    ASSERT_EQ(source.m_Variables.size(), 4u);
    SCbType first, second, light;
    ASSERT_TRUE(CbTypeOf(source.m_Variables[0], source.m_Structs, &first));
    ASSERT_TRUE(CbTypeOf(source.m_Variables[1], source.m_Structs, &second));
    ASSERT_TRUE(CbTypeOf(source.m_Variables[3], source.m_Structs, &light));
    // float4 and float give 16 + 4 = 20; gSecond's members would give 36, so a mix-up of the two
    // unnamed structs shows here.
    EXPECT_EQ(CbSize(first), 20u);
    EXPECT_EQ(CbMemberOffsets(second), (std::vector<uint64_t>{0, 16}));
    EXPECT_EQ(CbSize(second), 36u);
    EXPECT_EQ(CbMemberOffsets(light), (std::vector<uint64_t>{0, 16}));
    EXPECT_EQ(CbSize(light), 32u);
    CCbPacker packer;
    EXPECT_EQ(packer.Place(second), 0u);
    // gSecond ends at 36 with room left in its register, but what follows a struct starts on the
    // next one, at 48.
    EXPECT_EQ(packer.Place(Scalar()), 48u);
}

}  // namespace
