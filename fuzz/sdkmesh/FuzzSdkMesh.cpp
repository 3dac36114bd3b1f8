// Fuzzing SDKMESH loading (records, checks, adjacency, draw traversal) and
// the adjacency builder on raw positions. An input that starts with version
// 101 is loaded as a file; any other input is read as a vertex count, that
// many positions and a triangle list for the builder alone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sdkmesh/SdkMeshAdjacency.h"
#include "platform/sdkmesh/SdkMeshData.h"
#include "platform/sdkmesh/SdkMeshDraws.h"

namespace {

void FuzzFile(const uint8_t* data, size_t size) {
    CSdkMeshData mesh;
    if (mesh.LoadBytes(std::vector<uint8_t>(data, data + size), "media\\", true) != kSdkMeshOk) return;
    bool bToggle = false;
    mesh.LoadTextures([&](uint32_t, int, const std::string& path) { return !path.empty() && (bToggle = !bToggle); });
    for (bool bAdjacency : {false, true})
        for (const SSdkMeshDrawRecord& draw : SdkMeshPassDraws(mesh, bAdjacency))
            if (bAdjacency && !mesh.HasAdjacency(mesh.m_File.m_Meshes[draw.m_Mesh].m_IndexBuffer)) __builtin_trap();
}

void FuzzBuilder(const uint8_t* data, size_t size) {
    if (size < 2) return;
    const uint32_t numVertices = data[0] | uint32_t(data[1] & 0x0F) << 8;  // up to 4095: fast runs
    data += 2;
    size -= 2;
    const size_t         positionBytes = std::min(size, size_t(numVertices) * 12);
    std::vector<uint8_t> positions(size_t(numVertices) * 12, 0);
    if (positionBytes > 0) std::memcpy(positions.data(), data, positionBytes);
    data += positionBytes;
    size -= positionBytes;
    std::vector<uint32_t> indices(size / 6 * 3);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = data[2 * i] | uint32_t(data[2 * i + 1]) << 8;
    std::vector<uint32_t> out(indices.size() * 2);
    if (!GenerateAdjacencyIndices(positions.data(), 12, numVertices, indices.data(), uint32_t(indices.size() / 3),
                                  kSdkMeshAdjacencyEpsilon, out.data()))
        return;
    // Every entry is a corner of its own triangle or of a neighbour's.
    for (uint32_t index : out)
        if (index >= numVertices) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 4 && data[0] == 101 && data[1] == 0 && data[2] == 0 && data[3] == 0)
        FuzzFile(data, size);
    else
        FuzzBuilder(data, size);
    return 0;
}
