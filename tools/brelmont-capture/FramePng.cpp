// Back buffer to PNG: GL rows run bottom-up, PNG rows top-down.
#include "tools/brelmont-capture/FramePng.h"

#include <GL/gl.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <vector>

bool WriteBackBufferPng(const char* path, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    const size_t               stride = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> pixels(stride * height);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<unsigned char> row(stride);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(row.data(), &pixels[top * stride], stride);
        std::memcpy(&pixels[top * stride], &pixels[bottom * stride], stride);
        std::memcpy(&pixels[bottom * stride], row.data(), stride);
    }
    // Written through our own stream, so every failed step leaves its errno.
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool written = stbi_write_png_to_func(
                       [](void* context, void* data, int size) {
                           FILE* out = static_cast<FILE*>(context);
                           if (!std::ferror(out)) std::fwrite(data, 1, static_cast<size_t>(size), out);
                       },
                       file, width, height, 3, pixels.data(), static_cast<int>(stride)) != 0;
    written = std::fflush(file) == 0 && !std::ferror(file) && written;
    return std::fclose(file) == 0 && written;
}
