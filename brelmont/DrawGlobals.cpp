/*
 * Starts both globals unset: no menu choice, no fog-coordinate entry point.
 */
#include "brelmont/DrawGlobals.h"

#include "brelmont/MenuChoices.h"

int           g_DrawMode        = kMenuNone;
FogCoordfProc g_pglFogCoordfEXT = nullptr;
