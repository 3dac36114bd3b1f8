// The eleven texture objects of the hall, bound by slot.
#pragma once

#include <GL/gl.h>

const int kTextureCount = 11;

extern const char* const g_TextureFiles[kTextureCount];
extern GLuint g_TextureNames[kTextureCount];

// Generates the eleven names and loads each file from the current directory;
// a missing or unusable file is named on stderr with the reason and skipped.
void LoadAllTextures();
// True when the image was read and uploaded into g_TextureNames[index];
// otherwise writes "\"<fileName>\": <reason>" on stderr.
bool LoadTexture(const char* fileName, int index);
