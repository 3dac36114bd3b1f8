// The eleven texture objects of the hall, bound by slot.
#pragma once

#include <GL/gl.h>

const int kTextureCount = 11;

extern const char* const g_TextureFiles[kTextureCount];
extern GLuint g_TextureNames[kTextureCount];

// Generates the eleven names and loads each file from the current directory,
// or from the first other place of TextureSearch.h that has it; a missing or
// unusable file is skipped silently.
void LoadAllTextures();
// True when the image was read and uploaded into g_TextureNames[index].
bool LoadTexture(const char* fileName, int index);
