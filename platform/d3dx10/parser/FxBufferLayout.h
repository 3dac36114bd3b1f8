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

// The offset of variable v (of packing type type) in its buffer: where its
// packoffset puts it, else the next place the packer has.
uint64_t FxPlaceVariable(const SFxVariable& v, const SCbType& type, CCbPacker* packer);

// Refuses, with "file:line: error: ..." in errors, a constant buffer past the
// 4,096 registers one may hold, before anything is sized from it; and, for
// packoffset, a cbuffer that places some members and not others, an array,
// matrix or struct placed other than at a register's x, a variable that
// crosses into the next register, and one that overlaps another.
bool CheckFxBufferSizes(const SFxEffectSource& source, std::string* errors);
