// What a compiled shader's blob says beside its SPIR-V, read from the
// SPIR-V with SPIRV-Cross: constant buffers with Direct3D 10's packing (the
// effect layer's, parser/ConstantBufferPacking.h) and the std140 layout and
// copy runs the GL stage reads them by, textures and samplers with their
// slots, the input and output signatures, a geometry shader's output.
#pragma once

#include <string>

#include "platform/d3d10/ShaderBlob.h"

// Fills everything of blob but profile, entry and flags from blob->m_Spirv.
// A resource with a register(...) has that slot; the others take the
// lowest slots left free, in declaration order. False with the reason.
bool ReflectShaderSpirv(SShaderBlob* blob, std::string* error);
