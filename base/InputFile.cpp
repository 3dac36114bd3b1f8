/*
 * Opens input files, checks type and size on the open descriptor, and reads them whole or in
 * pieces. OpenInputFile is the common entry: it sends paths a search has taken through OpenTrusted
 * and opens others directly. ReadInputFile passes its descriptor to ReadInputDescriptor for a
 * whole read, while CInputFile keeps it for ReadAt and falls back to a whole read when the size
 * says 0. Failures put their text in *reason.
 */
#include "base/InputFile.h"
#include "base/AsciiText.h"
#include "base/FileTrust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

std::string SystemReason(int error) {
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = AsciiLower(text[0]);
    return text;
}

// The shift rounds down: 1.5 MB is written as "1 MB", while 1048575 is still written in bytes.
std::string LargerThan(size_t maxBytes) {
    const bool mb = maxBytes >= (1u << 20);
    return "larger than " + std::to_string(mb ? maxBytes >> 20 : maxBytes) + (mb ? " MB" : " bytes");
}

namespace {

bool Fail(std::vector<unsigned char>* bytes, std::string* reason, std::string why) {
    bytes->clear();
    bytes->shrink_to_fit();
    *reason = std::move(why);
    return false;
}

// Closes fd if there is one and returns -1 for the caller to pass on. The text is made before the
// close, so close cannot change the errno it came from.
int Refuse(int fd, std::string* reason, std::string why) {
    if (fd >= 0) close(fd);
    *reason = std::move(why);
    return -1;
}

// Grows *bytes to size; false when the memory is not there.
bool Grow(std::vector<unsigned char>* bytes, size_t size) {
    try {
        bytes->resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        // resize throws bad_alloc when memory runs out and length_error when size is beyond what a
        // vector can hold; callers report both as ENOMEM.
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

}  // namespace

bool InputFileIdentity(const std::string& path, SFileIdentity* identity) {
    struct stat info;
    // stat follows links, so a link and the file it names give the same identity.
    if (stat(path.c_str(), &info) != 0) return false;
    *identity = {info.st_dev, info.st_ino};
    return true;
}

int OpenInputFile(const std::string& path, std::string* reason, SFileIdentity* identity, size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of
    // waiting for one; the type check below then refuses it.
    int fd = -1;
    if (FoundBySearch(path)) {
        std::string why;
        fd = OpenTrusted(path, ETrustedOpen::kRead, &why);
        // A non-empty why is a refusal by the rule, where errno says nothing; an empty one falls
        // through to the errno message below.
        if (fd < 0 && !why.empty()) return Refuse(-1, reason, why);
    } else {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    }
    if (fd < 0) return Refuse(-1, reason, SystemReason(errno));
    struct stat info;
    if (fstat(fd, &info) != 0) return Refuse(fd, reason, SystemReason(errno));
    if (S_ISDIR(info.st_mode)) return Refuse(fd, reason, "a folder, not a file");
    if (!S_ISREG(info.st_mode)) return Refuse(fd, reason, "not a regular file");
    if (static_cast<uint64_t>(info.st_size) > maxBytes) return Refuse(fd, reason, LargerThan(maxBytes));
    // Taken from the open descriptor, so it describes the file that will be read even if the path
    // is renamed meanwhile.
    if (identity) *identity = {info.st_dev, info.st_ino};
    return fd;
}

bool ReadInputDescriptor(int fd, size_t maxBytes, std::vector<unsigned char>* bytes, std::string* reason) {
    bytes->clear();
    struct stat info;
    if (fstat(fd, &info) != 0) return Fail(bytes, reason, SystemReason(errno));
    if (static_cast<uint64_t>(info.st_size) > maxBytes) return Fail(bytes, reason, LargerThan(maxBytes));
    // One byte past the limit is room enough to see that a file is past it.
    const size_t ceiling = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    // The size said is where reading starts; a file may be longer than it
    // says (it grows, or it is made as it is read, as /proc files are), so
    // reading goes on to its end, never past the ceiling.
    if (!Grow(bytes, std::min<size_t>(static_cast<size_t>(info.st_size) + 1, ceiling)))
        return Fail(bytes, reason, SystemReason(ENOMEM));
    // Bytes read so far. A 100-byte file gets a buffer of 101: the first read may fill 100, and
    // the next finds the end in the spare byte without growing.
    size_t at = 0;
    for (;;) {
        if (at == bytes->size()) {
            if (at >= ceiling) break;
            // Doubles, by at least 64 KB: a file whose size says 0 starts with 1 byte, then gets
            // 65537, then 131074, up to the ceiling. Comparing with ceiling - at keeps at + more
            // from overflowing.
            const size_t more = std::max<size_t>(at, 64 << 10);
            if (!Grow(bytes, more > ceiling - at ? ceiling : at + more))
                return Fail(bytes, reason, SystemReason(ENOMEM));
        }
        // pread takes its own offset, so reading starts at the beginning wherever the descriptor's
        // position is, and leaves that position alone.
        const ssize_t n = pread(fd, bytes->data() + at, bytes->size() - at, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(bytes, reason, SystemReason(errno));
        if (n == 0) break;
        at += static_cast<size_t>(n);
    }
    if (at > maxBytes) return Fail(bytes, reason, LargerThan(maxBytes));
    bytes->resize(at);
    return true;
}

void CInputFile::Close() {
    if (m_Fd >= 0) close(m_Fd);
    m_Fd    = -1;
    m_Size  = 0;
    m_bHeld = false;
    // Assigning a new vector gives the memory back, which clear() would not.
    m_Held  = std::vector<unsigned char>();
}

bool CInputFile::Open(const std::string& path, std::string* reason, size_t maxBytes) {
    Close();
    const int fd = OpenInputFile(path, reason, nullptr, maxBytes);
    if (fd < 0) return false;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        // m_Fd is not set yet, so Close would not close this descriptor; Refuse does.
        Refuse(fd, reason, SystemReason(errno));
        return false;
    }
    m_Fd   = fd;
    m_Size = static_cast<uint64_t>(info.st_size);
    // An empty file comes here too and ends up held with size 0.
    if (m_Size == 0) {
        if (!ReadInputDescriptor(fd, maxBytes, &m_Held, reason)) {
            Close();
            return false;
        }
        m_bHeld = true;
        m_Size  = m_Held.size();
    }
    return true;
}

bool CInputFile::ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got, std::string* reason) const {
    *got = 0;
    // Starting at or past the end is no error: true with *got 0.
    if (offset >= m_Size) return true;
    // Subtracting avoids the overflow offset + n could have. With size 100, offset 90 and n 20, n
    // becomes 10.
    if (n > m_Size - offset) n = static_cast<size_t>(m_Size - offset);
    unsigned char* at = static_cast<unsigned char*>(buffer);
    if (m_bHeld) {
        std::memcpy(at, m_Held.data() + offset, n);
        *got = n;
        return true;
    }
    while (*got < n) {
        const ssize_t r = pread(m_Fd, at + *got, n - *got, static_cast<off_t>(offset + *got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            *reason = SystemReason(errno);
            return false;
        }
        // The file shrank since Open; the caller sees it as *got below n.
        if (r == 0) break;
        *got += static_cast<size_t>(r);
    }
    return true;
}

bool ReadInputFile(const std::string& path, std::vector<unsigned char>* bytes, std::string* reason,
                   SFileIdentity* identity, size_t maxBytes) {
    bytes->clear();
    const int fd = OpenInputFile(path, reason, identity, maxBytes);
    if (fd < 0) return false;
    const bool read = ReadInputDescriptor(fd, maxBytes, bytes, reason);
    // ReadInputDescriptor leaves fd open, so it is closed here whether or not the read worked.
    close(fd);
    return read;
}
