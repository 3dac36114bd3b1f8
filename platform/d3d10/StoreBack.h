// Stores that GLSL generation could print wrongly. SPIRV-Cross shortens a
// store whose value's text starts with the store's own target followed by
// an operator into a compound assignment, by matching text; GLSL 330 has
// no fma, so an Fma prints as "a * b + c" unenclosed, and
// "c.x = fma(c.x, 0.5, 0.5)" comes out as "c.x *= 0.5 + 0.5". Found on
// the SPIR-V, so that only the shaders holding one pay for a temporary per
// result (a temporary's name never starts with the target).
#pragma once

#include "platform/d3d10/SpirvModule.h"

// Whether some store (or insert into a composite) writes a value that
// starts, by its leftmost operand and two or more operations deep (an Fma
// counts two), with a read of what it writes. Errs towards yes: the members
// of a variable are not told apart.
bool StoresBackThroughSeveralOperations(const CSpirvModule& module);
