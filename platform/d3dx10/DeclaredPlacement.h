// A compiled shader's constant buffers placed as the source declares them.
// The reflection packs every member in turn; a packoffset puts it elsewhere.
// An effect and a shader compiled on its own both place by this one rule.
#pragma once

#include "platform/d3d10/ShaderBlob.h"
#include "platform/d3dx10/parser/FxParser.h"

// Gives each of blob's constant buffers the offsets the declarations of
// source put its variables at (the order of declaration, packoffset where
// written), its copy runs into the GL block and its size, where they differ
// from the blob's. A buffer holding a member the declarations do not know
// keeps the blob's own reading. source has passed CheckFxBufferSizes.
void PlaceDeclaredVariables(const SFxEffectSource& source, SShaderBlob* blob);
