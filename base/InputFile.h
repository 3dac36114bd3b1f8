// The one way every reader opens an input: without blocking (a FIFO or a
// device opened by mistake never stalls the program), only a regular file,
// no larger than the reader's stated maximum, read whole into memory so the
// decoder works on bytes (or read by the reader from the descriptor opened
// here). A file a search found (base/FileTrust.h) is opened by the walk that
// judges it, so the file judged is the file read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What makes a file itself, whatever name it is reached by.
struct SFileIdentity {
    dev_t m_Device = 0;
    ino_t m_Inode  = 0;
    bool  operator<(const SFileIdentity& o) const {
         return m_Device != o.m_Device ? m_Device < o.m_Device : m_Inode < o.m_Inode;
    }
    bool operator==(const SFileIdentity& o) const { return m_Device == o.m_Device && m_Inode == o.m_Inode; }
};

// Opens the regular file at path for reading. Returns its descriptor
// (close-on-exec, the caller closes it), or -1 with the reason in *reason,
// in the lower case of the rest of a message: the system's ("no such file or
// directory"), "a folder, not a file", "not a regular file" (a FIFO, a
// device, a socket), why a file a search found may not be used (another user
// replaced it since), or, for a file whose size already passes maxBytes,
// LargerThan(maxBytes). Given identity, it receives the identity of the file.
int OpenInputFile(const std::string& path, std::string* reason, SFileIdentity* identity = nullptr,
                  size_t maxBytes = SIZE_MAX);

// Reads fd from its start to its end into *bytes, never more than maxBytes:
// the size fstat gives is checked first, and the count again while reading
// (a file that grows, a /proc file whose size says 0). False, with *bytes
// empty and the reason in *reason, on a read error, an allocation that
// fails ("cannot allocate memory") or past maxBytes.
bool ReadInputDescriptor(int fd, size_t maxBytes, std::vector<unsigned char>* bytes, std::string* reason);

// A file opened by OpenInputFile that a reader decodes piece by piece from
// the descriptor itself. Every read stops at the size the file had when it
// was opened, so a file that grows meanwhile is never read past its limit.
// A file whose size says 0 (the /proc files are made as they are read) is
// read whole at Open by ReadInputDescriptor, within the limit, and read from
// there.
class CInputFile {
public:
    CInputFile() = default;
    ~CInputFile() { Close(); }
    CInputFile(const CInputFile&)            = delete;
    CInputFile& operator=(const CInputFile&) = delete;

    // OpenInputFile on path, closing any file open before; false with its reason.
    bool Open(const std::string& path, std::string* reason, size_t maxBytes = SIZE_MAX);
    void Close();
    bool IsOpen() const { return m_Fd >= 0; }

    // Bytes the file held when opened (read, for one whose size said 0).
    uint64_t Size() const { return m_Size; }

    // Reads up to n bytes at offset into buffer, never past Size(): *got is
    // n unless the file ends first (it may have shrunk). False with the
    // system's reason when a read fails.
    bool ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got, std::string* reason) const;

private:
    int                        m_Fd    = -1;
    uint64_t                   m_Size  = 0;
    bool                       m_bHeld = false;  // read whole into m_Held
    std::vector<unsigned char> m_Held;
};

// OpenInputFile then ReadInputDescriptor.
bool ReadInputFile(const std::string& path, std::vector<unsigned char>* bytes, std::string* reason,
                   SFileIdentity* identity = nullptr, size_t maxBytes = SIZE_MAX);

// "larger than 64 MB" (whole megabytes), or in bytes below one megabyte.
std::string LargerThan(size_t maxBytes);

// The identity of the file at path without opening it; false when there is
// none to look at.
bool InputFileIdentity(const std::string& path, SFileIdentity* identity);

// The system's text for errno value error, first letter in lower case.
std::string SystemReason(int error);
