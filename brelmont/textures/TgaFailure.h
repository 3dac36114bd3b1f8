// Why CTgaImage::Load did not load a file, in words for a message.
#pragma once

#include <string>

// The reason for a result other than kTgaLoaded: for kTgaCannotOpen the
// file is looked at again to tell a missing file, a folder, an empty file
// and a refused permission apart ("no such file or directory", ...).
std::string DescribeTgaFailure(const char* fileName, int result);
