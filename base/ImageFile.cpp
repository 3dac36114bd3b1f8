/*
 * Reads an image file whole through ReadInputFile, then decodes it from memory, so the type and
 * size checks come before the decoder sees a byte.
 */
#include "base/ImageFile.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <new>

bool ReadImageFile(const std::string& path, SImage* image, std::string* reason) {
    *image = SImage();
    std::vector<unsigned char> bytes;
    static_assert(kMaxImageFileBytes <= size_t(INT_MAX), "the decoder takes an int size");
    if (!ReadInputFile(path, &bytes, reason, &image->m_Identity, kMaxImageFileBytes)) return false;
    int      width = 0, height = 0, channels = 0;
    // The final 4 asks for four bytes per pixel whatever the file holds, which the size of the
    // copy below depends on.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        const char* decoder = stbi_failure_reason();
        *reason             = std::string("not a readable image (") + (decoder ? decoder : "unknown") + ")";
        return false;
    }
    try {
        image->m_Rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    } catch (const std::bad_alloc&) {
        stbi_image_free(pixels);
        *reason = "out of memory";
        return false;
    }
    stbi_image_free(pixels);
    // Set only after the copy succeeds, so a failure leaves 0 x 0.
    image->m_Width  = width;
    image->m_Height = height;
    return true;
}
