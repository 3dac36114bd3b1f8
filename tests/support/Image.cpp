/*
 * Moves test pictures between PNG files and STestImage, and counts the pixels in which two
 * pictures differ. An empty m_Bytes marks a failed load, and SavePng refuses such an image.
 * SaveTestPng picks the folder and hands the writing to SavePng.
 */
#include "tests/support/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/TempFolder.h"

STestImage LoadImage(const std::string& path, int channels) {
    STestImage image;
    int        own = 0;
    if (unsigned char* pixels = stbi_load(path.c_str(), &image.m_Width, &image.m_Height, &own, channels)) {
        // stb reports the file's own channel count in own even when it converts, so a requested
        // count takes precedence.
        image.m_Channels = channels ? channels : own;
        image.m_Bytes.assign(pixels, pixels + size_t(image.m_Width) * image.m_Height * image.m_Channels);
        stbi_image_free(pixels);
    }
    return image;
}

bool SavePng(const STestImage& image, const std::string& path) {
    if (image.Empty()) return false;
    return stbi_write_png(path.c_str(), image.m_Width, image.m_Height, image.m_Channels, image.m_Bytes.data(),
                          image.m_Width * image.m_Channels) != 0;
}

std::string SaveTestPng(const STestImage& image, const std::string& name) {
    const char*       keep   = std::getenv("TEST_KEEP_IMAGES");
    const std::string folder = keep && *keep ? std::string(keep) + "/" : std::string();
    std::string       path;
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        path = folder + name;
    } else {
        path = ProcessTempDir() + name;
    }
    SavePng(image, path);
    return path;
}

int CountDifferentPixels(const STestImage& a, const STestImage& b, int tolerance) {
    // Pictures of different shape get one more than a's pixel count, a result no real comparison
    // reaches: 4 x 4 gives 17.
    if (a.m_Width != b.m_Width || a.m_Height != b.m_Height || a.m_Channels != b.m_Channels)
        return a.m_Width * a.m_Height + 1;
    int different = 0;
    for (size_t p = 0; p < a.m_Bytes.size(); p += a.m_Channels)
        for (int c = 0; c < a.m_Channels; ++c)
            if (std::abs(int(a.m_Bytes[p + c]) - int(b.m_Bytes[p + c])) > tolerance) {
                ++different;
                // One channel out of tolerance is enough; going on would count the pixel twice.
                break;
            }
    return different;
}
