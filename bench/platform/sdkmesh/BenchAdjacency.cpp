// bench-adjacency: building geometry-shader adjacency for the triangle lists
// of a table of meshes, ours (welding within 0.001) against meshoptimizer's
// meshopt_generateAdjacencyIndexBuffer (bit-identical positions) on the same
// mesh: Korvane's model's size, one tenth of a million, a million triangles
// in strip order and the same million with its triangles shuffled. On these
// meshes welding is exact (distinct positions lie farther apart than 0.001),
// so both outputs must name the same adjacent positions; a mismatch is an
// error. Counters: ratio = our time / meshoptimizer's time in the same run;
// growth (on the large strip-ordered mesh) = our mean time / our mean time
// at one tenth the size, the ratio of the two Time columns.
// BM_AdjacencyPoints: about a million points welded, spread or crafted as
// lattices packed just over the weld distance; slowdown = crafted / spread.
// Times are the thread's CPU time, so other processes on a shared machine
// disturb the figures less than wall time would. Each run starts with cold
// caches, as after reading a mesh file; otherwise the small mesh would stay
// cached between runs and the large one could not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <vector>

#include <meshoptimizer.h>

#include "platform/sdkmesh/SdkMeshAdjacency.h"

namespace {

struct SVertex {
    float m_Position[3];
    float m_Normal[3];
    float m_TexCoord[2];
};

struct SMesh {
    std::vector<SVertex>  m_Vertices;
    std::vector<uint32_t> m_Indices;
};

// A torus of rings x sides quads whose seams repeat their first row and
// column with other texture coordinates, as a textured model's would.
SMesh MakeTorus(int rings, int sides) {
    SMesh        mesh;
    const double pi = 3.14159265358979323846;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= sides; ++s) {
            const double u = 2 * pi * (r % rings) / rings, v = 2 * pi * (s % sides) / sides;
            const double x = (1.0 + 0.4 * std::cos(v)) * std::cos(u), z = (1.0 + 0.4 * std::cos(v)) * std::sin(u);
            mesh.m_Vertices.push_back(
                {{float(x), float(0.4 * std::sin(v)), float(z)},
                 {float(std::cos(v) * std::cos(u)), float(std::sin(v)), float(std::cos(v) * std::sin(u))},
                 {float(r) / rings, float(s) / sides}});
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const uint32_t a = r * (sides + 1) + s, b = a + sides + 1;
            mesh.m_Indices.insert(mesh.m_Indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    return mesh;
}

// The same triangles in a fixed random order, each keeping its winding.
SMesh Shuffled(SMesh mesh) {
    std::vector<uint32_t> order(mesh.m_Indices.size() / 3);
    for (size_t t = 0; t < order.size(); ++t) order[t] = uint32_t(t);
    std::shuffle(order.begin(), order.end(), std::mt19937(12345));
    std::vector<uint32_t> indices;
    indices.reserve(mesh.m_Indices.size());
    for (uint32_t t : order)
        indices.insert(indices.end(), mesh.m_Indices.begin() + 3 * t, mesh.m_Indices.begin() + 3 * t + 3);
    mesh.m_Indices.swap(indices);
    return mesh;
}

struct SCase {
    const char* m_Name;
    int         m_Rings, m_Sides;
    bool        m_Shuffled;
};

// 64 x 40 x 2 = 5,120 triangles (Korvane's model has 5,120), 316 x 158 x 2
// = 99,856, then 1000 x 500 x 2 = 1,000,000 twice.
const SCase kCases[] = {
    {"model-size", 64, 40, false},
    {"strip-100k", 316, 158, false},
    {"strip-1m", 1000, 500, false},
    {"shuffled-1m", 1000, 500, true},
};

const SMesh& Mesh(const SCase& c) {
    static std::map<const SCase*, SMesh> meshes;
    auto                                 found = meshes.find(&c);
    if (found == meshes.end()) {
        SMesh mesh = MakeTorus(c.m_Rings, c.m_Sides);
        found      = meshes.emplace(&c, c.m_Shuffled ? Shuffled(std::move(mesh)) : std::move(mesh)).first;
    }
    return found->second;
}

// Adjacency entries whose positions differ between the two outputs.
size_t Mismatches(const SMesh& mesh, const std::vector<uint32_t>& ours, const std::vector<uint32_t>& theirs) {
    size_t count = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        if (std::memcmp(mesh.m_Vertices[ours[i]].m_Position, mesh.m_Vertices[theirs[i]].m_Position,
                        sizeof(float) * 3) != 0)
            ++count;
    return count;
}

std::map<size_t, double> g_OursMean;  // mean time per triangle count

// Touches more memory than the caches hold, so the next run reads its mesh
// from memory.
void EvictCaches() {
    static std::vector<uint8_t> s_Junk(size_t(128) << 20);
    for (size_t i = 0; i < s_Junk.size(); i += 64) ++s_Junk[i];
    benchmark::DoNotOptimize(s_Junk.data());
}

double ThreadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

void BM_Adjacency(benchmark::State& state) {
    const SCase& c = kCases[state.range(0)];
    state.SetLabel(c.m_Name);
    const SMesh&          mesh         = Mesh(c);
    const uint32_t        numTriangles = uint32_t(mesh.m_Indices.size() / 3);
    std::vector<uint32_t> ours(mesh.m_Indices.size() * 2), theirs(mesh.m_Indices.size() * 2);
    double                oursTotal = 0, theirsTotal = 0;
    for (auto _ : state) {
        EvictCaches();
        double start = ThreadSeconds();
        GenerateAdjacencyIndices(reinterpret_cast<const uint8_t*>(mesh.m_Vertices.data()), sizeof(SVertex),
                                 uint32_t(mesh.m_Vertices.size()), mesh.m_Indices.data(), numTriangles,
                                 kSdkMeshAdjacencyEpsilon, ours.data());
        const double oursTime = ThreadSeconds() - start;
        benchmark::DoNotOptimize(ours.data());

        EvictCaches();
        start = ThreadSeconds();
        meshopt_generateAdjacencyIndexBuffer(theirs.data(), mesh.m_Indices.data(), mesh.m_Indices.size(),
                                             mesh.m_Vertices[0].m_Position, mesh.m_Vertices.size(), sizeof(SVertex));
        const double theirsTime = ThreadSeconds() - start;
        benchmark::DoNotOptimize(theirs.data());

        state.SetIterationTime(oursTime);
        oursTotal += oursTime;
        theirsTotal += theirsTime;
    }
    const size_t mismatches = Mismatches(mesh, ours, theirs);
    if (mismatches != 0) {
        state.SkipWithError("the adjacency differs from meshoptimizer's");
        state.counters["mismatches"] = double(mismatches);
        return;
    }
    const double mean = oursTotal / double(state.iterations());
    if (!c.m_Shuffled) g_OursMean[numTriangles] = mean;
    state.counters["triangles"]  = numTriangles;
    state.counters["ratio"]      = oursTotal / theirsTotal;
    state.counters["meshopt_ms"] = 1e3 * theirsTotal / double(state.iterations());
    // The smaller mesh runs first; compare with it when it has about a tenth
    // of the triangles.
    for (const auto& smaller : g_OursMean)
        if (!c.m_Shuffled && smaller.first * 9 < numTriangles && smaller.first * 11 > numTriangles)
            state.counters["growth"] = mean / smaller.second;
}

// Point sets of the same count, for welding alone: spread through a unit
// cube, or crafted as lattices spaced just over the weld distance, packed
// into clusters far apart. The clusters make the cells as large as the
// spread set's while every cell is full of points that do not weld.
std::vector<float> MakePoints(bool bCrafted) {
    const int          side = 16, clusters[3] = {7, 7, 5};
    const size_t       count = size_t(side) * side * side * clusters[0] * clusters[1] * clusters[2];
    std::vector<float> points;
    points.reserve(count * 3);
    uint64_t seed = 12345;
    auto     next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return float(double(seed >> 11) / double(uint64_t(1) << 53));
    };
    if (!bCrafted) {
        for (size_t i = 0; i < count * 3; ++i) points.push_back(next());
        return points;
    }
    const float step = kSdkMeshAdjacencyEpsilon * 1.001f;
    for (int cz = 0; cz < clusters[2]; ++cz)
        for (int cy = 0; cy < clusters[1]; ++cy)
            for (int cx = 0; cx < clusters[0]; ++cx)
                for (int z = 0; z < side; ++z)
                    for (int y = 0; y < side; ++y)
                        for (int x = 0; x < side; ++x)
                            points.insert(points.end(),
                                          {cx * 0.512f + x * step, cy * 0.512f + y * step, cz * 0.512f + z * step});
    return points;
}

double g_SpreadMean = 0;

void BM_AdjacencyPoints(benchmark::State& state) {
    const bool               bCrafted    = state.range(0) != 0;
    const std::vector<float> points      = MakePoints(bCrafted);
    const uint32_t           numVertices = uint32_t(points.size() / 3), numTriangles = numVertices / 3;
    std::vector<uint32_t>    indices(size_t(numTriangles) * 3), out(size_t(numTriangles) * 6);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint32_t(i);
    double total = 0;
    for (auto _ : state) {
        EvictCaches();
        const double start = ThreadSeconds();
        GenerateAdjacencyIndices(reinterpret_cast<const uint8_t*>(points.data()), 12, numVertices, indices.data(),
                                 numTriangles, kSdkMeshAdjacencyEpsilon, out.data());
        const double time = ThreadSeconds() - start;
        benchmark::DoNotOptimize(out.data());
        state.SetIterationTime(time);
        total += time;
    }
    const double mean        = total / double(state.iterations());
    state.counters["points"] = numVertices;
    // The spread set runs first; the crafted one reports its slowdown.
    if (!bCrafted)
        g_SpreadMean = mean;
    else if (g_SpreadMean > 0)
        state.counters["slowdown"] = mean / g_SpreadMean;
}

}  // namespace

BENCHMARK(BM_Adjacency)
    ->DenseRange(0, int(sizeof(kCases) / sizeof(kCases[0])) - 1)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);

// 0: spread points, 1: the crafted lattice clusters; 1,003,520 points each.
BENCHMARK(BM_AdjacencyPoints)
    ->ArgName("crafted")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
