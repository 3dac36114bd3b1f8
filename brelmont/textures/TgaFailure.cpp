#include "brelmont/textures/TgaFailure.h"

#include "brelmont/textures/TgaImage.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// strerror's text in the lower case of the rest of a message.
std::string SystemReason(int error) {
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

std::string WhyItCannotOpen(const char* fileName) {
    const int fd = open(fileName, O_RDONLY);
    if (fd < 0) return SystemReason(errno);
    struct stat info;
    const bool  known = fstat(fd, &info) == 0;
    const int   error = errno;
    close(fd);
    if (!known) return SystemReason(error);
    if (S_ISDIR(info.st_mode)) return "a folder, not a file";
    if (info.st_size == 0) return "empty file";
    return "cannot be read";
}

}  // namespace

std::string DescribeTgaFailure(const char* fileName, int result) {
    switch (result) {
    case kTgaCannotOpen: return WhyItCannotOpen(fileName);
    case kTgaNoMemory: return "out of memory";
    case kTgaBadData: return "damaged TGA file: the data do not fit its header";
    case kTgaUnsupported: return "a TGA image type or depth the reader does not read";
    default: return "not loaded";
    }
}
