// The rule every search applies to a file it found before taking it: no
// file that another user could have put there, or could replace, is loaded.
// A search that looks beyond the place the user named (parents, media
// folders, the program's folder, include folders, the textures a mesh names)
// would otherwise load whatever another local user left in a shared folder.
#pragma once

#include <string>

// Why another user could have placed or replaced the existing file at path,
// or "" when only this user and root could have. Untrusted: a file (or a link
// to it) owned by another user than this one or root; a file in a folder
// owned by another user, or group- or world-writable without the sticky bit.
// The working folder is the user's choice: its own writability is not held
// against a file there, its owner is.
std::string WhyUntrusted(const std::string& path);

// The check a search makes on each candidate before taking it: true when it
// may be used (or nothing is there: the caller's own open then fails as
// before); false when it may not, after saying once per path on stderr
// "skipped <path>: <why>", so that the search goes on to its next candidate.
bool TrustedCandidate(const std::string& path);
