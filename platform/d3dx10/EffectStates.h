// An effect file's state objects as the device's descriptions. The parser
// keeps its own types (it stands apart from the device), holding the
// platform's values field for field; these copy them across one to one.
#pragma once

#include "platform/d3d10/D3D10.h"
#include "platform/d3dx10/parser/FxStates.h"

D3D10_DEPTH_STENCIL_DESC DeviceDesc(const SFxDepthStencilDesc& desc);
D3D10_BLEND_DESC         DeviceDesc(const SFxBlendDesc& desc);
D3D10_RASTERIZER_DESC    DeviceDesc(const SFxRasterizerDesc& desc);
D3D10_SAMPLER_DESC       DeviceDesc(const SFxSamplerDesc& desc);
