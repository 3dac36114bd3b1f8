// Adjacency indices: layout, welding within 0.001, open and shared edges.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/sdkmesh/SdkMeshAdjacency.h"
#include "platform/sdkmesh/SdkMeshData.h"
#include "tests/support/SdkMeshTestFile.h"

using namespace SdkMeshTest;

namespace {

// Two triangles over the square (0,0)-(1,1) sharing the diagonal; the
// second triangle has its own copies of the diagonal's ends, moved by
// offset along x (a texture seam, as the loader sees it).
std::vector<uint32_t> SeamAdjacency(float offset) {
    SFile        file = OneMesh({0, 0, 0, 1, 0, 0, 0, 1, 0,                 // 0 1 2
                                 1 + offset, 0, 0, 1, 1, 0, offset, 1, 0},  // 3 4 5
                                {0, 2, 1, 3, 5, 4});
    CSdkMeshData data;
    EXPECT_EQ(data.LoadBytes(file.Write(), "", true), kSdkMeshOk);
    EXPECT_TRUE(data.HasAdjacency(0));
    return data.m_Adjacency[0];
}

}  // namespace

TEST(SdkMeshAdjacency, SplitVerticesWithinEpsilonAreWelded) {
    // Edge 2-1 of the first triangle is edge 5-3 (reversed) of the second.
    // Open edges get the triangle's own opposite corner.
    EXPECT_EQ(SeamAdjacency(0.0005f), (std::vector<uint32_t>{0, 1, 2, 4, 1, 2, 3, 0, 5, 3, 4, 5}));
    EXPECT_EQ(SeamAdjacency(0.0f), SeamAdjacency(0.0005f));
    EXPECT_EQ(SeamAdjacency(0.002f), (std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 3, 4, 5, 3, 4, 5}));
    EXPECT_EQ(SeamAdjacency(-0.0005f), SeamAdjacency(0.0005f));
    EXPECT_EQ(SeamAdjacency(-0.002f), SeamAdjacency(0.002f));
}

// Two points welded or not by their distance alone, wherever they lie: on
// either side of 0 (where cells meet in any grid about the origin), along
// any axis, moved either way, and whichever comes first.
TEST(SdkMeshAdjacency, WeldingIgnoresCellBoundaries) {
    int straddling = 0;
    for (int step = -40; step <= 40; ++step)
        for (float offset : {0.0009f, -0.0009f, 0.0004f, -0.0004f, 0.0011f, -0.0011f, 0.003f, -0.003f})
            for (int axis = 0; axis < 3; ++axis)
                for (bool movedFirst : {false, true}) {
                    const float at   = step * 0.0001f;
                    float       p[6] = {0.5f, -0.25f, 2.0f, 0.5f, -0.25f, 2.0f};
                    p[axis]          = at;
                    p[3 + axis]      = at + offset;
                    if (movedFirst) std::swap(p[axis], p[3 + axis]);
                    straddling += (p[axis] < 0.0f) != (p[3 + axis] < 0.0f);
                    uint32_t reps[2];
                    GeneratePointReps(reinterpret_cast<const uint8_t*>(p), 12, 2, kSdkMeshAdjacencyEpsilon, reps);
                    const bool welded = std::fabs(offset) <= 0.001f;
                    EXPECT_EQ(reps[1], welded ? 0u : 1u)
                        << "points at " << p[axis] << " and " << p[3 + axis] << " on axis " << axis;
                    EXPECT_EQ(reps[0], 0u);
                }
    EXPECT_GT(straddling, 100);
}

TEST(SdkMeshAdjacency, RepresentativeIsLowestEarlierRepresentative) {
    // 0 and 3 coincide; 1 is within epsilon of 0; 2 is within epsilon of 1
    // but not of 0, so it stands for itself; 4 is within epsilon of 2 and 0.
    // Far from the origin floats are sparse: only equal coordinates weld
    // there, across however wide a range; a NaN stands for itself.
    const float nan = std::nanf("");
    const float p[] = {0,     0, 0, 0.0008f, 0,    0, 0.0016f, 0, 0, 0,     0,       0, 0.0009f, 0, 0, 5,   5, 5,
                       1e20f, 0, 0, -3e38f,  1.0f, 0, 1e20f,   0, 0, 1e20f, 0.0005f, 0, nan,     0, 0, nan, 0, 0};
    uint32_t    reps[12];
    GeneratePointReps(reinterpret_cast<const uint8_t*>(p), 12, 12, kSdkMeshAdjacencyEpsilon, reps);
    EXPECT_EQ(std::vector<uint32_t>(reps, reps + 12), (std::vector<uint32_t>{0, 0, 2, 0, 0, 5, 6, 7, 6, 6, 10, 11}));
}

// Three triangles on one edge: no pairing, each keeps its own corner; the
// edges that are shared by exactly two still pair.
TEST(SdkMeshAdjacency, NonManifoldEdgeIsLeftOpen) {
    const float    p[]       = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 1, 1, 0};
    const uint32_t indices[] = {0, 1, 2, 1, 0, 3, 0, 1, 4, 2, 1, 5};
    uint32_t       out[24];
    ASSERT_TRUE(GenerateAdjacencyIndices(reinterpret_cast<const uint8_t*>(p), 12, 6, indices, 4,
                                         kSdkMeshAdjacencyEpsilon, out));
    EXPECT_EQ(std::vector<uint32_t>(out, out + 24),
              (std::vector<uint32_t>{0, 2, 1, 5, 2, 1, 1, 3, 0, 1, 3, 0, 0, 4, 1, 0, 4, 1, 2, 0, 1, 2, 5, 1}));
    const uint32_t beyond[] = {0, 1, 5};
    EXPECT_FALSE(
        GenerateAdjacencyIndices(reinterpret_cast<const uint8_t*>(p), 12, 5, beyond, 1, kSdkMeshAdjacencyEpsilon, out));
}

// Every edge of a closed cube pairs, in 16- and 32-bit files alike.
TEST(SdkMeshAdjacency, ClosedCubeHasNoOpenEdge) {
    std::vector<float> p;
    for (int i = 0; i < 8; ++i) p.insert(p.end(), {float(i & 1), float(i >> 1 & 1), float(i >> 2 & 1)});
    const std::vector<uint32_t> indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    for (bool b32 : {false, true}) {
        CSdkMeshData data;
        ASSERT_EQ(data.LoadBytes(OneMesh(p, indices, b32).Write(), "", true), kSdkMeshOk);
        ASSERT_TRUE(data.HasAdjacency(0));
        const std::vector<uint32_t>& adj = data.m_Adjacency[0];
        for (size_t t = 0; t < 12; ++t)
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(adj[6 * t + 2 * k], indices[3 * t + k]);
                EXPECT_NE(adj[6 * t + 2 * k + 1], indices[3 * t + (k + 2) % 3]) << "open edge " << t << "," << k;
            }
    }
}

// Clusters of points packed about epsilon apart, far from each other: the
// cells grow large and fill up, so the lookups go through the finer grid.
// The representatives must be those of the definition, checked pair by pair.
TEST(SdkMeshAdjacency, PackedClustersWeldAsPairByPair) {
    std::vector<float> p;
    uint32_t           seed = 1;
    auto               next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int c = 0; c < 6; ++c)
        for (int i = 0; i < 1000; ++i) {
            const float    step = kSdkMeshAdjacencyEpsilon * (0.6f + 0.8f * float(next() % 1000) / 1000.0f);
            const uint32_t k    = next() % 1000;
            p.insert(p.end(), {float(c % 3) + float(k % 10) * step, float(c / 3) + float(k / 10 % 10) * step,
                               float(k / 100) * step});
        }
    const uint32_t        n = uint32_t(p.size() / 3);
    std::vector<uint32_t> reps(n), expected(n);
    GeneratePointReps(reinterpret_cast<const uint8_t*>(p.data()), 12, n, kSdkMeshAdjacencyEpsilon, reps.data());

    const double          eps2 = double(kSdkMeshAdjacencyEpsilon) * double(kSdkMeshAdjacencyEpsilon);
    std::vector<uint32_t> representatives;
    for (uint32_t i = 0; i < n; ++i) {
        expected[i] = i;
        for (uint32_t r : representatives) {
            double d2 = 0;
            for (int a = 0; a < 3; ++a)
                d2 += (double(p[3 * r + a]) - p[3 * i + a]) * (double(p[3 * r + a]) - p[3 * i + a]);
            if (d2 <= eps2) {
                expected[i] = r;
                break;
            }
        }
        if (expected[i] == i) representatives.push_back(i);
    }
    EXPECT_EQ(reps, expected);
    // Enough of them stand for themselves to fill cells, and enough weld.
    EXPECT_GT(representatives.size(), n / 4);
    EXPECT_LT(representatives.size(), n);
}
