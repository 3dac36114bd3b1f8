// Each program started under the stack and address-space limits it states:
// one below says which limit and what it needs, with status 1 and no
// signal; at exactly its need it does its work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/StartLimits.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

// Checks each program's start-up limits by running it just short of a need and then exactly at it.
// Programs() lists every binary with arguments for a small job, and the one test walks that table.
// The address-space pair runs first through CChildProcess, and is left out where
// HOSTILE_UNDER_ADDRESS_SANITIZER is defined; the stack pair then goes through a shell. Limits and
// expected messages both come from m_Needs, so they change together.
struct SProgram {
    const char*              m_Name;
    std::string              m_Path;
    std::vector<std::string> m_Arguments;
    SStartNeeds              m_Needs;
    int                      m_Exit = 0;  // at its need
};

std::vector<SProgram> Programs() {
    return {{"korvane", KORVANE, {"-quitafterframe:2"}, kDrawingProgramNeeds},
            {"fx-inspect", FX_INSPECT, {"MainFX10.fx"}, kDrawingProgramNeeds},
            {"brelmont-capture",
             BRELMONT_CAPTURE,
             {"--frames", "1", "--size", "64x48", ProcessTempDir() + "frame.png"},
             kDrawingProgramNeeds},
            {"brelmont", BRELMONT, {"--help"}, kDrawingProgramNeeds},
            {"tga-inspect", TGA_INSPECT, {"floor.tga"}, kFileToolNeeds},
            {"sdkmesh-inspect", SDKMESH_INSPECT, {"blackholeroom.sdkmesh"}, kFileToolNeeds},
            // Run by hand it finds no socket to serve.
            {"fx-compiler", FX_COMPILER, {"--parent", "1"}, {size_t(64) << 10, size_t(128) << 20}, 2}};
}

// Single quotes keep the shell from splitting or expanding a word, so neither the path nor an
// argument may hold one itself.
std::string Quoted(const SProgram& p) {
    std::string line = "'" + p.m_Path + "'";
    for (const std::string& a : p.m_Arguments) line += " '" + a + "'";
    return line;
}

TEST(StartLimits, BelowItsNeedEachProgramSaysSoAndAtItsNeedItWorks) {
    for (const SProgram& p : Programs()) {
        SCOPED_TRACE(p.m_Name);
        // Whole MB and KB, as the messages print them: fx-compiler's 134217728 and 65536 bytes
        // become 128 and 64, tried at 127 and 63 first. A need must be a whole multiple, and at
        // least one unit, since these are unsigned and 1 is subtracted.
        const size_t      space = p.m_Needs.m_AddressSpaceBytes >> 20, stack = p.m_Needs.m_StackBytes >> 10;
        const std::string spaceSaid = std::string(p.m_Name) + ": the address-space limit (ulimit -v) is " +
                                      std::to_string(space - 1) + " MB; it needs at least " + std::to_string(space) +
                                      " MB";
        const std::string stackSaid = std::string(p.m_Name) + ": the stack limit (ulimit -s) is " +
                                      std::to_string(stack - 1) + " KB; it needs at least " + std::to_string(stack) +
                                      " KB";
#ifndef HOSTILE_UNDER_ADDRESS_SANITIZER
        CChildProcess      below(p.m_Path, p.m_Arguments);
        const SChildResult low = below.WorkingFolder(MEDIA_DIR).MemoryLimit((space - 1) << 20).TimeOut(60).Run();
        EXPECT_TRUE(low.Exited(1)) << low.How();
        EXPECT_NE(low.m_Stderr.find(spaceSaid), std::string::npos) << low.m_Stderr;
        CChildProcess      at(p.m_Path, p.m_Arguments);
        const SChildResult enough = at.WorkingFolder(MEDIA_DIR).MemoryLimit(space << 20).TimeOut(120).Run();
        EXPECT_TRUE(enough.Exited(p.m_Exit)) << enough.How() << enough.m_Stderr;
        // Any mention of the word fails the run, not just the two messages above.
        EXPECT_EQ(enough.m_Stderr.find("limit"), std::string::npos) << enough.m_Stderr;
#endif
        const std::string  folder = std::string("cd '") + MEDIA_DIR + "' && ";
        // ulimit binds the shell itself and exec puts the program in its place, so the program
        // inherits the limit and the exit status is its own.
        const SChildResult shallow =
            RunShell(folder + "ulimit -s " + std::to_string(stack - 1) + " && exec " + Quoted(p), 60);
        EXPECT_TRUE(shallow.Exited(1)) << shallow.How();
        EXPECT_NE(shallow.m_Stderr.find(stackSaid), std::string::npos) << shallow.m_Stderr;
        // Needs a new shell, because ulimit -s lowers the hard limit too and an unprivileged
        // process cannot raise that again.
        const SChildResult deep =
            RunShell(folder + "ulimit -s " + std::to_string(stack) + " && exec " + Quoted(p), 120);
        EXPECT_TRUE(deep.Exited(p.m_Exit)) << deep.How() << deep.m_Stderr;
        EXPECT_EQ(deep.m_Stderr.find("limit"), std::string::npos) << deep.m_Stderr;
    }
}

}  // namespace
