// Point representatives through a spatial hash of cells, then edges matched
// by bucketing them under their lower representative (a counting sort), so
// both steps take time linear in the mesh for bounded vertex valence.
#include "platform/sdkmesh/SdkMeshAdjacency.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const int64_t kMaxCell = (int64_t(1) << 21) - 1;   // 21 bits per axis
const uint32_t kEnd = 0xFFFFFFFFu;

struct SCellCoord {
    int64_t x, y, z;

    bool operator==(const SCellCoord& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Cell coordinate along one axis, clamped to 21 bits; scaled is finite,
// never negative for a point in the box but may be for a query's reach.
int64_t CellOf(double scaled)
{
    return int64_t(std::min(std::max(scaled, 0.0), double(kMaxCell)));
}

struct SGrid {
    double m_Lo[3];
    double m_Scale;

    SCellCoord CellOfPoint(const float* p) const
    {
        return {CellOf((p[0] - m_Lo[0]) * m_Scale), CellOf((p[1] - m_Lo[1]) * m_Scale),
                CellOf((p[2] - m_Lo[2]) * m_Scale)};
    }
};

struct SPoint {
    float m_Position[3];
    uint32_t m_Next;   // older representative in the same cell
};

struct SCell {
    uint64_t m_Key;    // packed coordinates + 1; 0 marks a free slot
    uint32_t m_Head;   // newest representative in the cell
};

// Open addressing over occupied cells. A slot keeps blocks of 4 x 4 x 4
// cells together (the block hashed, the place in it in the low six bits),
// so vertices that follow each other in a mesh mostly probe cached memory.
class CCellTable {
public:
    explicit CCellTable(size_t expectedCells) { Allocate(expectedCells * 2); }

    // The cell's slot, or the free slot where it would go.
    SCell& Find(const SCellCoord& c)
    {
        const uint64_t key = Key(c);
        size_t slot = Slot(c);
        while (m_Cells[slot].m_Key != key && m_Cells[slot].m_Key != 0)
            slot = (slot + 1) & m_Mask;
        return m_Cells[slot];
    }

    // Fills a free slot that Find returned; the table doubles at half load,
    // so slots found before must not be kept across this call.
    void Add(SCell& slot, const SCellCoord& c, uint32_t head)
    {
        slot = SCell{Key(c), head};
        if (++m_Count * 2 <= m_Cells.size())
            return;
        std::vector<SCell> old;
        old.swap(m_Cells);
        Allocate(old.size() * 2);
        for (const SCell& cell : old)
            if (cell.m_Key != 0) {
                const uint64_t k = cell.m_Key - 1;
                Find({int64_t(k & kMaxCell), int64_t(k >> 21 & kMaxCell), int64_t(k >> 42)}) = cell;
            }
    }

private:
    static uint64_t Key(const SCellCoord& c) { return (uint64_t(c.x) | uint64_t(c.y) << 21 | uint64_t(c.z) << 42) + 1; }

    size_t Slot(const SCellCoord& c) const
    {
        const uint64_t block = uint64_t(c.x >> 2) | uint64_t(c.y >> 2) << 21 | uint64_t(c.z >> 2) << 42;
        const size_t within = size_t((c.x & 3) | (c.y & 3) << 2 | (c.z & 3) << 4);
        return (size_t((block * 0x9E3779B97F4A7C15ull) >> m_Shift) << 6 | within) & m_Mask;
    }

    void Allocate(size_t atLeast)
    {
        size_t capacity = 64;
        m_Shift = 58;
        while (capacity < atLeast) {
            capacity *= 2;
            --m_Shift;
        }
        m_Cells.assign(capacity, SCell{0, 0});
        m_Mask = capacity - 1;
    }

    std::vector<SCell> m_Cells;
    size_t m_Count = 0;
    size_t m_Mask;
    int m_Shift;   // keeps the top bits of the block's product: one per slot group
};

}  // namespace

void GeneratePointReps(const uint8_t* pVertices, size_t stride, uint32_t numVertices, float epsilon,
                       uint32_t* pReps)
{
    // Each vertex's position beside the link of the cell chains, so walking
    // a chain touches one record per representative. Left uninitialised:
    // every field is written before it is read.
    std::unique_ptr<SPoint[]> points(new SPoint[numVertices]);
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    uint32_t numFinite = 0;
    for (uint32_t i = 0; i < numVertices; ++i) {
        float* p = points[i].m_Position;
        std::memcpy(p, pVertices + size_t(i) * stride, 12);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        ++numFinite;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], double(p[a]));
            hi[a] = std::max(hi[a], double(p[a]));
        }
    }

    // Cells of up to 16 epsilons, so most queries touch one cell, but no more
    // than about four times the mean spacing of points on a surface filling
    // the bounding box, so a cell holds few representatives; never below
    // two epsilons, so a query touches at most eight cells. Representatives
    // lie more than epsilon apart, which bounds how many a cell can hold.
    const double eps = std::max(double(epsilon), 0.0);
    double cellSize = 2.0 * eps;
    SGrid grid = {{0, 0, 0}, 1.0};
    size_t expectedCells = 1;
    if (numFinite > 0) {
        double e[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
        const double spacing = std::sqrt(2.0 * (e[0] * e[1] + e[1] * e[2] + e[2] * e[0]) / numFinite);
        cellSize = std::max({cellSize, spacing, std::min(16.0 * eps, 4.0 * spacing)});
        cellSize = std::max(cellSize, std::max({e[0], e[1], e[2]}) / double(kMaxCell));
        grid = {{lo[0], lo[1], lo[2]}, 1.0};
        // Points per cell on such a surface; the table grows if more cells fill.
        const double ratio = spacing > 0.0 ? std::min(1.0, spacing * spacing / (cellSize * cellSize)) : 0.0;
        expectedCells = size_t(numFinite * ratio) + 1;
    }
    if (cellSize > 0.0 && std::isfinite(cellSize))
        grid.m_Scale = 1.0 / cellSize;
    const double reach = eps * 1.001;   // covers rounding in the cell arithmetic
    const double eps2 = eps * eps;

    CCellTable table(expectedCells);
    for (uint32_t i = 0; i < numVertices; ++i) {
        const float* p = points[i].m_Position;
        pReps[i] = i;
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        const SCellCoord own = grid.CellOfPoint(p);
        SCellCoord lo3, hi3;
        int64_t* los[3] = {&lo3.x, &lo3.y, &lo3.z};
        int64_t* his[3] = {&hi3.x, &hi3.y, &hi3.z};
        for (int a = 0; a < 3; ++a) {
            const double d = double(p[a]) - grid.m_Lo[a];
            *los[a] = CellOf((d - reach) * grid.m_Scale);
            *his[a] = CellOf((d + reach) * grid.m_Scale);
        }
        uint32_t best = i;
        SCell* pOwn = nullptr;
        for (int64_t z = lo3.z; z <= hi3.z; ++z)
            for (int64_t y = lo3.y; y <= hi3.y; ++y)
                for (int64_t x = lo3.x; x <= hi3.x; ++x) {
                    SCell& cell = table.Find({x, y, z});
                    if (x == own.x && y == own.y && z == own.z)
                        pOwn = &cell;
                    if (cell.m_Key == 0)
                        continue;
                    // Newest first: the last hit is the cell's lowest.
                    for (uint32_t r = cell.m_Head; r != kEnd; r = points[r].m_Next) {
                        const float* q = points[r].m_Position;
                        const double dx = double(q[0]) - p[0], dy = double(q[1]) - p[1], dz = double(q[2]) - p[2];
                        if (r < best && dx * dx + dy * dy + dz * dz <= eps2)
                            best = r;
                    }
                }
        if (best != i) {
            pReps[i] = best;
            continue;
        }
        // The own cell lies within the reach, so the walk found its slot;
        // no insertion happened since, so the slot is still valid.
        SCell& cell = pOwn ? *pOwn : table.Find(own);
        if (cell.m_Key == 0) {
            points[i].m_Next = kEnd;
            table.Add(cell, own, i);
        } else {
            points[i].m_Next = cell.m_Head;
            cell.m_Head = i;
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
    std::unique_ptr<uint32_t[]> reps(new uint32_t[numVertices]);
    GeneratePointReps(pVertices, stride, numVertices, epsilon, reps.get());

    // Every edge starts open: its slot holds the triangle's own opposite corner.
    std::vector<uint32_t> start(size_t(numVertices) + 1, 0);
    for (uint32_t t = 0; t < numTriangles; ++t) {
        const uint32_t* c = pIndices + size_t(t) * 3;
        if (c[0] >= numVertices || c[1] >= numVertices || c[2] >= numVertices)
            return false;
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

    // Filling moves each bucket's start to its end, which is where the next
    // bucket starts: afterwards bucket v spans [start[v - 1], start[v]).
    std::unique_ptr<SEdge[]> edges(new SEdge[start[numVertices]]);
    for (uint32_t t = 0; t < numTriangles; ++t) {
        const uint32_t* c = pIndices + size_t(t) * 3;
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t a = reps[c[k]], b = reps[c[(k + 1) % 3]];
            if (a != b)
                edges[start[std::min(a, b)]++] = SEdge{std::max(a, b), 3 * t + k};
        }
    }

    for (uint32_t v = 0; v < numVertices; ++v) {
        SEdge* first = edges.get() + (v == 0 ? 0 : start[v - 1]);
        SEdge* last = edges.get() + start[v];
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
