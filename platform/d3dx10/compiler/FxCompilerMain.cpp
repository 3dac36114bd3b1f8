// fx-compiler: the effect layer's helper. Started by the program with its
// end of a socket pair on descriptor 3, it answers preprocess and compile
// requests (CompilerProtocol.h) one after another until the socket ends,
// and dies with the program that started it.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ProjectVersion.h"
#include "base/AsciiText.h"
#include "base/StandardStreams.h"
#include "base/StartLimits.h"
#include "platform/d3dx10/compiler/CompilerProtocol.h"
#include "platform/d3dx10/compiler/HlslFrontEnd.h"
#include "platform/d3dx10/compiler/LargeStackThread.h"

namespace {

const char* const kUsage =
    "usage: fx-compiler --parent PID [--answer-seconds N]\n"
    "The effect layer's helper: preprocesses effect sources and compiles their HLSL to SPIR-V for the\n"
    "program that started it (PID), over the socket on descriptor 3. Not meant to be run by hand.\n"
    "  --answer-seconds N  give up on a parent that takes no part of an answer for N seconds (default 60)\n";

// A parent that takes nothing of an answer this long has stopped reading.
const int kAnswerSeconds = 60;

// Measured: 22 MB of address space for a small effect with the compiler's
// thread refused (it then runs on the main stack); the thread's own stack
// on top, with a margin.
const SStartNeeds kHelperNeeds = {size_t(64) << 10, kCompilerStackBytes + (size_t(64) << 20)};

int Usage(const std::string& problem) {
    std::fprintf(stderr, "fx-compiler: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    OpenStandardStreams();
    if (const int status = AnswerVersion(argc, argv, "fx-compiler"); status != kVersionNotAsked) return status;
    CheckStartLimits("fx-compiler", kHelperNeeds);
    pid_t parent        = 0;
    int   answerSeconds = kAnswerSeconds;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return FlushStandardOutput("fx-compiler") ? 0 : 1;
        }
        if ((option == "--parent" || option == "--answer-seconds") && i + 1 < argc) {
            const std::string value = argv[++i];
            const bool        valid = option == "--parent" ? ParseNumber(value, &parent) && parent > 0
                                                           : ParseNumber(value, &answerSeconds) && answerSeconds > 0;
            if (!valid) return Usage("'" + value + "' is not a valid value for " + option);
        } else {
            return Usage("unknown argument '" + option + "'");
        }
    }
    struct stat st;
    if (parent <= 0 || fstat(kCompilerSocketFd, &st) != 0 || !S_ISSOCK(st.st_mode))
        return Usage("no socket on descriptor 3 (it is started by the effect layer)");
    // Dies with the program, even when that is killed mid-request; a parent
    // already gone before this line is seen by the check after it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        std::fprintf(stderr, "fx-compiler: process %d is not the one that started this helper (that is %d)\n",
                     static_cast<int>(parent), static_cast<int>(getppid()));
        return 1;
    }
    int status = 0;
    RunWithLargeStack([&] {
        CHlslFrontEnd frontEnd;
        std::string   request;
        while (ReadMessage(kCompilerSocketFd, &request, {}) == EMessage::kDone) {
            const auto     deadline = std::chrono::steady_clock::now() + std::chrono::seconds(answerSeconds);
            const EMessage sent     = WriteMessage(kCompilerSocketFd, frontEnd.Serve(request), deadline);
            if (sent != EMessage::kDone) {
                if (sent == EMessage::kLate)
                    std::fprintf(stderr, "fx-compiler: the program took nothing of an answer for %d s: giving up\n",
                                 answerSeconds);
                status = 1;
                break;
            }
        }
    });
    return status;
}
