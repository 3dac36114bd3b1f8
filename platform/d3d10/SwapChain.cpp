// The swap chain's back buffer: an FBO with a colour texture and a real
// depth-stencil texture, copied onto the window at present.
#include <algorithm>

#include "platform/d3d10/DeviceObjects.h"
#include "platform/d3d10/GLDevice.h"
#include "platform/d3d10/GLState.h"

namespace {

class CSwapChain final : public IDXGISwapChain {
public:
    ULONG AddRef() override { return ++m_RefCount; }
    ULONG Release() override {
        ULONG count = --m_RefCount;
        if (count == 0) delete this;
        return count;
    }

    GLuint m_Framebuffer = 0;
    CTexture2D* m_pColor = nullptr;
    CTexture2D* m_pDepthStencil = nullptr;
    UINT m_Width = 0, m_Height = 0;

private:
    ~CSwapChain() override {
        glDeleteFramebuffers(1, &m_Framebuffer);
        GLStateInvalidate();
        SAFE_RELEASE(m_pColor);
        SAFE_RELEASE(m_pDepthStencil);
    }
    ULONG m_RefCount = 1;
};

GLenum DepthAttachment(DXGI_FORMAT format) {
    return format == DXGI_FORMAT_D24_UNORM_S8_UINT ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

D3D10_TEXTURE2D_DESC BackBufferDesc(UINT width, UINT height, DXGI_FORMAT format, UINT bindFlags) {
    D3D10_TEXTURE2D_DESC desc = {};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = format;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D10_USAGE_DEFAULT;
    desc.BindFlags = bindFlags;
    return desc;
}

}  // namespace

HRESULT D3D10CreateSwapChain(ID3D10Device* pDevice, UINT width, UINT height, DXGI_FORMAT colorFormat,
                             DXGI_FORMAT depthFormat, IDXGISwapChain** ppSwapChain,
                             ID3D10RenderTargetView** ppRenderTargetView,
                             ID3D10DepthStencilView** ppDepthStencilView) {
    if (!pDevice || !ppSwapChain || !ppRenderTargetView) return E_INVALIDARG;
    if (depthFormat != DXGI_FORMAT_UNKNOWN && depthFormat != DXGI_FORMAT_D24_UNORM_S8_UINT &&
        depthFormat != DXGI_FORMAT_D32_FLOAT)
        return E_INVALIDARG;
    CSwapChain* chain = new CSwapChain();
    chain->m_Width = width;
    chain->m_Height = height;
    D3D10_TEXTURE2D_DESC colorDesc =
        BackBufferDesc(width, height, colorFormat, D3D10_BIND_RENDER_TARGET | D3D10_BIND_SHADER_RESOURCE);
    HRESULT hr = CreateGLTexture2D(pDevice, &colorDesc, nullptr, &chain->m_pColor);
    if (SUCCEEDED(hr) && depthFormat != DXGI_FORMAT_UNKNOWN) {
        D3D10_TEXTURE2D_DESC depthDesc = BackBufferDesc(width, height, depthFormat, D3D10_BIND_DEPTH_STENCIL);
        hr = CreateGLTexture2D(pDevice, &depthDesc, nullptr, &chain->m_pDepthStencil);
    }
    if (FAILED(hr)) {
        chain->Release();
        return hr;
    }

    glGenFramebuffers(1, &chain->m_Framebuffer);
    GLBindFramebufferCached(chain->m_Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, chain->m_pColor->m_Name, 0);
    if (chain->m_pDepthStencil)
        glFramebufferTexture2D(GL_FRAMEBUFFER, DepthAttachment(depthFormat), GL_TEXTURE_2D,
                               chain->m_pDepthStencil->m_Name, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    D3D10RebindOutput(pDevice);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        chain->Release();
        return E_FAIL;
    }

    *ppRenderTargetView = new CRenderTargetView(pDevice, chain->m_pColor, chain->m_Framebuffer);
    if (ppDepthStencilView)
        *ppDepthStencilView = chain->m_pDepthStencil
                                  ? new CDepthStencilView(pDevice, chain->m_pDepthStencil, chain->m_Framebuffer)
                                  : nullptr;
    *ppSwapChain = chain;
    return S_OK;
}

void D3D10GetSwapChainSize(IDXGISwapChain* pSwapChain, UINT* pWidth, UINT* pHeight) {
    CSwapChain* chain = dynamic_cast<CSwapChain*>(pSwapChain);
    *pWidth = chain ? chain->m_Width : 0;
    *pHeight = chain ? chain->m_Height : 0;
}

GLuint GLFramebufferOf(IDXGISwapChain* pSwapChain) {
    CSwapChain* chain = dynamic_cast<CSwapChain*>(pSwapChain);
    return chain ? chain->m_Framebuffer : 0;
}

void D3D10PresentSwapChain(ID3D10Device* pDevice, IDXGISwapChain* pSwapChain, int windowWidth, int windowHeight) {
    CSwapChain* chain = dynamic_cast<CSwapChain*>(pSwapChain);
    if (!chain) return;
    GLBindFramebufferCached(0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, chain->m_Framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // The blit obeys the scissor test and discard; the copy is whole.
    GLSetClearMasks(true, false, false);
    bool sameSize = windowWidth == static_cast<int>(chain->m_Width) && windowHeight == static_cast<int>(chain->m_Height);
    glBlitFramebuffer(0, 0, chain->m_Width, chain->m_Height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    D3D10RebindOutput(pDevice);
}

bool D3D10ReadSwapChain(IDXGISwapChain* pSwapChain, std::vector<uint8_t>* pRgba, UINT* pWidth, UINT* pHeight) {
    CSwapChain* chain = dynamic_cast<CSwapChain*>(pSwapChain);
    if (!chain) return false;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, chain->m_Framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    size_t rowBytes = static_cast<size_t>(chain->m_Width) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * chain->m_Height);
    glReadPixels(0, 0, chain->m_Width, chain->m_Height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, previous);
    pRgba->resize(bottomUp.size());
    for (UINT row = 0; row < chain->m_Height; ++row)
        std::copy_n(bottomUp.data() + (chain->m_Height - 1 - row) * rowBytes, rowBytes, pRgba->data() + row * rowBytes);
    *pWidth = chain->m_Width;
    *pHeight = chain->m_Height;
    return true;
}

void GLDepthStencilBits(ID3D10DepthStencilView* pView, GLint* pDepthBits, GLint* pStencilBits) {
    *pDepthBits = *pStencilBits = 0;
    CDepthStencilView* view = dynamic_cast<CDepthStencilView*>(pView);
    if (!view) return;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, view->m_Framebuffer);
    auto query = [](GLenum attachment, GLenum what) {
        GLint type = GL_NONE, value = 0;
        glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                              &type);
        if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, attachment, what, &value);
        return value;
    };
    *pDepthBits = query(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    *pStencilBits = query(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, previous);
}
