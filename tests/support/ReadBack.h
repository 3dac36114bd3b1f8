// Reading pixels back from the framebuffer bound for reading, the one place
// tests do it: rows packed tightly, the context's pack alignment restored.
#pragma once

#include <GL/gl.h>

#include "tests/support/Image.h"

// width x height values from (x, y) up, in GL's order (bottom row first), as
// format and type say (GL_RGBA / GL_UNSIGNED_BYTE, GL_STENCIL_INDEX,
// GL_DEPTH_COMPONENT / GL_FLOAT, ...); out must hold them.
void ReadBackPixels(int x, int y, int width, int height, GLenum format, GLenum type, void* out);
// Colour as a picture, top row first: 3 channels (RGB) or 4 (RGBA).
STestImage ReadBackImage(int x, int y, int width, int height, int channels = 4);
