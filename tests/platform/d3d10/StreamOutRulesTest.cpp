// The platform's rules on stream-output declarations, apart from any shader:
// masks read as contiguous components, and the limits on entries, slots,
// gaps, components and strides, each at the limit and one past.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3d10/StreamOutRules.h"

namespace {

// Two tables of cases drive StreamOutMaskComponents and CheckStreamOutDeclaration directly, with
// no device and no shader. Each row holds an input, the expected numbers and a fragment of the
// expected error text, so a refusal must also give the right reason. Entry and Repeat build the
// declarations of the second table, most of which come in pairs, one at a limit and one beyond it.
TEST(StreamOutRules, MasksAreContiguousComponentsInOrder) {
    const struct {
        const char* m_Mask;
        int         m_Start, m_Count;  // -1: refused
        const char* m_Says;
    } kCases[] = {
        {"xyzw", 0, 4, ""},
        {"yz", 1, 2, ""},
        {"W", 3, 1, ""},
        {"yw", -1, 0, "contiguous"},
        {"xz", -1, 0, "contiguous"},
        {"zy", -1, 0, "in that order"},
        {"xx", -1, 0, "in that order"},
        {"xq", -1, 0, "among x, y, z, w"},
        {"", -1, 0, "no components"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.m_Mask);
        // The nines lie outside every valid start and count, so a mask that is accepted without
        // writing its outputs fails the comparisons below.
        BYTE        start = 9, count = 9;
        std::string error;
        bool        ok = StreamOutMaskComponents(c.m_Mask, &start, &count, &error);
        // The sign of m_Start decides the expected result: "yz" gives start 1 and count 2, while
        // "yw" has -1 because it skips z.
        EXPECT_EQ(ok, c.m_Start >= 0);
        if (ok) {
            EXPECT_EQ(start, c.m_Start);
            EXPECT_EQ(count, c.m_Count);
        } else {
            EXPECT_NE(error.find(c.m_Says), std::string::npos) << error;
        }
    }
}

// The semantic index is fixed at 0, which is why the messages below name POSITION0 and TIMER0. A
// null semantic makes the entry a gap.
D3D10_SO_DECLARATION_ENTRY Entry(const char* semantic, BYTE start, BYTE count, BYTE slot = 0) {
    return {semantic, 0, start, count, slot};
}

std::vector<D3D10_SO_DECLARATION_ENTRY> Repeat(const D3D10_SO_DECLARATION_ENTRY& e, size_t n) {
    return std::vector<D3D10_SO_DECLARATION_ENTRY>(n, e);
}

TEST(StreamOutRules, DeclarationsFollowThePlatformsLimits) {
    // Sixteen gaps of four components make 64 components, or 256 bytes, exactly the limit; the
    // seventeenth makes 68.
    const D3D10_SO_DECLARATION_ENTRY        gap4 = Entry(nullptr, 0, 4), one = Entry("TEXCOORD", 0, 1);
    std::vector<D3D10_SO_DECLARATION_ENTRY> sixteenGaps = Repeat(gap4, 16), seventeenGaps = Repeat(gap4, 17);
    const struct {
        std::vector<D3D10_SO_DECLARATION_ENTRY> m_Entries;
        UINT                                    m_Stride;
        const char*                             m_Says;  // "" when accepted
        // Bytes a vertex for each slot. Two components and a gap of three give 5 * 4 = 20; a
        // stride of 16 over 8 bytes of entries gives 16. Refused rows leave it empty, as it is not
        // compared then.
        std::vector<UINT>                       m_SlotBytes;
    } kCases[] = {
        {{Entry("POSITION", 1, 2), Entry(nullptr, 0, 3)}, 0, "", {20, 0, 0, 0}},
        {{Entry("POSITION", 1, 2)}, 16, "", {16, 0, 0, 0}},
        {{Entry("POSITION", 1, 2)}, 4, "the stride 4 is less than the entries' 8 bytes", {}},
        {{Entry("POSITION", 1, 2)}, 10, "the stride 10 is not a whole number of 4-byte components", {}},
        {Repeat(one, 64), 0, "", {256, 0, 0, 0}},
        {Repeat(one, 65), 0, "65 entries; a declaration holds at most 64", {}},
        {sixteenGaps, 0, "", {256, 0, 0, 0}},
        {seventeenGaps, 0, "output slot 0 takes 68 components a vertex; a buffer takes at most 64", {}},
        {{one}, 260, "output slot 0 takes 65 components a vertex", {}},
        {{Entry("POSITION", 0, 4, 3)}, 0, "", {0, 0, 0, 16}},
        {{Entry("POSITION", 0, 4, 4)}, 0, "entry 0 (POSITION0) writes output slot 4; the slots are 0 to 3", {}},
        {{Entry("POSITION", 0, 0)}, 0, "entry 0 (POSITION0) has components 0..0 outside 0..4", {}},
        {{Entry("POSITION", 3, 2)}, 0, "entry 0 (POSITION0) has components 3..5 outside 0..4", {}},
        {{Entry("POSITION", 0, 5)}, 0, "entry 0 (POSITION0) has components 0..5 outside 0..4", {}},
        // Several slots: one entry each, no gap; the stride does not count.
        {{Entry("POSITION", 0, 3, 0), Entry("TIMER", 0, 1, 3)}, 4, "", {12, 0, 0, 4}},
        {{Entry("POSITION", 0, 3, 0), Entry("TIMER", 0, 1, 1), Entry("POSITION", 0, 1, 1)},
         0,
         "entry 1 (TIMER0): with more than one output slot, each slot takes one entry and none is a gap",
         {}},
        {{Entry("POSITION", 0, 3, 0), Entry(nullptr, 0, 2, 1)}, 0, "entry 1 (a gap): with more than one", {}},
        {{}, 0, "no declaration entries", {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.m_Entries.size()) + " entries, stride " + std::to_string(c.m_Stride) + ": " +
                     c.m_Says);
        // Slots the declaration does not use must be set to 0, so the array starts with sevens,
        // which no row expects.
        UINT        slotBytes[D3D10_SO_BUFFER_SLOT_COUNT] = {7, 7, 7, 7};
        std::string error;
        // An empty vector's data() may or may not be null, so the empty row passes nullptr
        // explicitly.
        bool        ok = CheckStreamOutDeclaration(c.m_Entries.empty() ? nullptr : c.m_Entries.data(),
                                            static_cast<UINT>(c.m_Entries.size()), c.m_Stride, slotBytes, &error);
        // An empty m_Says means the declaration must be accepted.
        EXPECT_EQ(ok, !*c.m_Says) << error;
        if (ok)
            EXPECT_EQ(std::vector<UINT>(slotBytes, slotBytes + 4), c.m_SlotBytes);
        else
            EXPECT_NE(error.find(c.m_Says), std::string::npos) << error;
    }
}

}  // namespace
