// Buffers, 2D textures and their shader-resource views.
#include <algorithm>

#include "platform/d3d10/DeviceObjects.h"
#include "platform/d3d10/GLState.h"

namespace {

const SGLFormatInfo kFormats[] = {
    {DXGI_FORMAT_R32G32B32A32_FLOAT, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, 4, GL_FALSE, false},
    {DXGI_FORMAT_R32G32B32_FLOAT, GL_RGB32F, GL_RGB, GL_FLOAT, 12, 3, GL_FALSE, false},
    {DXGI_FORMAT_R16G16B16A16_FLOAT, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, 4, GL_FALSE, false},
    {DXGI_FORMAT_R32G32_FLOAT, GL_RG32F, GL_RG, GL_FLOAT, 8, 2, GL_FALSE, false},
    {DXGI_FORMAT_R8G8B8A8_UNORM, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, 4, GL_TRUE, false},
    {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, 4, GL_TRUE, false},
    {DXGI_FORMAT_D32_FLOAT, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, 0, GL_FALSE, false},
    {DXGI_FORMAT_R32_FLOAT, GL_R32F, GL_RED, GL_FLOAT, 4, 1, GL_FALSE, false},
    {DXGI_FORMAT_R32_UINT, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 4, 1, GL_FALSE, true},
    {DXGI_FORMAT_D24_UNORM_S8_UINT, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, 0, GL_FALSE, false},
    {DXGI_FORMAT_R16_UINT, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, 2, 1, GL_FALSE, true},
    {DXGI_FORMAT_R8_UNORM, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, 1, GL_TRUE, false},
    // Vertex colours in BGRA order: GL swizzles with size GL_BGRA.
    {DXGI_FORMAT_B8G8R8A8_UNORM, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, GL_BGRA, GL_TRUE, false},
};

}  // namespace

const SGLFormatInfo* FindGLFormat(DXGI_FORMAT format) {
    for (const SGLFormatInfo& info : kFormats)
        if (info.format == format) return &info;
    return nullptr;
}

CBuffer::CBuffer(ID3D10Device* pDevice, const D3D10_BUFFER_DESC& desc) : TDeviceChild(pDevice), m_Desc(desc) {
    glGenBuffers(1, &m_Name);
}

CBuffer::~CBuffer() {
    SetStreamOutFilledSize(0);
    GLStateCacheOf(m_pDevice).DeleteBuffer(m_Name);
}

GLuint GLBufferOf(ID3D10Buffer* pBuffer) {
    CBuffer* buffer = dynamic_cast<CBuffer*>(pBuffer);
    return buffer ? buffer->m_Name : 0;
}

CTexture2D::CTexture2D(ID3D10Device* pDevice, const D3D10_TEXTURE2D_DESC& desc) : TDeviceChild(pDevice), m_Desc(desc) {
    glGenTextures(1, &m_Name);
}

CTexture2D::~CTexture2D() { GLStateCacheOf(m_pDevice).DeleteTexture(m_Name); }

// Uploads go through the copy-write target so neither the vertex array's
// element buffer nor the array buffer of the next attribute changes.
HRESULT CreateGLBuffer(ID3D10Device* pDevice, const D3D10_BUFFER_DESC* pDesc,
                       const D3D10_SUBRESOURCE_DATA* pInitialData, ID3D10Buffer** ppBuffer) {
    if (!pDesc || pDesc->ByteWidth == 0) return E_INVALIDARG;
    if (!ppBuffer) return S_FALSE;
    CBuffer* buffer = new CBuffer(pDevice, *pDesc);
    GLenum   usage  = pDesc->Usage == D3D10_USAGE_DYNAMIC ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    GLStateCacheOf(pDevice).BindBuffer(GL_COPY_WRITE_BUFFER, buffer->m_Name);
    glBufferData(GL_COPY_WRITE_BUFFER, pDesc->ByteWidth, pInitialData ? pInitialData->pSysMem : nullptr, usage);
    *ppBuffer = buffer;
    return S_OK;
}

static UINT FullMipCount(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

// pInitialData, when given, holds one entry per mip level.
HRESULT CreateGLTexture2D(ID3D10Device* pDevice, const D3D10_TEXTURE2D_DESC* pDesc,
                          const D3D10_SUBRESOURCE_DATA* pInitialData, CTexture2D** ppTexture) {
    if (!pDesc || pDesc->Width == 0 || pDesc->Height == 0) return E_INVALIDARG;
    if (pDesc->ArraySize > 1 || pDesc->SampleDesc.Count > 1) return E_NOTIMPL;
    const SGLFormatInfo* format = FindGLFormat(pDesc->Format);
    if (!format || !format->internalFormat) return E_INVALIDARG;
    D3D10_TEXTURE2D_DESC desc      = *pDesc;
    UINT                 fullCount = FullMipCount(desc.Width, desc.Height);
    if (desc.MipLevels == 0 || desc.MipLevels > fullCount) desc.MipLevels = fullCount;
    desc.ArraySize = 1;
    if (!ppTexture) return S_FALSE;

    CTexture2D*    texture = new CTexture2D(pDevice, desc);
    CGLStateCache& state   = GLStateCacheOf(pDevice);
    state.BindUploadTexture(GL_TEXTURE_2D, texture->m_Name);
    state.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    state.SetPixelStore(GL_UNPACK_ALIGNMENT, 1);
    for (UINT level = 0; level < desc.MipLevels; ++level) {
        GLsizei     w = std::max<GLsizei>(1, desc.Width >> level), h = std::max<GLsizei>(1, desc.Height >> level);
        const void* data       = pInitialData ? pInitialData[level].pSysMem : nullptr;
        UINT        pitch      = pInitialData ? pInitialData[level].SysMemPitch : 0;
        bool        rowsPacked = pitch == 0 || pitch == w * format->bytesPerPixel;
        state.SetPixelStore(GL_UNPACK_ROW_LENGTH, rowsPacked ? 0 : static_cast<GLint>(pitch / format->bytesPerPixel));
        glTexImage2D(GL_TEXTURE_2D, level, format->internalFormat, w, h, 0, format->pixelFormat, format->pixelType,
                     data);
    }
    // Complete at the levels it has, with Direct3D's default sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, desc.MipLevels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, desc.MipLevels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    *ppTexture = texture;
    return S_OK;
}

HRESULT CreateGLShaderResourceView(ID3D10Device* pDevice, ID3D10Resource* pResource,
                                   ID3D10ShaderResourceView** ppView) {
    CTexture2D* texture = dynamic_cast<CTexture2D*>(pResource);
    if (!texture) return pResource ? E_NOTIMPL : E_INVALIDARG;
    if (!ppView) return S_FALSE;
    *ppView = new CShaderResourceView(pDevice, texture);
    return S_OK;
}

GLuint GLTextureOf(ID3D10ShaderResourceView* pView) {
    CShaderResourceView* view = dynamic_cast<CShaderResourceView*>(pView);
    return view ? view->m_pTexture->m_Name : 0;
}
