// The texture search: plain name, beside the executable, the installed media,
// the build's media (named by the marker file beside a program of the build).
#include "brelmont/textures/TextureSearch.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "base/FileTrust.h"
#include "base/InputFile.h"

namespace {

// A marker holds one relative path.
const size_t kMaxMarkerBytes = 4096;

std::string ExecutableFolder() {
    char          buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return std::string();
    return std::filesystem::path(std::string(buffer, n)).parent_path().string();
}

// The media folder named, relative to the executable's folder, by the build's
// marker beside it; empty for an installed program, which has none, and for
// a marker another user could have written.
std::string BuildMediaFolder(const std::string& executable) {
    const std::string          marker = executable + "/" + kBuildMediaMarker;
    std::vector<unsigned char> bytes;
    std::string                reason;
    if (!TrustedCandidate(marker) || !ReadInputFile(marker, &bytes, &reason, nullptr, kMaxMarkerBytes))
        return std::string();
    const std::string text(bytes.begin(), bytes.end());
    const std::string relative = text.substr(0, text.find_first_of("\r\n"));
    if (relative.empty()) return std::string();
    return (std::filesystem::path(executable) / relative).lexically_normal().string();
}

// Whether something is there under the name: looked at, never opened, so a
// FIFO does not stall the search (the reader then refuses it).
bool Opens(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

std::vector<std::string> TextureCandidates(const char* fileName) {
    std::vector<std::string> candidates = {fileName};
    if (fileName[0] == '/') return candidates;

    namespace fs                 = std::filesystem;
    const std::string executable = ExecutableFolder();
    if (!executable.empty()) {
        candidates.push_back((fs::path(executable) / fileName).string());
#ifdef BRELMONT_MEDIA_FROM_EXECUTABLE
        const fs::path installed = fs::path(executable) / BRELMONT_MEDIA_FROM_EXECUTABLE / fileName;
        candidates.push_back(installed.lexically_normal().string());
#endif
    }
    const std::string media = executable.empty() ? std::string() : BuildMediaFolder(executable);
    if (!media.empty()) candidates.push_back((fs::path(media) / fileName).string());
    return candidates;
}

std::string FindTextureFile(const char* fileName) {
    const std::vector<std::string> candidates = TextureCandidates(fileName);
    // The plain name is the place the program names; the rest are searched.
    for (size_t i = 0; i < candidates.size(); ++i)
        if (Opens(candidates[i]) && (i == 0 || TrustedCandidate(candidates[i]))) return candidates[i];
    return fileName;
}
