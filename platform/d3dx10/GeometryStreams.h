// glslang's HLSL front end crashes compiling a geometry entry point when
// another function of the source takes a stream-output parameter of another
// vertex type (the particle effects' advance and draw shaders side by side).
// Such a function cannot be part of that entry point's code, so it is hidden
// from that compile.
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx10/parser/FxParser.h"

// hlsl (an effect's m_Hlsl, whose stream functions are functions) with every
// function that takes a stream of a vertex type other than the entry's
// blanked (newlines kept, so line numbers hold); hlsl itself when the entry
// takes no stream.
std::string HideOtherGeometryStreams(const std::string& hlsl, const std::vector<SFxStreamFunction>& functions,
                                     const std::string& entry);
