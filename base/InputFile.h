// The one way every reader opens an input: without blocking (a FIFO or a
// device opened by mistake never stalls the program), only a regular file,
// judged on the open descriptor and read from that same descriptor, either
// whole into memory (ReadInputFile) or piece by piece (CInputFile).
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

// An input opened by the rule. Every read comes from the descriptor that was
// judged and stops at the size the file had when it was opened, so a file
// that grows meanwhile is never read past its limit.
class CInputFile {
public:
    CInputFile() = default;
    ~CInputFile() { Close(); }
    CInputFile(const CInputFile&)            = delete;
    CInputFile& operator=(const CInputFile&) = delete;

    // Opens the regular file at path, closing any file open before. On
    // failure returns false with the reason as ReadInputFile gives it.
    bool Open(const std::string& path, std::string* reason, size_t maxBytes = SIZE_MAX);
    void Close();
    bool IsOpen() const { return m_Fd >= 0; }

    // Bytes the file held when opened.
    uint64_t             Size() const { return m_Size; }
    const SFileIdentity& Identity() const { return m_Identity; }

    // Reads up to n bytes at offset into buffer, never past Size(): *got is
    // n unless the file ends first (it may have shrunk). False with the
    // system's reason when a read fails.
    bool ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got, std::string* reason) const;

private:
    int           m_Fd   = -1;
    uint64_t      m_Size = 0;
    SFileIdentity m_Identity;
};

// Reads the regular file at path into *bytes. On failure returns false,
// leaves *bytes empty and puts the reason in *reason, in the lower case of
// the rest of a message: the system's ("no such file or directory"), "a
// folder, not a file", or "not a regular file" (a FIFO, a device, a socket).
// Given identity, it receives the identity of the file read. A file larger
// than maxBytes is refused unread ("larger than 64 MB").
bool ReadInputFile(const std::string& path, std::vector<unsigned char>* bytes, std::string* reason,
                   SFileIdentity* identity = nullptr, size_t maxBytes = SIZE_MAX);

// The identity of the file at path without opening it; false when there is
// none to look at.
bool InputFileIdentity(const std::string& path, SFileIdentity* identity);

// The system's text for errno value error, first letter in lower case.
std::string SystemReason(int error);
