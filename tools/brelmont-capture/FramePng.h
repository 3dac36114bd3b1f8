// The current GL read buffer as a PNG file.
#pragma once

// Reads width x height pixels from the lower-left corner of the back buffer
// and writes them top row first; false when the file cannot be written,
// with errno saying why.
bool WriteBackBufferPng(const char* path, int width, int height);
