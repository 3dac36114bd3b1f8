// The declarations of an effect as the constant-buffer packing sees them.
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx10/parser/ConstantBufferPacking.h"
#include "platform/d3dx10/parser/FxParser.h"

// The members of a struct-typed variable: those the model gave it, else
// those of the struct its type names; null for none.
const std::vector<SFxVariable>* FxStructMembers(const SFxVariable& variable, const std::vector<SFxStruct>& structs);

// The packing type of a numeric or struct variable (arrays at the size
// declared, however large); false for objects, strings and unknown types.
bool CbTypeOf(const SFxVariable& variable, const std::vector<SFxStruct>& structs, SCbType* type);

// Refuses, with "file:line: error: ..." in errors, a constant buffer past the
// 4,096 registers one may hold, before anything is sized from it.
bool CheckFxBufferSizes(const SFxEffectSource& source, std::string* errors);
