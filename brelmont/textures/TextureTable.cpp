// The texture table: eleven TGA files from the current directory, each kept
// in its own texture object for the whole run.
#include "brelmont/textures/TextureTable.h"

#include "brelmont/textures/TgaImage.h"

const char* const g_TextureFiles[kTextureCount] = {
    "floor.tga",   "pool.tga",    "pillars.tga", "walls.tga",  "windows.tga",     "poolsteps.tga",
    "rails.tga",   "support.tga", "cloth2.tga",  "water.tga",  "default_pool.tga"};
GLuint g_TextureNames[kTextureCount];

void LoadAllTextures() {
    glGenTextures(kTextureCount, g_TextureNames);
    for (int i = 0; i < kTextureCount; ++i) LoadTexture(g_TextureFiles[i], i);
}

bool LoadTexture(const char* fileName, int index) {
    CTgaImage image;
    if (image.Load(fileName) != kTgaLoaded) {
        image.Release();
        return false;
    }

    glBindTexture(GL_TEXTURE_2D, g_TextureNames[index]);
    // Rows go up in file order: a bottom-left-origin file puts t = 0 at its
    // bottom edge. Unpack alignment stays at its default of 4.
    switch (image.GetBitsPerPixel()) {
    case 24:
        glTexImage2D(GL_TEXTURE_2D, 0, 3, image.GetWidth(), image.GetHeight(), 0, GL_RGB,
                     GL_UNSIGNED_BYTE, image.GetPixels());
        break;
    case 32:
        glTexImage2D(GL_TEXTURE_2D, 0, 4, image.GetWidth(), image.GetHeight(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.GetPixels());
        break;
    default:
        // Colour-mapped and 16-bit images are not uploaded; the object stays
        // bound without an image.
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
