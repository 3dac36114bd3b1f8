// Placeholder; the TGA reader replaces this file.
#include "brelmont/textures/TgaImage.h"
