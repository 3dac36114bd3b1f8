// SDKMESH layout written field by field (little-endian).
#include "tools/make-meshes/SdkMeshWriter.h"

#include <cstddef>
#include <cstring>

#include "platform/sdkmesh/SdkMeshLayout.h"

using namespace SdkMeshLayout;

namespace {

// Serialises a scene description into the bytes of an SDKMESH file. PlanLayout first fixes the
// offset of every block and the total size, WriteSdkMesh allocates a zeroed buffer of that size,
// and the Write functions then fill in fields through a CByteWriter at absolute offsets. The
// writer does not grow the buffer, so the plan and the functions must agree on record sizes and
// counts. Bytes that are not written stay zero, which supplies padding, text terminators and the
// zero elements of matrices.
class CByteWriter {
public:
    explicit CByteWriter(std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    void U8(uint64_t at, uint8_t v) { m_Bytes[at] = v; }
    void U16(uint64_t at, uint16_t v) { Raw(at, &v, 2); }
    void U32(uint64_t at, uint32_t v) { Raw(at, &v, 4); }
    void U64(uint64_t at, uint64_t v) { Raw(at, &v, 8); }
    void F32(uint64_t at, float v) { Raw(at, &v, 4); }
    void Text(uint64_t at, const std::string& text, size_t capacity) {
        Raw(at, text.data(), text.size() < capacity ? text.size() : capacity - 1);
    }
    void Raw(uint64_t at, const void* data, size_t size) { std::memcpy(&m_Bytes[at], data, size); }

private:
    std::vector<uint8_t>& m_Bytes;  // x86-64 is little-endian, as the file
};

// Rounds up to a multiple of 16: 17 becomes 32, while 16 stays 16.
uint64_t Align(uint64_t offset) { return (offset + 15) & ~uint64_t(15); }

// Vertex declaration in the 256 bytes the loader skips: position, normal,
// texture coordinate, end marker (stream, offset, type, method, usage, index).
void WriteDeclaration(CByteWriter& w, uint64_t at) {
    const uint8_t  kFloat3 = 2, kFloat2 = 1, kUnused = 17;
    const uint8_t  kPosition = 0, kNormal = 3, kTexCoord = 5;
    // Taking the offsets from the struct keeps the declaration true to the vertices, which are
    // copied into the file as they lie in memory.
    const uint16_t kPositionAt = offsetof(SMeshVertex, m_Position), kNormalAt = offsetof(SMeshVertex, m_Normal),
                   kTexCoordAt = offsetof(SMeshVertex, m_TexCoord);
    const struct {
        uint16_t m_Stream, m_Offset;
        uint8_t  m_Type, m_Usage;
    } elements[] = {{0, kPositionAt, kFloat3, kPosition},
                    {0, kNormalAt, kFloat3, kNormal},
                    {0, kTexCoordAt, kFloat2, kTexCoord},
                    {0xFF, 0, kUnused, 0}};
    // An element takes eight bytes; the zeros at 5 and 7 are the method and the usage index.
    for (const auto& e : elements) {
        w.U16(at, e.m_Stream);
        w.U16(at + 2, e.m_Offset);
        w.U8(at + 4, e.m_Type);
        w.U8(at + 5, 0);
        w.U8(at + 6, e.m_Usage);
        w.U8(at + 7, 0);
        at += 8;
    }
}

// Where everything goes: the records after the header, then the subset
// lists, then each mesh's vertex data and each mesh's index data, every
// block 16-byte aligned.
struct SFileLayout {
    // Offsets here count from the start of the file, not from the end of the header.
    uint64_t m_NumSubsets    = 0;
    uint64_t m_VertexBuffers = 0, m_IndexBuffers = 0, m_Meshes = 0, m_Subsets = 0, m_Frames = 0, m_Materials = 0,
             m_SubsetLists                = 0;
    // Bytes between the header and the first vertex data, including the subset lists and their
    // padding.
    uint64_t              m_NonBufferSize = 0;
    // One entry per mesh, in the order of the scene's meshes.
    std::vector<uint64_t> m_VertexData, m_IndexData;
    // Serves as a running cursor while the layout is planned and ends up as the file size.
    uint64_t              m_End = 0;
};

uint64_t IndexSize(const SMeshDesc& mesh) { return mesh.m_b32BitIndices ? 4 : 2; }

// Places the blocks one after another, each starting where the previous one ends. The record
// arrays come first since their sizes follow from counts alone; the buffers follow, with the
// cursor aligned after each.
SFileLayout PlanLayout(const SSceneDesc& scene) {
    SFileLayout    at;
    const uint64_t numMeshes = scene.m_Meshes.size();
    for (const SMeshDesc& mesh : scene.m_Meshes) at.m_NumSubsets += mesh.m_Subsets.size();

    at.m_VertexBuffers = kHeaderSize;
    at.m_IndexBuffers  = at.m_VertexBuffers + numMeshes * kVertexBufferSize;
    at.m_Meshes        = at.m_IndexBuffers + numMeshes * kIndexBufferSize;
    at.m_Subsets       = at.m_Meshes + numMeshes * kMeshSize;
    at.m_Frames        = at.m_Subsets + at.m_NumSubsets * kSubsetSize;
    at.m_Materials     = at.m_Frames + scene.m_Frames.size() * kFrameSize;
    at.m_SubsetLists   = at.m_Materials + scene.m_Materials.size() * kMaterialSize;
    // A subset list entry is a 32-bit subset number, so three subsets take 12 bytes before
    // alignment.
    at.m_End           = Align(at.m_SubsetLists + at.m_NumSubsets * 4);
    // Must be taken before the loops below, while m_End still marks the end of the records and
    // lists.
    at.m_NonBufferSize = at.m_End - kHeaderSize;

    for (const SMeshDesc& mesh : scene.m_Meshes) {
        at.m_VertexData.push_back(at.m_End);
        at.m_End = Align(at.m_End + mesh.m_Vertices.size() * sizeof(SMeshVertex));
    }
    // A second loop, rather than one shared with the vertices, keeps the index data of all meshes
    // behind the vertex data of all meshes. WriteVertexBuffer and WriteIndexBuffer rely on these
    // recorded offsets and do not work them out again.
    for (const SMeshDesc& mesh : scene.m_Meshes) {
        at.m_IndexData.push_back(at.m_End);
        at.m_End = Align(at.m_End + mesh.m_Indices.size() * IndexSize(mesh));
    }
    return at;
}

void WriteHeader(CByteWriter& w, const SSceneDesc& scene, const SFileLayout& at) {
    const uint32_t numMeshes = uint32_t(scene.m_Meshes.size());
    w.U32(kHeaderVersion, kVersion);
    w.U64(kHeaderHeaderSize, kHeaderSize);
    w.U64(kHeaderNonBufferDataSize, at.m_NonBufferSize);
    // What remains after the header and the non-buffer part, so the three sizes add up to m_End.
    // Alignment padding between buffers is counted in.
    w.U64(kHeaderBufferDataSize, at.m_End - kHeaderSize - at.m_NonBufferSize);
    // The three counts are equal because a mesh gets exactly one vertex buffer and one index
    // buffer, both under the mesh's own number.
    w.U32(kHeaderNumVertexBuffers, numMeshes);
    w.U32(kHeaderNumIndexBuffers, numMeshes);
    w.U32(kHeaderNumMeshes, numMeshes);
    w.U32(kHeaderNumTotalSubsets, uint32_t(at.m_NumSubsets));
    w.U32(kHeaderNumFrames, uint32_t(scene.m_Frames.size()));
    w.U32(kHeaderNumMaterials, uint32_t(scene.m_Materials.size()));
    w.U64(kHeaderVertexBuffersOffset, at.m_VertexBuffers);
    w.U64(kHeaderIndexBuffersOffset, at.m_IndexBuffers);
    w.U64(kHeaderMeshesOffset, at.m_Meshes);
    w.U64(kHeaderSubsetsOffset, at.m_Subsets);
    w.U64(kHeaderFramesOffset, at.m_Frames);
    w.U64(kHeaderMaterialsOffset, at.m_Materials);
}

// Mesh m's vertex buffer header and its vertices.
void WriteVertexBuffer(CByteWriter& w, const SMeshDesc& mesh, uint64_t m, const SFileLayout& at) {
    const uint64_t vb = at.m_VertexBuffers + m * kVertexBufferSize;
    w.U64(vb + kVbNumVertices, mesh.m_Vertices.size());
    w.U64(vb + kVbSizeBytes, mesh.m_Vertices.size() * sizeof(SMeshVertex));
    w.U64(vb + kVbStride, sizeof(SMeshVertex));
    WriteDeclaration(w, vb + kVbDeclaration);
    w.U64(vb + kVbDataOffset, at.m_VertexData[m]);
    // The vertices go out as one block, so the stride written above has to be the size of the
    // struct in memory.
    w.Raw(at.m_VertexData[m], mesh.m_Vertices.data(), mesh.m_Vertices.size() * sizeof(SMeshVertex));
}

// Mesh m's index buffer header and its indices, 16 or 32 bits each.
void WriteIndexBuffer(CByteWriter& w, const SMeshDesc& mesh, uint64_t m, const SFileLayout& at) {
    const uint64_t ib        = at.m_IndexBuffers + m * kIndexBufferSize;
    const uint64_t indexSize = IndexSize(mesh);
    w.U64(ib + kIbNumIndices, mesh.m_Indices.size());
    w.U64(ib + kIbSizeBytes, mesh.m_Indices.size() * indexSize);
    w.U32(ib + kIbIndexType, mesh.m_b32BitIndices ? kIndex32 : kIndex16);
    w.U64(ib + kIbDataOffset, at.m_IndexData[m]);
    // Indices are held in 32 bits in the scene and narrowed here when the mesh asks for 16. That
    // needs fewer than 65537 vertices; the room, with 1806, fits easily.
    for (size_t i = 0; i < mesh.m_Indices.size(); ++i) {
        if (mesh.m_b32BitIndices)
            w.U32(at.m_IndexData[m] + 4 * i, mesh.m_Indices[i]);
        else
            w.U16(at.m_IndexData[m] + 2 * i, uint16_t(mesh.m_Indices[i]));
    }
}

// Mesh m's record, its subsets (numbered on from subsetBase) and its subset
// list.
void WriteMeshRecord(CByteWriter& w, const SMeshDesc& mesh, uint64_t m, uint32_t subsetBase, const SFileLayout& at) {
    // The caller must pass as subsetBase the number of subsets in the meshes before this one. With
    // 3 subsets in mesh 0, mesh 1 starts at subset 3 and its list lies 12 bytes into the lists
    // block.
    const uint64_t record = at.m_Meshes + m * kMeshSize;
    w.Text(record + kMeshName, mesh.m_Name, kNameSize);
    // The single vertex buffer and the index buffer both carry number m, matching where
    // WriteVertexBuffer and WriteIndexBuffer put their headers.
    w.U8(record + kMeshNumVertexBuffers, 1);
    w.U32(record + kMeshVertexBuffers, uint32_t(m));
    w.U32(record + kMeshIndexBuffer, uint32_t(m));
    w.U32(record + kMeshNumSubsets, uint32_t(mesh.m_Subsets.size()));
    const uint64_t list = at.m_SubsetLists + 4 * uint64_t(subsetBase);
    w.U64(record + kMeshSubsetListOffset, list);
    w.U64(record + kMeshFrameInfluenceOffset, list);  // no influences: an empty list

    for (size_t s = 0; s < mesh.m_Subsets.size(); ++s) {
        const SMeshSubsetDesc& subset = mesh.m_Subsets[s];
        const uint32_t         index  = subsetBase + uint32_t(s);
        const uint64_t         sr     = at.m_Subsets + index * kSubsetSize;
        w.Text(sr + kSubsetName, subset.m_Name, kNameSize);
        w.U32(sr + kSubsetMaterial, subset.m_Material);
        w.U32(sr + kSubsetPrimitiveType, subset.m_PrimitiveType);
        w.U64(sr + kSubsetIndexStart, subset.m_IndexStart);
        w.U64(sr + kSubsetIndexCount, subset.m_IndexCount);
        // Indices count from the start of the mesh's vertex buffer, so a subset names the whole
        // vertex range and is told apart by its index range alone.
        w.U64(sr + kSubsetVertexStart, 0);
        w.U64(sr + kSubsetVertexCount, mesh.m_Vertices.size());
        // The list holds file-wide subset numbers, not numbers within the mesh.
        w.U32(list + 4 * s, index);
    }
}

// Copies the frame links as the scene gives them. They are positions in the frame and mesh arrays,
// so the order of those arrays must be kept; the scenes built here use 0xFFFFFFFF for no link.
void WriteFrames(CByteWriter& w, const SSceneDesc& scene, const SFileLayout& at) {
    for (size_t f = 0; f < scene.m_Frames.size(); ++f) {
        const SFrameDesc& frame = scene.m_Frames[f];
        const uint64_t    fr    = at.m_Frames + f * kFrameSize;
        w.Text(fr + kFrameName, frame.m_Name, kNameSize);
        w.U32(fr + kFrameMesh, frame.m_Mesh);
        w.U32(fr + kFrameParent, frame.m_Parent);
        w.U32(fr + kFrameChild, frame.m_Child);
        w.U32(fr + kFrameSibling, frame.m_Sibling);
        // Sets floats 0, 5, 10 and 15 of the 4 x 4 matrix, at byte offsets 0, 20, 40 and 60; the
        // other twelve are zero from the allocation.
        for (int d = 0; d < 4; ++d) w.F32(fr + kFrameMatrix + 4 * (5 * d), 1.0f);  // identity
    }
}

void WriteMaterials(CByteWriter& w, const SSceneDesc& scene, const SFileLayout& at) {
    for (size_t m = 0; m < scene.m_Materials.size(); ++m) {
        const SMaterialDesc& material = scene.m_Materials[m];
        const uint64_t       mr       = at.m_Materials + m * kMaterialSize;
        w.Text(mr + kMaterialName, material.m_Name, kNameSize);
        w.Text(mr + kMaterialTextureName, material.m_DiffuseTexture, kMaterialTextureNameSize);
        for (int c = 0; c < 4; ++c) {
            w.F32(mr + kMaterialDiffuse + 4 * c, material.m_Diffuse[c]);
            // The scene has no ambient colour of its own, so the diffuse one is written twice.
            w.F32(mr + kMaterialAmbient + 4 * c, material.m_Diffuse[c]);
            w.F32(mr + kMaterialSpecular + 4 * c, material.m_Specular[c]);
        }
        // The same specular power goes to every material, as the description has no field for it.
        w.F32(mr + kMaterialPower, 16.0f);
    }
}

}  // namespace

// Turns a scene into the complete file contents, with nothing written to disk. The layout must be
// planned first because the buffer size and the offsets come from it; after that the blocks do not
// overlap, so the order of the writing calls is free.
std::vector<uint8_t> WriteSdkMesh(const SSceneDesc& scene) {
    const SFileLayout    at = PlanLayout(scene);
    std::vector<uint8_t> bytes(at.m_End, 0);
    CByteWriter          w(bytes);
    WriteHeader(w, scene, at);
    // Runs on across the meshes, so that subset records of different meshes do not land on one
    // another.
    uint32_t subsetBase = 0;
    for (uint64_t m = 0; m < scene.m_Meshes.size(); ++m) {
        const SMeshDesc& mesh = scene.m_Meshes[m];
        WriteVertexBuffer(w, mesh, m, at);
        WriteIndexBuffer(w, mesh, m, at);
        WriteMeshRecord(w, mesh, m, subsetBase, at);
        subsetBase += uint32_t(mesh.m_Subsets.size());
    }
    WriteFrames(w, scene, at);
    WriteMaterials(w, scene, at);
    return bytes;
}
