// sdkmesh-inspect end to end: a file and a texture on disk, the JSON it
// prints and the --adjacency listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/SdkMeshTestFile.h"
#include "tests/support/TempFolder.h"

using namespace SdkMeshTest;

namespace {

// The arguments are pasted into a shell command unquoted, so a path with a space would split in
// two. Only standard output is returned, which keeps anything on standard error out of the JSON.
std::string RunInspect(const std::string& arguments, int* pStatus) {
    const SChildResult run = RunShell(std::string(SDKMESH_INSPECT) + " " + arguments);
    *pStatus               = run.m_ExitCode;
    return run.m_Stdout;
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// tool is started on it.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(SdkMeshInspect, PrintsSummaryAndAdjacency) {
    const std::string dir = ProcessTempDir();
    // A 1x1 grey PNG that stb_image reads.
    const uint8_t png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                           0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00,
                           0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
                           0x9C, 0x63, 0x68, 0x00, 0x00, 0x00, 0x82, 0x00, 0x81, 0x77, 0xCD, 0x72, 0xB6, 0x00,
                           0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    WriteBytes(dir + "inspect_tex.png", std::vector<uint8_t>(png, png + sizeof png));

    // Six vertices: the second subset's base vertex 2 keeps it inside them.
    SFile file       = OneMesh({0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 5, 5, 0, 6, 6, 0}, {0, 1, 2, 2, 1, 3});
    file.m_Materials = {"inspect_tex.png", "absent.png"};
    // A strip over indices 2 1 3, which the base vertex turns into 4 3 5. Its material names
    // absent.png, which is never written.
    file.m_Subsets.push_back({1, 1, 3, 3, 2});
    file.m_Meshes[0].m_Subsets = {0, 1};
    WriteBytes(dir + "inspect.sdkmesh", file.Write());

    int            status;
    nlohmann::json summary = nlohmann::json::parse(RunInspect(dir + "inspect.sdkmesh", &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(summary["result"], "S_OK");
    EXPECT_EQ(summary["meshes"], nlohmann::json::parse(R"([{"vertexBuffers":[0],"indexBuffer":0,"subsets":[0,1]}])"));
    // Subset 1 reports inspect_tex.png because its own texture fails to load and the one bound by
    // subset 0 stays.
    EXPECT_EQ(summary["draws"], nlohmann::json::parse(R"([
        {"mesh":0,"subset":0,"topology":4,"start":0,"count":6,"baseVertex":0,"diffuse":"inspect_tex.png"},
        {"mesh":0,"subset":1,"topology":5,"start":3,"count":3,"baseVertex":2,"diffuse":"inspect_tex.png"}])"));
    // Start and count double with adjacency: subset 1 goes from 3 and 3 to 6 and 6.
    EXPECT_EQ(summary["drawsAdjacency"], nlohmann::json::parse(R"([
        {"mesh":0,"subset":0,"topology":12,"start":0,"count":12,"baseVertex":0,"diffuse":"inspect_tex.png"},
        {"mesh":0,"subset":1,"topology":13,"start":6,"count":6,"baseVertex":2,"diffuse":"inspect_tex.png"}])"));
    // Corners alternate with the far corner across the edge that follows. In the first triangle 0
    // 1 2, edge 1-2 is shared and gets 3 from the second one; edges 0-1 and 2-0 have no neighbour
    // and get the triangle's own third corner, 2 and 1.
    EXPECT_EQ(summary["adjacency"], nlohmann::json::parse("[[0,2,1,3,2,1,2,0,1,2,3,1]]"));

    EXPECT_EQ(RunInspect("--adjacency 0 " + dir + "inspect.sdkmesh", &status), "0 2 1 3 2 1 2 0 1 2 3 1\n");
    EXPECT_EQ(status, 0);

    file.m_Version = 102;
    WriteBytes(dir + "inspect_v102.sdkmesh", file.Write());
    summary = nlohmann::json::parse(RunInspect(dir + "inspect_v102.sdkmesh", &status));
    // A failed load gives exit status 1 but still prints JSON, without which the parse would
    // throw.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(summary["result"], "E_NOINTERFACE");
    EXPECT_TRUE(summary["draws"].empty());
    summary = nlohmann::json::parse(RunInspect(dir + "absent.sdkmesh", &status));
    EXPECT_EQ(summary["result"], "DXUTERR_MEDIANOTFOUND");
}
