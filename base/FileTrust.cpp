#include "base/FileTrust.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool TrustedOwner(uid_t owner) { return owner == 0 || owner == geteuid(); }

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsWorkingFolder(const struct stat& folder) {
    struct stat working;
    return stat(".", &working) == 0 && working.st_dev == folder.st_dev && working.st_ino == folder.st_ino;
}

// What another user may do in a folder: nothing; write, but with the sticky
// bit replace only their own files; write and replace any file; or anything,
// as its owner.
enum class EFolder { kClosed, kSticky, kOpen, kForeign };

EFolder FolderAccess(const std::string& folder, bool* working) {
    struct stat st;
    *working = false;
    if (stat(folder.c_str(), &st) != 0) return EFolder::kClosed;  // the file in it exists: not reached
    *working = IsWorkingFolder(st);
    if (!TrustedOwner(st.st_uid)) return EFolder::kForeign;
    if (!(st.st_mode & (S_IWGRP | S_IWOTH))) return EFolder::kClosed;
    return st.st_mode & S_ISVTX ? EFolder::kSticky : EFolder::kOpen;
}

// The rule for one directory entry (a file, or the link itself).
std::string WhyEntryUntrusted(const std::string& path, const struct stat& st, const char* what) {
    bool          working = false;
    const EFolder folder  = FolderAccess(FolderOf(path), &working);
    if (!TrustedOwner(st.st_uid))
        return std::string(what) + "owned by another user" +
               (folder == EFolder::kClosed ? "" : " in a folder others can write");
    if (working) return "";
    if (folder == EFolder::kForeign) return std::string(what) + "in a folder owned by another user";
    if (folder == EFolder::kOpen) return std::string(what) + "in a folder others can write without the sticky bit";
    return "";
}

}  // namespace

std::string WhyUntrusted(const std::string& path) {
    struct stat entry;
    if (lstat(path.c_str(), &entry) != 0) return "";
    if (!S_ISLNK(entry.st_mode)) return WhyEntryUntrusted(path, entry, "");
    // A link is judged where it stands and where it leads.
    std::string why = WhyEntryUntrusted(path, entry, "a link ");
    if (!why.empty()) return why;
    char        buffer[PATH_MAX];
    struct stat target;
    if (!realpath(path.c_str(), buffer) || stat(buffer, &target) != 0) return "";
    why = WhyEntryUntrusted(buffer, target, "");
    return why.empty() ? "" : "links to " + std::string(buffer) + ", " + why;
}

bool TrustedCandidate(const std::string& path) {
    const std::string why = WhyUntrusted(path);
    if (why.empty()) return true;
    static std::mutex            s_Lock;
    static std::set<std::string> s_Said;
    std::lock_guard<std::mutex>  hold(s_Lock);
    if (s_Said.insert(path).second) {
        std::fprintf(stderr, "skipped %s: %s\n", path.c_str(), why.c_str());
        std::fflush(stderr);
    }
    return false;
}
