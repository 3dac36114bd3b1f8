// make-meshes DIR: writes Korvane's room "blackholeroom.sdkmesh" and model
// "ZuviVazuv.sdkmesh" (SDKMESH version 101) with the textures they name.
#include <cstdio>
#include <cstring>
#include <string>

#include "ProjectVersion.h"
#include "tools/make-meshes/MeshTextures.h"
#include "tools/make-meshes/ModelMesh.h"
#include "tools/make-meshes/RoomMesh.h"
#include "tools/make-meshes/SdkMeshWriter.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool bOk = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && bOk;
}

}  // namespace

int main(int argc, char** argv)
{
    if (PrintVersionIfAsked(argc, argv, "make-meshes")) return 0;
    if (argc != 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::fputs("usage: make-meshes DIR\n"
                   "  Writes blackholeroom.sdkmesh and ZuviVazuv.sdkmesh (SDKMESH version 101)\n"
                   "  and the PNG textures they name into DIR.\n",
                   argc == 2 ? stdout : stderr);
        return argc == 2 ? 0 : 2;
    }
    std::string dir = argv[1];
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    bool bOk = WriteFile(dir + "blackholeroom.sdkmesh", WriteSdkMesh(MakeRoomScene()));
    bOk = WriteFile(dir + "ZuviVazuv.sdkmesh", WriteSdkMesh(MakeModelScene())) && bOk;
    bOk = WriteMeshTextures(dir) && bOk;
    if (!bOk) {
        std::fprintf(stderr, "make-meshes: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
