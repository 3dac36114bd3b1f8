// Shell commands for the install and package tests: a fresh temporary
// folder, and a command's exit code and standard output.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

// What the install puts in bin/ (each with its man page), in lib/<project>/
// and in share/<project>/media.
extern const std::vector<std::string> kInstalledPrograms;
extern const std::vector<std::string> kInstalledHelpers;
extern const std::vector<std::string> kInstalledMedia;

struct SCommand {
    int         m_ExitCode = -1;
    std::string m_Stdout;
};

// Runs command through the shell in folder (standard error goes to the
// test's own).
SCommand RunIn(const std::string& folder, const std::string& command);
