// What the program and the fx-compiler helper say to each other over their
// socket: messages (a 64-bit length and the bytes), each a list of records
// (a flag byte, a 32-bit length and the bytes).
//
// Requests, one at a time, each answered by one message:
//   'P' file text define-count (name value)...  -> ok text | failed errors
//   'C' file hlsl (stage-byte entry)...          -> per entry: ok spirv | failed errors
//   'S' the same, keeping each resource's register (RegisterBinding)
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The descriptor the helper finds its end of the socket on.
const int kCompilerSocketFd = 3;

void        AppendRecord(std::string* out, bool ok, const void* data, size_t size);
inline void AppendRecord(std::string* out, const std::string& bytes) {
    AppendRecord(out, true, bytes.data(), bytes.size());
}
// False at the end of in or on a malformed record.
bool ReadRecord(const std::string& in, size_t* at, bool* ok, std::string* bytes);

bool WriteMessage(int fd, const std::string& bytes);
// A default deadline waits without end. False at the end of the stream, on
// an error, or past the deadline (*late then true).
bool ReadMessage(int fd, std::string* bytes, std::chrono::steady_clock::time_point deadline, bool* late);
