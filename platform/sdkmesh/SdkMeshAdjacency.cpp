// Point representatives through a spatial hash of cells, then edges matched
// by bucketing them under their lower representative (a counting sort), so
// both steps take time linear in the mesh for bounded vertex valence.
#include "platform/sdkmesh/SdkMeshAdjacency.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const int64_t kMaxCell = (int64_t(1) << 21) - 1;   // 21 bits per axis in the cell key

struct SCell {
    uint64_t m_Key;    // packed cell coordinates + 1; 0 marks a free slot
    uint32_t m_Head;   // first and last representative in the cell, ascending
    uint32_t m_Tail;
};

class CCellTable {
public:
    explicit CCellTable(uint32_t numPoints)
    {
        size_t capacity = 16;
        while (capacity < size_t(numPoints) * 2)
            capacity *= 2;
        m_Cells.assign(capacity, SCell{0, 0, 0});
        m_Mask = capacity - 1;
    }

    SCell* Find(uint64_t key)
    {
        for (size_t slot = Hash(key);; slot = (slot + 1) & m_Mask) {
            SCell& cell = m_Cells[slot];
            if (cell.m_Key == key)
                return &cell;
            if (cell.m_Key == 0)
                return nullptr;
        }
    }

    SCell& Insert(uint64_t key, uint32_t point)
    {
        size_t slot = Hash(key);
        while (m_Cells[slot].m_Key != 0 && m_Cells[slot].m_Key != key)
            slot = (slot + 1) & m_Mask;
        SCell& cell = m_Cells[slot];
        if (cell.m_Key == 0)
            cell = SCell{key, point, point};
        return cell;
    }

private:
    size_t Hash(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & m_Mask; }

    std::vector<SCell> m_Cells;
    size_t m_Mask;
};

uint64_t CellKey(int64_t x, int64_t y, int64_t z)
{
    return (uint64_t(x) | uint64_t(y) << 21 | uint64_t(z) << 42) + 1;
}

int64_t CellOf(double scaled)
{
    double cell = std::floor(scaled);
    if (!(cell >= 0.0))
        return 0;
    return cell > double(kMaxCell) ? kMaxCell : int64_t(cell);
}

}  // namespace

void GeneratePointReps(const uint8_t* pVertices, size_t stride, uint32_t numVertices, float epsilon,
                       uint32_t* pReps)
{
    std::vector<float> positions(size_t(numVertices) * 3);
    for (uint32_t i = 0; i < numVertices; ++i)
        std::memcpy(&positions[size_t(i) * 3], pVertices + size_t(i) * stride, 12);

    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    uint32_t numFinite = 0;
    for (uint32_t i = 0; i < numVertices; ++i) {
        const float* p = &positions[size_t(i) * 3];
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        ++numFinite;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], double(p[a]));
            hi[a] = std::max(hi[a], double(p[a]));
        }
    }

    // Cells about as wide as the mean spacing of points on a surface filling
    // the bounding box, never narrower than two epsilons, so a query mostly
    // touches one cell holding one or two representatives.
    const double eps = std::max(double(epsilon), 0.0);
    double cellSize = 2.0 * eps;
    if (numFinite > 0) {
        double e[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
        double area = 2.0 * (e[0] * e[1] + e[1] * e[2] + e[2] * e[0]);
        cellSize = std::max(cellSize, std::sqrt(area / numFinite));
        cellSize = std::max(cellSize, std::max({e[0], e[1], e[2]}) / double(kMaxCell));
    }
    if (!(cellSize > 0.0) || !std::isfinite(cellSize))
        cellSize = 1.0;
    const double scale = 1.0 / cellSize;
    const double reach = eps * 1.001;   // covers rounding in the cell arithmetic
    const double eps2 = eps * eps;

    CCellTable table(numFinite);
    std::vector<uint32_t> next(numVertices);
    for (uint32_t i = 0; i < numVertices; ++i) {
        const float* p = &positions[size_t(i) * 3];
        pReps[i] = i;
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        int64_t cLo[3], cHi[3], own[3];
        for (int a = 0; a < 3; ++a) {
            double d = double(p[a]) - lo[a];
            own[a] = CellOf(d * scale);
            cLo[a] = CellOf((d - reach) * scale);
            cHi[a] = CellOf((d + reach) * scale);
        }
        uint32_t best = i;
        for (int64_t z = cLo[2]; z <= cHi[2]; ++z)
            for (int64_t y = cLo[1]; y <= cHi[1]; ++y)
                for (int64_t x = cLo[0]; x <= cHi[0]; ++x) {
                    const SCell* cell = table.Find(CellKey(x, y, z));
                    if (!cell)
                        continue;
                    for (uint32_t r = cell->m_Head; r < best; r = next[r]) {
                        const float* q = &positions[size_t(r) * 3];
                        double dx = double(q[0]) - p[0], dy = double(q[1]) - p[1], dz = double(q[2]) - p[2];
                        if (dx * dx + dy * dy + dz * dz <= eps2) {
                            best = r;   // ascending chain: the first hit is the cell's lowest
                            break;
                        }
                        if (r == cell->m_Tail)
                            break;
                    }
                }
        if (best != i) {
            pReps[i] = best;
            continue;
        }
        SCell& cell = table.Insert(CellKey(own[0], own[1], own[2]), i);
        if (cell.m_Tail != i) {
            next[cell.m_Tail] = i;
            cell.m_Tail = i;
        }
    }
}

namespace {

struct SEdge {
    uint32_t m_Other;      // the higher representative
    uint32_t m_HalfEdge;   // 3 * triangle + edge
};

void SortBucket(SEdge* first, SEdge* last)
{
    if (last - first > 16) {
        std::sort(first, last, [](const SEdge& a, const SEdge& b) { return a.m_Other < b.m_Other; });
        return;
    }
    for (SEdge* i = first + 1; i < last; ++i) {
        SEdge e = *i;
        SEdge* j = i;
        for (; j > first && (j - 1)->m_Other > e.m_Other; --j)
            *j = *(j - 1);
        *j = e;
    }
}

}  // namespace

bool GenerateAdjacencyIndices(const uint8_t* pVertices, size_t stride, uint32_t numVertices,
                              const uint32_t* pIndices, uint32_t numTriangles, float epsilon, uint32_t* pOut)
{
    if (stride < 12)
        return false;
    const size_t numIndices = size_t(numTriangles) * 3;
    for (size_t i = 0; i < numIndices; ++i)
        if (pIndices[i] >= numVertices)
            return false;

    std::vector<uint32_t> reps(numVertices);
    GeneratePointReps(pVertices, stride, numVertices, epsilon, reps.data());

    // Every edge starts open: its slot holds the triangle's own opposite corner.
    std::vector<uint32_t> start(size_t(numVertices) + 1, 0);
    for (uint32_t t = 0; t < numTriangles; ++t) {
        const uint32_t* c = pIndices + size_t(t) * 3;
        uint32_t* out = pOut + size_t(t) * 6;
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = reps[c[k]], b = reps[c[(k + 1) % 3]];
            out[2 * k] = c[k];
            out[2 * k + 1] = c[(k + 2) % 3];
            if (a != b)
                ++start[std::min(a, b) + 1];
        }
    }
    for (uint32_t v = 0; v < numVertices; ++v)
        start[v + 1] += start[v];

    std::vector<SEdge> edges(start[numVertices]);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (uint32_t t = 0; t < numTriangles; ++t) {
        const uint32_t* c = pIndices + size_t(t) * 3;
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t a = reps[c[k]], b = reps[c[(k + 1) % 3]];
            if (a != b)
                edges[fill[std::min(a, b)]++] = SEdge{std::max(a, b), 3 * t + k};
        }
    }

    for (uint32_t v = 0; v < numVertices; ++v) {
        SEdge* first = edges.data() + start[v];
        SEdge* last = edges.data() + start[v + 1];
        if (last - first < 2)
            continue;
        SortBucket(first, last);
        for (SEdge* run = first; run < last;) {
            SEdge* end = run + 1;
            while (end < last && end->m_Other == run->m_Other)
                ++end;
            if (end - run == 2) {
                const uint32_t h0 = run[0].m_HalfEdge, h1 = run[1].m_HalfEdge;
                const uint32_t t0 = h0 / 3, k0 = h0 % 3, t1 = h1 / 3, k1 = h1 % 3;
                pOut[size_t(t0) * 6 + 2 * k0 + 1] = pIndices[size_t(t1) * 3 + (k1 + 2) % 3];
                pOut[size_t(t1) * 6 + 2 * k1 + 1] = pIndices[size_t(t0) * 3 + (k0 + 2) % 3];
            }
            run = end;
        }
    }
    return true;
}
