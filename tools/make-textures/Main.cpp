// make-textures DIR: writes the pool hall's eleven TGA files into DIR, made
// procedurally; the same bytes on every run.
#include <string>

#include "ProjectVersion.h"
#include "base/StandardStreams.h"
#include "tools/make-textures/Painters.h"
#include "tools/make-textures/TgaWriter.h"
#include "tools/media-folder/MediaFolder.h"

namespace {
const char kTool[] = "make-textures";
const char kUsage[] =
    "usage: make-textures DIR\n"
    "  Writes Brelmont's eleven textures (floor.tga ... default_pool.tga) into DIR,\n"
    "  creating DIR when it is missing.\n"
    "  Exit status: 0 when all were written, 1 when one could not be, 2 on bad usage.\n";
}  // namespace

int main(int argc, char** argv) {
    OpenStandardStreams();
    if (const int status = AnswerVersion(argc, argv, "make-textures"); status != kVersionNotAsked) return status;
    std::string dir;
    const int   status = ParseMediaFolderArguments(kTool, kUsage, argc, argv, &dir);
    // The parser has already printed its answer when status is 0 (help) or 2 (bad usage); only -1
    // means dir is set and the run goes on.
    if (status >= 0) return status;
    if (!MakeMediaFolder(kTool, dir)) return 1;
    // The first file that cannot be written ends the run with status 1. Files written before it
    // stay in the folder, and later recipes are not painted.
    for (const STextureRecipe& recipe : g_TextureRecipes) {
        CPicture picture(recipe.m_Size, recipe.m_Size);
        recipe.m_Paint(picture);
        const std::string path = dir + "/" + recipe.m_FileName;
        std::string       reason;
        // ToBytes gives four bytes per pixel even for a 24-bit recipe, and the encoder drops
        // alpha. Its temporary vector lives until the whole call ends, so the data pointer stays
        // valid.
        if (!WriteTga(path, recipe.m_Size, recipe.m_Size, recipe.m_BitsPerPixel, picture.ToBytes().data(), recipe.m_Rle,
                      &reason)) {
            ReportWriteFailure(kTool, path, reason);
            return 1;
        }
    }
    return 0;
}
