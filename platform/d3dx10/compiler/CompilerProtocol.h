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

// No message between the two sides is larger, whatever the request.
const uint64_t kMaxMessageBytes = uint64_t(256) << 20;

// How a message went; kDone when it did.
enum class EMessage {
    kDone,
    kEnded,     // the stream ended, or failed
    kLate,      // the deadline passed first
    kTooLong,   // the length announced passes the bound: nothing was read or allocated for it
    kNoMemory,  // the memory for a message within the bound is not there
};

// A default deadline waits without end; otherwise writing waits for room
// only until the deadline, so a peer that stops reading cannot hold the
// writer.
EMessage WriteMessage(int fd, const std::string& bytes, std::chrono::steady_clock::time_point deadline = {});
// Reads one message of at most maxBytes (never above kMaxMessageBytes);
// given announced, it receives the length the peer announced.
EMessage ReadMessage(int fd, std::string* bytes, std::chrono::steady_clock::time_point deadline,
                     uint64_t maxBytes = kMaxMessageBytes, uint64_t* announced = nullptr);
