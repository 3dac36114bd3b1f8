// The current GL read buffer as a PNG file.
#pragma once

#include <string>

// Reads width x height pixels from the lower-left corner of the back buffer
// and writes them top row first; false when the file cannot be written,
// with the reason in *reason.
bool WriteBackBufferPng(const char* path, int width, int height, std::string* reason);
