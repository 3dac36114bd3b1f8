// The harness every suite runs its programs with: what it reports must be
// what the child did, or every suite above it checks the wrong thing.
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "tests/support/TempFolder.h"

namespace {

SChildResult Sh(const std::string& script, CChildProcess child = CChildProcess("/bin/sh")) {
    return child.Arguments({"-c", script}).TimeOut(20).Run();
}

TEST(ChildProcess, ReportsHowTheChildEnded) {
    const SChildResult exited = Sh("echo out; echo err >&2; exit 3");
    EXPECT_TRUE(exited.Exited(3)) << exited.How();
    EXPECT_EQ(exited.m_Stdout, "out\n");
    EXPECT_EQ(exited.m_Stderr, "err\n");

    const SChildResult signalled = Sh("kill -SEGV $$");
    EXPECT_EQ(signalled.m_Signal, SIGSEGV) << signalled.How();
    EXPECT_FALSE(signalled.Exited(0));

    const SChildResult slow = CChildProcess("/bin/sleep", {"30"}).TimeOut(0.3).Run();
    EXPECT_TRUE(slow.m_TimedOut) << slow.How();
    EXPECT_LT(slow.m_Seconds, 10);

    const SChildResult missing = CChildProcess("/nonexistent/program").Run();
    EXPECT_FALSE(missing.m_Started);
    EXPECT_NE(missing.m_Stderr.find("No such file"), std::string::npos) << missing.m_Stderr;

    // A program of its own that exits 127 is still a program that ran.
    EXPECT_TRUE(Sh("exit 127").m_Started);
}

TEST(ChildProcess, GivesTheChildItsFolderEnvironmentInputAndStreams) {
    CTempFolder folder("child-process");
    setenv("CHILD_PROCESS_TEST_DROPPED", "1", 1);
    const SChildResult run = Sh("pwd; echo \"$A|${CHILD_PROCESS_TEST_DROPPED-unset}\"; cat",
                                std::move(CChildProcess("/bin/sh")
                                              .WorkingFolder(folder.Path())
                                              .Set("A", "x y")
                                              .Unset("CHILD_PROCESS_TEST_DROPPED")
                                              .Input("from stdin")));
    unsetenv("CHILD_PROCESS_TEST_DROPPED");
    char real[4096];
    ASSERT_NE(realpath(folder.Path().c_str(), real), nullptr);
    EXPECT_EQ(run.m_Stdout, std::string(real) + "\nx y|unset\nfrom stdin") << run.How();

    const SChildResult merged = Sh("echo a; echo b >&2", std::move(CChildProcess("/bin/sh").MergeOutput()));
    EXPECT_EQ(merged.m_Stdout, "a\nb\n");

    // A closed descriptor is closed in the child: the shell cannot write to it.
    const SChildResult closed = Sh("echo x >&2 || echo closed", std::move(CChildProcess("/bin/sh").Close(2)));
    EXPECT_NE(closed.m_Stdout.find("closed"), std::string::npos) << closed.m_Stdout;

    // Standard output to a file of the caller's; the errors still captured.
    const SChildResult full =
        Sh("echo x || echo failed >&2", std::move(CChildProcess("/bin/sh").MergeOutput().OutputTo("/dev/full")));
    EXPECT_EQ(full.m_Stdout.find('x'), std::string::npos) << full.m_Stdout;
    EXPECT_NE(full.m_Stdout.find("failed"), std::string::npos) << full.m_Stdout;
}

// Running() looks without collecting: Wait() still reports the exit.
TEST(ChildProcess, TellsWhetherAStartedChildStillRuns) {
    CChildProcess child("/bin/sh", {"-c", "read line; exit 4"});
    child.Input("");
    ASSERT_TRUE(child.Start());
    for (int i = 0; i < 2000 && child.Running(); ++i) usleep(1000);
    EXPECT_FALSE(child.Running());
    EXPECT_TRUE(child.Wait().Exited(4));

    CChildProcess sleeper("/bin/sleep", {"30"});
    ASSERT_TRUE(sleeper.Start());
    EXPECT_TRUE(sleeper.Running());
    sleeper.Signal(SIGTERM);
    EXPECT_EQ(sleeper.Wait().m_Signal, SIGTERM);
}

TEST(ChildProcess, AppliesItsLimits) {
    const std::string allocate = "import sys; b = bytearray(300 * 1024 * 1024); sys.exit(0)";
    EXPECT_TRUE(CChildProcess("/usr/bin/python3", {"-c", allocate}).Run().Exited(0));
    EXPECT_FALSE(CChildProcess("/usr/bin/python3", {"-c", allocate}).MemoryLimit(128u << 20).Run().Exited(0));
    const SChildResult spin = Sh("while :; do :; done", std::move(CChildProcess("/bin/sh").CpuLimit(1)));
    EXPECT_EQ(spin.m_Signal, SIGXCPU) << spin.How();
}

}  // namespace
