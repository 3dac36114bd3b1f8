// A stand-in for the fx-compiler helper that misbehaves as FAKE_FX_COMPILER
// says, to show what the effect layer does with a helper it cannot trust to
// behave: "never-read" takes no request, "huge" announces a 4 GB answer,
// "empty" answers a compile with empty SPIR-V, "malformed" answers with
// three bytes that are no record.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int kSocket = 3;

bool ReadExactly(void* data, size_t size) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(kSocket, at, size);
        if (n <= 0) return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

void Write(const std::string& bytes) {
    const uint64_t size = bytes.size();
    std::string    message(reinterpret_cast<const char*>(&size), sizeof size);
    message += bytes;
    for (size_t at = 0; at < message.size();) {
        const ssize_t n = write(kSocket, message.data() + at, message.size() - at);
        if (n <= 0) std::_Exit(1);
        at += size_t(n);
    }
}

}  // namespace

int main() {
    const char*       mode = std::getenv("FAKE_FX_COMPILER");
    const std::string how  = mode ? mode : "";
    if (how == "never-read") {
        for (;;) pause();
    }
    uint64_t size = 0;
    while (ReadExactly(&size, sizeof size)) {
        std::string request(size, '\0');
        if (!ReadExactly(&request[0], size)) return 1;
        if (how == "huge") {
            const uint64_t huge = uint64_t(4) << 30;
            if (write(kSocket, &huge, sizeof huge) != sizeof huge) return 1;
            for (;;) pause();
        }
        if (how == "empty") {
            const char record[5] = {1, 0, 0, 0, 0};  // ok, no bytes
            Write(std::string(record, sizeof record));
        } else {
            Write("xyz");
        }
    }
    return 0;
}
