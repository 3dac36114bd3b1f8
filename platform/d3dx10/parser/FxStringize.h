// The '#' operator of macro bodies (#define S(x) #x), which effect files use
// and glslang's preprocessor lacks: marked before preprocessing, so that the
// expanded argument arrives between two marker names, and turned into a
// string literal afterwards.
#pragma once

#include <string>

// Rewrites "#param" in the bodies of function-like #define lines as
// "fx_stringize_open_ param fx_stringize_close_"; lines keep their breaks.
std::string MarkStringizing(const std::string& text);

// Turns each "fx_stringize_open_ ... fx_stringize_close_" of preprocessed
// text into a string literal of what stands between them.
std::string ApplyStringizing(const std::string& text);
