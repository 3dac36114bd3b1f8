// Reading and checking the records of an SDKMESH file.
#include "platform/sdkmesh/SdkMeshFile.h"

#include <cstring>
#include <new>

using namespace SdkMeshLayout;

namespace {

// Turns a raw block of bytes into vectors of checked records. Parse clears the object, tests
// version and header size, then hands over to ParseRecords, which proves the header's lists fit
// and runs the readers. They share m_pData, m_Size and the vectors already filled, so their order
// matters: meshes are checked against buffers and materials, frames against meshes. The first
// reader to return false ends the work, and Parse then empties the object.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// An 8-byte field: only its low 32 bits are used. Other writers may leave
// anything in the high half, so it is not read and every check applies to
// the low half alone.
uint64_t ReadField8(const uint8_t* p) { return ReadU32(p); }

float ReadF32(const uint8_t* p) {
    uint32_t bits = ReadU32(p);
    float    value;
    // Copies the bit pattern, as reading a uint32_t through a float pointer would break the
    // aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// True when count items of itemSize bytes at offset lie inside a block of
// size bytes; no product or sum may wrap.
bool Fits(uint64_t offset, uint64_t count, uint64_t itemSize, uint64_t size) {
    uint64_t bytes;
    if (__builtin_mul_overflow(count, itemSize, &bytes)) return false;
    // The first test keeps the subtraction from wrapping, which offset + bytes could do. With size
    // 100, two 4-byte items at offset 96 are refused because 8 > 4.
    return offset <= size && bytes <= size - offset;
}

std::string ReadName(const uint8_t* p, size_t capacity) {
    // Stops at the capacity too, so a name that fills its field without a zero byte does not run
    // into the next one. A leading zero gives an empty name, which SdkMeshTextureBind takes as no
    // texture.
    size_t length = 0;
    while (length < capacity && p[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(p), length);
}

}  // namespace

const char* SdkMeshResultName(ESdkMeshResult result) {
    switch (result) {
    case kSdkMeshOk: return "S_OK";
    case kSdkMeshNoInterface: return "E_NOINTERFACE";
    case kSdkMeshFail: return "E_FAIL";
    case kSdkMeshOutOfMemory: return "E_OUTOFMEMORY";
    case kSdkMeshMediaNotFound: return "DXUTERR_MEDIANOTFOUND";
    }
    // Reached only by a value outside the enumerators, as the switch covers each of them.
    return "E_FAIL";
}

ESdkMeshResult CSdkMeshFile::Parse(const uint8_t* pData, size_t size) {
    *this   = CSdkMeshFile();
    m_pData = pData;
    m_Size  = size;
    // The version needs just four bytes, so it is tested before the full header size: a 50-byte
    // block of another version gives kSdkMeshNoInterface, one of version 101 gives kSdkMeshFail.
    if (size < 4) return kSdkMeshFail;
    if (ReadU32(pData + kHeaderVersion) != kVersion) return kSdkMeshNoInterface;
    if (size < kHeaderSize) return kSdkMeshFail;
    ESdkMeshResult result;
    // Meshes may share one subset list, so the vectors can grow larger than the file itself. A
    // failed allocation becomes a result here instead of leaving Parse as an exception.
    try {
        result = ParseRecords();
    } catch (const std::bad_alloc&) {
        result = kSdkMeshOutOfMemory;
    }
    // Drops what the readers filled before the failure, along with the pointer to the block, so no
    // half-read file remains.
    if (result != kSdkMeshOk) {
        *this = CSdkMeshFile();
    }
    return result;
}

// Proves each of the header's lists lies in the block, then reads them;
// kSdkMeshFail for the first that does not fit.
ESdkMeshResult CSdkMeshFile::ParseRecords() {
    const uint8_t* h               = m_pData;
    const uint64_t size            = m_Size;
    const uint32_t numVbs          = ReadU32(h + kHeaderNumVertexBuffers);
    const uint32_t numIbs          = ReadU32(h + kHeaderNumIndexBuffers);
    const uint32_t numMeshes       = ReadU32(h + kHeaderNumMeshes);
    const uint32_t numFrames       = ReadU32(h + kHeaderNumFrames);
    const uint32_t numMaterials    = ReadU32(h + kHeaderNumMaterials);
    const uint64_t vbsOffset       = ReadField8(h + kHeaderVertexBuffersOffset);
    const uint64_t ibsOffset       = ReadField8(h + kHeaderIndexBuffersOffset);
    const uint64_t meshesOffset    = ReadField8(h + kHeaderMeshesOffset);
    const uint64_t subsetsOffset   = ReadField8(h + kHeaderSubsetsOffset);
    const uint64_t framesOffset    = ReadField8(h + kHeaderFramesOffset);
    const uint64_t materialsOffset = ReadField8(h + kHeaderMaterialsOffset);

    // This must come before the readers, which resize by these counts and read without testing the
    // list again: 1000 meshes need 224000 bytes in the block. Subset records are not covered here;
    // ReadSubsets proves each one it follows.
    if (!Fits(vbsOffset, numVbs, kVertexBufferSize, size) || !Fits(ibsOffset, numIbs, kIndexBufferSize, size) ||
        !Fits(meshesOffset, numMeshes, kMeshSize, size) || !Fits(framesOffset, numFrames, kFrameSize, size) ||
        !Fits(materialsOffset, numMaterials, kMaterialSize, size))
        return kSdkMeshFail;

    // Each list is read after those its records refer to.
    if (!ReadVertexBuffers(numVbs, vbsOffset) || !ReadIndexBuffers(numIbs, ibsOffset)) return kSdkMeshFail;
    ReadMaterials(numMaterials, materialsOffset);
    // CheckFrameTree indexes m_Frames with the links, so it runs only after ReadFrames has found
    // them in range.
    if (!ReadMeshes(numMeshes, meshesOffset, subsetsOffset) || !ReadFrames(numFrames, framesOffset) ||
        !CheckFrameTree())
        return kSdkMeshFail;
    return kSdkMeshOk;
}

bool CSdkMeshFile::ReadVertexBuffers(uint32_t count, uint64_t offset) {
    m_VertexBuffers.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t*        r  = m_pData + offset + i * kVertexBufferSize;
        SSdkMeshVertexBuffer& vb = m_VertexBuffers[i];
        vb.m_NumVertices         = ReadField8(r + kVbNumVertices);
        vb.m_SizeBytes           = ReadField8(r + kVbSizeBytes);
        vb.m_Stride              = ReadField8(r + kVbStride);
        vb.m_DataOffset          = ReadField8(r + kVbDataOffset);
        // First the data must lie in the block, then the vertices in the data: 100 vertices of
        // stride 32 need 3200 bytes. Stride 0 passes with any vertex count, since the product is
        // 0; VerticesInEveryStream counts such a stream as holding none.
        if (!Fits(vb.m_DataOffset, vb.m_SizeBytes, 1, m_Size) ||
            !Fits(0, vb.m_NumVertices, vb.m_Stride, vb.m_SizeBytes))
            return false;
    }
    return true;
}

bool CSdkMeshFile::ReadIndexBuffers(uint32_t count, uint64_t offset) {
    m_IndexBuffers.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t*       r  = m_pData + offset + i * kIndexBufferSize;
        SSdkMeshIndexBuffer& ib = m_IndexBuffers[i];
        ib.m_NumIndices         = ReadField8(r + kIbNumIndices);
        ib.m_SizeBytes          = ReadField8(r + kIbSizeBytes);
        ib.m_IndexType          = ReadU32(r + kIbIndexType);
        ib.m_DataOffset         = ReadField8(r + kIbDataOffset);
        // IndexSize depends on m_IndexType, which must be set by now: 6 indices need 24 bytes as
        // 32-bit values and 12 otherwise.
        if (!Fits(ib.m_DataOffset, ib.m_SizeBytes, 1, m_Size) ||
            !Fits(0, ib.m_NumIndices, ib.IndexSize(), ib.m_SizeBytes))
            return false;
    }
    return true;
}

void CSdkMeshFile::ReadMaterials(uint32_t count, uint64_t offset) {
    m_Materials.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t*    r        = m_pData + offset + i * kMaterialSize;
        SSdkMeshMaterial& material = m_Materials[i];
        // The names lie back to back in fixed fields; the third starts at 360 + 2 * 260 = 880.
        for (int t = 0; t < 3; ++t)
            material.m_Textures[t] =
                ReadName(r + kMaterialTextureName + t * kMaterialTextureNameSize, kMaterialTextureNameSize);
        for (int c = 0; c < 4; ++c) {
            material.m_Diffuse[c]  = ReadF32(r + kMaterialDiffuse + 4 * c);
            material.m_Specular[c] = ReadF32(r + kMaterialSpecular + 4 * c);
        }
    }
}

bool CSdkMeshFile::ReadMeshes(uint32_t count, uint64_t offset, uint64_t subsetsOffset) {
    m_Meshes.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r        = m_pData + offset + i * kMeshSize;
        SSdkMeshMesh&  mesh     = m_Meshes[i];
        // This count is a single byte, so it can reach 255 while the record has room for 16
        // entries.
        mesh.m_NumVertexBuffers = r[kMeshNumVertexBuffers];
        for (uint32_t s = 0; s < kMaxVertexStreams; ++s)
            mesh.m_VertexBuffers[s] = ReadU32(r + kMeshVertexBuffers + 4 * s);
        mesh.m_IndexBuffer = ReadU32(r + kMeshIndexBuffer);
        // Must precede ReadSubsets, which indexes m_IndexBuffers with this value. It applies even
        // to a mesh without subsets, so a file with meshes needs at least one index buffer.
        if (mesh.m_IndexBuffer >= m_IndexBuffers.size()) return false;
        // Streams beyond the count are never bound; a mesh with more than 16
        // is never drawn, so its entries are not used either. Entry 0 of a
        // mesh without streams is checked by the adjacency build that reads it.
        if (mesh.m_NumVertexBuffers <= kMaxVertexStreams)
            for (uint32_t s = 0; s < mesh.m_NumVertexBuffers; ++s)
                if (mesh.m_VertexBuffers[s] >= m_VertexBuffers.size()) return false;
        if (!ReadSubsets(r, subsetsOffset, &mesh)) return false;
    }
    return true;
}

bool CSdkMeshFile::ReadSubsets(const uint8_t* meshRecord, uint64_t subsetsOffset, SSdkMeshMesh* mesh) {
    const uint8_t* h          = m_pData;
    const uint32_t numSubsets = ReadU32(meshRecord + kMeshNumSubsets);
    const uint64_t listOffset = ReadField8(meshRecord + kMeshSubsetListOffset);
    // The list holds 4-byte record numbers, not the subset records themselves, so both the list
    // and each record it names need their own check.
    if (!Fits(listOffset, numSubsets, 4, m_Size)) return false;
    const SSdkMeshIndexBuffer& ib = m_IndexBuffers[mesh->m_IndexBuffer];
    mesh->m_Subsets.resize(numSubsets);
    for (uint32_t s = 0; s < numSubsets; ++s) {
        SSdkMeshSubset& subset = mesh->m_Subsets[s];
        subset.m_Record        = ReadU32(h + listOffset + 4 * uint64_t(s));
        // Adding 1 asks for room up to the end of the record: record 2 needs 3 * 144 = 432 bytes
        // after subsetsOffset. Widening comes first, because 0xFFFFFFFF + 1 in 32 bits would be 0
        // and pass.
        if (!Fits(subsetsOffset, uint64_t(subset.m_Record) + 1, kSubsetSize, m_Size)) return false;
        const uint8_t* sr      = h + subsetsOffset + subset.m_Record * kSubsetSize;
        subset.m_Material      = ReadU32(sr + kSubsetMaterial);
        subset.m_PrimitiveType = ReadU32(sr + kSubsetPrimitiveType);
        subset.m_IndexStart    = ReadField8(sr + kSubsetIndexStart);
        subset.m_IndexCount    = ReadField8(sr + kSubsetIndexCount);
        subset.m_VertexStart   = ReadField8(sr + kSubsetVertexStart);
        // The range is counted in indices: start 90 with count 12 is refused in a buffer of 100.
        // The vertex start and the index values are not tested here; ReadsInside does that for
        // each draw. An unknown primitive type is accepted, and SdkMeshTopology maps it to row 0.
        if (subset.m_Material >= m_Materials.size() ||
            !Fits(subset.m_IndexStart, subset.m_IndexCount, 1, ib.m_NumIndices))
            return false;
    }
    return true;
}

bool CSdkMeshFile::ReadFrames(uint32_t count, uint64_t offset) {
    m_Frames.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r     = m_pData + offset + i * kFrameSize;
        SSdkMeshFrame& frame = m_Frames[i];
        frame.m_Mesh         = ReadU32(r + kFrameMesh);
        frame.m_Child        = ReadU32(r + kFrameChild);
        frame.m_Sibling      = ReadU32(r + kFrameSibling);
        // kNone is exempt because it marks an absent link. A link may name a frame further on in
        // the list, so it is compared with the full count rather than with the frames read so far.
        if ((frame.m_Mesh != kNone && frame.m_Mesh >= m_Meshes.size()) ||
            (frame.m_Child != kNone && frame.m_Child >= count) ||
            (frame.m_Sibling != kNone && frame.m_Sibling >= count))
            return false;
    }
    return true;
}

// Child and sibling links from frame 0 must form a tree: a frame reached
// twice would make the drawing walk loop forever or multiply.
bool CSdkMeshFile::CheckFrameTree() const {
    // A file without frames is accepted and draws nothing; the walk below would otherwise read
    // frame 0 of an empty vector.
    if (m_Frames.empty()) return true;
    std::vector<bool>     reached(m_Frames.size(), false);
    std::vector<uint32_t> pending(1, 0);
    while (!pending.empty()) {
        uint32_t f = pending.back();
        pending.pop_back();
        // Refusing the second visit also bounds the walk, as a frame adds its links only once. If
        // frame 0 names frame 1 as both child and sibling, the second pop of 1 fails.
        if (reached[f]) return false;
        reached[f] = true;
        if (m_Frames[f].m_Sibling != kNone) pending.push_back(m_Frames[f].m_Sibling);
        if (m_Frames[f].m_Child != kNone) pending.push_back(m_Frames[f].m_Child);
    }
    // Frames that cannot be reached from frame 0 do not fail the file; ForEachFrameMesh starts at
    // the same frame and does not visit them either.
    return true;
}
