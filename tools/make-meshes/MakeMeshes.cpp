// make-meshes DIR: writes Korvane's room "blackholeroom.sdkmesh" and model
// "ZuviVazuv.sdkmesh" (SDKMESH version 101) with the textures they name.
#include <cstdio>
#include <string>

#include "ProjectVersion.h"
#include "base/OutputFile.h"
#include "base/StandardStreams.h"
#include "tools/make-meshes/MeshTextures.h"
#include "tools/make-meshes/ModelMesh.h"
#include "tools/make-meshes/RoomMesh.h"
#include "tools/make-meshes/SdkMeshWriter.h"
#include "tools/media-folder/MediaFolder.h"

namespace {

const char kTool[] = "make-meshes";
const char kUsage[] =
    "usage: make-meshes DIR\n"
    "  Writes blackholeroom.sdkmesh and ZuviVazuv.sdkmesh (SDKMESH version 101)\n"
    "  and the PNG textures they name into DIR, creating DIR when it is missing.\n"
    "  Exit status: 0 when all were written, 1 when one could not be, 2 on bad usage.\n";

// Fits a byte vector to WriteOutputFile's pointer and size; *reason is passed through for main to
// report.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason) {
    return WriteOutputFile(path, bytes.data(), bytes.size(), reason);
}

}  // namespace

int main(int argc, char** argv) {
    OpenStandardStreams();
    if (const int status = AnswerVersion(argc, argv, "make-meshes"); status != kVersionNotAsked) return status;
    std::string dir;
    const int   status = ParseMediaFolderArguments(kTool, kUsage, argc, argv, &dir);
    // Zero or more is a finished run's exit status; a negative value means that dir is set and the
    // work goes on.
    if (status >= 0) return status;
    if (!MakeMediaFolder(kTool, dir)) return 1;
    // WriteMeshTextures expects the slash, and the mesh paths are joined without one. back() needs
    // dir not to be empty.
    if (dir.back() != '/') dir += '/';
    // The first file that cannot be written ends the run, with the reason.
    std::string failed, reason;
    // Each step runs only if the one before it succeeded. The path in failed doubles as the flag:
    // it stays empty while all goes well, and WriteMeshTextures fills it in itself, which is why
    // its result is not tested.
    if (!WriteFile(dir + "blackholeroom.sdkmesh", WriteSdkMesh(MakeRoomScene()), &reason))
        failed = dir + "blackholeroom.sdkmesh";
    else if (!WriteFile(dir + "ZuviVazuv.sdkmesh", WriteSdkMesh(MakeModelScene()), &reason))
        failed = dir + "ZuviVazuv.sdkmesh";
    else
        WriteMeshTextures(dir, &failed, &reason);
    if (!failed.empty()) {
        ReportWriteFailure(kTool, failed, reason);
        return 1;
    }
    return 0;
}
