/*
 * Opens a path, checks what the descriptor refers to, and only then reads it into the caller's
 * vector. Type, identity and size come from fstat on the open descriptor, so they describe the
 * very file that is read even if the path is renamed meanwhile. Failures leave through Fail, which
 * closes the descriptor and empties the vector.
 */
#include "base/InputFile.h"
#include "base/AsciiText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

std::string SystemReason(int error) {
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = AsciiLower(text[0]);
    return text;
}

namespace {

// The caller builds why before the call, so the close here cannot overwrite the errno it came
// from. An fd of -1 means there is nothing to close.
bool Fail(int fd, std::vector<unsigned char>* bytes, std::string* reason, std::string why) {
    if (fd >= 0) close(fd);
    bytes->clear();
    bytes->shrink_to_fit();
    *reason = std::move(why);
    return false;
}

}  // namespace

bool InputFileIdentity(const std::string& path, SFileIdentity* identity) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    *identity = {info.st_dev, info.st_ino};
    return true;
}

bool ReadInputFile(const std::string& path, std::vector<unsigned char>* bytes, std::string* reason,
                   SFileIdentity* identity, size_t maxBytes) {
    bytes->clear();
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of
    // waiting for one; the type check below then refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Fail(-1, bytes, reason, SystemReason(errno));
    struct stat info;
    if (fstat(fd, &info) != 0) return Fail(fd, bytes, reason, SystemReason(errno));
    if (S_ISDIR(info.st_mode)) return Fail(fd, bytes, reason, "a folder, not a file");
    if (!S_ISREG(info.st_mode)) return Fail(fd, bytes, reason, "not a regular file");
    if (identity) *identity = {info.st_dev, info.st_ino};
    // A file of exactly maxBytes passes. In the message a limit of 5 << 20 reads as "5 MB" and one
    // of 1000 as "1000 bytes".
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        const bool mb = maxBytes >= (1u << 20);
        return Fail(fd, bytes, reason,
                    "larger than " + std::to_string(mb ? maxBytes >> 20 : maxBytes) + (mb ? " MB" : " bytes"));
    }
    try {
        bytes->resize(static_cast<size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return Fail(fd, bytes, reason, SystemReason(ENOMEM));
    } catch (const std::length_error&) {
        return Fail(fd, bytes, reason, SystemReason(EFBIG));
    }
    // The file may shrink or grow while it is read: what is there is taken,
    // up to the size it had when opened.
    size_t at = 0;
    while (at < bytes->size()) {
        const ssize_t n = read(fd, bytes->data() + at, bytes->size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(fd, bytes, reason, SystemReason(errno));
        // End of file before the expected size: the resize below then cuts off the unfilled tail.
        if (n == 0) break;
        at += static_cast<size_t>(n);
    }
    bytes->resize(at);
    close(fd);
    return true;
}
