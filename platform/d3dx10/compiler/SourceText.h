// How an effect file's bytes become the text the preprocessor reads, the
// same for the root file and every include: UTF-8 (or ASCII), a leading
// byte-order mark dropped, CRLF and lone CR line ends as LF (so lines count
// as an editor counts them), a line end after a last line that has none. Text in another encoding is refused by name
// instead of reaching the compiler as garbage.
#pragma once

#include <string>

// False with "<fileName>: error: ..." (no line break) when bytes are not
// UTF-8 text: UTF-16 or UTF-32 (with or without a byte-order mark), or NUL
// bytes (a binary file).
bool DecodeSourceText(const std::string& bytes, const std::string& fileName, std::string* text, std::string* error);
