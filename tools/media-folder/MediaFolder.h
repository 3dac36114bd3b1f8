// The folder a media tool (make-textures, make-meshes) writes into.
#pragma once

#include <string>

// Reads "TOOL DIR": --help or -h prints usage on stdout (status 0); an
// unknown option, a missing or a second folder prints the problem and usage
// on stderr (status 2). Returns that status, or -1 with *dir set when the
// tool should go on.
int ParseMediaFolderArguments(const char* tool, const char* usage, int argc, char** argv, std::string* dir);

// Creates dir and its missing parents; false, with "TOOL: cannot create
// folder DIR: <reason>" on stderr, when that fails or dir is not a folder.
bool MakeMediaFolder(const char* tool, const std::string& dir);

// "TOOL: cannot write PATH: <reason>" on stderr.
void ReportWriteFailure(const char* tool, const std::string& path, const std::string& reason);
