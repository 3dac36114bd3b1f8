// A small SDKMESH writer for tests, written from the file's layout tables
// with literal offsets (not the loader's constants), so a misreading shared
// by the loader and the project's own writer cannot pass unnoticed. Keeps
// the offset of every record it writes, so tests can spoil single fields.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace SdkMeshTest {

// Marks an absent link in a frame record: no mesh, child, sibling or parent.
const uint32_t kNone = 0xFFFFFFFFu;

struct SVertexBuffer {
    std::vector<float> m_Positions;    // xyz per vertex
    uint32_t           m_Stride = 32;  // position first, the rest zero
};

struct SIndexBuffer {
    std::vector<uint32_t> m_Indices;
    bool                  m_b32 = false;
};

// The count byte is kept apart from the list of buffers, so a test can write a count that
// disagrees with it.
struct SMesh {
    std::vector<uint32_t> m_VertexBuffers    = {0};
    uint32_t              m_NumVertexBuffers = 1;  // written to the count byte
    uint32_t              m_IndexBuffer      = 0;
    std::vector<uint32_t> m_Subsets;
};

struct SSubset {
    uint32_t m_Material      = 0;
    uint32_t m_PrimitiveType = 0;
    uint64_t m_Start         = 0;
    uint64_t m_Count         = 0;
    uint64_t m_BaseVertex    = 0;
};

struct SFrame {
    uint32_t m_Mesh    = kNone;
    uint32_t m_Child   = kNone;
    uint32_t m_Sibling = kNone;
};

// Describes a file's contents and, after Write, where each part landed. Fill the vectors first,
// then call Write; the offsets are zero or stale until then.
struct SFile {
    uint32_t                   m_Version = 101;
    std::vector<SVertexBuffer> m_VertexBuffers;
    std::vector<SIndexBuffer>  m_IndexBuffers;
    std::vector<SMesh>         m_Meshes;
    std::vector<SSubset>       m_Subsets;
    std::vector<SFrame>        m_Frames;
    std::vector<std::string>   m_Materials;  // first texture names

    // Where Write put things.
    uint64_t m_VbOffset = 0, m_IbOffset = 0, m_MeshOffset = 0, m_SubsetOffset = 0, m_FrameOffset = 0,
             m_MaterialOffset = 0;
    // One entry per vertex buffer, index buffer and mesh, in the order of their vectors.
    std::vector<uint64_t> m_VertexData, m_IndexData, m_SubsetLists;

    std::vector<uint8_t> Write();
};

// Stores the low size bytes of value, lowest first, whatever the host's byte order: 0x0102 with
// size 2 becomes 02 01. The bytes must already exist in b.
inline void Put(std::vector<uint8_t>& b, uint64_t at, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) b[at + i] = uint8_t(value >> (8 * i));
}

inline void PutFloat(std::vector<uint8_t>& b, uint64_t at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put(b, at, bits, 4);
}

// Lays the file out as a 104-byte header, six record tables, the meshes' subset lists, then vertex
// and index data. Records are patched by offset once the place of their data is known. For Cube()
// the tables start at 104, 392, 424, 648, 792 and 976, the subset list at 2232, the vertex data at
// 2236 and the index data at 2492, and the file ends at 2564.
inline std::vector<uint8_t> SFile::Write() {
    std::vector<uint8_t> b(104, 0);
    // Appends zeroed bytes and returns where they start. Growing may move the storage, so the code
    // keeps offsets into b, not pointers.
    auto                 grow = [&](uint64_t size) {
        uint64_t at = b.size();
        b.resize(at + size, 0);
        return at;
    };
    m_VbOffset       = grow(288 * m_VertexBuffers.size());
    m_IbOffset       = grow(32 * m_IndexBuffers.size());
    m_MeshOffset     = grow(224 * m_Meshes.size());
    m_SubsetOffset   = grow(144 * m_Subsets.size());
    m_FrameOffset    = grow(184 * m_Frames.size());
    m_MaterialOffset = grow(1256 * m_Materials.size());

    Put(b, 0, m_Version, 4);
    Put(b, 8, 104, 8);
    Put(b, 32, m_VertexBuffers.size(), 4);
    Put(b, 36, m_IndexBuffers.size(), 4);
    Put(b, 40, m_Meshes.size(), 4);
    Put(b, 44, m_Subsets.size(), 4);
    Put(b, 48, m_Frames.size(), 4);
    Put(b, 52, m_Materials.size(), 4);
    Put(b, 56, m_VbOffset, 8);
    Put(b, 64, m_IbOffset, 8);
    Put(b, 72, m_MeshOffset, 8);
    Put(b, 80, m_SubsetOffset, 8);
    Put(b, 88, m_FrameOffset, 8);
    Put(b, 96, m_MaterialOffset, 8);

    // The first 100 bytes of each subset, frame and mesh record stay zero.
    for (size_t s = 0; s < m_Subsets.size(); ++s) {
        const uint64_t r = m_SubsetOffset + 144 * s;
        Put(b, r + 100, m_Subsets[s].m_Material, 4);
        Put(b, r + 104, m_Subsets[s].m_PrimitiveType, 4);
        Put(b, r + 112, m_Subsets[s].m_Start, 8);
        Put(b, r + 120, m_Subsets[s].m_Count, 8);
        Put(b, r + 128, m_Subsets[s].m_BaseVertex, 8);
    }
    for (size_t f = 0; f < m_Frames.size(); ++f) {
        const uint64_t r = m_FrameOffset + 184 * f;
        Put(b, r + 100, m_Frames[f].m_Mesh, 4);
        // The parent link is always written as absent, whatever the child and sibling links say.
        Put(b, r + 104, kNone, 4);
        Put(b, r + 108, m_Frames[f].m_Child, 4);
        Put(b, r + 112, m_Frames[f].m_Sibling, 4);
    }
    for (size_t m = 0; m < m_Materials.size(); ++m)
        std::memcpy(&b[m_MaterialOffset + 1256 * m + 360], m_Materials[m].data(), m_Materials[m].size());

    // Cleared here, as the data offsets are below, so that a second Write does not append to the
    // first one's results.
    m_SubsetLists.clear();
    for (size_t m = 0; m < m_Meshes.size(); ++m) {
        const SMesh&   mesh = m_Meshes[m];
        const uint64_t r    = m_MeshOffset + 224 * m;
        const uint64_t list = grow(4 * mesh.m_Subsets.size());
        m_SubsetLists.push_back(list);
        // Only the low byte is stored: 256 would be written as 0.
        b[r + 100] = uint8_t(mesh.m_NumVertexBuffers);
        // There is room for 16 entries: a 17th would land on the index buffer field at 168.
        for (size_t i = 0; i < mesh.m_VertexBuffers.size(); ++i) Put(b, r + 104 + 4 * i, mesh.m_VertexBuffers[i], 4);
        Put(b, r + 168, mesh.m_IndexBuffer, 4);
        Put(b, r + 172, mesh.m_Subsets.size(), 4);
        // Both offset fields point at the same list.
        Put(b, r + 208, list, 8);
        Put(b, r + 216, list, 8);
        for (size_t i = 0; i < mesh.m_Subsets.size(); ++i) Put(b, list + 4 * i, mesh.m_Subsets[i], 4);
    }
    // Must come before any vertex or index data is added: the field counts the bytes between the
    // header and that data, 2236 - 104 = 2132 for Cube().
    Put(b, 16, b.size() - 104, 8);

    m_VertexData.clear();
    for (size_t v = 0; v < m_VertexBuffers.size(); ++v) {
        const SVertexBuffer& vb    = m_VertexBuffers[v];
        // Floats left over after the last full triple are dropped: 7 floats make 2 vertices.
        const uint64_t       count = vb.m_Positions.size() / 3;
        const uint64_t       data  = grow(count * vb.m_Stride);
        m_VertexData.push_back(data);
        // Each vertex takes 12 bytes of position, so the stride must be at least 12; whatever the
        // stride adds stays zero.
        for (uint64_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c) PutFloat(b, data + i * vb.m_Stride + 4 * c, vb.m_Positions[i * 3 + c]);
        const uint64_t r = m_VbOffset + 288 * v;
        Put(b, r + 0, count, 8);
        Put(b, r + 8, count * vb.m_Stride, 8);
        Put(b, r + 16, vb.m_Stride, 8);
        Put(b, r + 280, data, 8);
    }
    m_IndexData.clear();
    for (size_t i = 0; i < m_IndexBuffers.size(); ++i) {
        const SIndexBuffer& ib   = m_IndexBuffers[i];
        const int           size = ib.m_b32 ? 4 : 2;
        const uint64_t      data = grow(ib.m_Indices.size() * size);
        m_IndexData.push_back(data);
        // 16-bit indices keep only their low two bytes, so 70000 would be stored as 4464.
        for (size_t k = 0; k < ib.m_Indices.size(); ++k) Put(b, data + k * size, ib.m_Indices[k], size);
        const uint64_t r = m_IbOffset + 32 * i;
        Put(b, r + 0, ib.m_Indices.size(), 8);
        Put(b, r + 8, ib.m_Indices.size() * size, 8);
        Put(b, r + 16, ib.m_b32 ? 1 : 0, 4);
        Put(b, r + 24, data, 8);
    }
    return b;
}

// One triangle-list mesh in one frame, with one material and one subset
// covering all indices.
inline SFile OneMesh(std::vector<float> positions, std::vector<uint32_t> indices, bool b32 = false) {
    SFile file;
    file.m_VertexBuffers.push_back({std::move(positions), 32});
    file.m_IndexBuffers.push_back({std::move(indices), b32});
    SSubset subset;
    // Counted from the stored buffer, because indices has been moved from.
    subset.m_Count = file.m_IndexBuffers[0].m_Indices.size();
    file.m_Subsets.push_back(subset);
    SMesh mesh;
    mesh.m_Subsets = {0};
    file.m_Meshes.push_back(mesh);
    file.m_Frames.push_back({0, kNone, kNone});
    file.m_Materials.push_back("");
    return file;
}

// A unit cube as 12 triangles, 36 indices, over 8 vertices.
inline SFile Cube() {
    std::vector<float> p;
    // The bits of i are x, y and z: vertex 5 (binary 101) is (1, 0, 1).
    for (int i = 0; i < 8; ++i) p.insert(p.end(), {float(i & 1), float(i >> 1 & 1), float(i >> 2 & 1)});
    // Two triangles per side, in the order z = 0, z = 1, y = 0, y = 1, x = 0, x = 1. The cross
    // product of each triangle's first two edges points out of the cube; keep that when changing
    // the order.
    return OneMesh(p, {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
}

}  // namespace SdkMeshTest
