// Where a texture file is looked for: its plain name (the current
// directory) first, then beside the executable, then the installed media
// folder relative to the executable, then the build's media folder when the
// executable lies inside that build.
#pragma once

#include <string>
#include <vector>

// The build's media folder, or null. The programs' entry points set it, so
// that brelmont and brelmont-capture started from the build tree find the
// media there; tests leave it null, so a file they remove stays missing.
extern const char* g_pBuildMediaFolder;

// The paths tried for fileName, in order; an absolute name only as given.
std::vector<std::string> TextureCandidates(const char* fileName);
// The first candidate that opens for reading and, past the plain name, that
// no other user could have placed (base/FileTrust.h); the plain name when
// none does.
std::string FindTextureFile(const char* fileName);
