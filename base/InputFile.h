// The one way every reader opens an input: without blocking (a FIFO or a
// device opened by mistake never stalls the program), only a regular file,
// read whole into memory so the decoder works on bytes.
#pragma once

#include <sys/types.h>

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

// Reads the regular file at path into *bytes. On failure returns false,
// leaves *bytes empty and puts the reason in *reason, in the lower case of
// the rest of a message: the system's ("no such file or directory"), "a
// folder, not a file", or "not a regular file" (a FIFO, a device, a socket).
// Given identity, it receives the identity of the file read.
bool ReadInputFile(const std::string& path, std::vector<unsigned char>* bytes, std::string* reason,
                   SFileIdentity* identity = nullptr);

// The identity of the file at path without opening it; false when there is
// none to look at.
bool InputFileIdentity(const std::string& path, SFileIdentity* identity);

// The system's text for errno value error, first letter in lower case.
std::string SystemReason(int error);
