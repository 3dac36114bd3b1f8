// make-meshes DIR: writes Korvane's room "blackholeroom.sdkmesh" and model
// "ZuviVazuv.sdkmesh" (SDKMESH version 101) with the textures they name.
#include <cerrno>
#include <cstdio>
#include <string>

#include "ProjectVersion.h"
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

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool bOk = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && bOk;
}

}  // namespace

int main(int argc, char** argv) {
    if (PrintVersionIfAsked(argc, argv, "make-meshes")) return 0;
    std::string dir;
    const int   status = ParseMediaFolderArguments(kTool, kUsage, argc, argv, &dir);
    if (status >= 0) return status;
    if (!MakeMediaFolder(kTool, dir)) return 1;
    if (dir.back() != '/') dir += '/';
    // The first file that cannot be written ends the run, with errno as it left it.
    std::string failed;
    errno = 0;
    if (!WriteFile(dir + "blackholeroom.sdkmesh", WriteSdkMesh(MakeRoomScene())))
        failed = dir + "blackholeroom.sdkmesh";
    else if (!WriteFile(dir + "ZuviVazuv.sdkmesh", WriteSdkMesh(MakeModelScene())))
        failed = dir + "ZuviVazuv.sdkmesh";
    else
        WriteMeshTextures(dir, &failed);
    if (!failed.empty()) {
        ReportWriteFailure(kTool, failed);
        return 1;
    }
    return 0;
}
