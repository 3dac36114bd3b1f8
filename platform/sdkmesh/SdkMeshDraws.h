// The drawing of an SDKMESH file as plain commands: which meshes are bound
// in which order, and the indexed draws of one pass for each. The device
// side executes them for every pass of a technique; the inspection tool
// prints them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdkmesh/SdkMeshData.h"

// Direct3D 10 primitive topology for a subset's primitive type.
uint32_t SdkMeshTopology(uint32_t primitiveType, bool bAdjacency);

struct SSdkMeshDraw {
    uint32_t m_Record;  // subset record index
    uint32_t m_Material;
    uint32_t m_Topology;
    uint32_t m_Start;  // doubled, like the count, when drawing with adjacency
    uint32_t m_Count;
    int32_t  m_BaseVertex;
};

struct SSdkMeshBatch {
    uint32_t                  m_Mesh;
    std::vector<SSdkMeshDraw> m_Draws;    // the mesh's subsets in list order
    std::vector<uint32_t>     m_Skipped;  // subset records left out: they would read past the vertices
};

// Meshes in frame order (depth first from frame 0: the frame's mesh, its
// first child's subtree, its next sibling's subtree). A mesh with more than
// 16 vertex streams is left out, and so, when drawing with adjacency, is a
// mesh whose index buffer has no adjacency indices. A subset whose indices
// plus base vertex reach outside the vertices of any of its mesh's streams
// (or, with adjacency, outside the adjacency indices) is not drawn: without
// robust buffer access such a read is undefined.
std::vector<SSdkMeshBatch> SdkMeshDrawList(const CSdkMeshData& data, bool bAdjacency);

// The draws a draw list can hold at most (every frame's mesh's subsets),
// counted without building it, and the most a mesh may ask for: past it
// the lists are not built and the mesh fails to load (each draw is a call
// in every pass of every frame; real meshes make a handful).
uint64_t       SdkMeshDrawCount(const CSdkMeshData& data);
const uint64_t kSdkMeshMaxDraws = uint64_t(1) << 16;

// What a draw does to a texture variable: bind the material's view, unbind
// (the material names no texture), or keep what the variable holds (the
// texture could not be loaded).
enum ESdkMeshTextureBind { kTextureBindView, kTextureBindNull, kTextureKeep };
ESdkMeshTextureBind SdkMeshTextureBind(const CSdkMeshData& data, uint32_t material, int slot);

// One pass's draws flattened, with the diffuse texture name each draw sees
// (empty with bDiffuse false when the variable holds nothing).
struct SSdkMeshDrawRecord {
    uint32_t     m_Mesh;
    SSdkMeshDraw m_Draw;
    bool         m_bDiffuse;
    std::string  m_Diffuse;
};
std::vector<SSdkMeshDrawRecord> SdkMeshPassDraws(const CSdkMeshData& data, bool bAdjacency);
