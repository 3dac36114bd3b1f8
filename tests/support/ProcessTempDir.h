// A scratch folder of this test process's own: CTest runs a suite's tests as
// parallel processes, and files under one shared name would race.
#pragma once

#include <string>

// Made on the first call (under $TMPDIR or /tmp) and removed at exit; ends
// with '/'.
std::string ProcessTempDir();
