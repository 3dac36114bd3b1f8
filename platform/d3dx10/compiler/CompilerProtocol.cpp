/*
 * Frames what the program and the compiler helper exchange over a stream socket. AppendRecord and
 * ReadRecord pack and unpack records within one string, in the machine's own byte order, since
 * both ends run on the same machine. WriteMessage and ReadMessage move such a string whole,
 * repeating partial transfers until the stated size is through.
 */
#include "platform/d3dx10/compiler/CompilerProtocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The record "P" becomes six bytes: the flag 1, four bytes of length holding 1, and the letter.
void AppendRecord(std::string* out, bool ok, const void* data, size_t size) {
    uint32_t length = static_cast<uint32_t>(size);
    out->push_back(ok ? 1 : 0);
    out->append(reinterpret_cast<const char*>(&length), sizeof(length));
    out->append(static_cast<const char*>(data), size);
}

bool ReadRecord(const std::string& in, size_t* at, bool* ok, std::string* bytes) {
    if (*at + 1 + sizeof(uint32_t) > in.size()) return false;
    *ok             = in[*at] != 0;
    uint32_t length = 0;
    std::memcpy(&length, in.data() + *at + 1, sizeof(length));
    *at += 1 + sizeof(length);
    // The header check above keeps *at within in, so this subtraction cannot wrap, whatever length
    // says. On this failure *at already stands past the header.
    if (length > in.size() - *at) return false;
    bytes->assign(in, *at, length);
    *at += length;
    return true;
}

namespace {

bool WriteAll(int fd, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return; a plain write would raise SIGPIPE
        // and end the process.
        ssize_t n = send(fd, at, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size, std::chrono::steady_clock::time_point deadline, bool* late) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        if (deadline != std::chrono::steady_clock::time_point()) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd readable = {fd, POLLIN, 0};
            // The time left is worked out anew on each pass, so signals and partial reads do not
            // extend the deadline. Less than a millisecond left rounds to 0 and counts as late.
            int    ready    = left.count() > 0 ? poll(&readable, 1, static_cast<int>(left.count())) : 0;
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) {
                *late = true;
                return false;
            }
        }
        ssize_t n = read(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteMessage(int fd, const std::string& bytes) {
    uint64_t size = bytes.size();
    return WriteAll(fd, &size, sizeof(size)) && WriteAll(fd, bytes.data(), bytes.size());
}

bool ReadMessage(int fd, std::string* bytes, std::chrono::steady_clock::time_point deadline, bool* late) {
    uint64_t size = 0;
    // The size is checked before the resize, so a garbled header cannot ask for more than 4 GiB.
    if (!ReadAll(fd, &size, sizeof(size), deadline, late) || size > (uint64_t(1) << 32)) return false;
    bytes->resize(static_cast<size_t>(size));
    return ReadAll(fd, &(*bytes)[0], bytes->size(), deadline, late);
}
