#include "platform/d3dx10/IsolatedRun.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/d3dx10/LargeStackThread.h"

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
    close(fds[1]);
    output->clear();
    char buffer[65536];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool late = false;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable = {fds[0], POLLIN, 0};
        int ready = left.count() > 0 ? poll(&readable, 1, static_cast<int>(left.count())) : 0;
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
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return !late && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? EIsolatedRun::Done : EIsolatedRun::Failed;
}
