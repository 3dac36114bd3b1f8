/*
 * Makes one scratch folder for the process on first use and returns the same path afterwards. The
 * removal is registered only after mkdtemp has succeeded, so RemoveScratchFolder works on the
 * finished name held in g_ScratchFolder.
 */
#include "tests/support/ProcessTempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace {

std::string g_ScratchFolder;

void RemoveScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(g_ScratchFolder, ignored);
}

}  // namespace

std::string ProcessTempDir() {
    if (g_ScratchFolder.empty()) {
        const char* base    = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/brelmont-korvane-test-XXXXXX";
        if (!mkdtemp(&pattern[0])) throw std::runtime_error("cannot make a scratch folder at " + pattern);
        g_ScratchFolder = pattern;
        atexit(RemoveScratchFolder);
    }
    return g_ScratchFolder + "/";
}
