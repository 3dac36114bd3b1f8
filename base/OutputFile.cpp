/*
 * Writes a file as a chain of steps in which ok skips the later ones after a failure and error
 * keeps that step's errno for the message. CSignalsHeld spans the whole chain, cleanup included,
 * because a signal ending the program midway would leave the temporary file behind. The temporary
 * shares the target's folder since rename cannot cross file systems.
 */
#include "base/OutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Blocks the signals that end a program from a terminal or a service
// manager for the lifetime of the object; one that came meanwhile is
// delivered when the old mask returns.
class CSignalsHeld {
public:
    CSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, s);
        pthread_sigmask(SIG_BLOCK, &held, &m_Old);
    }
    ~CSignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_Old, nullptr); }
    CSignalsHeld(const CSignalsHeld&)            = delete;
    CSignalsHeld& operator=(const CSignalsHeld&) = delete;

private:
    sigset_t m_Old;
};

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t CurrentUmask() {
    // umask cannot be read without setting it, hence the second call to put the mask back.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

bool WriteAll(int fd, const unsigned char* data, size_t size, int* error) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so ENOSPC stands in for it; retrying could loop
        // forever.
        if (n <= 0) {
            *error = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteOutputFile(const std::string& path, const void* data, size_t size, std::string* reason) {
    if (path.empty() || path.back() == '/') {
        *reason = std::strerror(EISDIR);
        return false;
    }
    CSignalsHeld      held;
    const std::string folder    = FolderOf(path);
    // For out/a.png this gives out/.a.png.XXXXXX. mkostemp overwrites the X's in place, so it gets
    // a writable, null-terminated copy.
    std::string       temporary = (folder == "/" ? std::string("/") : folder + "/") + "." + NameOf(path) + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    temporary.assign(name.data());
    int  error = 0;
    // mkostemp creates the file with mode 0600; under a umask of 022 this makes it 0644, as for an
    // ordinarily created file.
    bool ok    = fchmod(fd, 0666 & ~CurrentUmask()) == 0 || (error = errno, false);
    ok         = ok && WriteAll(fd, static_cast<const unsigned char*>(data), size, &error);
    // A file system may report a lack of room only when the data reach it.
    ok = ok && (fsync(fd) == 0 || (error = errno, false));
    // The close runs even after a failure, but its own error counts only when no earlier step
    // failed.
    if (close(fd) != 0 && ok) {
        ok    = false;
        error = errno;
    }
    ok = ok && (rename(temporary.c_str(), path.c_str()) == 0 || (error = errno, false));
    if (!ok) {
        unlink(temporary.c_str());
        *reason = std::strerror(error);
        return false;
    }
    return true;
}
