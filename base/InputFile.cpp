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

bool InputFileIdentity(const std::string& path, SFileIdentity* identity) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    *identity = {info.st_dev, info.st_ino};
    return true;
}

void CInputFile::Close() {
    if (m_Fd >= 0) close(m_Fd);
    m_Fd       = -1;
    m_Size     = 0;
    m_Identity = SFileIdentity();
}

bool CInputFile::Open(const std::string& path, std::string* reason, size_t maxBytes) {
    Close();
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of
    // waiting for one; the type check below then refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *reason = SystemReason(errno);
        return false;
    }
    struct stat info;
    std::string why;
    if (fstat(fd, &info) != 0)
        why = SystemReason(errno);
    else if (S_ISDIR(info.st_mode))
        why = "a folder, not a file";
    else if (!S_ISREG(info.st_mode))
        why = "not a regular file";
    else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        const bool mb = maxBytes >= (1u << 20);
        why           = "larger than " + std::to_string(mb ? maxBytes >> 20 : maxBytes) + (mb ? " MB" : " bytes");
    }
    if (!why.empty()) {
        close(fd);
        *reason = std::move(why);
        return false;
    }
    m_Fd       = fd;
    m_Size     = static_cast<uint64_t>(info.st_size);
    m_Identity = {info.st_dev, info.st_ino};
    return true;
}

bool CInputFile::ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got, std::string* reason) const {
    *got = 0;
    if (offset >= m_Size) return true;
    if (n > m_Size - offset) n = static_cast<size_t>(m_Size - offset);
    unsigned char* at = static_cast<unsigned char*>(buffer);
    while (*got < n) {
        const ssize_t r = pread(m_Fd, at + *got, n - *got, static_cast<off_t>(offset + *got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            *reason = SystemReason(errno);
            return false;
        }
        if (r == 0) break;
        *got += static_cast<size_t>(r);
    }
    return true;
}

namespace {

bool Fail(std::vector<unsigned char>* bytes, std::string* reason, std::string why) {
    bytes->clear();
    bytes->shrink_to_fit();
    *reason = std::move(why);
    return false;
}

}  // namespace

bool ReadInputFile(const std::string& path, std::vector<unsigned char>* bytes, std::string* reason,
                   SFileIdentity* identity, size_t maxBytes) {
    bytes->clear();
    CInputFile  file;
    std::string why;
    if (!file.Open(path, &why, maxBytes)) return Fail(bytes, reason, why);
    if (identity) *identity = file.Identity();
    try {
        bytes->resize(static_cast<size_t>(file.Size()));
    } catch (const std::bad_alloc&) {
        return Fail(bytes, reason, SystemReason(ENOMEM));
    } catch (const std::length_error&) {
        return Fail(bytes, reason, SystemReason(EFBIG));
    }
    // The file may shrink or grow while it is read: what is there is taken,
    // up to the size it had when opened.
    size_t got = 0;
    if (!file.ReadAt(0, bytes->data(), bytes->size(), &got, &why)) return Fail(bytes, reason, why);
    bytes->resize(got);
    return true;
}
