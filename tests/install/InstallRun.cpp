#include "tests/install/InstallRun.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

const std::vector<std::string> kInstalledPrograms = {"brelmont", "brelmont-capture", "fx-inspect",
                                                     "korvane",  "sdkmesh-inspect",  "tga-inspect"};

const std::vector<std::string> kInstalledHelpers = {"cloth-trace", "fx-compiler", "make-meshes", "make-textures"};

const std::vector<std::string> kInstalledMedia = {
    "floor.tga",        "pool.tga",        "pillars.tga",           "walls.tga",         "windows.tga",
    "poolsteps.tga",    "rails.tga",       "support.tga",           "cloth2.tga",        "water.tga",
    "default_pool.tga", "MainFX10.fx",     "blackholeroom.sdkmesh", "ZuviVazuv.sdkmesh", "roomfloor.png",
    "roomwall.png",     "roomceiling.png", "zuvivazuv.png"};

SCommand RunIn(const std::string& folder, const std::string& command) {
    SCommand          result;
    const std::string line = "cd '" + folder + "' && " + command;
    std::FILE*        pipe = popen(line.c_str(), "r");
    if (!pipe) return result;
    char   buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.m_Stdout.append(buffer, n);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) result.m_ExitCode = WEXITSTATUS(status);
    return result;
}
