#include "base/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool g_OutputFailureSaid = false;

// What the program printed last reaches its standard output, or the
// program fails.
void CheckOutputAtExit() {
    if (!g_OutputFailureSaid && !FlushStandardOutput(program_invocation_short_name)) _exit(1);
}

}  // namespace

void OpenStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open returns the lowest free number, which is fd: those below are open.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            // Without /dev/null there is no safe place for the stream.
            if (opened >= 0) close(opened);
            std::_Exit(127);
        }
    }
    static bool s_Registered = false;
    if (!s_Registered) s_Registered = std::atexit(CheckOutputAtExit) == 0;
}

bool FlushStandardOutput(const char* tool) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", tool, errno ? std::strerror(errno) : "write error");
    g_OutputFailureSaid = true;
    return false;
}
