// #include as effect authors wrote it on Windows: "name" and <name>, '\' or
// '/' between folders (a doubled backslash is one), names whose case differs
// from the file on disk. Found against the including file's folder, then the
// root file's, then the working folder, skipping a file another user could
// have placed (base/FileTrust.h). The open includes form a chain, so
// a file that includes itself (directly or not), or a chain deeper than
// kMaxIncludeDepth, is refused instead of expanded without end. "#pragma
// once" in an included file is honoured.
#pragma once

#include <set>
#include <string>
#include <vector>

const size_t kMaxIncludeDepth = 32;
// No effect source comes near this; a file past it is refused unread.
const size_t kMaxSourceBytes = 64u << 20;

// Reads a regular file whole, never blocking (ReadInputFile); false with the
// reason for anything else (missing, a folder, a device, a FIFO), when
// reading fails or past kMaxSourceBytes.
bool ReadRegularFile(const std::string& path, std::string* content, std::string* reason = nullptr);

// The existing regular file that name (already in '/' form) stands for in
// folder dir ("" for the working folder): the exact path, else the one whose
// components match without regard to case; "" when there is none.
std::string FindFileInFolder(const std::string& dir, const std::string& name);

// An included file's bytes as the preprocessor reads them: "#pragma once"
// lines blanked (*once says whether there was one), then decoded as the
// root file is. False with "<name>: error: ..." when the bytes are not text.
bool DecodeIncludedText(const std::string& bytes, const std::string& name, std::string* text, bool* once,
                        std::string* error);

class CEffectIncludes {
public:
    explicit CEffectIncludes(const std::string& rootFile);

    // Opens requested as included from the file requesting names. On success
    // *path is the file found and *content its text, and the include stays
    // open until Close. On failure *error says why (not found, a cycle, too
    // deep).
    bool Open(const std::string& requested, const std::string& requesting, std::string* path, std::string* content,
              std::string* error);
    // The innermost open include has been read to its end.
    void Close();

private:
    std::string WhyNotFound(const std::string& name, const std::string& requesting) const;

    std::string              m_Root;
    std::vector<std::string> m_Open;  // canonical paths; [0] is the root file
    std::set<std::string>    m_Once;  // files read that say "#pragma once"
};
