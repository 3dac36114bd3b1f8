// A reference-counted byte buffer (the error text of effect creation).
#pragma once

#include <string>

#include "platform/d3dx10/D3DX10Effect.h"

// The blob holds a copy of the bytes and starts with one reference.
ID3D10Blob* CreateEffectBlob(const std::string& bytes);
