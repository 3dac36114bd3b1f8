// The eleven textures of the pool hall: how each file is made and stored.
#pragma once

#include "tools/make-textures/Procedural.h"

struct STextureRecipe {
    const char* m_FileName;
    int         m_Size;          // width and height, a power of two
    int         m_BitsPerPixel;  // 32 where the drawing uses alpha, else 24
    bool        m_Rle;           // image type 10, else 2
    void (*m_Paint)(CPicture& picture);
};

const int                   kRecipeCount = 11;
extern const STextureRecipe g_TextureRecipes[kRecipeCount];
