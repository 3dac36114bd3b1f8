/*
 * Encodes the picture wholly in memory before handing the bytes to WriteOutputFile, so a failed
 * encoding leaves the disk untouched.
 */
#include "base/PngFile.h"

#include <stb_image_write.h>

#include <vector>

#include "base/OutputFile.h"

bool WritePngFile(const std::string& path, int width, int height, int components, const void* pixels, int stride,
                  std::string* reason) {
    std::vector<unsigned char> png;
    const bool                 encoded = stbi_write_png_to_func(
                             [](void* context, void* data, int size) {
                                 // The encoder takes a plain function pointer, so the lambda
                                 // captures nothing and reaches png through context. Appending
                                 // keeps the result right however many pieces arrive.
                                 auto*       out   = static_cast<std::vector<unsigned char>*>(context);
                                 const auto* bytes = static_cast<const unsigned char*>(data);
                                 out->insert(out->end(), bytes, bytes + size);
                             },
                             &png, width, height, components, pixels, stride) != 0;
    if (!encoded || png.empty()) {
        *reason = "the picture could not be encoded";
        return false;
    }
    return WriteOutputFile(path, png.data(), png.size(), reason);
}
