// One-time GL state: shading, depth, culling, textures, fog, lighting.
#include "brelmont/Shell.h"
#include "brelmont/textures/TextureTable.h"

#include <GL/freeglut.h>

#include <cstring>

FogCoordfProc g_pglFogCoordfEXT = nullptr;

namespace {
const GLenum kFogCoordinateSource = 0x8450;  // GL_FOG_COORDINATE_SOURCE
const GLint kFogCoordinate = 0x8451;         // GL_FOG_COORDINATE

// Whole-token match in a space-separated extension string.
bool HasExtension(const char* extensions, const char* name) {
    if (!extensions) return false;
    const size_t length = std::strlen(name);
    for (const char* at = extensions; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool startsToken = at == extensions || at[-1] == ' ';
        const bool endsToken = at[length] == ' ' || at[length] == '\0';
        if (startsToken && endsToken) return true;
    }
    return false;
}
}  // namespace

void InitGL() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    SetSmoothShading();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    LoadAllTextures();
    glEnable(GL_NORMALIZE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    LoadFogCoordExtension();
    SetUpFog();
    EnableLight0();
    SetAmbientLight();
    EnableLighting();
    EnableTextures();
}

void LoadFogCoordExtension() {
    // The lookup returns a non-null stub even for names the driver lacks, so
    // the context's extension string decides; without it the pointer stays
    // null and the pool's fog-coordinate calls are skipped.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!HasExtension(extensions, "GL_EXT_fog_coord")) return;
    g_pglFogCoordfEXT = reinterpret_cast<FogCoordfProc>(glutGetProcAddress("glFogCoordfEXT"));
}

void SetUpFog() {
    const GLfloat fogColor[4] = {0.0f, 0.5f, 0.9f, 1.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColor);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 1.0f);
    glHint(GL_FOG_HINT, GL_NICEST);
    glFogi(kFogCoordinateSource, kFogCoordinate);
}
