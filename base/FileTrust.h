// The rule every search applies to a file it found before taking it: no
// file that another user could have put there, or could replace, is loaded.
// A search that looks beyond the place the user named (parents, media
// folders, the program's folder, include folders, the textures a mesh names)
// would otherwise load whatever another local user left in a shared folder.
//
// The rule is judged on what is opened, never on a name looked at before:
// the path is walked one entry at a time with openat from the root (or the
// working folder), each folder and link judged on its open descriptor, and
// the file judged is the file read. Another user who swaps folders or
// re-points a link between two steps only makes the walk see their entry.
#pragma once

#include <string>

// Why another user could have placed or replaced the existing file at path,
// or "" when only this user and root could have. Untrusted: any entry on the
// way (a folder, a link, the file) owned by another user than this one or
// root; an entry in a folder owned by another user, or group- or
// world-writable without the sticky bit; a file that others may write. The
// working folder is the user's choice: its own owner and writability are not
// held against an entry in it, the entry's owner is.
std::string WhyUntrusted(const std::string& path);

// The check a search makes on each candidate before taking it: true when it
// may be used (or nothing is there: the caller's own open then fails as
// before); false when it may not, after saying once per path on stderr
// "skipped <path>: <why>", so that the search goes on to its next candidate.
// A path taken is remembered: every later open of it for reading
// (OpenInputFile) walks and judges it again on the descriptor it reads.
bool TrustedCandidate(const std::string& path);

// Whether TrustedCandidate has taken path.
bool FoundBySearch(const std::string& path);

// How a walk opens the file at its end.
enum class ETrustedOpen {
    kRead,     // for reading, never blocking (a FIFO opens at once)
    kProgram,  // to be started from its descriptor; stricter: the working
               // folder is judged like any other, the file must be executable
};

// Opens path by the walk above. Returns the descriptor (close-on-exec) of the
// file judged; -1 with *why saying what is untrusted, or with *why empty and
// errno set when the path cannot be opened at all (ENOENT, ELOOP ...).
int OpenTrusted(const std::string& path, ETrustedOpen mode, std::string* why);
