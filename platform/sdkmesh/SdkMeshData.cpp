// Loading an SDKMESH file into memory: read, check, build adjacency.
#include "platform/sdkmesh/SdkMeshData.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <sys/stat.h>

#include "base/FileTrust.h"
#include "base/InputFile.h"
#include "platform/sdkmesh/SdkMeshAdjacency.h"

std::string SdkMeshFolderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

// Why bytes that were read did not load, in words for a message.
const char* WhyNotLoaded(ESdkMeshResult result) {
    switch (result) {
    case kSdkMeshNoInterface: return "not an SDKMESH version-101 file";
    case kSdkMeshOutOfMemory: return "out of memory";
    case kSdkMeshMediaNotFound: return "cannot be opened";
    default: return "damaged SDKMESH file: its records do not fit the file";
    }
}

}  // namespace

ESdkMeshResult CSdkMeshData::LoadFile(const std::string& path, bool bBuildAdjacency) {
    Clear();
    m_Failure.clear();
    std::string native = path;
    for (char& c : native)
        if (c == '\\') c = '/';
    // Only a regular file holds a mesh; a FIFO or a device is refused
    // without blocking.
    std::vector<uint8_t> bytes;
    std::string          reason;
    if (!ReadInputFile(native, &bytes, &reason, nullptr, kMaxSdkMeshFileBytes)) {
        m_Failure = reason;
        if (reason == SystemReason(ENOMEM)) return kSdkMeshOutOfMemory;
        if (reason == LargerThan(kMaxSdkMeshFileBytes)) return kSdkMeshFail;
        return kSdkMeshMediaNotFound;
    }
    const ESdkMeshResult result = LoadBytes(std::move(bytes), SdkMeshFolderOf(path), bBuildAdjacency);
    if (result != kSdkMeshOk) m_Failure = WhyNotLoaded(result);
    return result;
}

ESdkMeshResult CSdkMeshData::LoadBytes(std::vector<uint8_t> bytes, const std::string& folder, bool bBuildAdjacency) {
    Clear();
    m_Block               = std::move(bytes);
    ESdkMeshResult result = m_File.Parse(m_Block.data(), m_Block.size());
    if (result != kSdkMeshOk) {
        Clear();
        return result;
    }
    try {
        m_Folder = folder;
        m_Adjacency.resize(m_File.m_IndexBuffers.size());
        m_bAdjacencyBuilt.assign(m_File.m_IndexBuffers.size(), false);
        m_bTextureLoaded.assign(m_File.m_Materials.size() * 3, false);
        if (bBuildAdjacency)
            for (size_t m = 0; m < m_File.m_Meshes.size(); ++m)
                if (!BuildAdjacency(m_File.m_Meshes[m])) {
                    m_AdjacencyFailedMesh = uint32_t(m);
                    break;
                }
    } catch (const std::bad_alloc&) {
        Clear();
        return kSdkMeshOutOfMemory;
    }
    m_bLoaded = true;
    return kSdkMeshOk;
}

// The adjacency of the mesh's index buffer over the positions of its first
// vertex stream. False when the data cannot make one (a stream index or an
// index beyond its buffer, no whole triangle, a stride without a position).
bool CSdkMeshData::BuildAdjacency(const SSdkMeshMesh& mesh) {
    const uint32_t vbIndex = mesh.m_VertexBuffers[0];
    if (vbIndex >= m_File.m_VertexBuffers.size()) return false;
    const SSdkMeshVertexBuffer& vb           = m_File.m_VertexBuffers[vbIndex];
    const SSdkMeshIndexBuffer&  ib           = m_File.m_IndexBuffers[mesh.m_IndexBuffer];
    const uint64_t              numTriangles = ib.m_NumIndices / 3;
    if (vb.m_NumVertices > UINT32_MAX || numTriangles == 0 || numTriangles > UINT32_MAX / 6 || vb.m_Stride < 12)
        return false;

    std::vector<uint32_t> indices(numTriangles * 3);
    const uint8_t*        data = m_File.IndexData(mesh.m_IndexBuffer);
    if (ib.Is32Bit()) {
        std::memcpy(indices.data(), data, indices.size() * 4);
    } else {
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint32_t(data[2 * i]) | uint32_t(data[2 * i + 1]) << 8;
    }
    std::vector<uint32_t> adjacency(numTriangles * 6);
    if (!GenerateAdjacencyIndices(m_File.VertexData(vbIndex), size_t(vb.m_Stride), uint32_t(vb.m_NumVertices),
                                  indices.data(), uint32_t(numTriangles), kSdkMeshAdjacencyEpsilon, adjacency.data()))
        return false;
    m_Adjacency[mesh.m_IndexBuffer]       = std::move(adjacency);
    m_bAdjacencyBuilt[mesh.m_IndexBuffer] = true;
    return true;
}

void CSdkMeshData::LoadTextures(const std::function<bool(uint32_t material, int slot, const std::string& path)>& load) {
    for (size_t m = 0; m < m_File.m_Materials.size(); ++m)
        for (int t = 0; t < 3; ++t) {
            const std::string& name = m_File.m_Materials[m].m_Textures[t];
            // A name may lead out of the mesh's folder, so the file passes the search's rule.
            const std::string path      = TexturePath(name);
            m_bTextureLoaded[m * 3 + t] = !name.empty() && TrustedCandidate(path) && load(uint32_t(m), t, path);
        }
}

void CSdkMeshData::Clear() { *this = CSdkMeshData(); }

std::string CSdkMeshData::TexturePath(const std::string& name) const {
    std::string path = m_Folder + name;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}
