// What a program needs of the limits it is started under, checked first in
// main. Started under a lower stack or address-space limit, a program would
// end by a signal somewhere inside (a thread the driver cannot make, a stack
// that overflows in a library); an allocation that fails where nothing
// catches it would end it by abort. Both become a message and status 1.
#pragma once

#include <cstddef>

struct SStartNeeds {
    size_t m_StackBytes        = 0;
    size_t m_AddressSpaceBytes = 0;
};

// The needs measured for each kind of program here, with a margin: a program
// that draws with OpenGL (the software renderer's threads take most of its
// address space), and a tool that only reads and writes files.
extern const SStartNeeds kDrawingProgramNeeds;
extern const SStartNeeds kFileToolNeeds;

// Compares the soft limits RLIMIT_STACK and RLIMIT_AS with needs; when one is
// lower, says on stderr "<program>: the stack limit (ulimit -s) is 64 KB; it
// needs at least 256 KB" (or the address-space limit, ulimit -v, in MB) and
// exits 1. Then makes an allocation failure that nothing catches end the
// program with "<program>: out of memory" and status 1.
void CheckStartLimits(const char* program, const SStartNeeds& needs);
