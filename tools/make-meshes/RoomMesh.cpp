// The room's faces as grids of one-unit cells, so per-vertex terms of the
// lighting still vary across them.
#include "tools/make-meshes/RoomMesh.h"

#include "tools/make-meshes/MeshVector.h"

#include <cmath>

namespace {

const float kHalfWidth = 10.0f;  // x and z from -10 to 10
const float kFloorY    = -1.0f;
const float kCeilingY  = 9.0f;

using SVec = SVec3<float>;

// A face from corner along u (cells nu) and v (cells nv), facing normal.
// Texture u runs along u, texture v against v (image rows top to bottom).
void AddFace(SMeshDesc& mesh, SVec corner, SVec u, SVec v, int nu, int nv, SVec normal) {
    const uint32_t base = uint32_t(mesh.m_Vertices.size());
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            SVec p = Add(corner, Add(Scale(u, float(i) / nu), Scale(v, float(j) / nv)));
            mesh.m_Vertices.push_back(
                {{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}, {float(i) / nu, 1.0f - float(j) / nv}});
        }
    // Clockwise as seen from where the normal points: the cross product of
    // the first two edges (in this left-handed space) must point along it.
    const bool bFlip = Dot(Cross(u, v), normal) < 0.0f;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            uint32_t       a = base + j * (nu + 1) + i, b = a + 1, d = a + (nu + 1), c = d + 1;
            const uint32_t quad[6]    = {a, b, c, a, c, d};
            const uint32_t flipped[6] = {a, c, b, a, d, c};
            mesh.m_Indices.insert(mesh.m_Indices.end(), bFlip ? flipped : quad, (bFlip ? flipped : quad) + 6);
        }
}

}  // namespace

SSceneDesc MakeRoomScene() {
    const float w = kHalfWidth, h = kCeilingY - kFloorY;
    const int   cells = int(2 * w), rows = int(h);
    SMeshDesc   mesh;
    mesh.m_Name          = "Room";
    mesh.m_b32BitIndices = false;

    AddFace(mesh, {-w, kFloorY, w}, {2 * w, 0, 0}, {0, 0, -2 * w}, cells, cells, {0, 1, 0});
    const uint64_t floorEnd = mesh.m_Indices.size();
    AddFace(mesh, {-w, kFloorY, w}, {2 * w, 0, 0}, {0, h, 0}, cells, rows, {0, 0, -1});  // far wall, +z
    AddFace(mesh, {w, kFloorY, -w}, {-2 * w, 0, 0}, {0, h, 0}, cells, rows, {0, 0, 1});  // near wall, -z
    AddFace(mesh, {w, kFloorY, w}, {0, 0, -2 * w}, {0, h, 0}, cells, rows, {-1, 0, 0});  // right wall, +x
    AddFace(mesh, {-w, kFloorY, -w}, {0, 0, 2 * w}, {0, h, 0}, cells, rows, {1, 0, 0});  // left wall, -x
    const uint64_t wallsEnd = mesh.m_Indices.size();
    AddFace(mesh, {-w, kCeilingY, -w}, {2 * w, 0, 0}, {0, 0, 2 * w}, cells, cells, {0, -1, 0});

    mesh.m_Subsets = {{"Floor", 0, 0, 0, floorEnd},
                      {"Walls", 1, 0, floorEnd, wallsEnd - floorEnd},
                      {"Ceiling", 2, 0, wallsEnd, mesh.m_Indices.size() - wallsEnd}};

    SSceneDesc scene;
    scene.m_Meshes.push_back(std::move(mesh));
    scene.m_Frames.push_back({"Room", 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
    scene.m_Materials = {{"Floor", "roomfloor.png", {1, 1, 1, 1}, {0.3f, 0.3f, 0.3f, 1}},
                         {"Walls", "roomwall.png", {1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 1}},
                         {"Ceiling", "roomceiling.png", {1, 1, 1, 1}, {0, 0, 0, 1}}};
    return scene;
}
