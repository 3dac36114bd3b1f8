/*
 * Frames byte strings on a stream socket and packs the records that travel inside them. Lengths
 * are copied raw from memory, so both ends must share one byte order. The header and body of a
 * message run against a single absolute deadline, not a fresh allowance each. Any result but kDone
 * can leave the stream partway through a message, with no marker to find the next one by.
 */
#include "platform/d3dx10/compiler/CompilerProtocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

// The size must fit in 32 bits. A good record holding "abc" takes 8 bytes: the flag 1, four for
// the length 3, then the text.
void AppendRecord(std::string* out, bool ok, const void* data, size_t size) {
    uint32_t length = static_cast<uint32_t>(size);
    out->push_back(ok ? 1 : 0);
    out->append(reinterpret_cast<const char*>(&length), sizeof(length));
    out->append(static_cast<const char*>(data), size);
}

// Walks the records of a message by moving at past each one. After a false the position may
// already stand behind a record's header, so parsing ends there.
bool ReadRecord(const std::string& in, size_t* at, bool* ok, std::string* bytes) {
    if (*at + 1 + sizeof(uint32_t) > in.size()) return false;
    *ok             = in[*at] != 0;
    uint32_t length = 0;
    std::memcpy(&length, in.data() + *at + 1, sizeof(length));
    *at += 1 + sizeof(length);
    // Compares with what remains instead of adding to the position, so a huge length cannot wrap
    // around.
    if (length > in.size() - *at) return false;
    bytes->assign(in, *at, length);
    *at += length;
    return true;
}

namespace {

using CClock = std::chrono::steady_clock;

// Waits until fd is ready for events or the deadline passes (a default
// deadline waits without end); false when late.
bool WaitFor(int fd, short events, CClock::time_point deadline) {
    if (deadline == CClock::time_point()) return true;
    for (;;) {
        // Worked out again on each pass, so signals that interrupt poll do not extend the wait.
        // Less than a whole millisecond counts as late.
        const auto left  = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - CClock::now()).count();
        pollfd     ready = {fd, events, 0};
        const int  n     = left > 0 ? poll(&ready, 1, static_cast<int>(std::min<long long>(left, INT_MAX))) : 0;
        if (n < 0 && errno == EINTR) continue;
        return n != 0;  // an error shows in the call that follows
    }
}

EMessage WriteAll(int fd, const void* data, size_t size, CClock::time_point deadline) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        if (!WaitFor(fd, POLLOUT, deadline)) return EMessage::kLate;
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; MSG_DONTWAIT sends
        // only what fits, so the call cannot block past the deadline.
        const ssize_t n = send(fd, at, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Without a deadline the wait above returns at once: wait here.
            if (deadline == CClock::time_point()) {
                pollfd room = {fd, POLLOUT, 0};
                poll(&room, 1, -1);
            }
            continue;
        }
        if (n <= 0) return EMessage::kEnded;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return EMessage::kDone;
}

EMessage ReadAll(int fd, void* data, size_t size, CClock::time_point deadline) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        if (!WaitFor(fd, POLLIN, deadline)) return EMessage::kLate;
        // A stream may hand over fewer bytes than asked, hence the loop; 0 means the peer closed.
        const ssize_t n = read(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return EMessage::kEnded;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return EMessage::kDone;
}

}  // namespace

EMessage WriteMessage(int fd, const std::string& bytes, CClock::time_point deadline) {
    const uint64_t size   = bytes.size();
    const EMessage header = WriteAll(fd, &size, sizeof(size), deadline);
    return header != EMessage::kDone ? header : WriteAll(fd, bytes.data(), bytes.size(), deadline);
}

EMessage ReadMessage(int fd, std::string* bytes, CClock::time_point deadline, uint64_t maxBytes, uint64_t* announced) {
    bytes->clear();
    uint64_t       size   = 0;
    const EMessage header = ReadAll(fd, &size, sizeof(size), deadline);
    if (header != EMessage::kDone) return header;
    if (announced) *announced = size;
    // Tested before the resize, and after announced is set, so a caller still learns the length
    // that was refused.
    if (size > std::min(maxBytes, kMaxMessageBytes)) return EMessage::kTooLong;
    try {
        bytes->resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return EMessage::kNoMemory;
    }
    return size == 0 ? EMessage::kDone : ReadAll(fd, &(*bytes)[0], bytes->size(), deadline);
}
