// Korvane's own meshes: the model is one closed two-manifold surface with
// split vertices at its seams, both meshes load and face the right way.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>

#include "platform/sdkmesh/SdkMeshData.h"
#include "platform/sdkmesh/SdkMeshDraws.h"
#include "tools/make-meshes/ModelMesh.h"
#include "tools/make-meshes/RoomMesh.h"

namespace {

typedef std::array<uint32_t, 3> TPositionBits;

TPositionBits Bits(const SMeshVertex& v) {
    TPositionBits bits;
    std::memcpy(bits.data(), v.m_Position, 12);
    return bits;
}

// Six times the signed volume; positive when faces turn clockwise seen from
// outside in this left-handed space (edge cross products point outwards).
double SignedVolume(const SMeshDesc& mesh, const double centre[3]) {
    double sum = 0;
    for (size_t t = 0; t < mesh.m_Indices.size(); t += 3) {
        double p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) p[k][c] = mesh.m_Vertices[mesh.m_Indices[t + k]].m_Position[c] - centre[c];
        sum += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
               p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
    }
    return sum;
}

}  // namespace

TEST(MakeMeshes, ModelIsClosedTwoManifoldWithSplitSeams) {
    const SSceneDesc scene = MakeModelScene();
    ASSERT_EQ(scene.m_Meshes.size(), 1u);
    const SMeshDesc& mesh = scene.m_Meshes[0];

    // Weld by exact position, independently of the adjacency builder.
    std::map<TPositionBits, uint32_t>                          ids;
    std::map<TPositionBits, std::vector<std::array<float, 2>>> texCoords;
    for (const SMeshVertex& v : mesh.m_Vertices) {
        ids.emplace(Bits(v), uint32_t(ids.size()));
        texCoords[Bits(v)].push_back({v.m_TexCoord[0], v.m_TexCoord[1]});
    }
    size_t split = 0;
    for (const auto& entry : texCoords)
        if (entry.second.size() > 1 && entry.second[0] != entry.second[1]) ++split;
    EXPECT_GT(split, 100u) << "seams should carry split vertices";

    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (size_t t = 0; t < mesh.m_Indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            uint32_t a = ids[Bits(mesh.m_Vertices[mesh.m_Indices[t + k]])];
            uint32_t b = ids[Bits(mesh.m_Vertices[mesh.m_Indices[t + (k + 1) % 3]])];
            ASSERT_NE(a, b) << "degenerate triangle " << t / 3;
            ++directed[{a, b}];
        }
    // Closed, two-manifold and consistently wound: every directed edge once,
    // and its reverse once.
    for (const auto& entry : directed) {
        ASSERT_EQ(entry.second, 1);
        ASSERT_EQ(directed.count({entry.first.second, entry.first.first}), 1u);
    }
    // Euler characteristic of a torus.
    EXPECT_EQ(int(ids.size()) - int(directed.size() / 2) + int(mesh.m_Indices.size() / 3), 0);

    const double origin[3] = {0, 0, 0};
    EXPECT_GT(SignedVolume(mesh, origin), 0.0);
}

TEST(MakeMeshes, FilesLoadWithAdjacencyAndTextures) {
    const double roomCentre[3] = {0, 4, 0};
    EXPECT_LT(SignedVolume(MakeRoomScene().m_Meshes[0], roomCentre), 0.0) << "room faces must face inwards";

    for (const SSceneDesc& scene : {MakeRoomScene(), MakeModelScene()}) {
        CSdkMeshData data;
        ASSERT_EQ(data.LoadBytes(WriteSdkMesh(scene), "", true), kSdkMeshOk);
        ASSERT_TRUE(data.HasAdjacency(0));
        data.LoadTextures([](uint32_t, int, const std::string&) { return true; });
        std::vector<SSdkMeshDrawRecord> draws = SdkMeshPassDraws(data, true);
        ASSERT_EQ(draws.size(), scene.m_Meshes[0].m_Subsets.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].m_Draw.m_Topology, 12u);
            EXPECT_EQ(draws[i].m_Diffuse,
                      scene.m_Materials[scene.m_Meshes[0].m_Subsets[i].m_Material].m_DiffuseTexture);
        }
    }

    // The model's welded adjacency has no open edge across its seams.
    CSdkMeshData     model;
    const SSceneDesc scene = MakeModelScene();
    ASSERT_EQ(model.LoadBytes(WriteSdkMesh(scene), "", true), kSdkMeshOk);
    const std::vector<uint32_t>& adj     = model.m_Adjacency[0];
    const std::vector<uint32_t>& indices = scene.m_Meshes[0].m_Indices;
    ASSERT_EQ(adj.size(), indices.size() * 2);
    size_t open = 0;
    for (size_t t = 0; t < indices.size() / 3; ++t)
        for (int k = 0; k < 3; ++k) open += adj[6 * t + 2 * k + 1] == indices[3 * t + (k + 2) % 3];
    EXPECT_EQ(open, 0u);
}
