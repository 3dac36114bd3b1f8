#include "base/OutputFile.h"

#include <fcntl.h>
#include <limits.h>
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
// delivered when the old mask returns. SIGXFSZ too, which a write past the
// file-size limit raises: held, the write fails with EFBIG instead, and the
// signal that write left pending is taken here, never delivered.
class CSignalsHeld {
public:
    CSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) sigaddset(&held, s);
        pthread_sigmask(SIG_BLOCK, &held, &m_Old);
    }
    ~CSignalsHeld() {
        sigset_t xfsz;
        sigemptyset(&xfsz);
        sigaddset(&xfsz, SIGXFSZ);
        const timespec now = {0, 0};
        while (sigtimedwait(&xfsz, nullptr, &now) == SIGXFSZ) {}
        pthread_sigmask(SIG_SETMASK, &m_Old, nullptr);
    }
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

// The file the bytes replace: a link is followed, so the link stays and the
// file it names gets the new bytes; a name that is something other than a
// regular file (a device, a FIFO, a folder) is refused, since the rename
// would put a file in its place.
bool ResolveTarget(const std::string& path, std::string* target, std::string* reason, bool* old, struct stat* found) {
    *target           = path;
    *old              = false;
    struct stat& info = *found;
    if (lstat(path.c_str(), &info) != 0) return true;
    if (S_ISLNK(info.st_mode)) {
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved) return true;  // a link to nothing yet: the link is replaced
        target->assign(resolved);
        free(resolved);
        if (stat(target->c_str(), &info) != 0) return true;
    }
    if (S_ISDIR(info.st_mode))
        *reason = std::strerror(EISDIR);
    else if (!S_ISREG(info.st_mode))
        *reason = "Not a regular file";
    *old = S_ISREG(info.st_mode);
    return *old;
}

}  // namespace

bool WriteOutputFile(const std::string& requested, const void* data, size_t size, std::string* reason) {
    if (requested.empty() || requested.back() == '/') {
        *reason = requested.empty() ? std::strerror(ENOENT) : std::strerror(EISDIR);
        return false;
    }
    std::string path;
    bool        old = false;
    struct stat info;
    if (!ResolveTarget(requested, &path, reason, &old, &info)) return false;
    CSignalsHeld      held;
    const std::string folder = FolderOf(path);
    // The temporary name is the target's with a dot before and six letters
    // after, cut so that it stays within the longest name a folder holds.
    const size_t kRoom = NAME_MAX - std::string("..XXXXXX").size();
    std::string  temporary =
        (folder == "/" ? std::string("/") : folder + "/") + "." + NameOf(path).substr(0, kRoom) + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    temporary.assign(name.data());
    // The new file is the old one's in all but its bytes: its owner and
    // group where this user may give them (root; a group the user is in),
    // then its permissions (set after, as a change of owner clears some;
    // never set-user or set-group, which a new file does not inherit).
    if (old && fchown(fd, info.st_uid, info.st_gid) != 0) (void)!fchown(fd, -1, info.st_gid);
    int  error = 0;
    bool ok    = fchmod(fd, old ? info.st_mode & 0777 : 0666 & ~CurrentUmask()) == 0 || (error = errno, false);
    ok         = ok && WriteAll(fd, static_cast<const unsigned char*>(data), size, &error);
    // A file system may report a lack of room only when the data reach it.
    ok = ok && (fsync(fd) == 0 || (error = errno, false));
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
