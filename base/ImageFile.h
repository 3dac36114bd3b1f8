// An image file (PNG, JPEG, TGA, BMP ... as the image decoder reads them)
// read the one way inputs are read, then decoded from memory.
#pragma once

#include <string>
#include <vector>

#include "base/InputFile.h"

// The largest image file read; the decoded picture is bounded by the decoder.
const size_t kMaxImageFileBytes = size_t(256) << 20;

struct SImage {
    int                        m_Width  = 0;
    int                        m_Height = 0;
    std::vector<unsigned char> m_Rgba;  // width x height pixels of 4 bytes, top row first
    SFileIdentity              m_Identity;
};

// Reads and decodes path into *image. On failure returns false with the
// reason in *reason: the reader's ("larger than 256 MB" past
// kMaxImageFileBytes), or "not a readable image (<decoder's>)".
bool ReadImageFile(const std::string& path, SImage* image, std::string* reason);
