// Back buffer to PNG: GL rows run bottom-up, PNG rows top-down.
#include "tools/brelmont-capture/FramePng.h"

#include <GL/gl.h>

#include <cstring>
#include <vector>

#include "base/PngFile.h"

// Reads the back buffer as RGB, turns the rows over in place and passes them to WritePngFile,
// which gets the same reason pointer.
bool WriteBackBufferPng(const char* path, int width, int height, std::string* reason) {
    if (width <= 0 || height <= 0) {
        *reason = "the window has no pixels";
        return false;
    }
    const size_t               stride = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> pixels(stride * height);
    glReadBuffer(GL_BACK);
    // Rows are stride bytes apart in pixels, without padding, so GL must not pad them either.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<unsigned char> row(stride);
    // Swaps rows from both ends inward. With an odd height the middle row stays put: of 5 rows, 0
    // and 4, then 1 and 3 change places.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(row.data(), &pixels[top * stride], stride);
        std::memcpy(&pixels[top * stride], &pixels[bottom * stride], stride);
        std::memcpy(&pixels[bottom * stride], row.data(), stride);
    }
    return WritePngFile(path, width, height, 3, pixels.data(), static_cast<int>(stride), reason);
}
