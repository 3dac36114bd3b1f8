// The device's calls over resource data (copies, updates, mips, resolves),
// its format questions and its queries, kept out of the device's own file.
#pragma once

#include "platform/d3d10/DeviceObjects.h"

HRESULT CheckGLFormatSupport(DXGI_FORMAT format, UINT* pFormatSupport);
HRESULT CheckGLMultisampleQualityLevels(DXGI_FORMAT format, UINT sampleCount, UINT* pNumQualityLevels);

// Each leaves the device's output framebuffer bound for drawing.
void CopyGLResource(ID3D10Device* pDevice, ID3D10Resource* pDst, ID3D10Resource* pSrc);
void CopyGLSubresourceRegion(ID3D10Device* pDevice, ID3D10Resource* pDst, UINT dstSubresource, UINT dstX, UINT dstY,
                             UINT dstZ, ID3D10Resource* pSrc, UINT srcSubresource, const D3D10_BOX* pSrcBox);
void UpdateGLSubresource(ID3D10Device* pDevice, ID3D10Resource* pDst, UINT dstSubresource, const D3D10_BOX* pDstBox,
                         const void* pSrcData, UINT srcRowPitch, UINT srcDepthPitch);
void GenerateGLMips(ID3D10Device* pDevice, ID3D10ShaderResourceView* pView);
void ResolveGLSubresource(ID3D10Device* pDevice, ID3D10Resource* pDst, UINT dstSubresource, ID3D10Resource* pSrc,
                          UINT srcSubresource, DXGI_FORMAT format);

// Queries and predicates of every kind (one class behind both interfaces).
HRESULT CreateGLQuery(ID3D10Device* pDevice, const D3D10_QUERY_DESC* pDesc, bool predicate, ID3D10Predicate** ppQuery);
// The GL query a predicate's draws are conditional on; false when it has none
// (never begun, or a kind GL cannot predicate on).
bool GLPredicateQuery(ID3D10Predicate* pPredicate, GLuint* query);

// The texture a GL texture name of the device reads (its own name or a view
// of it), or null; shader-resource bindings are matched to outputs by it.
const CTextureStorage* TextureStorageOfGLName(ID3D10Device* pDevice, GLuint name);
void                   RegisterTextureName(ID3D10Device* pDevice, GLuint name, CTextureStorage* pTexture);
void                   ForgetTextureName(ID3D10Device* pDevice, GLuint name);
