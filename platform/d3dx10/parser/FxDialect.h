// Passes over the parsed effect for HLSL that the platform's compiler takes
// and the HLSL front end refuses, under strictness too (it is no deprecated
// syntax): the capitalised type keywords (Matrix, Vector), casts to array
// types ((float[4])v, made calls of helpers that build the array), a struct
// derived from another (the base's members first, as the platform lays them
// out), static declarations inside a cbuffer (moved before it), and default
// values of parameters (written as casts to the parameter's type), and bool
// stage inputs and outputs of the program's own semantics (carried as uint,
// since SPIR-V has no bool interface variable). They
// run after the compatibility passes (FxCompat), whose token edits they
// read, and only add edits; the writer makes them.
#pragma once

#include <string>

#include "platform/d3dx10/parser/FxSyntax.h"

// False with "file:line: error: ..." lines in errors.
bool TranslateDialect(const SFxSyntax& syntax, SFxEdits* edits, std::string* errors);
