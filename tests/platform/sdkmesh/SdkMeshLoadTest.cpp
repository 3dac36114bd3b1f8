// Loading: version, result codes, and files whose records do not fit.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/sdkmesh/SdkMeshData.h"
#include "platform/sdkmesh/SdkMeshDraws.h"
#include "tests/support/SdkMeshTestFile.h"

using namespace SdkMeshTest;

namespace {

// Two triangles sharing an edge, 16-bit indices.
SFile Quad() { return OneMesh({0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0}, {0, 1, 2, 2, 1, 3}); }

// Loads the bytes and returns the result code, checking on the way that a failed load leaves
// nothing usable behind: IsLoaded() is false and both draw lists are empty. Tests that go through
// here get these checks for each file they try.
ESdkMeshResult Load(std::vector<uint8_t> bytes) {
    CSdkMeshData   data;
    ESdkMeshResult result = data.LoadBytes(std::move(bytes), "", true);
    EXPECT_EQ(data.IsLoaded(), result == kSdkMeshOk);
    if (result != kSdkMeshOk) {
        EXPECT_TRUE(SdkMeshPassDraws(data, false).empty());
        EXPECT_TRUE(SdkMeshPassDraws(data, true).empty());
    }
    return result;
}

}  // namespace

TEST(SdkMeshLoad, OnlyVersion101IsAccepted) {
    // The direct neighbours of 101 show that the version is compared for equality, not as a
    // minimum or a maximum. A wrong version has its own result, apart from the kSdkMeshFail of a
    // damaged file.
    for (uint32_t version : {100u, 102u, 0u}) {
        SFile file     = Quad();
        file.m_Version = version;
        EXPECT_EQ(Load(file.Write()), kSdkMeshNoInterface) << version;
    }
    SFile file = Quad();
    EXPECT_EQ(Load(file.Write()), kSdkMeshOk);
}

TEST(SdkMeshLoad, MissingFileIsMediaNotFound) {
    CSdkMeshData data;
    EXPECT_EQ(data.LoadFile("/nonexistent/folder/none.sdkmesh", true), kSdkMeshMediaNotFound);
    EXPECT_STREQ(SdkMeshResultName(kSdkMeshMediaNotFound), "DXUTERR_MEDIANOTFOUND");
}

TEST(SdkMeshLoad, EveryTruncationFails) {
    SFile                      file  = Quad();
    const std::vector<uint8_t> bytes = file.Write();
    // Sizes run from the empty file to one byte short of the whole, so even the loss of the last
    // byte has to be noticed.
    for (size_t size = 0; size < bytes.size(); ++size)
        ASSERT_EQ(Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + size)), kSdkMeshFail) << size;
}

// Each case spoils one field of a good file; all must fail with E_FAIL.
TEST(SdkMeshLoad, HostileFieldsFail) {
    // m_At gives the byte offset of the field to spoil, m_Value what is written there and m_Size
    // the field's width in bytes. m_At is a function because most offsets depend on where Write()
    // placed the tables.
    struct SCase {
        const char* m_What;
        uint64_t (*m_At)(const SFile&);
        uint64_t m_Value;
        int      m_Size;
    };
    // Only the low half of an 8-byte field is used, as HighHalvesOfEightByteFieldsAreNotRead
    // checks, so kHuge acts as 0xFFFFFFF0, still far past the end of these files.
    const uint64_t kHuge   = 0xFFFFFFFFFFFFFFF0ull;
    // The wrapping cases are chosen so that 32-bit arithmetic would accept them. An index count of
    // 0x80000003 times 2 bytes is 0x100000006, which wraps to 6 and would fit the quad's 12 bytes.
    // A subset start of 0xFFFFFFFC plus its 6 indices is 0x100000002, which wraps to 2 and would
    // lie inside the 6 indices. The last two cases make frame 0 point back to itself, a cycle that
    // a depth-first walk would never leave.
    const SCase    cases[] = {
           {"vertex headers past the end", [](const SFile&) { return uint64_t(56); }, 1u << 30, 8},
           {"index headers past the end", [](const SFile&) { return uint64_t(64); }, kHuge, 8},
           {"mesh records past the end", [](const SFile&) { return uint64_t(72); }, 0xFFFFFFFFull, 8},
           {"frame records past the end", [](const SFile&) { return uint64_t(88); }, kHuge, 8},
           {"material records past the end", [](const SFile&) { return uint64_t(96); }, kHuge, 8},
           {"subset records past the end", [](const SFile&) { return uint64_t(80); }, kHuge, 8},
           {"vertex header count overflows", [](const SFile&) { return uint64_t(32); }, 0xFFFFFFFFu, 4},
           {"mesh count overflows", [](const SFile&) { return uint64_t(40); }, 0x80000000u, 4},
           {"material count too large", [](const SFile&) { return uint64_t(52); }, 2, 4},
           {"vertex data past the end", [](const SFile& f) { return f.m_VbOffset + 280; }, kHuge, 8},
           {"vertex data size wraps", [](const SFile& f) { return f.m_VbOffset + 8; }, kHuge, 8},
           {"vertex count x stride wraps 32 bits", [](const SFile& f) { return f.m_VbOffset + 0; }, 0x80000001u, 8},
           {"vertex stride beyond the data", [](const SFile& f) { return f.m_VbOffset + 16; }, 33, 8},
           {"index data past the end", [](const SFile& f) { return f.m_IbOffset + 24; }, 0xFFFFFFFFull, 8},
           {"index count x 2 wraps 32 bits", [](const SFile& f) { return f.m_IbOffset + 0; }, 0x80000003u, 8},
           {"32-bit type doubles the index bytes", [](const SFile& f) { return f.m_IbOffset + 16; }, 1, 4},
           {"mesh index buffer beyond", [](const SFile& f) { return f.m_MeshOffset + 168; }, 1, 4},
           {"mesh vertex buffer beyond", [](const SFile& f) { return f.m_MeshOffset + 104; }, 7, 4},
           {"mesh vertex buffer just past the last", [](const SFile& f) { return f.m_MeshOffset + 104; }, 1, 4},
           {"subset count beyond the file", [](const SFile& f) { return f.m_MeshOffset + 172; }, 0x40000000u, 4},
           {"subset list past the end", [](const SFile& f) { return f.m_MeshOffset + 208; }, kHuge, 8},
           {"subset index past the records", [](const SFile& f) { return f.m_SubsetLists[0]; }, 0x7FFFFFFFu, 4},
           {"subset start beyond the indices", [](const SFile& f) { return f.m_SubsetOffset + 112; }, 1, 8},
           {"subset start + count wraps 32 bits", [](const SFile& f) { return f.m_SubsetOffset + 112; }, 0xFFFFFFFCu, 8},
           {"subset count beyond the indices", [](const SFile& f) { return f.m_SubsetOffset + 120; }, 7, 8},
           {"subset material beyond", [](const SFile& f) { return f.m_SubsetOffset + 100; }, 1, 4},
           {"frame mesh beyond", [](const SFile& f) { return f.m_FrameOffset + 100; }, 1, 4},
           {"frame child beyond", [](const SFile& f) { return f.m_FrameOffset + 108; }, 1, 4},
           {"frame is its own child", [](const SFile& f) { return f.m_FrameOffset + 108; }, 0, 4},
           {"frame is its own sibling", [](const SFile& f) { return f.m_FrameOffset + 112; }, 0, 4},
    };
    for (const SCase& c : cases) {
        // Each case starts from a fresh file, so one spoiled field cannot hide another. Write()
        // has to come before m_At, which reads the offsets of the written tables.
        SFile                file  = Quad();
        std::vector<uint8_t> bytes = file.Write();
        Put(bytes, c.m_At(file), c.m_Value, c.m_Size);
        EXPECT_EQ(Load(bytes), kSdkMeshFail) << c.m_What;
    }
}

// Each bound at its exact edge: the last buffer and a subset record ending
// at the last byte load; one buffer or one byte further fails.
TEST(SdkMeshLoad, BoundsHoldAtTheirExactEdges) {
    // The count of 0 shows that a mesh's index buffer is checked even when no subset would read
    // from it.
    for (uint32_t numSubsets : {1u, 0u})
        for (uint32_t ib : {1u, 2u}) {
            SFile file = Quad();
            // The second buffer is a copy of the first, so a mesh moved to buffer 1 still finds
            // the 6 indices its subset needs. Buffer 2 is then the first number past the end.
            file.m_IndexBuffers.push_back(file.m_IndexBuffers[0]);
            std::vector<uint8_t> bytes = file.Write();
            Put(bytes, file.m_MeshOffset + 168, ib, 4);
            Put(bytes, file.m_MeshOffset + 172, numSubsets, 4);
            EXPECT_EQ(Load(bytes), ib < 2 ? kSdkMeshOk : kSdkMeshFail)
                << "index buffer " << ib << " of 2, " << numSubsets << " subsets";
        }

    // The subset list names a record beyond the file's last one; the file is
    // padded with zeros (a record drawing nothing) to end with it, or one
    // byte short of its end, where a record's fields are all still inside.
    for (uint64_t missing : {0u, 1u, 8u}) {
        SFile                file   = Quad();
        std::vector<uint8_t> bytes  = file.Write();
        // Picks the first record that starts beyond the original end, so that it consists of
        // padding alone. With 300 bytes after m_SubsetOffset, 300 / 144 + 1 is 3, and record 3
        // starts at 432.
        const uint64_t       record = (bytes.size() - file.m_SubsetOffset) / 144 + 1;
        // The new size ends exactly with that record, less the missing bytes. In the example above
        // that is 144 * 4 = 576 bytes past m_SubsetOffset.
        bytes.resize(file.m_SubsetOffset + 144 * (record + 1) - missing, 0);
        Put(bytes, file.m_SubsetLists[0], record, 4);
        EXPECT_EQ(Load(bytes), missing == 0 ? kSdkMeshOk : kSdkMeshFail)
            << "record " << record << " short by " << missing;
    }
}

// What a load made of a file, as text: every record, the vertex and index
// bytes, the adjacency and both pass draw lists.
std::string Loaded(std::vector<uint8_t> bytes) {
    CSdkMeshData       data;
    std::ostringstream out;
    // The result name comes first, so a failed load can be told from a good one by the start of
    // the text.
    out << SdkMeshResultName(data.LoadBytes(std::move(bytes), "", true)) << "\n";
    const CSdkMeshFile& file = data.m_File;
    // Writes the header values and then each byte as a number, so that a buffer read from a wrong
    // place or with a wrong size changes the text.
    auto buffer = [&](const char* what, uint64_t count, uint64_t size, uint64_t kind, const uint8_t* data) {
        out << what << " " << count << " " << size << " " << kind << ":";
        for (uint64_t b = 0; b < size; ++b) out << " " << int(data[b]);
        out << "\n";
    };
    for (uint32_t v = 0; v < file.m_VertexBuffers.size(); ++v) {
        const SSdkMeshVertexBuffer& vb = file.m_VertexBuffers[v];
        buffer("vb", vb.m_NumVertices, vb.m_SizeBytes, vb.m_Stride, file.VertexData(v));
    }
    for (uint32_t i = 0; i < file.m_IndexBuffers.size(); ++i) {
        const SSdkMeshIndexBuffer& ib = file.m_IndexBuffers[i];
        buffer("ib", ib.m_NumIndices, ib.m_SizeBytes, ib.m_IndexType, file.IndexData(i));
    }
    for (const SSdkMeshMesh& mesh : file.m_Meshes)
        for (const SSdkMeshSubset& subset : mesh.m_Subsets)
            out << "subset " << subset.m_Record << " " << subset.m_Material << " " << subset.m_PrimitiveType << " "
                << subset.m_IndexStart << " " << subset.m_IndexCount << " " << subset.m_VertexStart << "\n";
    for (const std::vector<uint32_t>& adjacency : data.m_Adjacency) {
        out << "adjacency";
        for (uint32_t index : adjacency) out << " " << index;
        out << "\n";
    }
    for (bool bAdjacency : {false, true})
        for (const SSdkMeshDrawRecord& r : SdkMeshPassDraws(data, bAdjacency))
            out << "draw " << r.m_Mesh << " " << r.m_Draw.m_Record << " " << r.m_Draw.m_Topology << " "
                << r.m_Draw.m_Start << " " << r.m_Draw.m_Count << " " << r.m_Draw.m_BaseVertex << " " << r.m_Diffuse
                << "\n";
    return out.str();
}

// Only the low 32 bits of an 8-byte field are used: whatever other writers
// leave in the high halves, the file loads as it does without them.
TEST(SdkMeshLoad, HighHalvesOfEightByteFieldsAreNotRead) {
    // The cube's 36 indices are split into two subsets of 18, which gives the second record a
    // start other than zero and puts two records under test.
    SFile file                = Cube();
    file.m_Subsets[0].m_Count = 18;
    file.m_Subsets.push_back({0, 0, 18, 18, 0});
    file.m_Meshes[0].m_Subsets = {0, 1};
    std::vector<uint8_t> bytes = file.Write();
    const std::string    plain = Loaded(bytes);
    // Searching backwards from position 0 can match only at the very start. Without this check two
    // loads failing in the same way would compare equal and the test would prove nothing.
    ASSERT_EQ(plain.rfind("S_OK\n", 0), 0u) << plain;

    // Every 8-byte field of the layout, read or not.
    std::vector<uint64_t> fields = {8, 16, 24, 56, 64, 72, 80, 88, 96};
    for (uint64_t at : {0, 8, 16, 280}) fields.push_back(file.m_VbOffset + at);
    for (uint64_t at : {0, 8, 24}) fields.push_back(file.m_IbOffset + at);
    for (uint64_t at : {208, 216}) fields.push_back(file.m_MeshOffset + at);
    for (uint64_t subset = 0; subset < 2; ++subset)
        for (uint64_t at : {112, 120, 128, 136}) fields.push_back(file.m_SubsetOffset + 144 * subset + at);
    for (uint64_t slot = 0; slot < 6; ++slot) fields.push_back(file.m_MaterialOffset + 1208 + 8 * slot);

    std::vector<uint8_t> all = bytes;
    // One copy per field names the culprit when the text differs, while the shared copy gathers
    // all the high halves and catches fields that matter only together. The high half lies 4 bytes
    // into the field: for the field at 56, the value 0xA5000039 goes to offset 60.
    for (uint64_t at : fields) {
        std::vector<uint8_t> one = bytes;
        Put(one, at + 4, 0xA5000001u + uint32_t(at), 4);
        Put(all, at + 4, 0xFFFFFFFFu, 4);
        EXPECT_EQ(Loaded(one), plain) << "high half of the field at " << at;
    }
    EXPECT_EQ(Loaded(all), plain) << "every high half set";
}

// An index beyond its vertex buffer does not fail loading: it ends the
// adjacency building at its mesh, and drawing without adjacency goes on.
TEST(SdkMeshLoad, IndexBeyondVerticesStopsAdjacencyFromThatMesh) {
    // Mesh 0 is the good quad, mesh 1 uses the buffer with index 9, and mesh 2 uses a good buffer
    // again. Mesh 2 is there to show that the adjacency build does not resume after the bad one.
    SFile file = Quad();
    file.m_IndexBuffers.push_back({{0, 1, 9}, false});  // 4 vertices only
    file.m_IndexBuffers.push_back({{0, 1, 2}, false});
    // Record 1 takes 3 indices from the start of whichever buffer its mesh names, so both added
    // meshes can share it.
    file.m_Subsets.push_back({0, 0, 0, 3, 0});
    for (uint32_t ib : {1u, 2u}) {
        SMesh mesh;
        mesh.m_IndexBuffer = ib;
        mesh.m_Subsets     = {1};
        file.m_Meshes.push_back(mesh);
    }
    // The three frames form a chain of siblings, so the walk reaches every mesh and a missing
    // batch can't be blamed on the frames.
    file.m_Frames = {{0, kNone, 1}, {1, kNone, 2}, {2, kNone, kNone}};

    CSdkMeshData data;
    ASSERT_EQ(data.LoadBytes(file.Write(), "", true), kSdkMeshOk);
    EXPECT_TRUE(data.HasAdjacency(0));
    EXPECT_FALSE(data.HasAdjacency(1));
    EXPECT_FALSE(data.HasAdjacency(2));
    std::vector<SSdkMeshBatch> plain = SdkMeshDrawList(data, false), adjacent = SdkMeshDrawList(data, true);
    // These sizes count batches, not draws. With adjacency, meshes 1 and 2 have none to draw with
    // and give no batch at all.
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(adjacent.size(), 1u);
    EXPECT_EQ(adjacent[0].m_Mesh, 0u);
}

TEST(SdkMeshLoad, MeshWithMoreThanSixteenStreamsIsNotDrawn) {
    SFile file                          = Quad();
    // Seventeen is the first count over the limit. Loading still succeeds, and the limit shows
    // only in the draw lists, which hold no batch for the mesh.
    file.m_Meshes[0].m_NumVertexBuffers = 17;
    CSdkMeshData data;
    ASSERT_EQ(data.LoadBytes(file.Write(), "", true), kSdkMeshOk);
    EXPECT_TRUE(SdkMeshDrawList(data, false).empty());
    EXPECT_TRUE(SdkMeshDrawList(data, true).empty());
}
