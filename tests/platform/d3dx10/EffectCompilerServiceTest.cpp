// The fx-compiler helper as the effect layer runs it: a fresh program that
// holds only its socket, that a hung or crashed request costs one effect
// (the next creates with a new helper), and that goes with its program.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/d3dx10/EffectCompilerService.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EffectTest.h"

extern char** environ;

namespace {

using CClock = std::chrono::steady_clock;

const char* const kEffect =
    "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n"
    "float4 PS() : SV_Target { return float4(1, 0, 0, 1); }\n"
    "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);\n"
    "                         SetPixelShader(CompileShader(ps_4_0, PS())); } }\n";

std::string Link(const std::string& path) {
    char    buffer[PATH_MAX];
    ssize_t n = readlink(path.c_str(), buffer, sizeof(buffer));
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// The state letter of /proc/PID/stat ('R', 'S', 'T', 'Z', ...); 0 when gone.
char State(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string   text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t        close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

// Running or stopped; a process that is gone or a zombie is not.
bool IsAlive(pid_t pid) {
    char state = State(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

// Whether done() holds within limit, asked every few milliseconds.
template <class FDone>
bool Within(std::chrono::milliseconds limit, FDone done) {
    for (CClock::time_point end = CClock::now() + limit; CClock::now() < end;) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Stops pid and waits until it is stopped (a stop signal takes effect when
// each of its threads next leaves the kernel).
bool Stop(pid_t pid) {
    if (kill(pid, SIGSTOP) != 0) return false;
    return Within(std::chrono::seconds(30), [&] { return State(pid) == 'T'; });
}

bool GoneWithin(pid_t pid, std::chrono::milliseconds limit) {
    return Within(limit, [&] { return !IsAlive(pid); });
}

// How many descriptors pid holds.
size_t Descriptors(pid_t pid) {
    size_t n   = 0;
    DIR*   dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!dir) return 0;
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
    closedir(dir);
    return n;
}

// The hexadecimal signal set of a /proc/PID/status line ("SigBlk:"), or
// ~0 when it cannot be read.
uint64_t SignalSet(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string   line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size(), field) == 0) return std::stoull(line.substr(field.size()), nullptr, 16);
    }
    return ~uint64_t(0);
}

class EffectCompilerService : public CEffectTest {
protected:
    void TearDown() override {
        g_EffectCompilerService.SetTimeLimit(0);
        CEffectTest::TearDown();
    }
};

TEST_F(EffectCompilerService, TheHelperIsAFreshProgramHoldingOnlyItsSocket) {
    // Descriptors of this process, close-on-exec or not, stay here.
    int leaked = open("/dev/null", O_RDONLY);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    g_EffectCompilerService.Stop();
    ASSERT_TRUE(g_EffectCompilerService.Start());
    pid_t pid = g_EffectCompilerService.HelperPid();
    ASSERT_GT(pid, 0);
    close(leaked);
    close(pipe[0]);
    close(pipe[1]);
    // Its descriptors are read once it has served a request: until then the
    // dynamic loader may still hold a library open (on a loaded machine for
    // a while).
    ASSERT_TRUE(Create(kEffect));
    ASSERT_EQ(g_EffectCompilerService.HelperPid(), pid);

    const std::string proc = "/proc/" + std::to_string(pid);
    EXPECT_NE(Link(proc + "/exe"), Link("/proc/self/exe"));
    EXPECT_EQ(Link(proc + "/exe").substr(Link(proc + "/exe").rfind('/')), "/fx-compiler");
    std::set<std::string> fds;
    DIR*                  dir = opendir((proc + "/fd").c_str());
    ASSERT_NE(dir, nullptr);
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] != '.') fds.insert(e->d_name);
    }
    closedir(dir);
    EXPECT_EQ(fds, (std::set<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(Link(proc + "/fd/3").compare(0, 7, "socket:"), 0) << Link(proc + "/fd/3");
}

// A helper that stops answering (here: stopped outright) fails the request
// once the time limit has passed, not before, and has been killed and reaped
// by the time the request fails; the next effect gets a new one. Only the
// hung request runs under the short limit: a new helper starting on a busy
// machine may well take longer than that to give its first answer.
TEST_F(EffectCompilerService, AHungHelperFailsTheEffectAfterTheTimeLimit) {
    ASSERT_TRUE(g_EffectCompilerService.Start());
    for (bool preprocess : {true, false}) {
        SCOPED_TRACE(preprocess ? "preprocessing" : "compiling");
        pid_t pid = g_EffectCompilerService.HelperPid();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(Stop(pid));
        g_EffectCompilerService.SetTimeLimit(1);
        CClock::time_point                          start = CClock::now();
        std::string                                 out, errors;
        std::vector<CEffectCompilerService::SStage> stages(1);
        stages[0].m_Entry = "VS";
        if (preprocess) {
            EXPECT_FALSE(g_EffectCompilerService.Preprocess("hung.fx", kEffect, {}, &out, &errors));
        } else {
            g_EffectCompilerService.CompileSpirv("hung.fx", kEffect, &stages);
            EXPECT_FALSE(stages[0].m_Ok);
            errors = stages[0].m_Errors;
        }
        double seconds = std::chrono::duration<double>(CClock::now() - start).count();
        g_EffectCompilerService.SetTimeLimit(0);
        // Not before the limit; and ended by the limit set, not by the
        // default ones (30 s to preprocess, 120 s to compile).
        EXPECT_GE(seconds, 0.9);
        EXPECT_LT(seconds, 30.0);
        EXPECT_NE(errors.find("hung.fx: error: the HLSL"), std::string::npos) << errors;
        EXPECT_NE(errors.find("ran past 1 s"), std::string::npos) << errors;
        EXPECT_FALSE(IsAlive(pid)) << "state " << State(pid);
        ASSERT_TRUE(Create(kEffect));
        EXPECT_NE(g_EffectCompilerService.HelperPid(), pid);
    }
}

// A helper that ended between requests, however it ended, is replaced
// without a word: the next effect creates, with a new helper; so it is when
// the program has its children reaped for it (SIGCHLD ignored).
TEST_F(EffectCompilerService, AHelperThatDiedBetweenRequestsIsReplaced) {
    struct SCase {
        int  m_Signal;
        bool m_ChildrenReaped;
    } const kCases[] = {{SIGKILL, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGKILL, true}};
    ASSERT_TRUE(g_EffectCompilerService.Start());
    const size_t descriptors = Descriptors(getpid());
    // Rounds: where the next request finds the helper (reaped, ended but
    // not yet to be reaped, or still reading) is a matter of timing; each
    // way leaves nothing behind.
    for (int round = 0; round < 5; ++round) {
        for (const SCase& c : kCases) {
            SCOPED_TRACE(testing::Message() << "signal " << c.m_Signal
                                            << (c.m_ChildrenReaped ? ", SIGCHLD ignored" : "") << ", round " << round);
            struct sigaction ignore = {}, previous = {};
            ignore.sa_handler = SIG_IGN;
            if (c.m_ChildrenReaped) sigaction(SIGCHLD, &ignore, &previous);
            ASSERT_TRUE(g_EffectCompilerService.Start());
            pid_t pid = g_EffectCompilerService.HelperPid();
            ASSERT_GT(pid, 0);
            ASSERT_EQ(kill(pid, c.m_Signal), 0);
            // Waited for in the first round; later ones ask at once, catching
            // the helper on its way out.
            if (round == 0) {
                EXPECT_TRUE(GoneWithin(pid, std::chrono::seconds(30)));
            }
            ::testing::AssertionResult created = Create(kEffect);
            if (c.m_ChildrenReaped) sigaction(SIGCHLD, &previous, nullptr);
            EXPECT_TRUE(created);
            EXPECT_NE(g_EffectCompilerService.HelperPid(), pid);
            // And the other way: the live helper is kept, whatever an
            // earlier call left in errno.
            const pid_t replacement = g_EffectCompilerService.HelperPid();
            errno                   = ECHILD;
            EXPECT_TRUE(g_EffectCompilerService.Start());
            EXPECT_EQ(g_EffectCompilerService.HelperPid(), replacement);
            SAFE_RELEASE(m_pEffect);
        }
    }
    EXPECT_EQ(Descriptors(getpid()), descriptors) << "a socket of a helper that ended is still open";
}

// Signals this program blocks or ignores are its own business: the helper
// starts with none blocked and none ignored, so a kill or a hang-up ends it.
TEST_F(EffectCompilerService, TheHelperStartsWithNoSignalBlockedOrIgnored) {
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGCHLD}) sigaddset(&blocked, signal);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
    struct sigaction ignore = {}, hangUp = {}, pipe = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &hangUp);
    sigaction(SIGPIPE, &ignore, &pipe);
    g_EffectCompilerService.Stop();
    const bool started = g_EffectCompilerService.Start();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    sigaction(SIGHUP, &hangUp, nullptr);
    sigaction(SIGPIPE, &pipe, nullptr);
    ASSERT_TRUE(started);
    pid_t pid = g_EffectCompilerService.HelperPid();
    ASSERT_TRUE(Create(kEffect));
    ASSERT_EQ(g_EffectCompilerService.HelperPid(), pid);
    // The signals a program can set: glibc keeps two of its own below
    // SIGRTMIN, out of a program's reach.
    uint64_t settable = 0;
    for (int number = 1; number <= SIGRTMAX; ++number) {
        if (number < 32 || number >= SIGRTMIN) settable |= uint64_t(1) << (number - 1);
    }
    EXPECT_EQ(SignalSet(pid, "SigBlk:") & settable, 0u);
    EXPECT_EQ(SignalSet(pid, "SigIgn:") & settable, 0u);
}

// A helper that ends before it has read a request (here: stopped, then
// killed while the request waits in its socket) costs nothing: the request
// goes to a new helper, for either kind.
TEST_F(EffectCompilerService, ARequestTheHelperNeverReadGoesToANewOne) {
    for (bool preprocess : {true, false}) {
        SCOPED_TRACE(preprocess ? "preprocessing" : "compiling");
        ASSERT_TRUE(g_EffectCompilerService.Start());
        pid_t pid = g_EffectCompilerService.HelperPid();
        ASSERT_TRUE(Stop(pid));
        std::thread                                 killer([pid] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            kill(pid, SIGKILL);
        });
        std::string                                 out, errors;
        std::vector<CEffectCompilerService::SStage> stages(1);
        stages[0].m_Entry = "VS";
        if (preprocess) {
            EXPECT_TRUE(g_EffectCompilerService.Preprocess("unread.fx", kEffect, {}, &out, &errors)) << errors;
        } else {
            g_EffectCompilerService.CompileSpirv(
                "unread.fx", "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n", &stages);
            EXPECT_TRUE(stages[0].m_Ok) << stages[0].m_Errors;
        }
        killer.join();
        EXPECT_NE(g_EffectCompilerService.HelperPid(), pid);
    }
}

// The HLSL front end dereferences null on this source: the effect fails
// with the reason, and the next one creates.
TEST_F(EffectCompilerService, ACrashFailsOneEffectAndTheNextCreates) {
    const std::string kCrash =
        "struct V { float4 p : SV_Position; };\nV VS() { V v; v.p = 0; return v; }\n"
        "[maxvertexcount(1)] void GS(point V i[1], inout PointStream<V> s) { s.Append(Missing(i[0])); }\n"
        "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS()));\n"
        "SetGeometryShader(CompileShader(gs_4_0, GS())); } }\n";
    ASSERT_TRUE(g_EffectCompilerService.Start());
    pid_t                      before  = g_EffectCompilerService.HelperPid();
    ::testing::AssertionResult crashed = Create(kCrash);
    ASSERT_FALSE(crashed);
    EXPECT_NE(std::string(crashed.message()).find("error: the HLSL compiler ended abnormally"), std::string::npos)
        << crashed.message();
    // A compile has the compiler's time, not the preprocessor's.
    EXPECT_NE(std::string(crashed.message()).find("ran past 120 s"), std::string::npos) << crashed.message();
    ASSERT_TRUE(Create(kEffect));
    EXPECT_NE(g_EffectCompilerService.HelperPid(), before);
}

// The child side of the next test: starts a helper (answered once, so it
// is past its start-up), reports its id on standard output and waits to be
// killed.
TEST(EffectCompilerServiceChild, StartsAHelperAndWaits) {
    if (!std::getenv("FX_SERVICE_CHILD")) GTEST_SKIP() << "run by HelperEndsWithItsProgram";
    std::string out, errors;
    ASSERT_TRUE(g_EffectCompilerService.Preprocess("child.fx", kEffect, {}, &out, &errors)) << errors;
    std::printf("helper %d\n", static_cast<int>(g_EffectCompilerService.HelperPid()));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

// Killed, the program takes its helper along at once, even one that is in
// the middle of something (here: stopped, so it never reads the socket's end).
TEST(EffectCompilerServiceEnd, HelperEndsWithItsProgram) {
    CChildProcess child(Link("/proc/self/exe"), {"--gtest_filter=EffectCompilerServiceChild.*"});
    child.Set("FX_SERVICE_CHILD", "1").TimeOut(60);
    ASSERT_TRUE(child.Start());
    std::string  text;
    pid_t        helper   = -1;
    const auto   deadline = CClock::now() + std::chrono::seconds(30);
    const size_t none     = std::string::npos;
    while (helper < 0 && CClock::now() < deadline && child.Running()) {
        text            = child.OutputSoFar();
        const size_t at = text.find("helper ");
        if (at != none && text.find('\n', at) != none)
            helper = static_cast<pid_t>(std::atoi(text.c_str() + at + 7));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(helper, 0) << text;
    ASSERT_TRUE(IsAlive(helper));
    ASSERT_TRUE(Stop(helper));
    child.Signal(SIGKILL);
    child.Wait();
    EXPECT_TRUE(GoneWithin(helper, std::chrono::seconds(10)));
    if (IsAlive(helper)) kill(helper, SIGKILL);
}

}  // namespace
