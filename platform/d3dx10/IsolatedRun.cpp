/*
 * Runs work in forked children, so that a crash or hang there gives the caller a failed result
 * instead of ending its process. RunIsolated forks for one piece of work and reads a pipe until
 * the child closes it. CIsolatedServer keeps one child for many requests, exchanging
 * length-prefixed messages over a socket pair; Call starts the child when none is running and
 * stops it after a failure, so the next Call forks afresh. Both kill a child whose answer is late.
 */
#include "platform/d3dx10/IsolatedRun.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/d3dx10/LargeStackThread.h"

// NotRun means the work never started and leaves output untouched. After a successful fork output
// is cleared, and on Failed it may hold part of the child's bytes.
EIsolatedRun RunIsolated(const std::function<std::string()>& work, int timeoutSeconds, std::string* output) {
    int fds[2];
    if (pipe(fds) != 0) return EIsolatedRun::NotRun;
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return EIsolatedRun::NotRun;
    }
    if (child == 0) {
        close(fds[0]);
        std::string bytes;
        RunWithLargeStack([&] { bytes = work(); });
        size_t at = 0;
        while (at < bytes.size()) {
            ssize_t n = write(fds[1], bytes.data() + at, bytes.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(2);
            at += static_cast<size_t>(n);
        }
        // No exit handlers: the parent's state is not the child's to tear down.
        _exit(0);
    }
    // The read below sees the end of the stream only when no write end is left open, so the
    // parent's copy has to go first.
    close(fds[1]);
    output->clear();
    char buffer[65536];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool late     = false;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable = {fds[0], POLLIN, 0};
        // The wait shrinks with each pass, so a child that trickles bytes can't extend the
        // deadline. Less than a millisecond left counts as 0 and ends as late.
        int    ready    = left.count() > 0 ? poll(&readable, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            // A child that neither answers nor ends is stopped.
            late = true;
            kill(child, SIGKILL);
            break;
        }
        ssize_t n = read(fds[0], buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output->append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // A closed pipe alone doesn't prove success, since a crash closes it too; only exit status 0
    // shows that all bytes were written.
    return !late && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? EIsolatedRun::Done : EIsolatedRun::Failed;
}

namespace {

// Messages are a 64-bit length and the bytes.
bool WriteAll(int fd, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        // Without MSG_NOSIGNAL, sending to a child that has died would raise SIGPIPE and by
        // default end this process; with it, send fails and the caller gets false.
        ssize_t n = send(fd, at, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteMessage(int fd, const std::string& bytes) {
    uint64_t size = bytes.size();
    return WriteAll(fd, &size, sizeof(size)) && WriteAll(fd, bytes.data(), bytes.size());
}

// Reads size bytes; a deadline of zero waits without end. False at the end
// of the stream, on an error or past the deadline (*late then true).
bool ReadAll(int fd, void* data, size_t size, std::chrono::steady_clock::time_point deadline, bool* late) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        if (deadline != std::chrono::steady_clock::time_point()) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd readable = {fd, POLLIN, 0};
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

bool ReadMessage(int fd, std::string* bytes, std::chrono::steady_clock::time_point deadline, bool* late) {
    uint64_t size = 0;
    // Checked before the resize, so a garbled length can't ask for a huge allocation; exactly 4
    // GiB still passes.
    if (!ReadAll(fd, &size, sizeof(size), deadline, late) || size > (uint64_t(1) << 32)) return false;
    bytes->resize(static_cast<size_t>(size));
    // An empty message is valid: ReadAll gets size 0 and returns true without touching the buffer.
    return ReadAll(fd, &(*bytes)[0], bytes->size(), deadline, late);
}

}  // namespace

CIsolatedServer::CIsolatedServer(std::function<std::string(const std::string&)> handler)
    : m_Handler(std::move(handler)) {}

CIsolatedServer::~CIsolatedServer() { Stop(false); }

bool CIsolatedServer::Start() {
    int fds[2];
    // Close-on-exec keeps the socket out of programs started later, whose copies would hold the
    // stream open after the owner closes its end.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        // If the child kept this copy, its own read would never see the end of the stream when the
        // owner closes.
        close(fds[0]);
        // Serves until the owner closes its end (or ends), all on one thread.
        RunWithLargeStack([&] {
            std::string request;
            bool        late = false;
            while (ReadMessage(fds[1], &request, {}, &late)) {
                // The handler runs on the child's copy of memory: what it changes lasts from one
                // request to the next there, but the owner sees only the reply.
                if (!WriteMessage(fds[1], m_Handler(request))) break;
            }
        });
        _exit(0);
    }
    close(fds[1]);
    m_Socket = fds[0];
    m_Child  = child;
    m_Owner  = getpid();
    return true;
}

void CIsolatedServer::Stop(bool killChild) {
    if (m_Socket < 0) return;
    // Closing comes before the wait because an idle child ends only when its read meets the end of
    // the stream; waiting first would block both sides.
    close(m_Socket);
    m_Socket = -1;
    // A forked copy of the owner only drops its copy of the socket: the
    // child is not its own to wait for.
    if (m_Owner == getpid()) {
        if (killChild) kill(m_Child, SIGKILL);
        int status = 0;
        while (waitpid(m_Child, &status, 0) < 0 && errno == EINTR) {}
    }
    m_Child = -1;
}

EIsolatedRun CIsolatedServer::Call(const std::string& request, int timeoutSeconds, std::string* reply) {
    // After a fork, both processes hold the same socket and their messages would mix, so the copy
    // drops it and starts a child of its own.
    if (m_Socket >= 0 && m_Owner != getpid()) Stop(false);
    if (m_Socket < 0 && !Start()) return EIsolatedRun::NotRun;
    bool late     = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    if (WriteMessage(m_Socket, request) && ReadMessage(m_Socket, reply, deadline, &late)) return EIsolatedRun::Done;
    // Killed rather than just closed: a late child may still be inside the handler, and the wait
    // would last as long as it does. The stream may also hold part of a reply, which the next Call
    // would take for its own.
    Stop(true);
    return EIsolatedRun::Failed;
}
