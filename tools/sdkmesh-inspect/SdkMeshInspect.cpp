// sdkmesh-inspect FILE [--adjacency N]: loads an SDKMESH file as the
// framework does, without a window or device, and prints what it would
// create and draw: a JSON summary, or the adjacency indices of one index
// buffer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "ProjectVersion.h"
#include "base/AsciiText.h"
#include "base/ImageFile.h"
#include "base/StandardStreams.h"
#include "base/StartLimits.h"
#include "platform/sdkmesh/SdkMeshData.h"
#include "platform/sdkmesh/SdkMeshDraws.h"

namespace {

const char* const kUsage =
    "usage: sdkmesh-inspect FILE [--adjacency N]\n"
    "  Loads FILE as Korvane's framework does (with adjacency, textures relative to\n"
    "  the file's folder) and prints a JSON summary: result, meshes, the draws of one\n"
    "  pass without and with adjacency, and the adjacency indices per index buffer.\n"
    "  --adjacency N  print only the adjacency indices of index buffer N, as plain\n"
    "                 numbers separated by blanks (no JSON)\n"
    "Exit status: 0 when the mesh loads, 1 when it does not, 2 for bad arguments.\n";

// A command line not understood: the reason, then the usage, on stderr.
int BadUsage(const std::string& reason) {
    // Returns the exit status, so main can report and leave in one return statement.
    std::fprintf(stderr, "sdkmesh-inspect: %s\n", reason.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

// A texture counts as loaded when it reads and decodes as the resource
// cache reads it.
bool TextureLoads(uint32_t, int, const std::string& path) {
    // The decoded picture is thrown away on return; only whether it could be read and decoded
    // matters.
    SImage      image;
    std::string reason;
    return ReadImageFile(path, &image, &reason);
}

nlohmann::ordered_json DrawsJson(const CSdkMeshData& data, bool bAdjacency) {
    nlohmann::ordered_json draws = nlohmann::ordered_json::array();
    // One JSON object per record, in the order SdkMeshPassDraws returns them. SummaryJson calls
    // this twice, without and with adjacency, so the two lists can be compared.
    for (const SSdkMeshDrawRecord& record : SdkMeshPassDraws(data, bAdjacency)) {
        nlohmann::ordered_json draw = {{"mesh", record.m_Mesh},
                                       {"subset", record.m_Draw.m_Record},
                                       {"topology", record.m_Draw.m_Topology},
                                       {"start", record.m_Draw.m_Start},
                                       {"count", record.m_Draw.m_Count},
                                       {"baseVertex", record.m_Draw.m_BaseVertex}};
        // The key is present in each draw, with null where the record has no diffuse texture. Both
        // branches are wrapped in ordered_json because the conditional operator needs a common
        // type.
        draw["diffuse"] =
            record.m_bDiffuse ? nlohmann::ordered_json(record.m_Diffuse) : nlohmann::ordered_json(nullptr);
        draws.push_back(draw);
    }
    return draws;
}

// Also called for a mesh that failed to load: the result name then tells the failure, and the
// lists show whatever data holds. The ordered type prints keys in the order they are assigned
// here.
nlohmann::ordered_json SummaryJson(const CSdkMeshData& data, ESdkMeshResult result) {
    nlohmann::ordered_json summary;
    summary["result"]             = SdkMeshResultName(result);
    nlohmann::ordered_json meshes = nlohmann::ordered_json::array();
    for (const SSdkMeshMesh& mesh : data.m_File.m_Meshes) {
        nlohmann::ordered_json vbs = nlohmann::ordered_json::array();
        // The mesh's own count is capped at kMaxVertexStreams, so a larger count does not carry
        // the index past that limit.
        for (uint32_t s = 0; s < mesh.m_NumVertexBuffers && s < SdkMeshLayout::kMaxVertexStreams; ++s)
            vbs.push_back(mesh.m_VertexBuffers[s]);
        nlohmann::ordered_json subsets = nlohmann::ordered_json::array();
        for (const SSdkMeshSubset& subset : mesh.m_Subsets) subsets.push_back(subset.m_Record);
        meshes.push_back({{"vertexBuffers", vbs}, {"indexBuffer", mesh.m_IndexBuffer}, {"subsets", subsets}});
    }
    summary["meshes"]                = meshes;
    summary["draws"]                 = DrawsJson(data, false);
    summary["drawsAdjacency"]        = DrawsJson(data, true);
    nlohmann::ordered_json adjacency = nlohmann::ordered_json::array();
    // A buffer without adjacency still gets an entry, null, so that the position in this array
    // stays the index buffer number that --adjacency takes.
    for (size_t ib = 0; ib < data.m_Adjacency.size(); ++ib)
        adjacency.push_back(data.HasAdjacency(uint32_t(ib)) ? nlohmann::ordered_json(data.m_Adjacency[ib])
                                                            : nlohmann::ordered_json(nullptr));
    summary["adjacency"] = adjacency;
    return summary;
}

}  // namespace

int main(int argc, char** argv) {
    OpenStandardStreams();
    if (const int status = AnswerVersion(argc, argv, "sdkmesh-inspect"); status != kVersionNotAsked) return status;
    CheckStartLimits("sdkmesh-inspect", kFileToolNeeds);
    const char* path            = nullptr;
    // -1 stands for "option not given", which is why negative numbers are refused below.
    long        adjacencyBuffer = -1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // The i + 1 < argc test leaves a trailing --adjacency to the next branch, which reports
        // the missing number.
        if (!std::strcmp(argv[i], "--adjacency") && i + 1 < argc) {
            // The increment consumes the value, so the loop does not take it for FILE: in
            // "--adjacency 2 a.sdkmesh" i moves from 1 to 2 here and the loop goes on at 3. It
            // runs before the message is built, so argv[i] there is the rejected value. A repeated
            // option overrides the earlier one.
            if (!ParseNumber(argv[++i], &adjacencyBuffer) || adjacencyBuffer < 0)
                return BadUsage("--adjacency " + std::string(argv[i]) + ": not an index buffer number");
        } else if (!std::strcmp(argv[i], "--adjacency")) {
            return BadUsage("--adjacency needs the number of an index buffer");
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return BadUsage(std::string(argv[i][0] == '-' ? "unknown option " : "a second file ") + argv[i]);
        }
    }
    if (!path) return BadUsage("no FILE given");

    CSdkMeshData   data;
    ESdkMeshResult result = data.LoadFile(path, true);
    // Textures are tried only on a loaded mesh. A failure is reported on stderr but does not end
    // the run, since the JSON summary is still printed with its result name.
    if (result == kSdkMeshOk)
        data.LoadTextures(TextureLoads);
    else
        std::fprintf(stderr, "sdkmesh-inspect: %s: %s\n", path, data.m_Failure.c_str());

    // Here a failed load prints nothing on stdout, as plain numbers leave no place for a result.
    // The checks must keep their order: loaded, then number in range, then adjacency built, before
    // m_Adjacency is indexed.
    if (adjacencyBuffer >= 0) {
        if (result != kSdkMeshOk) {
            std::fprintf(stderr, "sdkmesh-inspect: %s does not load (%s)\n", path, SdkMeshResultName(result));
            return 1;
        }
        if (size_t(adjacencyBuffer) >= data.m_Adjacency.size()) {
            std::fprintf(stderr, "sdkmesh-inspect: %s has no index buffer %ld (it has %zu)\n", path, adjacencyBuffer,
                         data.m_Adjacency.size());
            return 1;
        }
        if (!data.HasAdjacency(uint32_t(adjacencyBuffer))) {
            std::fprintf(stderr, "sdkmesh-inspect: %s: no adjacency was built for index buffer %ld\n", path,
                         adjacencyBuffer);
            return 1;
        }
        std::string text;
        for (uint32_t index : data.m_Adjacency[size_t(adjacencyBuffer)]) {
            // The blank goes before each number but the first, so 3, 1, 2 gives "3 1 2" with none
            // trailing; an empty list prints just a newline.
            if (!text.empty()) text += ' ';
            text += std::to_string(index);
        }
        std::printf("%s\n", text.c_str());
        // Output that cannot be flushed counts as failure, so a caller does not take cut-off
        // numbers for a complete list.
        return FlushStandardOutput("sdkmesh-inspect") ? 0 : 1;
    }
    std::printf("%s\n", SummaryJson(data, result).dump().c_str());
    // The && binds before the ?:, so status 0 needs both a successful flush and a loaded mesh. The
    // flush stands first so that it also runs when the load failed.
    return FlushStandardOutput("sdkmesh-inspect") && result == kSdkMeshOk ? 0 : 1;
}
