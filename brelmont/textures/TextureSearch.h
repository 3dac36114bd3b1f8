// Where a texture file is looked for: its plain name (the current
// directory) first, then beside the executable, then the installed media
// folder relative to the executable, then the build's media folder for a
// program of the build (no installed file holds a path of the build).
#pragma once

#include <string>
#include <vector>

// The build writes this file beside brelmont and brelmont-capture: one line,
// the build's media folder relative to the file's folder. Installed programs
// and the tests have none, so for them a file removed stays missing.
constexpr const char kBuildMediaMarker[] = "build-media-folder";

// The paths tried for fileName, in order; an absolute name only as given.
std::vector<std::string> TextureCandidates(const char* fileName);
// The first candidate that opens for reading and, past the plain name, that
// no other user could have placed (base/FileTrust.h); the plain name when
// none does.
std::string FindTextureFile(const char* fileName);
