// The eleven texture objects of the hall, bound by slot.
#pragma once

#include <GL/gl.h>

// The slots in g_TextureFiles order, named for what binds them.
enum TextureSlot {
    kFloorTexture,       // floor.tga
    kPoolTexture,        // pool.tga: pool base and rim, galleries, pillar shafts
    kPillarsTexture,     // pillars.tga: pillar base and top blocks
    kWallsTexture,       // walls.tga: walls, end walls, roof
    kWindowsTexture,     // windows.tga
    kPoolStepsTexture,   // poolsteps.tga
    kRailsTexture,       // rails.tga
    kSupportTexture,     // support.tga
    kClothTexture,       // cloth2.tga: bound last by the water, drawn by the cloth
    kWaterTexture,       // water.tga
    kPoolBottomTexture,  // default_pool.tga
    kTextureCount
};

extern const char* const g_TextureFiles[kTextureCount];
extern GLuint            g_TextureNames[kTextureCount];

// Generates the eleven names and loads each file from the current directory,
// or from the first other place of TextureSearch.h that has it; a missing or
// unusable file is named on stderr with the reason and skipped, and its slot
// gets a blank image, so the pieces that bind it draw as with texturing off.
void LoadAllTextures();
// A 1 x 1 white image into g_TextureNames[index].
void LoadBlankTexture(int index);
// True when the image was read and uploaded into g_TextureNames[index];
// otherwise writes "\"<fileName>\": <reason>" on stderr.
bool LoadTexture(const char* fileName, int index);
