// make-textures DIR: writes the pool hall's eleven TGA files into DIR, made
// procedurally; the same bytes on every run.
#include <cstdio>
#include <cstring>
#include <string>

#include "ProjectVersion.h"
#include "tools/make-textures/Painters.h"
#include "tools/make-textures/TgaWriter.h"

int main(int argc, char** argv) {
    if (PrintVersionIfAsked(argc, argv, "make-textures")) return 0;
    // With argc == 2 this branch is reached only for --help or -h, so argc alone tells help
    // (stdout, status 0) from misuse (stderr, status 2).
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs("usage: make-textures DIR\n"
                   "  Writes Brelmont's eleven textures (floor.tga ... default_pool.tga) into DIR.\n",
                   argc == 2 ? stdout : stderr);
        return argc == 2 ? 0 : 2;
    }
    const std::string dir = argv[1];
    for (const STextureRecipe& recipe : g_TextureRecipes) {
        CPicture picture(recipe.m_Size, recipe.m_Size);
        recipe.m_Paint(picture);
        const std::string path = dir + "/" + recipe.m_FileName;
        // Whatever ToBytes returns lives until this full expression ends, so the data() pointer
        // holds for the whole WriteTga call.
        if (!WriteTga(path, recipe.m_Size, recipe.m_Size, recipe.m_BitsPerPixel,
                      picture.ToBytes().data(), recipe.m_Rle)) {
            // The first failure ends the run; textures written before it stay in the folder.
            std::fprintf(stderr, "make-textures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
