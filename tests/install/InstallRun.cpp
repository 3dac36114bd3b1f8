/*
 * Holds the names the install tests expect to find and runs their shell commands.
 */
#include "tests/install/InstallRun.h"

#include <cstdio>

#include "tests/support/ChildProcess.h"

// Compared as a set with all of bin/, so an extra entry fails as a missing one does.
const std::vector<std::string> kInstalledPrograms = {"brelmont", "brelmont-capture", "fx-inspect",
                                                     "korvane",  "sdkmesh-inspect",  "tga-inspect"};

const std::vector<std::string> kInstalledHelpers = {"cloth-trace", "fx-compiler", "make-meshes", "make-textures"};

// Checked only for presence, so further media files pass.
const std::vector<std::string> kInstalledMedia = {
    "floor.tga",        "pool.tga",        "pillars.tga",           "walls.tga",         "windows.tga",
    "poolsteps.tga",    "rails.tga",       "support.tga",           "cloth2.tga",        "water.tga",
    "default_pool.tga", "MainFX10.fx",     "blackholeroom.sdkmesh", "ZuviVazuv.sdkmesh", "roomfloor.png",
    "roomwall.png",     "roomceiling.png", "zuvivazuv.png"};

SCommand RunIn(const std::string& folder, const std::string& command) {
    // The command is one argument to sh -c, so redirections such as "2> crash.err" work and
    // callers quote paths themselves.
    const SChildResult run = CChildProcess("/bin/sh", {"-c", command}).WorkingFolder(folder).TimeOut(300).Run();
    // Not returned: tests that check standard error redirect it within command.
    if (!run.m_Stderr.empty()) std::fputs(run.m_Stderr.c_str(), stderr);
    SCommand result;
    result.m_ExitCode = run.m_ExitCode;
    result.m_Stdout   = run.m_Stdout;
    return result;
}
