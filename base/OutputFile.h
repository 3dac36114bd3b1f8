// The one way every writer makes an output: the bytes go to a temporary file
// in the target's folder, every write, the sync and the close are checked,
// and only a complete file is renamed over the target. On any failure the
// temporary file is removed and the old file, if any, stays as it was.
// SIGINT, SIGTERM, SIGHUP and SIGQUIT wait while the file is written, so a
// signal leaves the old file or the new one at the target, never a part; a
// write past the file-size limit fails ("File too large") instead of ending
// the program by SIGXFSZ. A file that replaces another keeps its mode, and
// its owner and group where the writer may set them.
#pragma once

#include <cstddef>
#include <string>

// Writes size bytes at data to path. On failure returns false with the
// system's reason in *reason ("No space left on device").
bool WriteOutputFile(const std::string& path, const void* data, size_t size, std::string* reason);
