// CSdkMeshIndexExtremes: the smallest and largest index in any range of an
// index list, in time that does not grow with the range: extremes per block
// of indices, and a table of extremes over runs of 2^k blocks. A file may
// name the same long range in many subsets; checking each by a scan would
// take the product of the two.
#pragma once

#include <cstdint>
#include <vector>

// Where the indices are: 16- or 32-bit little-endian bytes in the file, or
// 32-bit values built in memory.
struct SSdkMeshIndexSource {
    const uint8_t*  m_pBytes  = nullptr;
    const uint32_t* m_pValues = nullptr;
    bool            m_b32     = false;

    uint32_t At(uint64_t i) const;
};

class CSdkMeshIndexExtremes {
public:
    // Indices equal to skipValue are left out when bSkip (a strip's cut
    // index, which reads no vertex).
    CSdkMeshIndexExtremes(const SSdkMeshIndexSource& source, uint64_t count, bool bSkip, uint32_t skipValue);

    // False when [begin, end) holds no index that is kept.
    bool Range(uint64_t begin, uint64_t end, uint32_t* pMin, uint32_t* pMax) const;

private:
    struct SExtremes {
        uint32_t m_Min = UINT32_MAX, m_Max = 0;
        bool     m_bAny = false;
        void     Add(const SExtremes& other);
    };
    SExtremes Scan(uint64_t begin, uint64_t end) const;

    SSdkMeshIndexSource                 m_Source;
    bool                                m_bSkip;
    uint32_t                            m_SkipValue;
    std::vector<std::vector<SExtremes>> m_Runs;  // [k][b]: blocks b to b + 2^k - 1
};
