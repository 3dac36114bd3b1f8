/*
 * Covers the steps a tool goes through around its output folder: read its name from the command
 * line, make sure it exists, and word a failed write. The functions share no state; the folder
 * name travels from the first to the others through the caller, and each message on stderr starts
 * with the tool's name.
 */
#include "tools/media-folder/MediaFolder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

int ParseMediaFolderArguments(const char* tool, const char* usage, int argc, char** argv, std::string* dir) {
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg[0] == '-') {
            std::fprintf(stderr, "%s: unknown option '%s'\n%s", tool, arg, usage);
            return 2;
        }
        if (folder) {
            std::fprintf(stderr, "%s: one folder only ('%s' and '%s')\n%s", tool, folder, arg, usage);
            return 2;
        }
        folder = arg;
    }
    // An empty argument gets past the '-' test above, so it is caught here.
    if (!folder || !*folder) {
        std::fprintf(stderr, "%s: no folder given\n%s", tool, usage);
        return 2;
    }
    *dir = folder;
    return -1;
}

bool MakeMediaFolder(const char* tool, const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // is_directory overwrites error too; the second !error keeps a failed lookup's own reason from
    // being replaced by not_a_directory.
    if (!error && !std::filesystem::is_directory(dir, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (!error) return true;
    std::fprintf(stderr, "%s: cannot create folder %s: %s\n", tool, dir.c_str(), error.message().c_str());
    return false;
}

void ReportWriteFailure(const char* tool, const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, path.c_str(), reason.c_str());
}
