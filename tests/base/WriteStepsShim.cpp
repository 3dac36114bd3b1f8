// Preloaded into a writer: logs each write to a file, fsync and rename to
// the file WRITE_STEPS_LOG names ("write", "fsync <inode>", "rename
// <inode>"), and, when WRITE_STEPS_RAISE is "<step>:<signal>", raises that
// signal as the step begins, so a test sees the steps' order and what a
// signal at each of them does.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void Step(const char* step, unsigned long inode) {
    if (const char* path = std::getenv("WRITE_STEPS_LOG")) {
        static auto realWrite = Next<ssize_t (*)(int, const void*, size_t)>("write");
        const int   log       = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (log >= 0) {
            const std::string line = std::string(step) + " " + std::to_string(inode) + "\n";
            (void)!realWrite(log, line.data(), line.size());
            close(log);
        }
    }
    const char* raise = std::getenv("WRITE_STEPS_RAISE");
    const char* colon = raise ? std::strchr(raise, ':') : nullptr;
    if (colon && std::string(raise, colon) == step) kill(getpid(), std::atoi(colon + 1));
}

unsigned long Inode(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 ? static_cast<unsigned long>(info.st_ino) : 0;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
    static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd > 2) Step("write", Inode(fd));
    return real(fd, data, size);
}

int fsync(int fd) {
    static auto real = Next<int (*)(int)>("fsync");
    Step("fsync", Inode(fd));
    return real(fd);
}

int rename(const char* from, const char* to) {
    static auto real = Next<int (*)(const char*, const char*)>("rename");
    struct stat info;
    Step("rename", stat(from, &info) == 0 ? static_cast<unsigned long>(info.st_ino) : 0);
    return real(from, to);
}
}
