/*
 * Turns the names in #include lines into files on disk and reads them, while tracking which files
 * are currently open. Open tries the requesting file's folder, the root file's folder and then the
 * working directory, and takes the first candidate that is a regular file and passes
 * TrustedCandidate. m_Open is a stack of canonical paths with the root at the bottom, used to find
 * cycles and to bound nesting. Each successful Open needs its Close once that file is finished,
 * innermost first; a failed Open pushes nothing.
 */
#include "platform/d3dx10/compiler/EffectIncludes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "base/AsciiText.h"
#include "base/FileTrust.h"
#include "base/InputFile.h"
#include "platform/d3dx10/compiler/SourceText.h"

namespace {

// stat follows links, so a link to a regular file counts as one.
bool IsRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Keeps the slash so that a name can be appended directly: "fx/a.fx" gives "fx/", while "a.fx"
// gives "", which stands for the working directory.
std::string FolderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

// '\' and '/' (single or repeated) become one '/'; "./" parts go.
std::string NormalizeSeparators(const std::string& name) {
    // ".\inc\\a.fxh" becomes "inc/a.fxh". Only leading "./" parts are cut here; FindFileInFolder
    // steps over those further in.
    std::string out;
    for (char c : name) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    while (out.compare(0, 2, "./") == 0) out.erase(0, 2);
    return out;
}

// Resolves links and ".." so that one file has one spelling; a path that cannot be resolved is
// returned as given.
std::string Canonical(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// The entry of folder dir named like part without regard to case.
std::string MatchNoCase(const std::string& dir, const std::string& part) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return "";
    std::string found;
    // When several entries differ only in case, the first in directory order wins.
    while (dirent* e = readdir(d)) {
        if (EqualsAsciiNoCase(e->d_name, part)) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

// Blanks "#pragma once" lines (glslang does not know them); true if any.
// The bytes are not decoded yet: lines end as the decoder ends them (LF,
// CRLF or a lone CR) and a UTF-8 byte-order mark may come first. A line
// comment may follow.
bool TakePragmaOnce(std::string* text) {
    bool   found = false;
    size_t line  = text->compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (line < text->size()) {
        size_t end = text->find_first_of("\r\n", line);
        if (end == std::string::npos) end = text->size();
        size_t i    = line;
        auto   skip = [&] {
            while (i < end && ((*text)[i] == ' ' || (*text)[i] == '\t')) ++i;
        };
        skip();
        if (i < end && (*text)[i] == '#') {
            ++i;
            skip();
            // The comparison may look beyond end, but the word holds no line break, so a match
            // lies within this line.
            if (text->compare(i, 6, "pragma") == 0) {
                i += 6;
                skip();
                if (text->compare(i, 4, "once") == 0) {
                    i += 4;
                    skip();
                    if (i == end || text->compare(i, 2, "//") == 0) {
                        // Spaces of the same length keep the line count and every later offset
                        // unchanged.
                        text->replace(line, end - line, std::string(end - line, ' '));
                        found = true;
                    }
                }
            }
        }
        // For CRLF this lands on the LF, which then passes as an empty line.
        line = end + 1;
    }
    return found;
}

}  // namespace

// Leaves content untouched on failure; reason may be null.
bool ReadRegularFile(const std::string& path, std::string* content, std::string* reason) {
    std::vector<unsigned char> bytes;
    std::string                why;
    if (!ReadInputFile(path, &bytes, &why, nullptr, kMaxSourceBytes)) {
        if (reason) *reason = why;
        return false;
    }
    content->assign(bytes.begin(), bytes.end());
    return true;
}

// Returns the path of a regular file or "". With dir "fx/", the name "Inc/A.fxh" and
// "fx/inc/a.fxh" on disk, the exact path fails, then at grows from "fx/" to "fx/inc/" to
// "fx/inc/a.fxh". An absolute name ignores dir.
std::string FindFileInFolder(const std::string& dir, const std::string& name) {
    if (name.empty()) return "";
    std::string exact = name[0] == '/' ? name : dir + name;
    if (IsRegularFile(exact)) return exact;
    // Component by component, each matched without regard to case.
    std::string at    = name[0] == '/' ? "/" : dir;
    size_t      start = name[0] == '/' ? 1 : 0;
    while (start <= name.size()) {
        size_t      slash = name.find('/', start);
        std::string part  = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        bool        last  = slash == std::string::npos;
        if (part == "." || part.empty()) {
            // nothing to add
        } else if (part == "..") {
            // Left for the file system to resolve, so ".." behind a linked folder leads to the
            // parent of the link's target.
            at += "../";
        } else {
            // An exactly named entry goes before one that differs in case, and the folder is
            // listed only when there is none.
            std::string entry = IsRegularFile(at + part) || IsFolder(at + part) ? part : MatchNoCase(at, part);
            if (entry.empty()) return "";
            at += entry + (last ? "" : "/");
        }
        if (last) break;
        start = slash + 1;
    }
    // The walk can end on a folder, for instance when the name ends in "..", so the result is
    // checked once more.
    return IsRegularFile(at) ? at : "";
}

// Why no folder of the search gave a file for name: the first thing found
// at its exact path that is no usable file says what it is (a folder, a
// FIFO, a link loop, unreadable, placed by another user).
std::string CEffectIncludes::WhyNotFound(const std::string& name, const std::string& requesting) const {
    // The same folders in the same order as in Open, so the reason fits the search that failed.
    for (const std::string& dir : {FolderOf(requesting), FolderOf(m_Root), std::string()}) {
        const std::string exact = name.empty() || name[0] == '/' ? name : dir + name;
        struct stat       info;
        // lstat sees the link itself, so a dangling or looping link is reported instead of passing
        // for a missing file.
        if (exact.empty() || lstat(exact.c_str(), &info) != 0) continue;
        if (IsRegularFile(exact)) {
            const std::string untrusted = WhyUntrusted(exact);
            if (!untrusted.empty()) return untrusted;
            continue;
        }
        std::vector<unsigned char> bytes;
        std::string                why;
        // Called for its reason alone; the bytes are dropped.
        if (!ReadInputFile(exact, &bytes, &why, nullptr, 0)) return why;
    }
    return SystemReason(ENOENT);
}

bool DecodeIncludedText(const std::string& bytes, const std::string& name, std::string* text, bool* once,
                        std::string* error) {
    std::string blanked = bytes;
    *once               = TakePragmaOnce(&blanked);
    return DecodeSourceText(blanked, name, text, error);
}

// With the root on the stack from the start, an include that leads back to it is found as a cycle.
CEffectIncludes::CEffectIncludes(const std::string& rootFile) : m_Root(rootFile) {
    m_Open.push_back(Canonical(rootFile));
}

bool CEffectIncludes::Open(const std::string& requested, const std::string& requesting, std::string* path,
                           std::string* content, std::string* error) {
    std::string name = NormalizeSeparators(requested);
    std::string found;
    for (const std::string& dir : {FolderOf(requesting), FolderOf(m_Root), std::string()}) {
        found = FindFileInFolder(dir, name);
        if (!found.empty() && TrustedCandidate(found)) break;
        // Forgets a rejected candidate, so the next folder gets its turn and found is empty if the
        // last one fails too.
        found.clear();
    }
    if (found.empty()) {
        *error = "cannot open include file '" + requested + "' (" + WhyNotFound(name, requesting) + ")";
        return false;
    }
    std::string canonical = Canonical(found);
    if (std::find(m_Open.begin(), m_Open.end(), canonical) != m_Open.end()) {
        *error = "'" + requested + "' includes itself (include cycle)";
        return false;
    }
    // The root takes one entry, so exactly kMaxIncludeDepth includes can be open at once below it.
    if (m_Open.size() > kMaxIncludeDepth) {
        *error = "includes nested deeper than " + std::to_string(kMaxIncludeDepth) + " files";
        return false;
    }
    std::string reason;
    if (!ReadRegularFile(found, content, &reason)) {
        *error = "cannot read include file '" + requested + "': " + reason;
        return false;
    }
    // A file that says "#pragma once" is read the first time only.
    if (TakePragmaOnce(content) && !m_Once.insert(canonical).second) content->clear();
    *path = found;
    m_Open.push_back(canonical);
    return true;
}

// The root's entry stays, however often this is called.
void CEffectIncludes::Close() {
    if (m_Open.size() > 1) m_Open.pop_back();
}
