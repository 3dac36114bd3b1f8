// DDS files read from memory, bounds-checked: the header (with or without
// the DX10 extension) gives the format, dimension, size, mip chain, array
// and cube faces; every subresource's bytes are checked to lie in the file
// before any is used. Plain C++ over bytes (the fuzzer runs it alone).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d10/DXGIFormat.h"

// The largest DDS (and image) file the loader reads.
const size_t kMaxTextureFileBytes = size_t(256) << 20;

struct SDdsSubresource {
    size_t   offset;    // into SDdsImage::m_Bytes
    uint32_t rowPitch;  // bytes of a row of texels, or of 4 x 4 blocks
    uint32_t slicePitch;
};

struct SDdsImage {
    uint32_t                     m_Dimension = 3;  // 2: 1D, 3: 2D, 4: 3D (D3D10_RESOURCE_DIMENSION)
    uint32_t                     m_Width = 0, m_Height = 0, m_Depth = 1;
    uint32_t                     m_MipLevels = 1, m_ArraySize = 1;
    bool                         m_bCube  = false;  // array slices are cube faces, six per cube
    DXGI_FORMAT                  m_Format = DXGI_FORMAT_UNKNOWN;
    std::vector<uint8_t>         m_Bytes;         // the texels, as the file holds them
    std::vector<SDdsSubresource> m_Subresources;  // mip levels of slice 0, then of slice 1 ...
};

// True for bytes that start with "DDS ".
bool IsDdsFile(const uint8_t* data, size_t size);

// Reads a DDS file into *image. False, with the reason ("truncated: ...",
// "unsupported pixel format ...") in *reason, for anything it cannot read.
bool ReadDdsImage(const uint8_t* data, size_t size, SDdsImage* image, std::string* reason);

// A DDS file of the image (the DX10 header always), for tests, tools and the
// fuzzer's seeds.
std::vector<uint8_t> WriteDdsImage(const SDdsImage& image);

// Bytes of a row of texels (or 4 x 4 blocks) width texels wide, and the
// rows of height texels; 0 for a format the reader does not know.
uint32_t DdsRowPitch(DXGI_FORMAT format, uint32_t width);
uint32_t DdsRowCount(DXGI_FORMAT format, uint32_t height);
