// bench-adjacency: building geometry-shader adjacency for a triangle list of
// about one million triangles, ours (welding within 0.001) against
// meshoptimizer's meshopt_generateAdjacencyIndexBuffer (bit-identical
// positions) on the same mesh, and ours at one tenth of the size.
// Counters: ratio = our time / meshoptimizer's time in the same run;
// growth (on the large mesh) = our mean time / our mean time at one tenth
// the size, the ratio of the two Time columns.
// BM_AdjacencyPoints: about a million points welded, spread or crafted as
// lattices packed just over the weld distance; slowdown = crafted / spread.
// Times are the thread's CPU time, so other processes on a shared machine
// disturb the figures less than wall time would. Each run starts with cold
// caches, as after reading a mesh file; otherwise the small mesh would stay
// cached between runs and the large one could not.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <map>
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
    std::vector<SVertex> m_Vertices;
    std::vector<uint32_t> m_Indices;
};

// A torus of rings x sides quads whose seams repeat their first row and
// column with other texture coordinates, as a textured model's would.
SMesh MakeTorus(int rings, int sides)
{
    SMesh mesh;
    const double pi = 3.14159265358979323846;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= sides; ++s) {
            const double u = 2 * pi * (r % rings) / rings, v = 2 * pi * (s % sides) / sides;
            const double x = (1.0 + 0.4 * std::cos(v)) * std::cos(u), z = (1.0 + 0.4 * std::cos(v)) * std::sin(u);
            mesh.m_Vertices.push_back({{float(x), float(0.4 * std::sin(v)), float(z)},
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

const SMesh& Mesh(int rings, int sides)
{
    static std::map<int, SMesh> meshes;
    auto found = meshes.find(rings);
    if (found == meshes.end())
        found = meshes.emplace(rings, MakeTorus(rings, sides)).first;
    return found->second;
}

std::map<size_t, double> g_OursMean;   // mean time per triangle count

// Touches more memory than the caches hold, so the next run reads its mesh
// from memory.
void EvictCaches()
{
    static std::vector<uint8_t> s_Junk(size_t(128) << 20);
    for (size_t i = 0; i < s_Junk.size(); i += 64)
        ++s_Junk[i];
    benchmark::DoNotOptimize(s_Junk.data());
}

double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

void BM_Adjacency(benchmark::State& state)
{
    const SMesh& mesh = Mesh(int(state.range(0)), int(state.range(1)));
    const uint32_t numTriangles = uint32_t(mesh.m_Indices.size() / 3);
    std::vector<uint32_t> ours(mesh.m_Indices.size() * 2), theirs(mesh.m_Indices.size() * 2);
    double oursTotal = 0, theirsTotal = 0;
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
    const double mean = oursTotal / double(state.iterations());
    g_OursMean[numTriangles] = mean;
    state.counters["triangles"] = numTriangles;
    state.counters["ratio"] = oursTotal / theirsTotal;
    state.counters["meshopt_ms"] = 1e3 * theirsTotal / double(state.iterations());
    // The smaller mesh runs first; compare with it when it has about a tenth
    // of the triangles.
    for (const auto& smaller : g_OursMean)
        if (smaller.first * 9 < numTriangles && smaller.first * 11 > numTriangles)
            state.counters["growth"] = mean / smaller.second;
}

// Point sets of the same count, for welding alone: spread through a unit
// cube, or crafted as lattices spaced just over the weld distance, packed
// into clusters far apart. The clusters make the cells as large as the
// spread set's while every cell is full of points that do not weld.
std::vector<float> MakePoints(bool bCrafted)
{
    const int side = 16, clusters[3] = {7, 7, 5};
    const size_t count = size_t(side) * side * side * clusters[0] * clusters[1] * clusters[2];
    std::vector<float> points;
    points.reserve(count * 3);
    uint64_t seed = 12345;
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return float(double(seed >> 11) / double(uint64_t(1) << 53));
    };
    if (!bCrafted) {
        for (size_t i = 0; i < count * 3; ++i)
            points.push_back(next());
        return points;
    }
    const float step = kSdkMeshAdjacencyEpsilon * 1.001f;
    for (int cz = 0; cz < clusters[2]; ++cz)
        for (int cy = 0; cy < clusters[1]; ++cy)
            for (int cx = 0; cx < clusters[0]; ++cx)
                for (int z = 0; z < side; ++z)
                    for (int y = 0; y < side; ++y)
                        for (int x = 0; x < side; ++x)
                            points.insert(points.end(), {cx * 0.512f + x * step, cy * 0.512f + y * step,
                                                         cz * 0.512f + z * step});
    return points;
}

double g_SpreadMean = 0;

void BM_AdjacencyPoints(benchmark::State& state)
{
    const bool bCrafted = state.range(0) != 0;
    const std::vector<float> points = MakePoints(bCrafted);
    const uint32_t numVertices = uint32_t(points.size() / 3), numTriangles = numVertices / 3;
    std::vector<uint32_t> indices(size_t(numTriangles) * 3), out(size_t(numTriangles) * 6);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint32_t(i);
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
    const double mean = total / double(state.iterations());
    state.counters["points"] = numVertices;
    // The spread set runs first; the crafted one reports its slowdown.
    if (!bCrafted)
        g_SpreadMean = mean;
    else if (g_SpreadMean > 0)
        state.counters["slowdown"] = mean / g_SpreadMean;
}

}  // namespace

// 316 x 158 x 2 = 99,856 triangles, then 1000 x 500 x 2 = 1,000,000.
BENCHMARK(BM_Adjacency)
    ->Args({316, 158})
    ->Args({1000, 500})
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
