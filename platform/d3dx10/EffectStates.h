// Direct3D 10 state objects of an effect, applied to OpenGL. Each call makes
// every GL state its object covers what the object says (sending only what
// differs from what was last set), so what a previous pass left behind never
// leaks into this pass.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d10/GLState.h"
#include "platform/d3dx10/parser/FxStates.h"

void ApplyDepthStencilState(CGLStateCache& state, const SFxDepthStencilDesc& desc, unsigned stencilRef);
void ApplyBlendState(CGLStateCache& state, const SFxBlendDesc& desc, const float blendFactor[4], unsigned sampleMask);
void ApplyRasterizerState(CGLStateCache& state, const SFxRasterizerDesc& desc);

// A GL sampler object with the sampler state's filtering, addressing and LOD.
GLuint CreateSamplerObject(const SFxSamplerDesc& desc);
