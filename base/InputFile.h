// The one way every reader opens an input: without blocking (a FIFO or a
// device opened by mistake never stalls the program), only a regular file,
// no larger than the reader's stated maximum, read whole into memory so the
// decoder works on bytes (or read by the reader from the descriptor opened
// here). A file a search found (base/FileTrust.h) is opened by the walk that
// judges it, so the file judged is the file read.
#pragma once

#include <sys/types.h>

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
