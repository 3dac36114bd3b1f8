// Drawing: the primitive-type table, adjacency draws, frame order, texture
// binding.
#include <gtest/gtest.h>

#include <set>

#include "platform/sdkmesh/SdkMeshData.h"
#include "platform/sdkmesh/SdkMeshDraws.h"
#include "tests/support/SdkMeshTestFile.h"

using namespace SdkMeshTest;

TEST(SdkMeshDraw, PrimitiveTypeTable) {
    struct SRow {
        uint32_t m_Type, m_Plain, m_Adjacent;
    };
    const SRow rows[] = {{0, 4, 12},  {1, 5, 13},  {2, 2, 10},  {3, 3, 11}, {4, 1, 1},   {5, 12, 12},
                         {6, 13, 13}, {7, 10, 10}, {8, 11, 11}, {9, 4, 12}, {10, 4, 12}, {0xFFFFFFFFu, 4, 12}};
    SFile      file   = Cube();
    file.m_Subsets.clear();
    file.m_Meshes[0].m_Subsets.clear();
    for (const SRow& row : rows) {
        file.m_Meshes[0].m_Subsets.push_back(uint32_t(file.m_Subsets.size()));
        file.m_Subsets.push_back({0, row.m_Type, 3, 6, 0});
    }
    CSdkMeshData data;
    ASSERT_EQ(data.LoadBytes(file.Write(), "", true), kSdkMeshOk);
    for (bool bAdjacency : {false, true}) {
        std::vector<SSdkMeshDrawRecord> draws = SdkMeshPassDraws(data, bAdjacency);
        ASSERT_EQ(draws.size(), sizeof rows / sizeof rows[0]);
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].m_Draw.m_Topology, bAdjacency ? rows[i].m_Adjacent : rows[i].m_Plain)
                << "type " << rows[i].m_Type << (bAdjacency ? " with adjacency" : "");
            EXPECT_EQ(draws[i].m_Draw.m_Record, i);
        }
    }
}

TEST(SdkMeshDraw, AdjacencyDoublesStartAndCount) {
    SFile file = Cube();
    // Room for the base vertex: a second cube, apart from the first.
    std::vector<float>& positions = file.m_VertexBuffers[0].m_Positions;
    for (size_t i = 0; i < 24; ++i) positions.push_back(positions[i] + (i % 3 == 0 ? 10.0f : 0.0f));
    file.m_Subsets.push_back({0, 0, 6, 12, 5});
    file.m_Meshes[0].m_Subsets.push_back(1);
    CSdkMeshData data;
    ASSERT_EQ(data.LoadBytes(file.Write(), "", true), kSdkMeshOk);
    std::vector<SSdkMeshDrawRecord> plain = SdkMeshPassDraws(data, false), adjacent = SdkMeshPassDraws(data, true);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(adjacent.size(), 2u);
    EXPECT_EQ(plain[0].m_Draw.m_Topology, 4u);
    EXPECT_EQ(plain[0].m_Draw.m_Count, 36u);
    EXPECT_EQ(adjacent[0].m_Draw.m_Topology, 12u);
    EXPECT_EQ(adjacent[0].m_Draw.m_Start, 0u);
    EXPECT_EQ(adjacent[0].m_Draw.m_Count, 72u);
    EXPECT_EQ(adjacent[1].m_Draw.m_Start, 12u);
    EXPECT_EQ(adjacent[1].m_Draw.m_Count, 24u);
    EXPECT_EQ(adjacent[1].m_Draw.m_BaseVertex, 5);
    ASSERT_TRUE(data.HasAdjacency(0));
    EXPECT_EQ(data.m_Adjacency[0].size(), 72u);
}

// Depth first from frame 0: mesh, first child's subtree, next sibling's.
TEST(SdkMeshDraw, FramesAreVisitedDepthFirst) {
    SFile file = Cube();
    for (int i = 0; i < 3; ++i) {
        SMesh mesh;
        mesh.m_Subsets = {0};
        file.m_Meshes.push_back(mesh);
    }
    // 0 (no mesh) -> child 1 (mesh 1) -> child 3 (mesh 2), sibling 2 (mesh 3) -> sibling 4 (mesh 0)
    file.m_Frames = {{kNone, 1, kNone}, {1, 3, 2}, {3, kNone, 4}, {2, kNone, kNone}, {0, kNone, kNone}};
    CSdkMeshData data;
    ASSERT_EQ(data.LoadBytes(file.Write(), "", true), kSdkMeshOk);
    std::vector<uint32_t> order;
    for (const SSdkMeshBatch& batch : SdkMeshDrawList(data, false)) order.push_back(batch.m_Mesh);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3, 0}));

    file.m_Frames = {{kNone, 1, kNone}, {2, kNone, kNone}};
    ASSERT_EQ(data.LoadBytes(file.Write(), "", true), kSdkMeshOk);
    std::vector<SSdkMeshBatch> batches = SdkMeshDrawList(data, true);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].m_Mesh, 2u);
}

// A view is bound for a loaded texture, nothing for an empty name, and a
// texture that failed leaves whatever the variable held.
TEST(SdkMeshDraw, DiffuseTextureBinding) {
    SFile file       = Cube();
    file.m_Materials = {"tex\\good.png", "", "missing.png"};
    file.m_Subsets.clear();
    const uint32_t materials[] = {2, 0, 2, 1, 2};
    for (uint32_t m : materials) file.m_Subsets.push_back({m, 0, 0, 36, 0});
    file.m_Meshes[0].m_Subsets = {0, 1, 2, 3, 4};

    CSdkMeshData data;
    ASSERT_EQ(data.LoadBytes(file.Write(), "media\\meshes/", true), kSdkMeshOk);
    std::set<std::string> asked;
    data.LoadTextures([&](uint32_t, int, const std::string& path) {
        asked.insert(path);
        return path == "media/meshes/tex/good.png";
    });
    EXPECT_EQ(asked, (std::set<std::string>{"media/meshes/tex/good.png", "media/meshes/missing.png"}));

    const char*                     expected[] = {nullptr, "tex\\good.png", "tex\\good.png", nullptr, nullptr};
    std::vector<SSdkMeshDrawRecord> draws      = SdkMeshPassDraws(data, false);
    ASSERT_EQ(draws.size(), 5u);
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].m_bDiffuse, expected[i] != nullptr) << i;
        if (expected[i]) {
            EXPECT_EQ(draws[i].m_Diffuse, expected[i]) << i;
        }
    }
    EXPECT_EQ(SdkMeshFolderOf("C:\\media\\room.sdkmesh"), "C:\\media\\");
    EXPECT_EQ(SdkMeshFolderOf("room.sdkmesh"), "");
}

// A subset whose indices plus base vertex reach outside the vertices of any
// stream of its mesh is left out; so is one whose adjacency indices do, when
// drawing with adjacency. A strip's cut index reads no vertex.
TEST(SdkMeshDraw, SubsetsReadingPastTheirVerticesAreLeftOut) {
    SFile file = Cube();                                                         // 8 vertices
    file.m_VertexBuffers.push_back({{0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0}, 32});  // 4 vertices
    file.m_IndexBuffers.push_back({{0, 1, 2, 0xFFFF, 1, 2, 3}, false});
    file.m_Subsets = {
        {0, 0, 0, 36, 0},           // 0: every index, inside
        {0, 0, 0, 36, 1},           // 1: index 7 + 1 is past the 8 vertices
        {0, 0, 0, 36, 0xFFFFFFFF},  // 2: base vertex -1 puts index 0 before the first
        {0, 0, 0, 3, 5},            // 3: 0 2 1 + 5 inside; the neighbours' far corner 4 + 5 is not
        {0, 0, 0, 36, 0},           // 4: the second stream holds only 4 vertices
        {0, 0, 0, 3, 0},            // 5: 0 2 1 inside both streams; far corner 4 is not
        {0, 1, 0, 7, 0},            // 6: a strip over the cut index
        {0, 0, 0, 7, 0},            // 7: the same indices as a list: 0xFFFF is a vertex
    };
    file.m_Meshes[0].m_Subsets = {0, 1, 2, 3};
    SMesh twoStreams;
    twoStreams.m_VertexBuffers    = {0, 1};
    twoStreams.m_NumVertexBuffers = 2;
    twoStreams.m_Subsets          = {4, 5};
    SMesh strips;
    strips.m_IndexBuffer = 1;  // its 0xFFFF also ends the adjacency build here, after the others
    strips.m_Subsets     = {6, 7};
    file.m_Meshes.push_back(twoStreams);
    file.m_Meshes.push_back(strips);
    file.m_Frames = {{0, kNone, 1}, {1, kNone, 2}, {2, kNone, kNone}};
    CSdkMeshData data;
    ASSERT_EQ(data.LoadBytes(file.Write(), "", true), kSdkMeshOk);

    for (bool bAdjacency : {false, true}) {
        std::vector<uint32_t> drawn, skipped;
        for (const SSdkMeshBatch& batch : SdkMeshDrawList(data, bAdjacency)) {
            for (const SSdkMeshDraw& draw : batch.m_Draws) drawn.push_back(draw.m_Record);
            skipped.insert(skipped.end(), batch.m_Skipped.begin(), batch.m_Skipped.end());
        }
        EXPECT_EQ(drawn, bAdjacency ? std::vector<uint32_t>{0} : std::vector<uint32_t>({0, 3, 5, 6})) << bAdjacency;
        EXPECT_EQ(skipped, bAdjacency ? std::vector<uint32_t>({1, 2, 3, 4, 5}) : std::vector<uint32_t>({1, 2, 4, 7}))
            << bAdjacency;
    }
}
