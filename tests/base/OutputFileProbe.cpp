// Writes its second argument as the file named by its first, the way every
// output is written; says the reason and exits 1 when that fails. No core
// file: a test ends it by SIGQUIT.
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "base/OutputFile.h"

int main(int argc, char** argv) {
    const rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    if (argc != 3) return 2;
    const std::string text = argv[2];
    std::string       reason;
    if (WriteOutputFile(argv[1], text.data(), text.size(), &reason)) return 0;
    std::fprintf(stderr, "%s: %s\n", argv[1], reason.c_str());
    return 1;
}
