// Textures from files and memory: DDS (uncompressed and BC1 to BC5, mip
// chains, cube maps, arrays, volumes) and PNG, JPEG, BMP, TGA, GIF, PSD,
// HDR as the image decoder reads them. A load-info description asks for a
// size, mip count, format, usage or binding; D3DX10_DEFAULT takes the
// file's (full mip chains for images without one). The names without A or
// W are the wide ones, as in a program built for Unicode.
#pragma once

#include "platform/d3d10/D3D10.h"

struct ID3DX10ThreadPump;

#define D3DX10_DEFAULT        ((UINT)-1)
#define D3DX10_FROM_FILE      ((UINT)-3)
#define DXGI_FORMAT_FROM_FILE ((DXGI_FORMAT)-3)

// Returned for a file or memory image that cannot be read as a texture.
#define D3DX10_ERR_INVALID_DATA ((HRESULT)0x88760B59L)
#ifndef D3D10_ERROR_FILE_NOT_FOUND
#define D3D10_ERROR_FILE_NOT_FOUND ((HRESULT)0x88790002L)
#endif

enum D3DX10_IMAGE_FILE_FORMAT {
    D3DX10_IFF_BMP         = 0,
    D3DX10_IFF_JPG         = 1,
    D3DX10_IFF_PNG         = 3,
    D3DX10_IFF_DDS         = 4,
    D3DX10_IFF_TIFF        = 10,
    D3DX10_IFF_GIF         = 11,
    D3DX10_IFF_WMP         = 12,
    D3DX10_IFF_FORCE_DWORD = 0x7fffffff,
};

// Filters are accepted and the box filter is what mips are made with.
enum D3DX10_FILTER_FLAG {
    D3DX10_FILTER_NONE     = 1 << 0,
    D3DX10_FILTER_POINT    = 2 << 0,
    D3DX10_FILTER_LINEAR   = 3 << 0,
    D3DX10_FILTER_TRIANGLE = 4 << 0,
    D3DX10_FILTER_BOX      = 5 << 0,
};

struct D3DX10_IMAGE_INFO {
    UINT                     Width;
    UINT                     Height;
    UINT                     Depth;
    UINT                     ArraySize;
    UINT                     MipLevels;
    UINT                     MiscFlags;
    DXGI_FORMAT              Format;
    D3D10_RESOURCE_DIMENSION ResourceDimension;
    D3DX10_IMAGE_FILE_FORMAT ImageFileFormat;
};

struct D3DX10_IMAGE_LOAD_INFO {
    UINT               Width;
    UINT               Height;
    UINT               Depth;
    UINT               FirstMipLevel;
    UINT               MipLevels;
    D3D10_USAGE        Usage;
    UINT               BindFlags;
    UINT               CpuAccessFlags;
    UINT               MiscFlags;
    DXGI_FORMAT        Format;
    UINT               Filter;
    UINT               MipFilter;
    D3DX10_IMAGE_INFO* pSrcInfo;
#ifdef __cplusplus
    // Every field as the file has it.
    D3DX10_IMAGE_LOAD_INFO()
        : Width(D3DX10_DEFAULT),
          Height(D3DX10_DEFAULT),
          Depth(D3DX10_DEFAULT),
          FirstMipLevel(D3DX10_DEFAULT),
          MipLevels(D3DX10_DEFAULT),
          Usage(static_cast<D3D10_USAGE>(D3DX10_DEFAULT)),
          BindFlags(D3DX10_DEFAULT),
          CpuAccessFlags(D3DX10_DEFAULT),
          MiscFlags(D3DX10_DEFAULT),
          Format(static_cast<DXGI_FORMAT>(D3DX10_DEFAULT)),
          Filter(D3DX10_DEFAULT),
          MipFilter(D3DX10_DEFAULT),
          pSrcInfo(nullptr) {}
#endif
};

// pPump must be null (loads are not threaded here); pHResult, when given,
// receives the result too.
HRESULT D3DX10CreateTextureFromFileA(ID3D10Device* pDevice, LPCSTR pSrcFile, D3DX10_IMAGE_LOAD_INFO* pLoadInfo,
                                     ID3DX10ThreadPump* pPump, ID3D10Resource** ppTexture, HRESULT* pHResult);
HRESULT D3DX10CreateTextureFromFileW(ID3D10Device* pDevice, LPCWSTR pSrcFile, D3DX10_IMAGE_LOAD_INFO* pLoadInfo,
                                     ID3DX10ThreadPump* pPump, ID3D10Resource** ppTexture, HRESULT* pHResult);
HRESULT D3DX10CreateTextureFromMemory(ID3D10Device* pDevice, LPCVOID pSrcData, SIZE_T SrcDataSize,
                                      D3DX10_IMAGE_LOAD_INFO* pLoadInfo, ID3DX10ThreadPump* pPump,
                                      ID3D10Resource** ppTexture, HRESULT* pHResult);
HRESULT D3DX10CreateShaderResourceViewFromFileA(ID3D10Device* pDevice, LPCSTR pSrcFile,
                                                D3DX10_IMAGE_LOAD_INFO* pLoadInfo, ID3DX10ThreadPump* pPump,
                                                ID3D10ShaderResourceView** ppShaderResourceView, HRESULT* pHResult);
HRESULT D3DX10CreateShaderResourceViewFromFileW(ID3D10Device* pDevice, LPCWSTR pSrcFile,
                                                D3DX10_IMAGE_LOAD_INFO* pLoadInfo, ID3DX10ThreadPump* pPump,
                                                ID3D10ShaderResourceView** ppShaderResourceView, HRESULT* pHResult);
HRESULT D3DX10CreateShaderResourceViewFromMemory(ID3D10Device* pDevice, LPCVOID pSrcData, SIZE_T SrcDataSize,
                                                 D3DX10_IMAGE_LOAD_INFO* pLoadInfo, ID3DX10ThreadPump* pPump,
                                                 ID3D10ShaderResourceView** ppShaderResourceView, HRESULT* pHResult);

#define D3DX10CreateTextureFromFile            D3DX10CreateTextureFromFileW
#define D3DX10CreateShaderResourceViewFromFile D3DX10CreateShaderResourceViewFromFileW
