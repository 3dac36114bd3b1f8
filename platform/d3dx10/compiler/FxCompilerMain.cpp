// fx-compiler: the effect layer's helper. Started by the program with its
// end of a socket pair on descriptor 3, it answers preprocess and compile
// requests (CompilerProtocol.h) one after another until the socket ends,
// and dies with the program that started it.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ProjectVersion.h"
#include "base/StandardStreams.h"
#include "platform/d3dx10/compiler/CompilerProtocol.h"
#include "platform/d3dx10/compiler/HlslFrontEnd.h"
#include "platform/d3dx10/compiler/LargeStackThread.h"

namespace {

const char* const kUsage =
    "usage: fx-compiler --parent PID\n"
    "The effect layer's helper: preprocesses effect sources and compiles their HLSL to SPIR-V for the\n"
    "program that started it, over the socket on descriptor 3. Not meant to be run by hand.\n";

}  // namespace

int main(int argc, char** argv) {
    OpenStandardStreams();
    if (const int status = AnswerVersion(argc, argv, "fx-compiler"); status != kVersionNotAsked) return status;
    pid_t parent = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--parent") == 0 && i + 1 < argc) {
            parent = static_cast<pid_t>(std::atol(argv[++i]));
        } else {
            std::fprintf(stderr, "fx-compiler: unknown argument '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }
    struct stat st;
    if (parent <= 0 || fstat(kCompilerSocketFd, &st) != 0 || !S_ISSOCK(st.st_mode)) {
        std::fputs("fx-compiler: no socket on descriptor 3 (it is started by the effect layer)\n", stderr);
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Dies with the program, even when that is killed mid-request; a parent
    // already gone before this line is seen by the check after it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) return 1;
    int status = 0;
    RunWithLargeStack([&] {
        CHlslFrontEnd frontEnd;
        std::string   request;
        bool          late = false;
        while (ReadMessage(kCompilerSocketFd, &request, {}, &late)) {
            if (!WriteMessage(kCompilerSocketFd, frontEnd.Serve(request))) {
                status = 1;
                break;
            }
        }
    });
    return status;
}
