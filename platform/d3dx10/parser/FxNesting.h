// The compiler's grammar and preprocessor recurse once per level of (), []
// and {}: sources nested deeper than any shader needs are refused before
// they reach it. Its preprocessor reads no token (a name, a number, a
// string) longer than kMaxFxTokenLength and reports a longer one under a
// misleading name ("End of line in string"): those are refused here too.
#pragma once

#include <string>

#include "platform/d3dx10/parser/FxLexer.h"

const int    kMaxFxNesting     = 128;
const size_t kMaxFxTokenLength = 1024;

// Scans raw text (comments skipped, every line counted, including
// preprocessor lines). False with "file:line: error: ..." where the nesting
// first goes past kMaxFxNesting, or at the first name or string longer than
// kMaxFxTokenLength ("a string of 1048576 characters is longer than the 1024
// the compiler reads").
bool CheckFxNesting(const std::string& text, const std::string& fileName, std::string* error);

// The same over tokens, whose lines and files follow #line.
bool CheckFxTokenNesting(const SFxTokenList& tokens, std::string* error);
