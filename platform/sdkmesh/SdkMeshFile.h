// CSdkMeshFile: the records of an SDKMESH file, read from a block of bytes
// and checked against it. Every offset, count, size, list and range that
// loading or drawing uses is proven to lie inside the block before any of
// it is read; a file that does not fit is refused as a whole. Fields of 8
// bytes hold their low 32 bits: the high half is never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdkmesh/SdkMeshLayout.h"

enum ESdkMeshResult {
    kSdkMeshOk,
    kSdkMeshNoInterface,  // version is not 101
    kSdkMeshFail,         // the records do not fit the file
    kSdkMeshOutOfMemory,
    kSdkMeshMediaNotFound,  // the file cannot be opened
};

// The result's name as the framework's code: "S_OK", "E_FAIL", ...
const char* SdkMeshResultName(ESdkMeshResult result);

struct SSdkMeshVertexBuffer {
    uint64_t m_NumVertices;
    uint64_t m_SizeBytes;
    uint64_t m_Stride;
    uint64_t m_DataOffset;
};

struct SSdkMeshIndexBuffer {
    uint64_t m_NumIndices;
    uint64_t m_SizeBytes;
    uint32_t m_IndexType;  // 1 = 32-bit; any other value is drawn as 16-bit
    uint64_t m_DataOffset;

    bool     Is32Bit() const { return m_IndexType == SdkMeshLayout::kIndex32; }
    uint64_t IndexSize() const { return Is32Bit() ? 4 : 2; }
};

struct SSdkMeshSubset {
    uint32_t m_Record;  // index into the file's subset records
    uint32_t m_Material;
    uint32_t m_PrimitiveType;
    uint64_t m_IndexStart;
    uint64_t m_IndexCount;
    uint64_t m_VertexStart;  // base vertex
};

struct SSdkMeshMesh {
    uint32_t m_NumVertexBuffers;                                 // as stored, may exceed 16
    uint32_t m_VertexBuffers[SdkMeshLayout::kMaxVertexStreams];  // as stored, checked up to the count
    uint32_t m_IndexBuffer;
    std::vector<SSdkMeshSubset> m_Subsets;  // in list order
};

struct SSdkMeshFrame {
    uint32_t m_Mesh;
    uint32_t m_Child;
    uint32_t m_Sibling;
};

struct SSdkMeshMaterial {
    std::string m_Textures[3];  // diffuse, normal, specular file names; empty for none
    float       m_Diffuse[4];
    float       m_Specular[4];
};

class CSdkMeshFile {
public:
    // Reads the records of pData[0, size). The block must outlive this object:
    // vertex and index data are read from it in place.
    ESdkMeshResult Parse(const uint8_t* pData, size_t size);

    const uint8_t* VertexData(uint32_t vb) const { return m_pData + m_VertexBuffers[vb].m_DataOffset; }
    const uint8_t* IndexData(uint32_t ib) const { return m_pData + m_IndexBuffers[ib].m_DataOffset; }

    const uint8_t*                    m_pData = nullptr;
    size_t                            m_Size  = 0;
    std::vector<SSdkMeshVertexBuffer> m_VertexBuffers;
    std::vector<SSdkMeshIndexBuffer>  m_IndexBuffers;
    std::vector<SSdkMeshMesh>         m_Meshes;
    std::vector<SSdkMeshFrame>        m_Frames;
    std::vector<SSdkMeshMaterial>     m_Materials;

private:
    ESdkMeshResult ParseRecords();
    // The steps of ParseRecords, in its order. Each reads count records at
    // offset, which ParseRecords has proven to lie inside the block.
    // False when a buffer's data lies outside the block or its vertices outside the buffer.
    bool ReadVertexBuffers(uint32_t count, uint64_t offset);
    // False when a buffer's data lies outside the block or its indices outside the buffer.
    bool ReadIndexBuffers(uint32_t count, uint64_t offset);
    // Texture names and colours; a material refers to nothing, so every one is taken.
    void ReadMaterials(uint32_t count, uint64_t offset);
    // False when a mesh names a buffer not read or one of its subsets is refused.
    bool ReadMeshes(uint32_t count, uint64_t offset, uint64_t subsetsOffset);
    // The subsets a mesh record lists; false when the list, a record, its material
    // or its index range lies outside what was read.
    bool ReadSubsets(const uint8_t* meshRecord, uint64_t subsetsOffset, SSdkMeshMesh* mesh);
    // False when a frame names a mesh or a frame that is not in the file.
    bool ReadFrames(uint32_t count, uint64_t offset);
    bool CheckFrameTree() const;
};
