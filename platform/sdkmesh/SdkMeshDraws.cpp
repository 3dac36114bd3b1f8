// Frame traversal, primitive-type table and texture binding rules.
#include "platform/sdkmesh/SdkMeshDraws.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/sdkmesh/SdkMeshIndexExtremes.h"

using namespace SdkMeshLayout;

namespace {

// D3D10_PRIMITIVE_TOPOLOGY values.
const uint32_t kPointList = 1, kLineList = 2, kLineStrip = 3, kTriangleList = 4, kTriangleStrip = 5;
const uint32_t kLineListAdj = 10, kLineStripAdj = 11, kTriangleListAdj = 12, kTriangleStripAdj = 13;

struct STopologyRow {
    uint32_t m_Plain;
    uint32_t m_Adjacent;
};

const STopologyRow kTopologies[] = {
    {kTriangleList, kTriangleListAdj},       // 0 triangle list
    {kTriangleStrip, kTriangleStripAdj},     // 1 triangle strip
    {kLineList, kLineListAdj},               // 2 line list
    {kLineStrip, kLineStripAdj},             // 3 line strip
    {kPointList, kPointList},                // 4 point list
    {kTriangleListAdj, kTriangleListAdj},    // 5
    {kTriangleStripAdj, kTriangleStripAdj},  // 6
    {kLineListAdj, kLineListAdj},            // 7
    {kLineStripAdj, kLineStripAdj},          // 8
};

bool IsStrip(uint32_t topology) {
    return topology == kLineStrip || topology == kTriangleStrip || topology == kLineStripAdj ||
           topology == kTriangleStripAdj;
}

// The fewest vertices any stream of the mesh holds: every index is read
// from every stream. A stream with stride 0 vouches for none.
uint64_t VerticesInEveryStream(const CSdkMeshFile& file, const SSdkMeshMesh& mesh) {
    uint64_t vertices = mesh.m_NumVertexBuffers > 0 ? UINT64_MAX : 0;
    for (uint32_t s = 0; s < mesh.m_NumVertexBuffers; ++s) {
        const SSdkMeshVertexBuffer& vb = file.m_VertexBuffers[mesh.m_VertexBuffers[s]];
        vertices                       = std::min(vertices, vb.m_Stride > 0 ? vb.m_NumVertices : 0);
    }
    return vertices;
}

// The extremes of every index list a draw list reads, built when first
// needed: per index buffer, plain or adjacent, with or without strip cuts.
class CIndexExtremesCache {
public:
    explicit CIndexExtremesCache(const CSdkMeshData& data) : m_Data(data) {}

    const CSdkMeshIndexExtremes& Get(uint32_t ib, bool bAdjacency, bool bCut) {
        const auto key   = std::make_tuple(ib, bAdjacency, bCut);
        auto       found = m_Lists.find(key);
        if (found != m_Lists.end()) return found->second;
        const SSdkMeshIndexBuffer& buffer = m_Data.m_File.m_IndexBuffers[ib];
        SSdkMeshIndexSource        source;
        source.m_b32   = buffer.Is32Bit();
        uint64_t count = buffer.m_NumIndices;
        if (bAdjacency) {
            source.m_pValues = m_Data.m_Adjacency[ib].data();
            count            = m_Data.m_Adjacency[ib].size();
        } else {
            source.m_pBytes = m_Data.m_File.IndexData(ib);
        }
        const uint32_t cut = source.m_b32 ? 0xFFFFFFFFu : 0xFFFFu;
        return m_Lists.emplace(key, CSdkMeshIndexExtremes(source, count, bCut, cut)).first->second;
    }

private:
    const CSdkMeshData&                                               m_Data;
    std::map<std::tuple<uint32_t, bool, bool>, CSdkMeshIndexExtremes> m_Lists;
};

// Whether every vertex the draw reads, index plus base vertex, lies inside
// the mesh's streams. Strips skip their cut index, which reads nothing.
bool ReadsInside(const CSdkMeshData& data, CIndexExtremesCache& extremes, const SSdkMeshMesh& mesh,
                 const SSdkMeshDraw& draw, bool bAdjacency) {
    const uint64_t end = uint64_t(draw.m_Start) + draw.m_Count;
    if (bAdjacency && end > data.m_Adjacency[mesh.m_IndexBuffer].size()) return false;
    uint32_t low, high;
    if (!extremes.Get(mesh.m_IndexBuffer, bAdjacency, IsStrip(draw.m_Topology)).Range(draw.m_Start, end, &low, &high))
        return true;
    const int64_t vertices = int64_t(VerticesInEveryStream(data.m_File, mesh));
    return int64_t(low) + draw.m_BaseVertex >= 0 && int64_t(high) + draw.m_BaseVertex < vertices;
}

// fn(mesh) for each frame's mesh, in frame order. The links form a tree
// (checked at loading); it is walked with an explicit stack so a deep chain
// of frames cannot exhaust the call stack.
template <class Fn>
void ForEachFrameMesh(const CSdkMeshFile& file, Fn fn) {
    std::vector<uint32_t> pending(1, 0);
    while (!pending.empty()) {
        const SSdkMeshFrame& frame = file.m_Frames[pending.back()];
        pending.pop_back();
        if (frame.m_Sibling != kNone) pending.push_back(frame.m_Sibling);
        if (frame.m_Child != kNone) pending.push_back(frame.m_Child);
        if (frame.m_Mesh != kNone) fn(frame.m_Mesh);
    }
}

}  // namespace

uint32_t SdkMeshTopology(uint32_t primitiveType, bool bAdjacency) {
    const STopologyRow& row =
        primitiveType < sizeof kTopologies / sizeof kTopologies[0] ? kTopologies[primitiveType] : kTopologies[0];
    return bAdjacency ? row.m_Adjacent : row.m_Plain;
}

std::vector<SSdkMeshBatch> SdkMeshDrawList(const CSdkMeshData& data, bool bAdjacency) {
    std::vector<SSdkMeshBatch> batches;
    const CSdkMeshFile&        file = data.m_File;
    if (!data.IsLoaded() || file.m_Frames.empty()) return batches;
    CIndexExtremesCache extremes(data);
    ForEachFrameMesh(file, [&](uint32_t meshIndex) {
        const SSdkMeshMesh& mesh = file.m_Meshes[meshIndex];
        if (mesh.m_NumVertexBuffers > kMaxVertexStreams) return;
        if (bAdjacency && !data.HasAdjacency(mesh.m_IndexBuffer)) return;
        SSdkMeshBatch batch;
        batch.m_Mesh = meshIndex;
        for (const SSdkMeshSubset& subset : mesh.m_Subsets) {
            SSdkMeshDraw draw;
            draw.m_Record   = subset.m_Record;
            draw.m_Material = subset.m_Material;
            draw.m_Topology = SdkMeshTopology(subset.m_PrimitiveType, bAdjacency);
            // Checked to fit the index buffer, so the low 32 bits are the value;
            // doubling wraps as the device's 32-bit arguments would.
            draw.m_Start      = uint32_t(subset.m_IndexStart) * (bAdjacency ? 2 : 1);
            draw.m_Count      = uint32_t(subset.m_IndexCount) * (bAdjacency ? 2 : 1);
            draw.m_BaseVertex = int32_t(uint32_t(subset.m_VertexStart));
            if (ReadsInside(data, extremes, mesh, draw, bAdjacency))
                batch.m_Draws.push_back(draw);
            else
                batch.m_Skipped.push_back(subset.m_Record);
        }
        batches.push_back(std::move(batch));
    });
    return batches;
}

uint64_t SdkMeshDrawCount(const CSdkMeshData& data) {
    uint64_t count = 0;
    if (!data.IsLoaded() || data.m_File.m_Frames.empty()) return count;
    ForEachFrameMesh(data.m_File, [&](uint32_t mesh) { count += data.m_File.m_Meshes[mesh].m_Subsets.size(); });
    return count;
}

ESdkMeshTextureBind SdkMeshTextureBind(const CSdkMeshData& data, uint32_t material, int slot) {
    if (data.m_File.m_Materials[material].m_Textures[slot].empty()) return kTextureBindNull;
    return data.m_bTextureLoaded[size_t(material) * 3 + slot] ? kTextureBindView : kTextureKeep;
}

std::vector<SSdkMeshDrawRecord> SdkMeshPassDraws(const CSdkMeshData& data, bool bAdjacency) {
    std::vector<SSdkMeshDrawRecord> records;
    bool                            bBound = false;
    std::string                     bound;
    for (const SSdkMeshBatch& batch : SdkMeshDrawList(data, bAdjacency))
        for (const SSdkMeshDraw& draw : batch.m_Draws) {
            switch (SdkMeshTextureBind(data, draw.m_Material, 0)) {
            case kTextureBindView:
                bBound = true;
                bound  = data.m_File.m_Materials[draw.m_Material].m_Textures[0];
                break;
            case kTextureBindNull:
                bBound = false;
                bound.clear();
                break;
            case kTextureKeep: break;
            }
            records.push_back(SSdkMeshDrawRecord{batch.m_Mesh, draw, bBound, bound});
        }
    return records;
}
