// CSdkMeshData: an SDKMESH file loaded without a device: the file's block,
// its checked records, the folder its texture names are relative to and the
// adjacency indices built for its index buffers. The device-side mesh and
// the inspection tool both load through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdkmesh/SdkMeshFile.h"

// The largest mesh file read (kSdkMeshFail past it, "larger than 512 MB").
const size_t kMaxSdkMeshFileBytes = size_t(512) << 20;

class CSdkMeshData {
public:
    // Opens path (kSdkMeshMediaNotFound when it cannot be opened), keeps its
    // folder, reads it whole and loads it as LoadBytes does. On failure
    // m_Failure says why, in words for a message about the file.
    ESdkMeshResult LoadFile(const std::string& path, bool bBuildAdjacency);

    // Takes the file's bytes; checks version and records, then builds the
    // adjacency indices mesh by mesh: a mesh whose build fails ends the
    // building for itself and the meshes after it, loading still succeeds.
    ESdkMeshResult LoadBytes(std::vector<uint8_t> bytes, const std::string& folder, bool bBuildAdjacency);

    // Asks load(material, slot, path) for every non-empty texture name of
    // every material (slots 0 to 2: diffuse, normal, specular) that another
    // user could not have placed (base/FileTrust.h), and keeps whether it
    // loaded.
    void LoadTextures(const std::function<bool(uint32_t material, int slot, const std::string& path)>& load);

    void Clear();

    // The folder followed by the name; '\' and '/' both separate.
    std::string TexturePath(const std::string& name) const;

    bool IsLoaded() const { return m_bLoaded; }
    bool HasAdjacency(uint32_t ib) const { return ib < m_bAdjacencyBuilt.size() && m_bAdjacencyBuilt[ib]; }

    bool                               m_bLoaded = false;
    std::vector<uint8_t>               m_Block;
    std::string                        m_Folder;  // up to and including the last separator
    CSdkMeshFile                       m_File;
    std::vector<std::vector<uint32_t>> m_Adjacency;  // per index buffer, six indices per triangle
    std::vector<bool>                  m_bAdjacencyBuilt;
    uint32_t          m_AdjacencyFailedMesh = SdkMeshLayout::kNone;  // the mesh whose build failed, if any
    std::vector<bool> m_bTextureLoaded;                              // 3 per material: diffuse, normal, specular
    std::string       m_Failure;  // why the last LoadFile failed ("not a regular file"), "" when it did not

private:
    bool BuildAdjacency(const SSdkMeshMesh& mesh);
};

// The folder of a path, up to and including its last '/' or '\'; empty
// when there is none.
std::string SdkMeshFolderOf(const std::string& path);
