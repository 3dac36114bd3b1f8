/*
 * Ties a scratch folder to an object's lifetime: the constructor makes it, the destructor removes
 * it unless Keep was called. ProcessTempDir holds one such object for the whole process.
 */
#include "tests/support/TempFolder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

CTempFolder::CTempFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    m_Path = pattern;
}

CTempFolder::~CTempFolder() {
    if (m_Keep) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

std::string ProcessTempDir() {
    static const CTempFolder folder("brelmont-korvane-test");
    return folder.Path() + "/";
}
