// The one texture loader: what the D3DX10 texture functions and the
// framework's resource cache both use. Decoding (no device) is apart from
// creation, so a caller can weigh the texture before it is made.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3dx10/D3DX10Texture.h"
#include "platform/d3dx10/image/DdsReader.h"

struct STextureFile {
    SDdsImage                m_Image;  // a DDS file as it is; another image as one RGBA8 level
    D3DX10_IMAGE_FILE_FORMAT m_FileFormat = D3DX10_IFF_DDS;
};

// Decodes a file's bytes; false with the reason for what cannot be read.
bool DecodeTextureFile(const uint8_t* data, size_t size, STextureFile* file, std::string* reason);

// The bytes the texture of a decoded file takes on the device, its mip
// chain included as the load info asks.
uint64_t TextureBytes(const STextureFile& file, const D3DX10_IMAGE_LOAD_INFO* pLoadInfo);

// Makes the texture (and, when asked, its whole view) the load info asks
// for; D3DX10_ERR_INVALID_DATA or E_INVALIDARG with the reason otherwise.
HRESULT CreateLoadedTexture(ID3D10Device* pDevice, STextureFile& file, const D3DX10_IMAGE_LOAD_INFO* pLoadInfo,
                            ID3D10Resource** ppTexture, ID3D10ShaderResourceView** ppView, std::string* reason);
