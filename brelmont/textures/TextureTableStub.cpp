// Placeholder until the texture loader lands; deleted then.
#include "brelmont/textures/TextureTable.h"

const char* const g_TextureFiles[kTextureCount] = {
    "floor.tga", "pool.tga", "pillars.tga", "walls.tga", "windows.tga", "poolsteps.tga",
    "rails.tga", "support.tga", "cloth2.tga", "water.tga", "default_pool.tga"};
GLuint g_TextureNames[kTextureCount];

// Needs a current OpenGL context; the names get no image, so by OpenGL's rules surfaces that bind
// them draw as with texturing off.
void LoadAllTextures() { glGenTextures(kTextureCount, g_TextureNames); }
bool LoadTexture(const char*, int) { return false; }
