// The concrete objects behind the Direct3D 10 interfaces, shared by the
// device's own sources.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/d3d10/Formats.h"
#include "platform/d3d10/GLInterop.h"
#include "platform/d3d10/GLState.h"
#include "platform/d3d10/RefCounted.h"
#include "platform/d3d10/RefPtr.h"

// Reference counting and the live-object count for every device child. The
// child does not hold a reference to its device: the framework owns the
// device and releases it last.
template <class Interface>
class TDeviceChild : public CRefCounted<Interface>, private CLiveObject {
public:
    explicit TDeviceChild(ID3D10Device* pDevice) : m_pDevice(pDevice) {}
    void GetDevice(ID3D10Device** ppDevice) override {
        *ppDevice = m_pDevice;
        m_pDevice->AddRef();
    }

protected:
    ID3D10Device* m_pDevice;
};

// Eviction priority and dimension, which every resource has.
template <class Interface, D3D10_RESOURCE_DIMENSION kDimension>
class TResource : public TDeviceChild<Interface> {
public:
    using TDeviceChild<Interface>::TDeviceChild;
    void GetType(D3D10_RESOURCE_DIMENSION* pType) override { *pType = kDimension; }
    void SetEvictionPriority(UINT priority) override { m_EvictionPriority = priority; }
    UINT GetEvictionPriority() override { return m_EvictionPriority; }

private:
    UINT m_EvictionPriority = 0;
};

class CBuffer final : public TResource<ID3D10Buffer, D3D10_RESOURCE_DIMENSION_BUFFER> {
public:
    CBuffer(ID3D10Device* pDevice, const D3D10_BUFFER_DESC& desc);
    void              GetDesc(D3D10_BUFFER_DESC* pDesc) override { *pDesc = m_Desc; }
    HRESULT           Map(D3D10_MAP MapType, UINT MapFlags, void** ppData) override;
    void              Unmap() override;
    GLuint            m_Name = 0;
    D3D10_BUFFER_DESC m_Desc;

    // Bytes from the start that stream output has filled; waits for the
    // last capture into the buffer to be counted.
    UINT StreamOutFilledSize();
    // A capture of primitives of primitiveBytes each starts at byte start
    // under query (which the buffer then owns).
    void StartStreamOutCount(UINT start, UINT primitiveBytes, GLuint query);
    void SetStreamOutFilledSize(UINT bytes);

    // Tells this content of the buffer from every other content of every
    // buffer: a new value at creation and at each write (update, copy, map,
    // stream output), so bytes taken from one version need not be taken again.
    uint64_t Version() const { return m_Version; }
    void     Changed();

private:
    ~CBuffer() override;
    uint64_t m_Version                 = 0;
    UINT     m_StreamOutFilled         = 0;
    GLuint   m_StreamOutQuery          = 0;  // 0: the filled size is known
    UINT     m_StreamOutPrimitiveBytes = 0;
    bool     m_bMapped                 = false;
};

// What a texture of any dimension is: 1D textures have height and depth 1,
// 1D and 2D textures depth 1, 3D textures an array size of 1.
struct STextureShape {
    D3D10_RESOURCE_DIMENSION dimension   = D3D10_RESOURCE_DIMENSION_TEXTURE2D;
    UINT                     width       = 1;
    UINT                     height      = 1;
    UINT                     depth       = 1;
    UINT                     mipLevels   = 1;
    UINT                     arraySize   = 1;
    UINT                     sampleCount = 1;
    DXGI_FORMAT              format      = DXGI_FORMAT_UNKNOWN;
    D3D10_USAGE              usage       = D3D10_USAGE_DEFAULT;
    UINT                     bindFlags   = 0;
    UINT                     cpuAccess   = 0;
    UINT                     miscFlags   = 0;
};

// The GL side of a texture, shared by the three texture kinds: its storage
// (immutable where the context has texture storage, so views can share
// it), and the memory of the subresources mapped at the moment (the one
// copy GL needs: it cannot map a texture).
class CTextureStorage {
public:
    CTextureStorage(ID3D10Device* pDevice, const STextureShape& shape);
    virtual ~CTextureStorage();
    CTextureStorage(const CTextureStorage&)            = delete;
    CTextureStorage& operator=(const CTextureStorage&) = delete;

    virtual ID3D10Resource* Resource() = 0;

    UINT Width(UINT level) const { return std::max(1u, m_Shape.width >> level); }
    UINT Height(UINT level) const { return std::max(1u, m_Shape.height >> level); }
    UINT Depth(UINT level) const { return std::max(1u, m_Shape.depth >> level); }
    UINT Subresources() const { return m_Shape.mipLevels * m_Shape.arraySize; }
    // The mip level and array slice of a subresource; false past the last.
    bool Locate(UINT subresource, UINT* level, UINT* slice) const;
    bool IsCube() const { return m_Target == GL_TEXTURE_CUBE_MAP; }

    // Makes the GL storage, with data per subresource when given.
    void Allocate(const D3D10_SUBRESOURCE_DATA* pInitialData);
    // Writes the box [x0, x1) x [y0, y1) x [z0, z1) of a subresource from
    // memory laid out with the pitches given (rows of blocks when compressed).
    void Write(UINT level, UINT slice, const D3D10_BOX& box, const void* data, UINT rowPitch, UINT depthPitch);
    // Reads a whole subresource into memory, tightly pitched.
    void Read(UINT level, UINT slice, void* data);
    // The whole of a subresource as a box.
    D3D10_BOX Whole(UINT level) const;

    HRESULT MapSubresource(UINT subresource, D3D10_MAP type, UINT flags, void** data, UINT* rowPitch, UINT* depthPitch);
    void    UnmapSubresource(UINT subresource);

    ID3D10Device*        m_pStorageDevice;
    GLuint               m_Name   = 0;
    GLenum               m_Target = GL_TEXTURE_2D;
    STextureShape        m_Shape;
    const SGLFormatInfo* m_pFormat       = nullptr;
    GLenum               m_StorageFormat = 0;
    bool                 m_bImmutable    = false;  // glTexStorage: views may share it

private:
    struct SMapping {
        std::vector<uint8_t> bytes;
        bool                 write = false;
    };
    std::map<UINT, SMapping> m_Mapped;
};

template <class Interface, D3D10_RESOURCE_DIMENSION kDimension, class Desc>
class TTexture : public TResource<Interface, kDimension>, public CTextureStorage {
public:
    TTexture(ID3D10Device* pDevice, const Desc& desc, const STextureShape& shape)
        : TResource<Interface, kDimension>(pDevice), CTextureStorage(pDevice, shape), m_Desc(desc) {}
    void            GetDesc(Desc* pDesc) override { *pDesc = m_Desc; }
    void            Unmap(UINT subresource) override { UnmapSubresource(subresource); }
    ID3D10Resource* Resource() override { return this; }
    Desc            m_Desc;

protected:
    ~TTexture() override = default;
};

class CTexture1D final : public TTexture<ID3D10Texture1D, D3D10_RESOURCE_DIMENSION_TEXTURE1D, D3D10_TEXTURE1D_DESC> {
public:
    using TTexture::TTexture;
    HRESULT Map(UINT sub, D3D10_MAP type, UINT flags, void** ppData) override {
        UINT row = 0, depth = 0;
        return MapSubresource(sub, type, flags, ppData, &row, &depth);
    }
};

class CTexture2D final : public TTexture<ID3D10Texture2D, D3D10_RESOURCE_DIMENSION_TEXTURE2D, D3D10_TEXTURE2D_DESC> {
public:
    // A texture of the description (its storage made by Allocate, or none
    // for a window back buffer that it only describes).
    CTexture2D(ID3D10Device* pDevice, const D3D10_TEXTURE2D_DESC& desc);
    using TTexture::TTexture;
    HRESULT Map(UINT sub, D3D10_MAP type, UINT flags, D3D10_MAPPED_TEXTURE2D* pMapped) override {
        if (!pMapped) return E_INVALIDARG;
        UINT depth = 0;
        return MapSubresource(sub, type, flags, &pMapped->pData, &pMapped->RowPitch, &depth);
    }
};

class CTexture3D final : public TTexture<ID3D10Texture3D, D3D10_RESOURCE_DIMENSION_TEXTURE3D, D3D10_TEXTURE3D_DESC> {
public:
    using TTexture::TTexture;
    HRESULT Map(UINT sub, D3D10_MAP type, UINT flags, D3D10_MAPPED_TEXTURE3D* pMapped) override {
        if (!pMapped) return E_INVALIDARG;
        return MapSubresource(sub, type, flags, &pMapped->pData, &pMapped->RowPitch, &pMapped->DepthPitch);
    }
};

// The texture behind a resource; null for a buffer or anything else.
CTextureStorage* TextureStorageOf(ID3D10Resource* pResource);

// A view holds a reference to its resource; texture views also point at the
// resource's texture storage.
template <class Interface, class Desc>
class TView : public TDeviceChild<Interface> {
public:
    TView(ID3D10Device* pDevice, ID3D10Resource* pResource, const Desc& desc)
        : TDeviceChild<Interface>(pDevice), m_pTexture(TextureStorageOf(pResource)), m_Desc(desc) {
        m_pResource.Reset(pResource);
    }
    void GetResource(ID3D10Resource** ppResource) override { m_pResource.CopyTo(ppResource); }
    void GetDesc(Desc* pDesc) override { *pDesc = m_Desc; }

    CRefPtr<ID3D10Resource> m_pResource;
    CTextureStorage*        m_pTexture;  // null for a buffer view
    Desc                    m_Desc;
};

// The GL texture a shader reads: the resource's own storage when the view
// covers all of it in its format, else a GL texture view (or a buffer
// texture) of its own.
class CShaderResourceView final : public TView<ID3D10ShaderResourceView, D3D10_SHADER_RESOURCE_VIEW_DESC> {
public:
    using TView::TView;
    GLuint m_GLTexture = 0;
    GLenum m_GLTarget  = GL_TEXTURE_2D;
    bool   m_bOwnName  = false;

private:
    ~CShaderResourceView() override;
};

// Where an output view draws: one level of the texture and either one layer
// (layer >= 0) or all of them; a back buffer's views draw into the swap
// chain's own framebuffer instead (0: the window's).
struct SAttachment {
    GLuint texture = 0;
    GLenum target  = GL_TEXTURE_2D;
    GLint  level   = 0;
    GLint  layer   = -1;
    UINT   width = 0, height = 0;
};

template <class Interface, class Desc>
class TOutputView : public TView<Interface, Desc> {
public:
    TOutputView(ID3D10Device* pDevice, ID3D10Resource* pResource, const Desc& desc)
        : TView<Interface, Desc>(pDevice, pResource, desc) {}
    SAttachment m_Attachment;
    bool        m_bBackBuffer = false;  // draws into m_Framebuffer
    GLuint      m_Framebuffer = 0;
    GLuint      m_OwnView     = 0;  // a GL texture view made for it

protected:
    ~TOutputView() override { GLStateCacheOf(this->m_pDevice).DeleteTexture(m_OwnView); }
};

class CRenderTargetView final : public TOutputView<ID3D10RenderTargetView, D3D10_RENDER_TARGET_VIEW_DESC> {
public:
    using TOutputView::TOutputView;
};

class CDepthStencilView final : public TOutputView<ID3D10DepthStencilView, D3D10_DEPTH_STENCIL_VIEW_DESC> {
public:
    using TOutputView::TOutputView;
};

// The swap chain's views of its back buffer (drawing into framebuffer).
CRenderTargetView* NewBackBufferTargetView(ID3D10Device* pDevice, CTexture2D* pTexture, GLuint framebuffer);
CDepthStencilView* NewBackBufferDepthView(ID3D10Device* pDevice, CTexture2D* pTexture, GLuint framebuffer);

struct SInputLayoutAttribute {
    GLuint               location;
    UINT                 slot;
    UINT                 offset;
    const SGLFormatInfo* format;
    UINT                 instanceStepRate;  // 0: per vertex
};

class CInputLayout final : public TDeviceChild<ID3D10InputLayout> {
public:
    using TDeviceChild::TDeviceChild;
    std::vector<SInputLayoutAttribute> m_Attributes;
};

// Binds the device's current output framebuffer for drawing again, after a
// clear, present or read-back bound another one.
void D3D10RebindOutput(ID3D10Device* pDevice);

// Creates textures and their GL storage; used by the device and the swap chain.
HRESULT CreateGLTexture2D(ID3D10Device* pDevice, const D3D10_TEXTURE2D_DESC* pDesc,
                          const D3D10_SUBRESOURCE_DATA* pInitialData, CTexture2D** ppTexture);
HRESULT CreateGLTexture1D(ID3D10Device* pDevice, const D3D10_TEXTURE1D_DESC* pDesc,
                          const D3D10_SUBRESOURCE_DATA* pInitialData, ID3D10Texture1D** ppTexture);
HRESULT CreateGLTexture3D(ID3D10Device* pDevice, const D3D10_TEXTURE3D_DESC* pDesc,
                          const D3D10_SUBRESOURCE_DATA* pInitialData, ID3D10Texture3D** ppTexture);
HRESULT CreateGLBuffer(ID3D10Device* pDevice, const D3D10_BUFFER_DESC* pDesc,
                       const D3D10_SUBRESOURCE_DATA* pInitialData, ID3D10Buffer** ppBuffer);
HRESULT CreateGLShaderResourceView(ID3D10Device* pDevice, ID3D10Resource* pResource,
                                   const D3D10_SHADER_RESOURCE_VIEW_DESC* pDesc, ID3D10ShaderResourceView** ppView);
HRESULT CreateGLRenderTargetView(ID3D10Device* pDevice, ID3D10Resource* pResource,
                                 const D3D10_RENDER_TARGET_VIEW_DESC* pDesc, ID3D10RenderTargetView** ppView);
HRESULT CreateGLDepthStencilView(ID3D10Device* pDevice, ID3D10Resource* pResource,
                                 const D3D10_DEPTH_STENCIL_VIEW_DESC* pDesc, ID3D10DepthStencilView** ppView);
HRESULT CreateGLInputLayout(ID3D10Device* pDevice, const D3D10_INPUT_ELEMENT_DESC* pElements, UINT count,
                            const void* pSignature, SIZE_T signatureLength, ID3D10InputLayout** ppLayout);

// The usage's rule for CPU access and binding, shared by buffers and
// textures: "" when the combination is allowed, else the reason.
std::string UsageFault(D3D10_USAGE usage, UINT bindFlags, UINT cpuAccess, bool hasInitialData);

// A new GL texture's parameters: Direct3D's default sampling over its levels.
void SetDefaultSampling(GLenum target, const SGLFormatInfo& format, GLint levels);

// Why a call was refused, on the debug output: "<call>: <reason>\n".
void ReportRefusal(const char* call, const std::string& reason);
