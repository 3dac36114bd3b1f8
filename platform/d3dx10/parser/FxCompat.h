// The compatibility translations outside strictness, as passes over the
// parsed effect: the older resource syntax (texture / sampler_state /
// sampler2D .., tex2D and its kin) in its Direct3D 10 form, COLOR / DEPTH /
// POSITION stage outputs as their SV_ semantics, and the HLSL the platform's
// compiler takes that the HLSL front end refuses (arrays from flat lists,
// static globals initialised through calls, writes to globals). Under
// strictness too, each element of a sampler array becomes a sampler of its
// own (GL binds no arrays of samplers). They only add edits; the writer
// makes them.
#pragma once

#include <string>

#include "platform/d3dx10/parser/FxSyntax.h"

// False with "file:line: error: ..." lines in errors.
bool TranslateCompatibility(const SFxSyntax& syntax, SFxEdits* edits, std::string* errors);
