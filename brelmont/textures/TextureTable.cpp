// The texture table: eleven TGA files, from the current directory or else
// where TextureSearch.h looks, each kept in its own texture object for the
// whole run.
#include "brelmont/textures/TextureTable.h"

#include "brelmont/textures/TextureSearch.h"
#include "brelmont/textures/TgaFailure.h"
#include "brelmont/textures/TgaImage.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const char* const g_TextureFiles[kTextureCount] = {"floor.tga",   "pool.tga",      "pillars.tga",     "walls.tga",
                                                   "windows.tga", "poolsteps.tga", "rails.tga",       "support.tga",
                                                   "cloth2.tga",  "water.tga",     "default_pool.tga"};
GLuint            g_TextureNames[kTextureCount];

void LoadAllTextures() {
    glGenTextures(kTextureCount, g_TextureNames);
    for (int i = 0; i < kTextureCount; ++i)
        if (!LoadTexture(g_TextureFiles[i], i)) LoadBlankTexture(i);
}

// Every piece draws under the default modulate environment, where a white
// texel leaves the fragment's colour and alpha as they are: the piece looks
// as with texturing off. A texture object without an image would do the same
// by the book, but some drivers fault on it.
void LoadBlankTexture(int index) {
    static const unsigned char kWhite[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, g_TextureNames[index]);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kWhite);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

namespace {

// One line per texture that does not load; the surfaces that bind it are
// drawn untextured.
void ReportTexture(const char* fileName, const std::string& reason) {
    std::fprintf(stderr, "\"%s\": %s\n", fileName, reason.c_str());
}

}  // namespace

bool LoadTexture(const char* fileName, int index) {
    CTgaImage         image;
    const std::string path   = FindTextureFile(fileName);
    const int         result = image.Load(path.c_str());
    if (result != kTgaLoaded) {
        ReportTexture(fileName, DescribeTgaFailure(path.c_str(), result));
        image.Release();
        return false;
    }

    glBindTexture(GL_TEXTURE_2D, g_TextureNames[index]);
    // Rows go up in file order: a bottom-left-origin file puts t = 0 at its
    // bottom edge. Unpack alignment stays at its default of 4.
    GLint  components;
    GLenum format;
    switch (image.GetBitsPerPixel()) {
    case 24:
        components = 3;
        format     = GL_RGB;
        break;
    case 32:
        components = 4;
        format     = GL_RGBA;
        break;
    default:
        // Colour-mapped and 16-bit images are not uploaded; the object stays
        // bound without an image.
        ReportTexture(fileName,
                      std::to_string(image.GetBitsPerPixel()) + "-bit image; only 24- and 32-bit images are used");
        image.Release();
        return false;
    }

    // At 4-byte row alignment GL reads past the tightly packed pixels of a
    // 24-bit image whose width is not a multiple of 4: such an image goes up
    // from a copy as long as GL reads, its tail zero.
    const unsigned char*       pixels    = image.GetPixels();
    const size_t               rowBytes  = static_cast<size_t>(image.GetWidth()) * components;
    const size_t               readBytes = (rowBytes + 3) / 4 * 4 * (image.GetHeight() - 1) + rowBytes;
    std::vector<unsigned char> padded;
    if (readBytes > image.GetImageSize()) {
        padded.assign(readBytes, 0);
        std::memcpy(padded.data(), pixels, image.GetImageSize());
        pixels = padded.data();
    }
    glTexImage2D(GL_TEXTURE_2D, 0, components, image.GetWidth(), image.GetHeight(), 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    // An image past the driver's limits (too large, or out of memory) leaves
    // the object without one.
    GLint uploadedWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &uploadedWidth);
    if (uploadedWidth != image.GetWidth()) {
        ReportTexture(fileName, std::to_string(image.GetWidth()) + " x " + std::to_string(image.GetHeight()) +
                                    " image; the OpenGL driver did not take it");
        image.Release();
        return false;
    }

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    image.Release();
    return true;
}
