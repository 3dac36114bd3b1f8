// Direct3D 10 state objects of an effect translated to the GL records the
// device's state cache applies, once when the effect is made. Each record
// covers every GL state its object covers, so what a previous pass left
// behind never leaks into a pass that applies it.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d10/GLState.h"
#include "platform/d3dx10/parser/FxStates.h"

SGLDepthStencil TranslateDepthStencilState(const SFxDepthStencilDesc& desc, unsigned stencilRef);
SGLBlend        TranslateBlendState(const SFxBlendDesc& desc, const float blendFactor[4], unsigned sampleMask);
SGLRasterizer   TranslateRasterizerState(const SFxRasterizerDesc& desc);

// A GL sampler object with the sampler state's filtering, addressing and LOD.
GLuint CreateSamplerObject(const SFxSamplerDesc& desc);
