// Descriptors 0, 1 and 2 open before anything else opens a file: a program
// started with a standard stream closed (2>&-) would otherwise hand that
// number to the next file or connection it opens (the X display), and its
// messages would go there.
#pragma once

// Opens /dev/null on each of 0, 1 and 2 that is closed. Called first in main.
// From then on a program whose standard output could not all be written
// (--help to a full device, say) does not end with status 0: at exit it
// says so as FlushStandardOutput does and ends with status 1.
void OpenStandardStreams();

// Flushes standard output; when what was printed did not all reach it (a
// full disk, a closed pipe), says so on stderr as "TOOL: cannot write the
// output: <reason>" and returns false, so the tool does not report success.
bool FlushStandardOutput(const char* tool);
