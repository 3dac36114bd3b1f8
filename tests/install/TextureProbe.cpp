// brelmont-texture-probe: loads Brelmont's texture table in a window of its
// own, as InitGL does, and prints "<file> <width> <height>" of each texture's
// level-0 image (0 0 when none was uploaded). It searches as brelmont does,
// the build's media folder included, so a copy beside an installed brelmont
// finds the textures exactly as the program does.
#include <GL/glut.h>

#include <cstdio>

#include "brelmont/textures/TextureSearch.h"
#include "brelmont/textures/TextureTable.h"

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitWindowSize(64, 64);
    glutCreateWindow("texture probe");
    LoadAllTextures();
    for (int i = 0; i < kTextureCount; ++i) {
        GLint width = 0, height = 0;
        glBindTexture(GL_TEXTURE_2D, g_TextureNames[i]);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::printf("%s %d %d\n", g_TextureFiles[i], width, height);
    }
    return 0;
}
