// The compiler's grammar and preprocessor recurse once per level of (), []
// and {}: sources nested deeper than any shader needs are refused before
// they reach it.
#pragma once

#include <string>

#include "platform/d3dx10/parser/FxLexer.h"

const int kMaxFxNesting = 128;

// Scans raw text (comments and strings skipped, every line counted, including
// preprocessor lines). False with "file:line: error: ..." where the nesting
// first goes past kMaxFxNesting.
bool CheckFxNesting(const std::string& text, const std::string& fileName, std::string* error);

// The same over tokens, whose lines and files follow #line.
bool CheckFxTokenNesting(const SFxTokenList& tokens, std::string* error);
