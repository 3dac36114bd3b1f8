// The concrete objects behind the Direct3D 10 interfaces, shared by the
// device's own sources.
#pragma once

#include <vector>

#include "platform/d3d10/GLInterop.h"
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

// How a DXGI format is stored in GL textures and read as a vertex attribute.
struct SGLFormatInfo {
    DXGI_FORMAT format;
    GLenum      internalFormat;  // texture storage; 0 when no texture of it is made
    GLenum      pixelFormat;
    GLenum      pixelType;
    UINT        bytesPerPixel;
    GLint       components;  // as a vertex attribute; 0 when it cannot be one
    GLboolean   normalized;
    bool        integer;  // read with glVertexAttribIPointer
};
const SGLFormatInfo* FindGLFormat(DXGI_FORMAT format);

class CBuffer final : public TDeviceChild<ID3D10Buffer> {
public:
    CBuffer(ID3D10Device* pDevice, const D3D10_BUFFER_DESC& desc);
    void              GetDesc(D3D10_BUFFER_DESC* pDesc) override { *pDesc = m_Desc; }
    GLuint            m_Name = 0;
    D3D10_BUFFER_DESC m_Desc;

    // Bytes from the start that stream output has filled; waits for the
    // last capture into the buffer to be counted.
    UINT StreamOutFilledSize();
    // A capture of primitives of primitiveBytes each starts at byte start
    // under query (which the buffer then owns).
    void StartStreamOutCount(UINT start, UINT primitiveBytes, GLuint query);
    void SetStreamOutFilledSize(UINT bytes);

private:
    ~CBuffer() override;
    UINT   m_StreamOutFilled         = 0;
    GLuint m_StreamOutQuery          = 0;  // 0: the filled size is known
    UINT   m_StreamOutPrimitiveBytes = 0;
};

class CTexture2D final : public TDeviceChild<ID3D10Texture2D> {
public:
    CTexture2D(ID3D10Device* pDevice, const D3D10_TEXTURE2D_DESC& desc);
    void                 GetDesc(D3D10_TEXTURE2D_DESC* pDesc) override { *pDesc = m_Desc; }
    GLuint               m_Name = 0;
    D3D10_TEXTURE2D_DESC m_Desc;

private:
    ~CTexture2D() override;
};

// A view holds a reference to its texture.
template <class Interface>
class TTextureView : public TDeviceChild<Interface> {
public:
    TTextureView(ID3D10Device* pDevice, CTexture2D* pTexture) : TDeviceChild<Interface>(pDevice) {
        m_pTexture.Reset(pTexture);
    }
    void                GetResource(ID3D10Resource** ppResource) override { m_pTexture.CopyTo(ppResource); }
    CRefPtr<CTexture2D> m_pTexture;
};

class CShaderResourceView final : public TTextureView<ID3D10ShaderResourceView> {
public:
    using TTextureView::TTextureView;
};

// Output views name the framebuffer they draw into (the swap chain's FBO).
class CRenderTargetView final : public TTextureView<ID3D10RenderTargetView> {
public:
    CRenderTargetView(ID3D10Device* pDevice, CTexture2D* pTexture, GLuint framebuffer)
        : TTextureView(pDevice, pTexture), m_Framebuffer(framebuffer) {}
    GLuint m_Framebuffer;
};

class CDepthStencilView final : public TTextureView<ID3D10DepthStencilView> {
public:
    CDepthStencilView(ID3D10Device* pDevice, CTexture2D* pTexture, GLuint framebuffer)
        : TTextureView(pDevice, pTexture), m_Framebuffer(framebuffer) {}
    GLuint m_Framebuffer;
};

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
HRESULT CreateGLBuffer(ID3D10Device* pDevice, const D3D10_BUFFER_DESC* pDesc,
                       const D3D10_SUBRESOURCE_DATA* pInitialData, ID3D10Buffer** ppBuffer);
HRESULT CreateGLShaderResourceView(ID3D10Device* pDevice, ID3D10Resource* pResource, ID3D10ShaderResourceView** ppView);
HRESULT CreateGLInputLayout(ID3D10Device* pDevice, const D3D10_INPUT_ELEMENT_DESC* pElements, UINT count,
                            const void* pSignature, SIZE_T signatureLength, ID3D10InputLayout** ppLayout);
