// libFuzzer target: CTgaImage::Load on arbitrary bytes. The reader opens
// files by name, so each input goes into one memory file reached by path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "brelmont/textures/TgaImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int         fd   = memfd_create("fuzz-tga", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0) std::abort();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();

    CTgaImage image;
    if (image.Load(path.c_str()) == kTgaLoaded) {
        // Touch every byte the reader claims to hold, so a short buffer shows.
        volatile unsigned    sum    = 0;
        const unsigned char* pixels = image.GetPixels();
        if (!pixels) std::abort();
        for (uint32_t i = 0; i < image.GetImageSize(); ++i) sum = sum + pixels[i];
        if (const unsigned char* palette = image.GetPalette())
            for (int i = 0; i < 768; ++i) sum = sum + palette[i];
    }
    return 0;
}
