/*
 * Copies a file's bytes, unchanged by text translation, into a string.
 */
#include "tests/support/ReadFile.h"

#include <fstream>
#include <sstream>

std::string ReadFile(const std::string& path) {
    std::ifstream     in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
