// Range extremes of an index list over blocks and power-of-two runs of them.
#include "platform/sdkmesh/SdkMeshIndexExtremes.h"

namespace {

// Finds the smallest and largest kept index of a range. The constructor scans the list once into
// blocks of 256, then merges them into runs of doubling length. Range combines two runs with scans
// of the ragged ends, so the source must stay valid and end must not exceed the count.
const uint64_t kBlock = 256;

}  // namespace

uint32_t SSdkMeshIndexSource::At(uint64_t i) const {
    // In-memory values take precedence; m_b32 matters only for file bytes.
    if (m_pValues) return m_pValues[i];
    if (!m_b32) return uint32_t(m_pBytes[2 * i]) | uint32_t(m_pBytes[2 * i + 1]) << 8;
    const uint8_t* p = m_pBytes + 4 * i;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void CSdkMeshIndexExtremes::SExtremes::Add(const SExtremes& other) {
    // An empty side carries placeholder limits, so m_bAny decides whether they count.
    if (!other.m_bAny) return;
    m_Min  = m_bAny && m_Min < other.m_Min ? m_Min : other.m_Min;
    m_Max  = m_bAny && m_Max > other.m_Max ? m_Max : other.m_Max;
    m_bAny = true;
}

CSdkMeshIndexExtremes::CSdkMeshIndexExtremes(const SSdkMeshIndexSource& source, uint64_t count, bool bSkip,
                                             uint32_t skipValue)
    : m_Source(source), m_bSkip(bSkip), m_SkipValue(skipValue) {
    // Rounds up: 600 indices make 3 blocks, the last holding 88.
    const uint64_t blocks = (count + kBlock - 1) / kBlock;
    if (blocks == 0) return;
    m_Runs.emplace_back(blocks);
    for (uint64_t b = 0; b < blocks; ++b) m_Runs[0][b] = Scan(b * kBlock, b + 1 < blocks ? (b + 1) * kBlock : count);
    for (uint64_t span = 2; span <= blocks; span *= 2) {
        const std::vector<SExtremes>& shorter = m_Runs.back();
        // Only starts with a full run after them get an entry: 5 blocks give lists of 5, 4 and 2.
        std::vector<SExtremes>        runs(blocks - span + 1);
        for (uint64_t b = 0; b < runs.size(); ++b) {
            runs[b] = shorter[b];
            runs[b].Add(shorter[b + span / 2]);
        }
        // This may move the lists, so the reference shorter is not used afterwards.
        m_Runs.push_back(std::move(runs));
    }
}

CSdkMeshIndexExtremes::SExtremes CSdkMeshIndexExtremes::Scan(uint64_t begin, uint64_t end) const {
    SExtremes extremes;
    for (uint64_t i = begin; i < end; ++i) {
        const uint32_t value = m_Source.At(i);
        if (m_bSkip && value == m_SkipValue) continue;
        SExtremes one;
        one.m_Min = one.m_Max = value;
        one.m_bAny            = true;
        extremes.Add(one);
    }
    return extremes;
}

bool CSdkMeshIndexExtremes::Range(uint64_t begin, uint64_t end, uint32_t* pMin, uint32_t* pMax) const {
    SExtremes extremes;
    // Whole blocks inside the range come from the table, the ends are scanned.
    const uint64_t firstWhole = (begin + kBlock - 1) / kBlock, endWhole = end / kBlock;
    if (begin >= end) {
        return false;
    } else if (firstWhole >= endWhole) {
        extremes = Scan(begin, end);
    } else {
        extremes = Scan(begin, firstWhole * kBlock);
        extremes.Add(Scan(endWhole * kBlock, end));
        uint64_t blocks = endWhole - firstWhole;
        uint64_t k      = 0;
        while ((uint64_t(2) << k) <= blocks) ++k;
        // The two runs may overlap, which does not change a minimum or maximum. For [100, 1100)
        // the whole blocks are 1 to 3 and k is 1, so the runs cover 1-2 and 2-3.
        extremes.Add(m_Runs[k][firstWhole]);
        extremes.Add(m_Runs[k][endWhole - (uint64_t(1) << k)]);
    }
    *pMin = extremes.m_Min;
    *pMax = extremes.m_Max;
    return extremes.m_bAny;
}
