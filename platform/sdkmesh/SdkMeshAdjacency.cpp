// Point representatives through a spatial hash of cells, then edges matched
// by bucketing them under their lower representative (a counting sort), so
// both steps take time linear in the mesh for bounded vertex valence. A cell
// that fills up with representatives (points packed just over epsilon
// apart) hands them to a finer grid, so no query walks a long chain.
#include "platform/sdkmesh/SdkMeshAdjacency.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const uint32_t kEnd      = 0xFFFFFFFFu;
const double   kCellBias = double(int64_t(1) << 30);  // keeps regular cell coordinates positive
const int64_t  kExactTag = int64_t(1) << 40;          // marks a coordinate kept as its float bits
const uint32_t kSplitAt  = 32;                        // representatives a cell holds before it splits
const uint32_t kSplit    = 0xFFFFFFFFu;               // a cell's count once its points moved to the fine grid

struct SPoint {
    float    m_Position[3];
    uint32_t m_Next;  // older representative in the same cell
};

struct SCellCoord {
    int64_t x, y, z;

    bool operator==(const SCellCoord& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Cells of a fixed size around the origin. Beyond 2^30 cells from it a
// float's spacing is far above epsilon, so a coordinate there only welds
// with an equal one: it is keyed by its bits, in a cell of its own on that
// axis. Grid coordinates thus never wrap or clamp, whatever the floats.
struct SGrid {
    double m_Scale;  // 1 / cell size
    double m_Limit;  // |coordinate| from which cells are exact
    double m_Bias;   // kCellBias in cells of this grid

    int64_t Regular(double x) const { return int64_t(x * m_Scale + m_Bias); }

    int64_t Axis(float x) const {
        if (std::fabs(x) < m_Limit) return Regular(x);
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        return kExactTag + bits;
    }

    SCellCoord CellOf(const float* p) const { return {Axis(p[0]), Axis(p[1]), Axis(p[2])}; }
};

uint64_t Mix(uint64_t x) {
    x ^= x >> 31;
    x *= 0x7FB5D329728EA185ull;
    x ^= x >> 27;
    x *= 0x81DADEF4BC2DD44Dull;
    return x ^ (x >> 33);
}

// Open addressing over occupied cells, 16 bytes a slot: a 64-bit hash of the
// cell's coordinates and its newest representative, confirmed against that
// representative's own position. A slot keeps blocks of 4 x 4 x 4 cells
// together (the block hashed, the place in it in the low six bits), so
// vertices that follow each other in a mesh mostly probe cached memory.
class CCellTable {
public:
    struct SCell {
        uint64_t m_Hash;
        uint32_t m_Head;   // + 1; 0 marks a free slot
        uint32_t m_Count;  // representatives in the chain, or kSplit
    };

    CCellTable(size_t expectedCells, const SPoint* pPoints, const SGrid& grid) : m_pPoints(pPoints), m_Grid(grid) {
        Allocate(expectedCells * 2);
    }

    // The cell's slot, or the free slot where it would go.
    SCell& Find(const SCellCoord& c) {
        const uint64_t hash  = Hash(c);
        const uint64_t block = Combine(c.x >> 2, c.y >> 2, c.z >> 2);
        size_t slot = (size_t(block >> m_Shift) << 6 | size_t((c.x & 3) | (c.y & 3) << 2 | (c.z & 3) << 4)) & m_Mask;
        for (;; slot = (slot + 1) & m_Mask) {
            SCell& cell = m_Cells[slot];
            if (cell.m_Head == 0 || (cell.m_Hash == hash && m_Grid.CellOf(m_pPoints[cell.m_Head - 1].m_Position) == c))
                return cell;
        }
    }

    static uint32_t Head(const SCell& cell) { return cell.m_Head - 1; }
    static void     SetHead(SCell& cell, uint32_t head) { cell.m_Head = head + 1; }

    // Fills a free slot that Find returned; the table doubles at half load,
    // so slots found before must not be kept across this call.
    void Add(SCell& slot, const SCellCoord& c, uint32_t head) {
        slot = SCell{Hash(c), head + 1, 1};
        if (++m_Count * 2 <= m_Cells.size()) return;
        std::vector<SCell> old;
        old.swap(m_Cells);
        Allocate(old.size() * 2);
        for (const SCell& cell : old)
            if (cell.m_Head != 0) Find(m_Grid.CellOf(m_pPoints[cell.m_Head - 1].m_Position)) = cell;
    }

private:
    static uint64_t Combine(int64_t x, int64_t y, int64_t z) {
        return Mix(uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^
                   uint64_t(z) * 0x165667B19E3779F9ull);
    }
    static uint64_t Hash(const SCellCoord& c) { return Combine(c.x, c.y, c.z); }

    void Allocate(size_t atLeast) {
        size_t capacity = 64;
        m_Shift         = 58;
        while (capacity < atLeast) {
            capacity *= 2;
            --m_Shift;
        }
        m_Cells.assign(capacity, SCell{0, 0, 0});
        m_Mask = capacity - 1;
    }

    std::vector<SCell> m_Cells;
    size_t             m_Count = 0;
    size_t             m_Mask;
    int                m_Shift;  // keeps the top bits of the block's hash: one per slot group
    const SPoint*      m_pPoints;
    SGrid              m_Grid;
};

// The cells that a query reaching from p covers, per axis; an exact axis
// covers its own cell only.
void CellRange(const SGrid& grid, const float* p, double reach, int64_t* from, int64_t* to) {
    for (int a = 0; a < 3; ++a) {
        const int64_t own = grid.Axis(p[a]);
        if (own >= kExactTag) {
            from[a] = to[a] = own;
        } else {
            from[a] = grid.Regular(double(p[a]) - reach);
            to[a]   = grid.Regular(double(p[a]) + reach);
        }
    }
}

// Puts representative i at the head of its cell's chain.
void Push(CCellTable& table, const SGrid& grid, SPoint* points, uint32_t i) {
    const SCellCoord   c    = grid.CellOf(points[i].m_Position);
    CCellTable::SCell& cell = table.Find(c);
    if (cell.m_Head == 0) {
        points[i].m_Next = kEnd;
        table.Add(cell, c, i);
    } else {
        points[i].m_Next = CCellTable::Head(cell);
        CCellTable::SetHead(cell, i);
    }
}

bool IsFinite(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

void GeneratePointReps(const uint8_t* pVertices, size_t stride, uint32_t numVertices, float epsilon, uint32_t* pReps) {
    // Each vertex's position beside the link of the cell chains, so walking
    // a chain touches one record per representative. Left uninitialised:
    // every field is written before it is read.
    std::unique_ptr<SPoint[]> points(new SPoint[numVertices]);
    double                    lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    uint32_t                  numFinite = 0;
    for (uint32_t i = 0; i < numVertices; ++i) {
        float* p = points[i].m_Position;
        std::memcpy(p, pVertices + size_t(i) * stride, 12);
        if (!IsFinite(p)) continue;
        ++numFinite;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], double(p[a]));
            hi[a] = std::max(hi[a], double(p[a]));
        }
    }

    // Cells of four times the mean spacing of points on a surface filling
    // the bounding box, kept between 2 and 16 epsilons: most queries touch
    // one cell, at most eight, and since representatives lie more than
    // epsilon apart a cell holds a bounded number of them.
    const double eps     = std::max(double(epsilon), 1e-30);
    double       spacing = 0.0;
    if (numFinite > 0) {
        const double e[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
        spacing           = std::sqrt(2.0 * (e[0] * e[1] + e[1] * e[2] + e[2] * e[0]) / numFinite);
    }
    const double cellSize =
        std::isfinite(spacing) ? std::min(std::max(2.0 * eps, 4.0 * spacing), 16.0 * eps) : 16.0 * eps;
    const SGrid  grid  = {1.0 / cellSize, double(int64_t(1) << 30) * cellSize, kCellBias};
    const double reach = eps * 1.001;  // covers rounding in the cell arithmetic
    const double eps2  = epsilon > 0.0f ? double(epsilon) * double(epsilon) : 0.0;
    // On a surface, about (cell / spacing)^2 points share a cell.
    const double perCell = spacing > 0.0 ? std::max(1.0, cellSize * cellSize / (spacing * spacing)) : 1.0;

    CCellTable table(size_t(numFinite / perCell) + 1, points.get(), grid);
    // Fine cells of 2 to 4 epsilons nest in the regular ones; a full cell
    // moves its representatives there. Each representative lives in one
    // chain only: its cell's, or its fine cell's once its cell split.
    const double                fineCells = std::floor(cellSize / (2.0 * eps));
    const SGrid                 fineGrid  = {fineCells / cellSize, grid.m_Limit, kCellBias * fineCells};
    std::unique_ptr<CCellTable> fine;

    const auto walk = [&](const CCellTable::SCell& cell, const float* p, uint32_t& best) {
        // Newest first: the last hit is the cell's lowest.
        for (uint32_t r = CCellTable::Head(cell); r != kEnd; r = points[r].m_Next) {
            const float* q  = points[r].m_Position;
            const double dx = double(q[0]) - p[0], dy = double(q[1]) - p[1], dz = double(q[2]) - p[2];
            if (r < best && dx * dx + dy * dy + dz * dz <= eps2) best = r;
        }
    };

    for (uint32_t i = 0; i < numVertices; ++i) {
        const float* p = points[i].m_Position;
        pReps[i]       = i;
        if (!IsFinite(p)) continue;
        const SCellCoord own = grid.CellOf(p);
        int64_t          from[3], to[3];
        CellRange(grid, p, reach, from, to);
        uint32_t           best       = i;
        bool               bNearSplit = false;
        CCellTable::SCell* pOwn       = nullptr;
        for (int64_t z = from[2]; z <= to[2]; ++z)
            for (int64_t y = from[1]; y <= to[1]; ++y)
                for (int64_t x = from[0]; x <= to[0]; ++x) {
                    CCellTable::SCell& cell = table.Find({x, y, z});
                    if (x == own.x && y == own.y && z == own.z) pOwn = &cell;
                    if (cell.m_Head == 0) continue;
                    if (cell.m_Count == kSplit)
                        bNearSplit = true;
                    else
                        walk(cell, p, best);
                }
        // The fine range covers every representative within reach, and those
        // of cells that did not split are not in it.
        if (bNearSplit) {
            CellRange(fineGrid, p, reach, from, to);
            for (int64_t z = from[2]; z <= to[2]; ++z)
                for (int64_t y = from[1]; y <= to[1]; ++y)
                    for (int64_t x = from[0]; x <= to[0]; ++x) {
                        const CCellTable::SCell& cell = fine->Find({x, y, z});
                        if (cell.m_Head != 0) walk(cell, p, best);
                    }
        }
        if (best != i) {
            pReps[i] = best;
            continue;
        }
        // The own cell lies within the reach, so the walk found its slot;
        // no insertion happened since, so the slot is still valid.
        CCellTable::SCell& cell = pOwn ? *pOwn : table.Find(own);
        if (cell.m_Head == 0) {
            points[i].m_Next = kEnd;
            table.Add(cell, own, i);
        } else if (cell.m_Count == kSplit) {
            Push(*fine, fineGrid, points.get(), i);
        } else {
            points[i].m_Next = CCellTable::Head(cell);
            CCellTable::SetHead(cell, i);
            if (++cell.m_Count > kSplitAt && fineCells >= 2.0) {
                if (!fine) fine.reset(new CCellTable(1024, points.get(), fineGrid));
                // The head stays as the cell's witness for lookups.
                for (uint32_t r = CCellTable::Head(cell), next; r != kEnd; r = next) {
                    next = points[r].m_Next;
                    Push(*fine, fineGrid, points.get(), r);
                }
                cell.m_Count = kSplit;
            }
        }
    }
}

namespace {

struct SEdge {
    uint32_t m_Other;     // the higher representative
    uint32_t m_HalfEdge;  // 3 * triangle + edge
};

void SortBucket(SEdge* first, SEdge* last) {
    if (last - first > 16) {
        std::sort(first, last, [](const SEdge& a, const SEdge& b) { return a.m_Other < b.m_Other; });
        return;
    }
    for (SEdge* i = first + 1; i < last; ++i) {
        SEdge  e = *i;
        SEdge* j = i;
        for (; j > first && (j - 1)->m_Other > e.m_Other; --j) *j = *(j - 1);
        *j = e;
    }
}

}  // namespace

bool GenerateAdjacencyIndices(const uint8_t* pVertices, size_t stride, uint32_t numVertices, const uint32_t* pIndices,
                              uint32_t numTriangles, float epsilon, uint32_t* pOut) {
    if (stride < 12) return false;
    std::unique_ptr<uint32_t[]> reps(new uint32_t[numVertices]);
    GeneratePointReps(pVertices, stride, numVertices, epsilon, reps.get());

    // Every edge starts open: its slot holds the triangle's own opposite corner.
    std::vector<uint32_t> start(size_t(numVertices) + 1, 0);
    for (uint32_t t = 0; t < numTriangles; ++t) {
        const uint32_t* c = pIndices + size_t(t) * 3;
        if (c[0] >= numVertices || c[1] >= numVertices || c[2] >= numVertices) return false;
        uint32_t* out = pOut + size_t(t) * 6;
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = reps[c[k]], b = reps[c[(k + 1) % 3]];
            out[2 * k]     = c[k];
            out[2 * k + 1] = c[(k + 2) % 3];
            if (a != b) ++start[std::min(a, b) + 1];
        }
    }
    for (uint32_t v = 0; v < numVertices; ++v) start[v + 1] += start[v];

    // Filling moves each bucket's start to its end, which is where the next
    // bucket starts: afterwards bucket v spans [start[v - 1], start[v]).
    std::unique_ptr<SEdge[]> edges(new SEdge[start[numVertices]]);
    for (uint32_t t = 0; t < numTriangles; ++t) {
        const uint32_t* c = pIndices + size_t(t) * 3;
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t a = reps[c[k]], b = reps[c[(k + 1) % 3]];
            if (a != b) edges[start[std::min(a, b)]++] = SEdge{std::max(a, b), 3 * t + k};
        }
    }

    for (uint32_t v = 0; v < numVertices; ++v) {
        SEdge* first = edges.get() + (v == 0 ? 0 : start[v - 1]);
        SEdge* last  = edges.get() + start[v];
        if (last - first < 2) continue;
        SortBucket(first, last);
        for (SEdge* run = first; run < last;) {
            SEdge* end = run + 1;
            while (end < last && end->m_Other == run->m_Other) ++end;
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
