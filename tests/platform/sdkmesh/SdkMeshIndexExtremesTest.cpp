// Range extremes of index lists against a plain scan, over lengths and
// ranges that start and end inside, on and across block edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/sdkmesh/SdkMeshIndexExtremes.h"

TEST(SdkMeshIndexExtremes, EveryRangeMatchesAScan) {
    std::mt19937 random(12);
    // The fixed seed gives the same ranges on each run, so a failure can be repeated.
    for (uint64_t count : {0u, 1u, 255u, 256u, 257u, 1000u, 3000u}) {
        std::vector<uint32_t> values(count);
        // Plain values stay below 60000, so 0xFFFF appears only where it is put on purpose, and
        // every value fits the 16-bit copy made below.
        for (uint32_t& v : values) v = random() % 4 == 0 ? 0xFFFFu : random() % 60000;  // every fourth a cut
        std::vector<uint8_t> bytes;
        for (uint32_t v : values) bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
        SSdkMeshIndexSource narrow, wide;
        narrow.m_pBytes = bytes.data();
        wide.m_pValues  = values.data();
        wide.m_b32      = true;
        for (bool bSkip : {false, true}) {
            // Both sources hold the same values, as 16-bit bytes and as 32-bit words, so one scan
            // judges both. Without skipping, 0xFFFF is an ordinary value and becomes the maximum.
            const CSdkMeshIndexExtremes extremes[] = {{narrow, count, bSkip, 0xFFFFu}, {wide, count, bSkip, 0xFFFFu}};
            for (int trial = 0; trial < 400; ++trial) {
                // The remainder of count + 1 lets either end reach count itself, and equal ends
                // give an empty range.
                uint64_t begin = count ? random() % (count + 1) : 0, end = count ? random() % (count + 1) : 0;
                if (begin > end) std::swap(begin, end);
                bool     bAny = false;
                uint32_t low = UINT32_MAX, high = 0;
                for (uint64_t i = begin; i < end; ++i)
                    if (!bSkip || values[i] != 0xFFFFu) {
                        bAny = true;
                        low  = std::min(low, values[i]);
                        high = std::max(high, values[i]);
                    }
                for (const CSdkMeshIndexExtremes& e : extremes) {
                    uint32_t gotLow = 0, gotHigh = 0;
                    // The result must be false for an empty range and, when skipping, for one made
                    // of cuts alone.
                    ASSERT_EQ(e.Range(begin, end, &gotLow, &gotHigh), bAny) << count << " " << begin << " " << end;
                    if (bAny) {
                        ASSERT_EQ(gotLow, low) << count << " " << begin << " " << end;
                        ASSERT_EQ(gotHigh, high) << count << " " << begin << " " << end;
                    }
                }
            }
        }
    }
}
