// A whole file as bytes, for tests that compare or search what a program
// wrote or read. Empty when the file cannot be read.
#pragma once

#include <string>

std::string ReadFile(const std::string& path);
