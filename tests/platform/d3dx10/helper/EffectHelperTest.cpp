// The fx-compiler helper as the service judges, starts and speaks to it: it
// runs only where no other user could have changed it or a folder above it,
// from the very file judged; a helper that stops reading, announces a huge
// answer or answers nonsense fails the effect with the reason, quickly and
// without taking the memory it announced; and fx-compiler's own side gives
// up on a parent that stops reading and says when it was given a wrong pid.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/d3dx10/EffectCompilerService.h"
#include "platform/d3dx10/compiler/CompilerProtocol.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using CClock = std::chrono::steady_clock;

const char* const kEffect = "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n";

std::string Link(const std::string& path) {
    char          buffer[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof(buffer));
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

class EffectHelper : public testing::Test {
protected:
    void TearDown() override {
        g_EffectCompilerService.SetHelperCandidates({});
        g_EffectCompilerService.SetTimeLimit(0);
        unsetenv("FAKE_FX_COMPILER");
    }

    // A copy of program at path, with mode.
    static std::string Copy(const char* program, const std::string& path, mode_t mode = 0755) {
        std::filesystem::copy_file(program, path, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;
        return path;
    }

    CTempFolder m_Root{"effect-helper"};
};

bool Preprocesses(std::string* errors) {
    std::string out;
    return g_EffectCompilerService.Preprocess("helper.fx", kEffect, {}, &out, errors) &&
           out.find("SV_Position") != std::string::npos;
}

// Owners, modes and folders the helper is judged on; the working folder,
// trusted for media, is judged here like any other.
TEST_F(EffectHelper, RunsOnlyWhereNoOtherUserCouldHaveChangedItOrAFolderAboveIt) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody) GTEST_SKIP() << "only root can give files to another user (nobody)";
    const std::string root = m_Root.Path();
    const struct {
        const char* folder;
        mode_t      folderMode;
        uid_t       folderOwner, parentOwner;
        mode_t      fileMode;
        uid_t       fileOwner;
        const char* why;  // "" when it runs
    } cases[] = {
        {"good", 0755, 0, 0, 0755, 0, ""},
        {"group-readable", 0750, 0, 0, 0750, 0, ""},
        {"file-0777", 0755, 0, 0, 0777, 0, "a file others can write"},
        {"file-0775", 0755, 0, 0, 0775, 0, "a file others can write"},
        {"file-theirs", 0755, 0, 0, 0755, nobody->pw_uid, "owned by another user"},
        {"folder-0777", 0777, 0, 0, 0755, 0, "in a folder others can write without the sticky bit"},
        {"folder-theirs", 0755, nobody->pw_uid, 0, 0755, 0, "is owned by another user"},
        {"parent-theirs", 0755, 0, nobody->pw_uid, 0755, 0, "is owned by another user"},
        {"not-executable", 0755, 0, 0, 0644, 0, "not executable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string parent = root + "/" + c.folder, folder = parent + "/lib";
        ASSERT_EQ(mkdir(parent.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const std::string helper = Copy(FX_COMPILER, folder + "/fx-compiler", c.fileMode);
        ASSERT_EQ(chown(helper.c_str(), c.fileOwner, -1), 0);
        ASSERT_EQ(chown(folder.c_str(), c.folderOwner, -1), 0);
        ASSERT_EQ(chown(parent.c_str(), c.parentOwner, -1), 0);
        g_EffectCompilerService.SetHelperCandidates({helper});
        testing::internal::CaptureStderr();
        const bool        started = g_EffectCompilerService.Start();
        const std::string said    = testing::internal::GetCapturedStderr();
        EXPECT_EQ(started, !*c.why) << said;
        if (*c.why) {
            EXPECT_NE(said.find(helper + ": not started: "), std::string::npos) << said;
            EXPECT_NE(said.find(c.why), std::string::npos) << said;
        }
        // Either way the effect is made, by the helper or in this process.
        std::string errors;
        EXPECT_TRUE(Preprocesses(&errors)) << errors;
    }
    // The working folder's own mode, which does not count against media,
    // counts against the helper.
    const std::string open = root + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    Copy(FX_COMPILER, open + "/fx-compiler");
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(open.c_str()), 0);
    g_EffectCompilerService.SetHelperCandidates({"fx-compiler"});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g_EffectCompilerService.Start());
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_NE(said.find("fx-compiler: not started: in a folder others can write without the sticky bit"),
              std::string::npos)
        << said;
}

// The file judged is the file run, at every start: a helper put in its
// place afterwards (here: one that answers nonsense) is never started.
TEST_F(EffectHelper, StartsFromTheFileJudgedNeverByNameAgain) {
    const std::string helper = Copy(FX_COMPILER, m_Root.Path() + "/fx-compiler");
    g_EffectCompilerService.SetHelperCandidates({helper});
    ASSERT_TRUE(g_EffectCompilerService.Start());
    const pid_t first = g_EffectCompilerService.HelperPid();
    g_EffectCompilerService.Stop();
    const std::string other = Copy(FAKE_FX_COMPILER, m_Root.Path() + "/other");
    ASSERT_EQ(rename(other.c_str(), helper.c_str()), 0);
    setenv("FAKE_FX_COMPILER", "malformed", 1);
    ASSERT_TRUE(g_EffectCompilerService.Start());
    const pid_t second = g_EffectCompilerService.HelperPid();
    EXPECT_NE(second, first);
    EXPECT_EQ(Link("/proc/" + std::to_string(second) + "/exe"), helper + " (deleted)");
    std::string errors;
    EXPECT_TRUE(Preprocesses(&errors)) << errors;
}

// Open descriptors of this process.
size_t OpenDescriptors() {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) n += entry.path().empty() ? 0 : 1;
    return n;
}

// Children of this process that ended and were never collected.
int Zombies() {
    int zombies = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        FILE* stat = std::fopen((entry.path() / "stat").c_str(), "r");
        if (!stat) continue;
        char         text[1024] = {};
        const size_t n          = std::fread(text, 1, sizeof text - 1, stat);
        std::fclose(stat);
        const char* close  = std::strrchr(text, ')');
        char        state  = 0;
        int         parent = 0;
        if (n > 0 && close && std::sscanf(close + 1, " %c %d", &state, &parent) == 2 && parent == getpid() &&
            state == 'Z')
            ++zombies;
    }
    return zombies;
}

// A helper that passes the rule but cannot be run (no program inside) is
// said, the work stays here, and nothing of the attempt is left behind;
// nor is anything left by starting and stopping a real one.
TEST_F(EffectHelper, AHelperThatCannotRunIsSaidAndLeavesNothingBehind) {
    const std::string broken = m_Root.Path() + "/fx-compiler";
    std::ofstream(broken) << "not a program\n";
    ASSERT_EQ(chmod(broken.c_str(), 0755), 0);
    const size_t before = OpenDescriptors();
    g_EffectCompilerService.SetHelperCandidates({broken});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g_EffectCompilerService.Start());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(broken + ": cannot start: Exec format error"), std::string::npos) << said;
    EXPECT_EQ(Zombies(), 0);
    std::string errors;
    EXPECT_TRUE(Preprocesses(&errors)) << errors;
    // The helper judged stays open (it is never looked up by name again)
    // until the service lets it go.
    g_EffectCompilerService.SetHelperCandidates({});
    EXPECT_EQ(OpenDescriptors(), before);

    g_EffectCompilerService.SetHelperCandidates({Copy(FX_COMPILER, m_Root.Path() + "/real")});
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(g_EffectCompilerService.Start());
        g_EffectCompilerService.Stop();
    }
    g_EffectCompilerService.SetHelperCandidates({});
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(Zombies(), 0);
}

// Each way a helper can fail the program, then the next request: the
// failure says why, comes within the time limit (a helper that reads
// nothing while a large request is written included), and an announced
// answer past the bound takes no memory.
TEST_F(EffectHelper, DeadlinesAndBoundsHoldBothWays) {
    const std::string fake = Copy(FAKE_FX_COMPILER, m_Root.Path() + "/fx-compiler");
    g_EffectCompilerService.SetHelperCandidates({fake});
    g_EffectCompilerService.SetTimeLimit(1);
    // Far more than a socket holds, so that writing it needs a reader.
    const std::string large = std::string(kEffect) + "//" + std::string(16u << 20, 'x') + "\n";
    const struct {
        const char* mode;
        bool        compile, large;
        const char* error;
    } cases[] = {
        {"never-read", false, true,
         "helper.fx: error: the HLSL preprocessor ended abnormally on this effect (it crashed or ran past 1 s)"},
        {"never-read", true, true,
         "helper.fx: error: the HLSL compiler ended abnormally on this effect (it crashed or ran past 1 s)"},
        {"huge", false, false,
         "helper.fx: error: the HLSL preprocessor announced an answer of 4294967296 bytes, more than the 68157440 this "
         "effect may take"},
        {"huge", true, false,
         "helper.fx: error: the HLSL compiler announced an answer of 4294967296 bytes, more than the "},
        {"empty", true, false, "helper.fx: error: the HLSL compiler returned broken SPIR-V for VS (empty)"},
        {"malformed", false, false, "helper.fx: error: the HLSL preprocessor gave a malformed answer (3 bytes)"},
        {"malformed", true, false, "helper.fx: error: the HLSL compiler gave a malformed answer (no result for VS)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.compile ? " compiling" : " preprocessing"));
        setenv("FAKE_FX_COMPILER", c.mode, 1);
        g_EffectCompilerService.Stop();
        ASSERT_TRUE(g_EffectCompilerService.Start());
        rusage before;
        getrusage(RUSAGE_SELF, &before);
        const CClock::time_point start = CClock::now();
        std::string              errors, out;
        if (c.compile) {
            std::vector<CEffectCompilerService::SStage> stages(1);
            stages[0].m_Entry = "VS";
            g_EffectCompilerService.CompileSpirv("helper.fx", c.large ? large : kEffect, &stages);
            EXPECT_FALSE(stages[0].m_Ok);
            errors = stages[0].m_Errors;
        } else {
            EXPECT_FALSE(g_EffectCompilerService.Preprocess("helper.fx", c.large ? large : kEffect, {}, &out, &errors));
        }
        const double seconds = std::chrono::duration<double>(CClock::now() - start).count();
        rusage       after;
        getrusage(RUSAGE_SELF, &after);
        EXPECT_EQ(errors.compare(0, std::strlen(c.error), c.error), 0) << errors;
        EXPECT_LT(seconds, 5.0);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 << 10) << "kB taken";
    }
}

// fx-compiler as started by hand or by a parent that misbehaves.
class FxCompilerProgram : public testing::Test {
protected:
    // Runs fx-compiler with arguments and one end of a socket pair on
    // descriptor 3; request, when given, is sent first and never answered.
    SChildResult Run(std::vector<std::string> arguments, const std::string& request = "") {
        int pair[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        const int saved = fcntl(kCompilerSocketFd, F_DUPFD_CLOEXEC, 10);
        EXPECT_EQ(dup2(pair[1], kCompilerSocketFd), kCompilerSocketFd);
        close(pair[1]);
        CChildProcess child(FX_COMPILER, std::move(arguments));
        child.Keep(kCompilerSocketFd).TimeOut(30);
        EXPECT_TRUE(child.Start());
        close(kCompilerSocketFd);
        if (saved >= 0) {
            dup2(saved, kCompilerSocketFd);
            close(saved);
        }
        if (!request.empty()) {
            EXPECT_EQ(WriteMessage(pair[0], request), EMessage::kDone);
        }
        SChildResult result = child.Wait();
        close(pair[0]);
        return result;
    }
};

TEST_F(FxCompilerProgram, SaysWhenThePidGivenIsNotItsParent) {
    const SChildResult wrong = Run({"--parent", "1"});
    EXPECT_TRUE(wrong.Exited(1)) << wrong.How();
    EXPECT_NE(wrong.m_Stderr.find("fx-compiler: process 1 is not the one that started this helper (that is " +
                                  std::to_string(getpid()) + ")"),
              std::string::npos)
        << wrong.m_Stderr;
    for (const char* value : {"0", "-5", "12x", ""}) {
        const SChildResult bad = Run({"--parent", value});
        EXPECT_TRUE(bad.Exited(2)) << value << ": " << bad.How();
        EXPECT_NE(bad.m_Stderr.find("is not a valid value for --parent"), std::string::npos) << bad.m_Stderr;
    }
}

// A parent that sends a request and never reads the answer: the helper
// gives up after its answer time instead of waiting for ever.
TEST_F(FxCompilerProgram, GivesUpOnAParentThatStopsReading) {
    std::string request;
    AppendRecord(&request, "P");
    AppendRecord(&request, "big.fx");
    std::string text = kEffect;
    for (int i = 0; i < 1 << 19; ++i) text += "x ";  // a megabyte of tokens, all in the answer
    AppendRecord(&request, text);
    AppendRecord(&request, "0");
    const SChildResult run = Run({"--parent", std::to_string(getpid()), "--answer-seconds", "1"}, request);
    EXPECT_TRUE(run.Exited(1)) << run.How() << run.m_Stderr;
    EXPECT_NE(run.m_Stderr.find("fx-compiler: the program took nothing of an answer for 1 s: giving up"),
              std::string::npos)
        << run.m_Stderr;
    EXPECT_LT(run.m_Seconds, 20);
}

TEST_F(FxCompilerProgram, HelpToAFullDeviceFails) {
    const SChildResult full = CChildProcess(FX_COMPILER, {"--help"}).OutputTo("/dev/full").Run();
    EXPECT_TRUE(full.Exited(1)) << full.How();
    EXPECT_NE(full.m_Stderr.find("fx-compiler: cannot write the output: No space left on device"), std::string::npos)
        << full.m_Stderr;
}

}  // namespace
