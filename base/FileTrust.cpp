/*
 * Walks a path one component at a time on open descriptors, judging each named entry against the
 * folder that holds it, and returns the descriptor of the very file it judged. CWalk::Open keeps
 * the components still to visit in a queue, while m_Folder is where it stands; a link's target
 * goes to the front of the queue, so its parts are judged like the rest. TrustedCandidate runs
 * such a walk and records accepted paths in g_Found, which FoundBySearch looks up under the same
 * lock.
 */
#include "base/FileTrust.h"

#include <climits>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed on one walk before it is taken for a loop, as the kernel does.
const int kMaxLinks = 40;

// Root passes because it could change the file whatever the modes say; otherwise the effective
// user counts, not the real one.
bool TrustedOwner(uid_t owner) { return owner == 0 || owner == geteuid(); }

// Owns one descriptor and closes it when destroyed; -1 means it holds none. It can be neither
// copied nor moved, so passing a temporary by value, as Enter's callers do, relies on C++17
// building it in place.
class CDescriptor {
public:
    explicit CDescriptor(int fd = -1) : m_Fd(fd) {}
    ~CDescriptor() { Reset(); }
    CDescriptor(const CDescriptor&)            = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    // Closes the old descriptor before taking the new one, so it must not be given the one it
    // already holds.
    void         Reset(int fd = -1) {
                if (m_Fd >= 0) close(m_Fd);
        m_Fd = fd;
    }
    // Hands ownership to the caller: the destructor then finds -1 and closes nothing.
    int Release() {
        const int fd = m_Fd;
        m_Fd         = -1;
        return fd;
    }
    int Get() const { return m_Fd; }

private:
    int m_Fd;
};

// Empty parts are dropped, so "/usr//lib" gives "usr" and "lib". The leading slash is lost too,
// which is why Open looks at the first character of the path or link text itself.
std::deque<std::string> Components(const std::string& path) {
    std::deque<std::string> parts;
    size_t                  start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The walk's position as text, for messages only.
std::string Join(const std::string& at, const std::string& name) {
    if (at.empty()) return name;
    return at.back() == '/' ? at + name : at + "/" + name;
}

// Text only; the real parent comes from opening "..". "a/b" gives "a", "a" gives "", "" gives
// "..", ".." gives "../..", and "/usr" and "/" both give "/".
std::string Up(const std::string& at) {
    const size_t slash = at.find_last_of('/');
    if (at.empty() || at == ".." || (at.size() > 2 && at.compare(at.size() - 3, 3, "/..") == 0)) return Join(at, "..");
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : at.substr(0, slash);
}

// A folder the walk stands in, held open.
struct SFolder {
    CDescriptor m_Fd;
    struct stat m_Stat    = {};
    bool        m_Working = false;
};

// The rule for one entry (a folder, a link or the file) in the folder that
// holds it; "" when it passes.
std::string WhyEntry(const SFolder& folder, const struct stat& entry, bool strict) {
    const char* what        = S_ISLNK(entry.st_mode) ? "a link " : "";
    const bool  foreign     = !TrustedOwner(folder.m_Stat.st_uid);
    const bool  othersWrite = (folder.m_Stat.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // Judged before the working folder's exemption, so a foreign entry is refused there as well.
    if (!TrustedOwner(entry.st_uid))
        return std::string(what) + "owned by another user" +
               (foreign || othersWrite ? " in a folder others can write" : "");
    if (folder.m_Working && !strict) return "";
    // A folder's owner can rename or replace what is in it, whatever its mode bits say at the
    // moment.
    if (foreign) return std::string(what) + "in a folder owned by another user";
    // With the sticky bit, others may add entries but not rename or remove ones they do not own: a
    // folder of mode 1777 passes here, one of mode 0777 does not.
    if (othersWrite && !(folder.m_Stat.st_mode & S_ISVTX))
        return std::string(what) + "in a folder others can write without the sticky bit";
    return "";
}

class CWalk {
public:
    // O_PATH needs no read permission on the folder. If this fails, m_HaveWorking stays false and
    // no folder gets the exemption.
    CWalk(ETrustedOpen mode) : m_Mode(mode) {
        CDescriptor here(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        m_HaveWorking = here.Get() >= 0 && fstat(here.Get(), &m_Working) == 0;
    }

    int Open(const std::string& path, std::string* why) {
        why->clear();
        if (path.empty()) {
            errno = ENOENT;
            return -1;
        }
        std::deque<std::string> rest = Components(path);
        if (!Start(path[0] == '/')) return -1;
        int  links    = 0;
        bool followed = false;
        while (!rest.empty()) {
            const std::string name = rest.front();
            rest.pop_front();
            // Taken after the pop, and afresh on each round: a link at the end puts its target's
            // parts in the queue, and the last of those becomes the end.
            const bool last = rest.empty();
            if (name == ".") continue;
            if (name == "..") {
                // The parent is asked of the open folder, not cut from the text, so after a link
                // it is the parent of the folder really reached.
                if (!Enter(CDescriptor(openat(m_Folder.m_Fd.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC)))) return -1;
                m_At = Up(m_At);
                continue;
            }
            const std::string at = Join(m_At, name);
            CDescriptor       entry(OpenEntry(name, last));
            struct stat       info;
            if (entry.Get() < 0 || fstat(entry.Get(), &info) != 0) return -1;
            const std::string rule = WhyEntry(m_Folder, info, m_Mode == ETrustedOpen::kProgram);
            if (!rule.empty()) {
                *why = last ? (followed ? "links to " + at + ", " + rule : rule) : "on its path " + at + " is " + rule;
                return -1;
            }
            if (S_ISLNK(info.st_mode)) {
                char          target[PATH_MAX];
                // The empty name reads the link held by the descriptor, so the text followed
                // belongs to the link just judged.
                const ssize_t n = readlinkat(entry.Get(), "", target, sizeof target);
                if (n < 0) return -1;
                // A target that fills the whole buffer may have been cut short, so it is refused.
                // The 41st link ends the walk with ELOOP.
                if (++links > kMaxLinks || n == 0 || size_t(n) >= sizeof target) {
                    errno = links > kMaxLinks ? ELOOP : n == 0 ? ENOENT : ENAMETOOLONG;
                    return -1;
                }
                const std::string       text(target, size_t(n));
                std::deque<std::string> more = Components(text);
                // For "a/l/c" with l naming "x/y", the queue goes from c to x, y, c. m_Folder has
                // not moved, so a relative target starts in the folder holding the link.
                rest.insert(rest.begin(), more.begin(), more.end());
                followed = true;
                if (text[0] == '/' && !Start(true)) return -1;
                continue;
            }
            if (last) {
                *why = WhyFile(info);
                if (!why->empty()) {
                    if (followed) *why = "links to " + at + ", " + *why;
                    return -1;
                }
                // With kProgram this is an O_PATH descriptor, fit for starting the file but not
                // for reading it.
                return entry.Release();
            }
            if (!S_ISDIR(info.st_mode)) {
                errno = ENOTDIR;
                return -1;
            }
            // The descriptor and the stat just judged become the new position together; opening
            // the folder again by name could reach another one.
            m_Folder.m_Fd.Reset(entry.Release());
            m_Folder.m_Stat    = info;
            m_Folder.m_Working = IsWorking(info);
            m_At               = at;
        }
        // The path names a folder (it ends in "/", "." or ".."): opened as one,
        // so that the reader says what it is.
        return openat(m_Folder.m_Fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }

private:
    // An inode number is unique only within its device, so both must match.
    bool IsWorking(const struct stat& st) const {
        return m_HaveWorking && st.st_dev == m_Working.st_dev && st.st_ino == m_Working.st_ino;
    }

    // Takes ownership of fd. On failure m_Folder is left as it was and fd is closed on return.
    bool Enter(CDescriptor fd) {
        struct stat info;
        if (fd.Get() < 0 || fstat(fd.Get(), &info) != 0) return false;
        m_Folder.m_Fd.Reset(fd.Release());
        m_Folder.m_Stat    = info;
        m_Folder.m_Working = IsWorking(info);
        return true;
    }

    bool Start(bool root) {
        m_At = root ? "/" : "";
        return Enter(CDescriptor(open(root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC)));
    }

    // The entry itself, never what a link names: the file at the end opened
    // as it will be used, everything else (and a link at the end) as a place.
    int OpenEntry(const std::string& name, bool last) const {
        const int dir = m_Folder.m_Fd.Get();
        if (last && m_Mode == ETrustedOpen::kRead) {
            const int fd = openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
            // O_NOFOLLOW makes a link fail with ELOOP; it is then opened below as an entry, so
            // that Open can judge and read it. Other errors go back as they are.
            if (fd >= 0 || errno != ELOOP) return fd;
        }
        return openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    }

    // The file's own write bits count even in a well-kept folder, since writing needs no rename:
    // mode 0664 is refused, 0644 passes. For kRead a folder or device passes here, and the reader
    // must check the type.
    std::string WhyFile(const struct stat& info) const {
        if (S_ISREG(info.st_mode) && (info.st_mode & (S_IWGRP | S_IWOTH))) return "a file others can write";
        if (m_Mode != ETrustedOpen::kProgram) return "";
        if (!S_ISREG(info.st_mode)) return "not a regular file";
        if (!(info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) return "not executable";
        return "";
    }

    ETrustedOpen m_Mode;
    struct stat  m_Working     = {};
    bool         m_HaveWorking = false;
    SFolder      m_Folder;
    std::string  m_At;
};

// Guards both g_Found and the set of paths already reported in TrustedCandidate.
std::mutex            g_FoundLock;
std::set<std::string> g_Found;

}  // namespace

int OpenTrusted(const std::string& path, ETrustedOpen mode, std::string* why) { return CWalk(mode).Open(path, why); }

// "" also comes back when the path could not be opened, since Open leaves why empty then.
std::string WhyUntrusted(const std::string& path) {
    std::string why;
    const int   fd = OpenTrusted(path, ETrustedOpen::kRead, &why);
    if (fd >= 0) close(fd);
    return why;
}

bool TrustedCandidate(const std::string& path) {
    // The walk runs before the lock is taken, so slow file access does not hold up other threads.
    const std::string            why = WhyUntrusted(path);
    static std::set<std::string> s_Said;
    std::lock_guard<std::mutex>  hold(g_FoundLock);
    if (why.empty()) {
        g_Found.insert(path);
        return true;
    }
    if (s_Said.insert(path).second) {
        std::fprintf(stderr, "skipped %s: %s\n", path.c_str(), why.c_str());
        std::fflush(stderr);
    }
    return false;
}

// Compares the exact text: "a/b" taken by a search does not make "./a/b" found.
bool FoundBySearch(const std::string& path) {
    std::lock_guard<std::mutex> hold(g_FoundLock);
    return g_Found.count(path) != 0;
}
