// The one translation of the pipeline's state descriptions to GL: the
// records the state cache applies and a sampler object's parameters. The
// device's state objects translate through it once, when they are made; the
// GUI's own pipeline is described and translated the same way.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d10/D3D10.h"
#include "platform/d3d10/GLState.h"

// Each render target's blend switch and write mask, one function for all.
SGLBlend        GLBlendOf(const D3D10_BLEND_DESC& desc, const FLOAT factor[4], UINT sampleMask);
SGLDepthStencil GLDepthStencilOf(const D3D10_DEPTH_STENCIL_DESC& desc, UINT stencilRef);
SGLRasterizer   GLRasterizerOf(const D3D10_RASTERIZER_DESC& desc);
// Sets every parameter the description covers on a GL sampler object.
void SetGLSamplerParameters(GLuint sampler, const D3D10_SAMPLER_DESC& desc);
