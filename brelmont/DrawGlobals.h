// What the shell sets and the scene's pieces read while they draw: the latest
// menu choice and the fog-coordinate entry point. A module of its own, so the
// pieces depend on it and not on the shell above them.
#pragma once

#include <GL/gl.h>

// Latest menu choice, kMenuDrawWireframe to kMenuPoolTransparencyOn
// (MenuChoices.h); kMenuNone before any choice. Set by the menu handler.
extern int g_DrawMode;

// glFogCoordfEXT, looked up at run time by InitGL; null when the context
// lacks GL_EXT_fog_coord, in which case callers skip the fog-coordinate calls.
typedef void(APIENTRY* FogCoordfProc)(GLfloat coord);
extern FogCoordfProc g_pglFogCoordfEXT;
