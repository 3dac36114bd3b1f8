/*
 * Encodes a picture to PNG wholly in memory, then hands the finished bytes to WriteOutputFile, so
 * a refused size or a failed encoding leaves the target path untouched.
 */
#include "base/PngFile.h"

#include <stb_image_write.h>

#include <climits>
#include <cstdint>
#include <new>
#include <vector>

#include "base/OutputFile.h"

namespace {

struct SEncoded {
    std::vector<unsigned char> m_Png;
    // Set by the callback, which returns nothing to the encoder: the encoder can report success
    // although the bytes were not kept.
    bool                       m_OutOfMemory = false;
};

}  // namespace

bool WritePngFile(const std::string& path, int width, int height, int components, const void* pixels, int stride,
                  std::string* reason) {
    // The encoder counts the filtered rows in an int.
    const uint64_t filtered = (uint64_t(width) * uint64_t(components) + 1) * uint64_t(height);
    // Each row carries one extra filter byte. With 4 components, 23170 x 23170 gives 92681 * 23170
    // = 2,147,418,770 and passes; 23171 x 23171 gives 2,147,604,135 and is refused.
    if (width <= 0 || height <= 0 || filtered > uint64_t(INT_MAX)) {
        *reason = "the picture could not be encoded: " + std::to_string(width) + " x " + std::to_string(height) +
                  " is more than the PNG encoder takes";
        return false;
    }
    SEncoded   out;
    const bool encoded = stbi_write_png_to_func(
                             [](void* context, void* data, int size) {
                                 auto*       into  = static_cast<SEncoded*>(context);
                                 const auto* bytes = static_cast<const unsigned char*>(data);
                                 try {
                                     // Appends, so the bytes stay in order however many calls
                                     // deliver them.
                                     into->m_Png.insert(into->m_Png.end(), bytes, bytes + size);
                                 } catch (const std::bad_alloc&) {
                                     // The exception stops here, since unwinding through the
                                     // encoder would skip its own cleanup.
                                     into->m_OutOfMemory = true;
                                 }
                             },
                             &out, width, height, components, pixels, stride) != 0;
    // With its sizes checked above, the encoder fails only when it cannot
    // allocate.
    if (!encoded || out.m_OutOfMemory || out.m_Png.empty()) {
        *reason = "out of memory: the picture could not be encoded";
        return false;
    }
    return WriteOutputFile(path, out.m_Png.data(), out.m_Png.size(), reason);
}
