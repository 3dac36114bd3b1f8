// The HLSL the compiler sees, made from the parsed effect and the edits:
// effect syntax blanked, the edits made (two that overlap are an error),
// and an entry point for each shader that passes uniform arguments. Sets
// the model's m_Hlsl and each compiled shader's m_Entry and m_Key.
#pragma once

#include <string>

#include "platform/d3dx10/parser/FxSyntax.h"

// False with "file:line: error: ..." lines in errors.
bool WriteEffectHlsl(SFxSyntax& syntax, const SFxEdits& edits, std::string* errors);
