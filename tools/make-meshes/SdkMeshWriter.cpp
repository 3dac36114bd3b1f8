// SDKMESH layout written field by field (little-endian).
#include "tools/make-meshes/SdkMeshWriter.h"

#include <cstring>

#include "platform/sdkmesh/SdkMeshLayout.h"

using namespace SdkMeshLayout;

namespace {

class CByteWriter {
public:
    explicit CByteWriter(std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    void U8(uint64_t at, uint8_t v) { m_Bytes[at] = v; }
    void U16(uint64_t at, uint16_t v) { Raw(at, &v, 2); }
    void U32(uint64_t at, uint32_t v) { Raw(at, &v, 4); }
    void U64(uint64_t at, uint64_t v) { Raw(at, &v, 8); }
    void F32(uint64_t at, float v) { Raw(at, &v, 4); }
    void Text(uint64_t at, const std::string& text, size_t capacity)
    {
        Raw(at, text.data(), text.size() < capacity ? text.size() : capacity - 1);
    }
    void Raw(uint64_t at, const void* data, size_t size) { std::memcpy(&m_Bytes[at], data, size); }

private:
    std::vector<uint8_t>& m_Bytes;   // x86-64 is little-endian, as the file
};

uint64_t Align(uint64_t offset)
{
    return (offset + 15) & ~uint64_t(15);
}

// Vertex declaration in the 256 bytes the loader skips: position, normal,
// texture coordinate, end marker (stream, offset, type, method, usage, index).
void WriteDeclaration(CByteWriter& w, uint64_t at)
{
    const uint8_t kFloat3 = 2, kFloat2 = 1, kUnused = 17;
    const uint8_t kPosition = 0, kNormal = 3, kTexCoord = 5;
    const struct { uint16_t m_Stream, m_Offset; uint8_t m_Type, m_Usage; } elements[] = {
        {0, 0, kFloat3, kPosition}, {0, 12, kFloat3, kNormal}, {0, 24, kFloat2, kTexCoord}, {0xFF, 0, kUnused, 0}};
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

}  // namespace

std::vector<uint8_t> WriteSdkMesh(const SSceneDesc& scene)
{
    const uint64_t numMeshes = scene.m_Meshes.size();
    uint64_t numSubsets = 0;
    for (const SMeshDesc& mesh : scene.m_Meshes)
        numSubsets += mesh.m_Subsets.size();

    const uint64_t vbsOffset = kHeaderSize;
    const uint64_t ibsOffset = vbsOffset + numMeshes * kVertexBufferSize;
    const uint64_t meshesOffset = ibsOffset + numMeshes * kIndexBufferSize;
    const uint64_t subsetsOffset = meshesOffset + numMeshes * kMeshSize;
    const uint64_t framesOffset = subsetsOffset + numSubsets * kSubsetSize;
    const uint64_t materialsOffset = framesOffset + scene.m_Frames.size() * kFrameSize;
    const uint64_t listsOffset = materialsOffset + scene.m_Materials.size() * kMaterialSize;
    uint64_t end = Align(listsOffset + numSubsets * 4);
    const uint64_t nonBufferSize = end - kHeaderSize;

    std::vector<uint64_t> vertexOffsets, indexOffsets;
    for (const SMeshDesc& mesh : scene.m_Meshes) {
        vertexOffsets.push_back(end);
        end = Align(end + mesh.m_Vertices.size() * sizeof(SMeshVertex));
    }
    for (const SMeshDesc& mesh : scene.m_Meshes) {
        indexOffsets.push_back(end);
        end = Align(end + mesh.m_Indices.size() * (mesh.m_b32BitIndices ? 4 : 2));
    }

    std::vector<uint8_t> bytes(end, 0);
    CByteWriter w(bytes);
    w.U32(kHeaderVersion, kVersion);
    w.U64(kHeaderHeaderSize, kHeaderSize);
    w.U64(kHeaderNonBufferDataSize, nonBufferSize);
    w.U64(24, end - kHeaderSize - nonBufferSize);   // buffer data size
    w.U32(kHeaderNumVertexBuffers, uint32_t(numMeshes));
    w.U32(kHeaderNumIndexBuffers, uint32_t(numMeshes));
    w.U32(kHeaderNumMeshes, uint32_t(numMeshes));
    w.U32(kHeaderNumTotalSubsets, uint32_t(numSubsets));
    w.U32(kHeaderNumFrames, uint32_t(scene.m_Frames.size()));
    w.U32(kHeaderNumMaterials, uint32_t(scene.m_Materials.size()));
    w.U64(kHeaderVertexBuffersOffset, vbsOffset);
    w.U64(kHeaderIndexBuffersOffset, ibsOffset);
    w.U64(kHeaderMeshesOffset, meshesOffset);
    w.U64(kHeaderSubsetsOffset, subsetsOffset);
    w.U64(kHeaderFramesOffset, framesOffset);
    w.U64(kHeaderMaterialsOffset, materialsOffset);

    uint32_t subsetBase = 0;
    for (uint64_t m = 0; m < numMeshes; ++m) {
        const SMeshDesc& mesh = scene.m_Meshes[m];
        const uint64_t vb = vbsOffset + m * kVertexBufferSize;
        w.U64(vb + kVbNumVertices, mesh.m_Vertices.size());
        w.U64(vb + kVbSizeBytes, mesh.m_Vertices.size() * sizeof(SMeshVertex));
        w.U64(vb + kVbStride, sizeof(SMeshVertex));
        WriteDeclaration(w, vb + kVbDeclaration);
        w.U64(vb + kVbDataOffset, vertexOffsets[m]);
        w.Raw(vertexOffsets[m], mesh.m_Vertices.data(), mesh.m_Vertices.size() * sizeof(SMeshVertex));

        const uint64_t ib = ibsOffset + m * kIndexBufferSize;
        const uint64_t indexSize = mesh.m_b32BitIndices ? 4 : 2;
        w.U64(ib + kIbNumIndices, mesh.m_Indices.size());
        w.U64(ib + kIbSizeBytes, mesh.m_Indices.size() * indexSize);
        w.U32(ib + kIbIndexType, mesh.m_b32BitIndices ? kIndex32 : kIndex16);
        w.U64(ib + kIbDataOffset, indexOffsets[m]);
        for (size_t i = 0; i < mesh.m_Indices.size(); ++i) {
            if (mesh.m_b32BitIndices)
                w.U32(indexOffsets[m] + 4 * i, mesh.m_Indices[i]);
            else
                w.U16(indexOffsets[m] + 2 * i, uint16_t(mesh.m_Indices[i]));
        }

        const uint64_t record = meshesOffset + m * kMeshSize;
        w.Text(record + kMeshName, mesh.m_Name, kNameSize);
        w.U8(record + kMeshNumVertexBuffers, 1);
        w.U32(record + kMeshVertexBuffers, uint32_t(m));
        w.U32(record + kMeshIndexBuffer, uint32_t(m));
        w.U32(record + kMeshNumSubsets, uint32_t(mesh.m_Subsets.size()));
        const uint64_t list = listsOffset + 4 * uint64_t(subsetBase);
        w.U64(record + kMeshSubsetListOffset, list);
        w.U64(record + kMeshFrameInfluenceOffset, list);   // no influences: an empty list

        for (size_t s = 0; s < mesh.m_Subsets.size(); ++s) {
            const SMeshSubsetDesc& subset = mesh.m_Subsets[s];
            const uint32_t index = subsetBase + uint32_t(s);
            const uint64_t sr = subsetsOffset + index * kSubsetSize;
            w.Text(sr + kSubsetName, subset.m_Name, kNameSize);
            w.U32(sr + kSubsetMaterial, subset.m_Material);
            w.U32(sr + kSubsetPrimitiveType, subset.m_PrimitiveType);
            w.U64(sr + kSubsetIndexStart, subset.m_IndexStart);
            w.U64(sr + kSubsetIndexCount, subset.m_IndexCount);
            w.U64(sr + kSubsetVertexStart, 0);
            w.U64(sr + kSubsetVertexCount, mesh.m_Vertices.size());
            w.U32(list + 4 * s, index);
        }
        subsetBase += uint32_t(mesh.m_Subsets.size());
    }

    for (size_t f = 0; f < scene.m_Frames.size(); ++f) {
        const SFrameDesc& frame = scene.m_Frames[f];
        const uint64_t fr = framesOffset + f * kFrameSize;
        w.Text(fr + kFrameName, frame.m_Name, kNameSize);
        w.U32(fr + kFrameMesh, frame.m_Mesh);
        w.U32(fr + kFrameParent, frame.m_Parent);
        w.U32(fr + kFrameChild, frame.m_Child);
        w.U32(fr + kFrameSibling, frame.m_Sibling);
        for (int d = 0; d < 4; ++d)
            w.F32(fr + kFrameMatrix + 4 * (5 * d), 1.0f);   // identity
    }

    for (size_t m = 0; m < scene.m_Materials.size(); ++m) {
        const SMaterialDesc& material = scene.m_Materials[m];
        const uint64_t mr = materialsOffset + m * kMaterialSize;
        w.Text(mr + kMaterialName, material.m_Name, kNameSize);
        w.Text(mr + kMaterialTextureName, material.m_DiffuseTexture, kMaterialTextureNameSize);
        for (int c = 0; c < 4; ++c) {
            w.F32(mr + kMaterialDiffuse + 4 * c, material.m_Diffuse[c]);
            w.F32(mr + kMaterialAmbient + 4 * c, material.m_Diffuse[c]);
            w.F32(mr + kMaterialSpecular + 4 * c, material.m_Specular[c]);
        }
        w.F32(mr + kMaterialPower, 16.0f);
    }
    return bytes;
}
