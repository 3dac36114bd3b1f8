/*
 * Reads pixels from GL into tightly packed memory. ReadBackImage builds on ReadBackPixels and
 * turns the rows over.
 */
#include "tests/support/ReadBack.h"

#include <cstring>

void ReadBackPixels(int x, int y, int width, int height, GLenum format, GLenum type, void* out) {
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // With an alignment of 4, a row of 5 RGB pixels would take 16 bytes, not 15, and overrun a
    // tight buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, format, type, out);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

STestImage ReadBackImage(int x, int y, int width, int height, int channels) {
    STestImage image;
    image.m_Width    = width;
    image.m_Height   = height;
    image.m_Channels = channels;
    std::vector<uint8_t> rows(size_t(width) * height * channels);
    ReadBackPixels(x, y, width, height, channels == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    image.m_Bytes.resize(rows.size());
    const size_t row = size_t(width) * channels;
    // GL's last row becomes the picture's first.
    for (int r = 0; r < height; ++r) std::memcpy(&image.m_Bytes[r * row], &rows[(height - 1 - r) * row], row);
    return image;
}
