// Writes true-colour TGA files (24 or 32 bits, raw or run-length encoded)
// with the usual bottom-left origin.
#pragma once

#include <string>
#include <vector>

// rgba holds width x height pixels of 4 bytes (red, green, blue, alpha), rows
// in file order (the first row is the picture's bottom row). Alpha is dropped
// for 24 bits. Returns the file's bytes.
std::vector<unsigned char> EncodeTga(int width, int height, int bitsPerPixel, const unsigned char* rgba, bool rle);
// Writes EncodeTga's bytes to path, whole or not at all; false when the file
// cannot be written, with the reason in *reason when given.
bool WriteTga(const std::string& path, int width, int height, int bitsPerPixel, const unsigned char* rgba, bool rle,
              std::string* reason = nullptr);
