// The swap chain's back buffer: the window's own framebuffer where it can be
// one (same size, 8-bit RGBA, 24-bit depth with 8-bit stencil), so present
// is only the swap; otherwise an FBO with a colour texture and a real
// depth-stencil texture, copied onto the window at present.
#include <algorithm>

#include "platform/d3d10/DeviceObjects.h"
#include "platform/d3d10/GLDevice.h"
#include "platform/d3d10/GLState.h"

namespace {

// A chain takes one of two forms. On the window, m_Framebuffer stays 0 and the two textures carry
// only descriptions; otherwise m_Framebuffer names an FBO over textures with storage, and a
// multisampled chain adds m_pResolved behind m_ResolveFramebuffer. The functions below tell the
// forms apart by m_bOnWindow and by whether m_ResolveFramebuffer is nonzero.
class CSwapChain final : public CRefCounted<IDXGISwapChain> {
public:
    explicit CSwapChain(ID3D10Device* pDevice) : m_pDevice(pDevice) {}
    // Not a reference: the framework releases the device after the chain.
    ID3D10Device*       m_pDevice;
    GLuint              m_Framebuffer = 0;  // 0: the window's
    CRefPtr<CTexture2D> m_pColor;
    CRefPtr<CTexture2D> m_pDepthStencil;
    UINT                m_Width = 0, m_Height = 0;
    // m_bOnWindow implies m_bFitsWindow, but not the reverse: a chain whose formats fit and whose
    // size did not has its own FBO and keeps m_bFitsWindow set for D3D10SwapChainCouldUseWindow.
    bool                m_bOnWindow   = false;
    bool                m_bFitsWindow = false;  // the formats are the window's
    // The last presented frame of a window back buffer, kept for reading
    // after the swap (which leaves the window's back buffer undefined).
    bool   m_bKeepPresented  = false;
    // Stays 0 until the first kept present, which generates it and gives it storage; later
    // presents refill the same buffer.
    GLuint m_PresentedPixels = 0;  // pixel-pack buffer
    // Set once a kept present has filled m_PresentedPixels, and not reset after that:
    // D3D10ReadSwapChain then reads the buffer instead of the framebuffer.
    bool   m_bPresented      = false;
    // A multisampled back buffer resolves into this before it is shown or read.
    CRefPtr<CTexture2D> m_pResolved;
    GLuint              m_ResolveFramebuffer = 0;

    // The framebuffer whose colour is the frame as shown: the resolved
    // copy, brought up to date, for a multisampled back buffer.
    GLuint ShownFramebuffer() {
        // A single-sampled frame is shown from the framebuffer it was drawn in, so nothing is
        // copied and no binding changes.
        if (!m_ResolveFramebuffer) return m_Framebuffer;
        CGLStateCache& state = GLStateCacheOf(m_pDevice);
        state.BindReadFramebuffer(m_Framebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        state.BindFramebuffer(m_ResolveFramebuffer);
        // The read side is bound last, after the call that picks the destination, so that the blit
        // runs from the multisampled framebuffer into the resolve one. Both bindings stay changed
        // on return; callers have to rebind the device's output.
        state.BindReadFramebuffer(m_Framebuffer);
        state.SetClearMasks(true, false, false);
        // With this off, the write into the resolved texture applies no sRGB encoding, and the
        // stored values arrive as they are.
        state.SetFramebufferSrgb(false);
        // GL resolves samples only between rectangles of equal size, so scaling to the window has
        // to wait for a second blit at present.
        glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        return m_ResolveFramebuffer;
    }

private:
    // Private, so a chain ends through its reference count and not by delete. The names are given
    // up through the device's cache, which means the device must still be alive here.
    ~CSwapChain() override {
        CGLStateCache& state = GLStateCacheOf(m_pDevice);
        state.DeleteFramebuffer(m_Framebuffer);
        state.DeleteFramebuffer(m_ResolveFramebuffer);
        state.DeleteBuffer(m_PresentedPixels);
    }
};

// D24S8 goes on the combined point, or its stencil bits would be left unattached.
// D3D10CreateSwapChain admits only one other depth format, D32_FLOAT, which has no stencil.
GLenum DepthAttachment(DXGI_FORMAT format) {
    return format == DXGI_FORMAT_D24_UNORM_S8_UINT ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

// One mip level and one slice. The fields not named here stay 0 from the initialiser, so a back
// buffer has no CPU access and no misc flags.
D3D10_TEXTURE2D_DESC BackBufferDesc(UINT width, UINT height, DXGI_FORMAT format, UINT bindFlags, UINT samples = 1) {
    D3D10_TEXTURE2D_DESC desc = {};
    desc.Width                = width;
    desc.Height               = height;
    desc.MipLevels            = 1;
    desc.ArraySize            = 1;
    desc.Format               = format;
    desc.SampleDesc.Count     = samples;
    desc.Usage                = D3D10_USAGE_DEFAULT;
    desc.BindFlags            = bindFlags;
    return desc;
}

// The window's framebuffer holds what a back buffer of these formats does.
bool WindowHasFormats(ID3D10Device* pDevice, DXGI_FORMAT colorFormat, DXGI_FORMAT depthFormat) {
    // Tested before GL is asked, so that formats the window cannot stand in for cost no change of
    // binding.
    if (colorFormat != DXGI_FORMAT_R8G8B8A8_UNORM || depthFormat != DXGI_FORMAT_D24_UNORM_S8_UINT) return false;
    // The size queries look at whatever is bound for drawing. The device's own output is put back
    // below, before returning.
    GLStateCacheOf(pDevice).BindFramebuffer(0);
    // The value starts at 0, so a query that fails compares unequal to 8 or 24 and the window is
    // taken not to fit.
    auto size = [](GLenum attachment, GLenum what) {
        GLint value = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, what, &value);
        return value;
    };
    // The window's framebuffer names its buffers GL_BACK_LEFT, GL_DEPTH and GL_STENCIL instead of
    // attachment points. The sizes must match exactly: a 10-bit red or a 32-bit depth does not
    // fit.
    bool fits = size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
                size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
                size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
                size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == 8 &&
                size(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) == 24 &&
                size(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) == 8;
    glGetError();  // a context without a back buffer reports one
    D3D10RebindOutput(pDevice);
    return fits;
}

}  // namespace

// Chooses the form. An 800 by 600 chain of fitting formats in an 800 by 600 window draws straight
// into it; in a 1024 by 768 window the same request gets an FBO and is stretched at present.
HRESULT D3D10CreateWindowSwapChain(ID3D10Device* pDevice, UINT width, UINT height, DXGI_FORMAT colorFormat,
                                   DXGI_FORMAT depthFormat, int windowWidth, int windowHeight,
                                   IDXGISwapChain** ppSwapChain, ID3D10RenderTargetView** ppRenderTargetView,
                                   ID3D10DepthStencilView** ppDepthStencilView, UINT sampleCount) {
    if (!pDevice || !ppSwapChain || !ppRenderTargetView || width == 0 || height == 0) return E_INVALIDARG;
    // A multisampled chain never asks the window, because its samples have to be resolved from a
    // buffer of its own.
    bool fits     = sampleCount <= 1 && WindowHasFormats(pDevice, colorFormat, depthFormat);
    bool sameSize = windowWidth == static_cast<int>(width) && windowHeight == static_cast<int>(height);
    if (!fits || !sameSize) {
        HRESULT hr = D3D10CreateSwapChain(pDevice, width, height, colorFormat, depthFormat, ppSwapChain,
                                          ppRenderTargetView, ppDepthStencilView, sampleCount);
        // The cast holds because D3D10CreateSwapChain stores nothing but a CSwapChain there. The
        // fit is remembered although the size differed, since the window may reach that size
        // later.
        if (SUCCEEDED(hr)) static_cast<CSwapChain*>(*ppSwapChain)->m_bFitsWindow = fits;
        return hr;
    }
    // The views' textures only describe the window's buffers; they have no storage.
    CSwapChain* chain  = new CSwapChain(pDevice);
    chain->m_Width     = width;
    chain->m_Height    = height;
    // m_Framebuffer is left at 0, the name of the window's framebuffer, and both views below are
    // made with that same 0.
    chain->m_bOnWindow = chain->m_bFitsWindow = true;
    chain->m_pColor.Attach(
        new CTexture2D(pDevice, BackBufferDesc(width, height, colorFormat, D3D10_BIND_RENDER_TARGET)));
    chain->m_pDepthStencil.Attach(
        new CTexture2D(pDevice, BackBufferDesc(width, height, depthFormat, D3D10_BIND_DEPTH_STENCIL)));
    *ppRenderTargetView = NewBackBufferTargetView(pDevice, chain->m_pColor.Get(), 0);
    if (ppDepthStencilView) *ppDepthStencilView = NewBackBufferDepthView(pDevice, chain->m_pDepthStencil.Get(), 0);
    *ppSwapChain = chain;
    return S_OK;
}

// True when making the chain again would put it on the window. A fitting 1280 by 720 chain made in
// an 800 by 600 window answers true once the window is 1280 by 720. A chain made directly by
// D3D10CreateSwapChain never has m_bFitsWindow set and answers false, as does null.
bool D3D10SwapChainCouldUseWindow(IDXGISwapChain* pSwapChain, int windowWidth, int windowHeight) {
    CSwapChain* chain = dynamic_cast<CSwapChain*>(pSwapChain);
    return chain && !chain->m_bOnWindow && chain->m_bFitsWindow && windowWidth == static_cast<int>(chain->m_Width) &&
           windowHeight == static_cast<int>(chain->m_Height);
}

// Matters only to a chain on the window, as present looks at the flag in that branch alone; an FBO
// still holds its frame after present.
void D3D10KeepPresentedFrames(IDXGISwapChain* pSwapChain) {
    if (CSwapChain* chain = dynamic_cast<CSwapChain*>(pSwapChain)) chain->m_bKeepPresented = true;
}

// Builds the form with its own FBO. The out pointers are written only at the end, so a failure
// leaves them as the caller had them.
HRESULT D3D10CreateSwapChain(ID3D10Device* pDevice, UINT width, UINT height, DXGI_FORMAT colorFormat,
                             DXGI_FORMAT depthFormat, IDXGISwapChain** ppSwapChain,
                             ID3D10RenderTargetView** ppRenderTargetView, ID3D10DepthStencilView** ppDepthStencilView,
                             UINT sampleCount) {
    if (!pDevice || !ppSwapChain || !ppRenderTargetView || sampleCount == 0) return E_INVALIDARG;
    if (depthFormat != DXGI_FORMAT_UNKNOWN && depthFormat != DXGI_FORMAT_D24_UNORM_S8_UINT &&
        depthFormat != DXGI_FORMAT_D32_FLOAT)
        return E_INVALIDARG;
    CSwapChain* chain = new CSwapChain(pDevice);
    chain->m_Width    = width;
    chain->m_Height   = height;
    // A multisampled colour buffer is drawn into only; its resolved copy is read.
    const bool multi     = sampleCount > 1;
    const UINT colorBind = D3D10_BIND_RENDER_TARGET | (multi ? 0u : static_cast<UINT>(D3D10_BIND_SHADER_RESOURCE));
    D3D10_TEXTURE2D_DESC colorDesc = BackBufferDesc(width, height, colorFormat, colorBind, sampleCount);
    HRESULT              hr        = CreateGLTexture2D(pDevice, &colorDesc, nullptr, chain->m_pColor.Receive());
    if (SUCCEEDED(hr) && depthFormat != DXGI_FORMAT_UNKNOWN) {
        D3D10_TEXTURE2D_DESC depthDesc =
            BackBufferDesc(width, height, depthFormat, D3D10_BIND_DEPTH_STENCIL, sampleCount);
        hr = CreateGLTexture2D(pDevice, &depthDesc, nullptr, chain->m_pDepthStencil.Receive());
    }
    // The resolved copy has the colour buffer's size and format, which GL needs for resolving
    // samples, but one sample and a shader-resource binding.
    if (SUCCEEDED(hr) && multi) {
        D3D10_TEXTURE2D_DESC resolvedDesc =
            BackBufferDesc(width, height, colorFormat, D3D10_BIND_RENDER_TARGET | D3D10_BIND_SHADER_RESOURCE);
        hr = CreateGLTexture2D(pDevice, &resolvedDesc, nullptr, chain->m_pResolved.Receive());
    }
    if (FAILED(hr)) {
        // Releasing the half-made chain also drops whichever textures were created before the
        // failure.
        chain->Release();
        return hr;
    }

    // Colour and depth were made with the same sample count, so one target names both; a
    // framebuffer that mixed counts would be incomplete.
    const GLenum target = multi ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    glGenFramebuffers(1, &chain->m_Framebuffer);
    GLStateCacheOf(pDevice).BindFramebuffer(chain->m_Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, chain->m_pColor->m_Name, 0);
    if (chain->m_pDepthStencil)
        glFramebufferTexture2D(GL_FRAMEBUFFER, DepthAttachment(depthFormat), target, chain->m_pDepthStencil->m_Name, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The resolve framebuffer gets colour only, because ShownFramebuffer copies no depth.
    if (multi && status == GL_FRAMEBUFFER_COMPLETE) {
        glGenFramebuffers(1, &chain->m_ResolveFramebuffer);
        GLStateCacheOf(pDevice).BindFramebuffer(chain->m_ResolveFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, chain->m_pResolved->m_Name, 0);
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    // Comes before the status is acted on, so that the failing path also leaves the device drawing
    // where it was.
    D3D10RebindOutput(pDevice);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        chain->Release();
        return E_FAIL;
    }

    *ppRenderTargetView = NewBackBufferTargetView(pDevice, chain->m_pColor.Get(), chain->m_Framebuffer);
    // A chain made with DXGI_FORMAT_UNKNOWN has no depth texture, and its caller gets a null view.
    if (ppDepthStencilView)
        *ppDepthStencilView = chain->m_pDepthStencil
                                  ? NewBackBufferDepthView(pDevice, chain->m_pDepthStencil.Get(), chain->m_Framebuffer)
                                  : nullptr;
    *ppSwapChain = chain;
    return S_OK;
}

void D3D10GetSwapChainSize(IDXGISwapChain* pSwapChain, UINT* pWidth, UINT* pHeight) {
    CSwapChain* chain = dynamic_cast<CSwapChain*>(pSwapChain);
    *pWidth           = chain ? chain->m_Width : 0;
    *pHeight          = chain ? chain->m_Height : 0;
}

// Null, a foreign chain and a chain on the window all give 0, so the result alone does not tell
// them apart.
GLuint GLFramebufferOf(IDXGISwapChain* pSwapChain) {
    CSwapChain* chain = dynamic_cast<CSwapChain*>(pSwapChain);
    return chain ? chain->m_Framebuffer : 0;
}

// Puts the frame into the window's back buffer but does not swap; the caller swaps afterwards, and
// the kept copy must be taken before that.
void D3D10PresentSwapChain(ID3D10Device* pDevice, IDXGISwapChain* pSwapChain, int windowWidth, int windowHeight) {
    CSwapChain* chain = dynamic_cast<CSwapChain*>(pSwapChain);
    if (!chain) return;
    CGLStateCache& state = GLStateCacheOf(pDevice);
    if (chain->m_bOnWindow) {
        // Drawn in place; the copy kept for reading is made without waiting.
        if (!chain->m_bKeepPresented) return;
        // Four bytes per RGBA pixel: 1920 by 1080 takes 8,294,400 bytes.
        GLsizeiptr bytes = static_cast<GLsizeiptr>(chain->m_Width) * chain->m_Height * 4;
        bool       made  = chain->m_PresentedPixels == 0;
        if (made) glGenBuffers(1, &chain->m_PresentedPixels);
        state.BindBuffer(GL_PIXEL_PACK_BUFFER, chain->m_PresentedPixels);
        // Storage is allocated once, as a chain's size is fixed when it is made.
        if (made) glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
        state.BindReadFramebuffer(0);
        glReadBuffer(GL_BACK);
        state.SetPixelStore(GL_PACK_ALIGNMENT, 1);
        state.SetPixelStore(GL_PACK_ROW_LENGTH, 0);
        // With a pack buffer bound, the null pointer is offset 0 into that buffer and not a memory
        // address.
        glReadPixels(0, 0, chain->m_Width, chain->m_Height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Readers outside the layer expect pixels to land in their memory.
        state.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        chain->m_bPresented = true;
        return;
    }
    // Fetched first, since a resolve changes both framebuffer bindings that the next two lines
    // set.
    GLuint shown = chain->ShownFramebuffer();
    state.BindFramebuffer(0);
    state.BindReadFramebuffer(shown);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // The blit obeys the scissor test and discard; the copy is whole.
    state.SetClearMasks(true, false, false);
    bool sameSize =
        windowWidth == static_cast<int>(chain->m_Width) && windowHeight == static_cast<int>(chain->m_Height);
    // Equal sizes copy pixel for pixel. Otherwise the frame is stretched over the whole window
    // without keeping its proportions.
    glBlitFramebuffer(0, 0, chain->m_Width, chain->m_Height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    D3D10RebindOutput(pDevice);
}

bool D3D10ReadSwapChain(IDXGISwapChain* pSwapChain, std::vector<uint8_t>* pRgba, UINT* pWidth, UINT* pHeight) {
    CSwapChain* chain = dynamic_cast<CSwapChain*>(pSwapChain);
    if (!chain) return false;
    size_t               rowBytes = static_cast<size_t>(chain->m_Width) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * chain->m_Height);
    CGLStateCache&       state = GLStateCacheOf(chain->m_pDevice);
    if (chain->m_bPresented) {
        state.BindBuffer(GL_PIXEL_PACK_BUFFER, chain->m_PresentedPixels);
        // If GL is still filling the buffer, this is where the wait happens that present avoided.
        glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bottomUp.size()), bottomUp.data());
        state.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    } else {
        // A window chain with no kept frame is read from its back buffer, which holds the drawing
        // only until the swap.
        GLuint shown = chain->m_bOnWindow ? 0 : chain->ShownFramebuffer();
        state.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        state.BindReadFramebuffer(shown);
        glReadBuffer(chain->m_bOnWindow ? GL_BACK : GL_COLOR_ATTACHMENT0);
        state.SetPixelStore(GL_PACK_ALIGNMENT, 1);
        state.SetPixelStore(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(0, 0, chain->m_Width, chain->m_Height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        // Only the resolve moved the drawing binding; a plain read changes just the read side.
        if (chain->m_ResolveFramebuffer) D3D10RebindOutput(chain->m_pDevice);
    }
    pRgba->resize(bottomUp.size());
    // GL returns the bottom row first and callers get the top row first: with a height of 3,
    // output row 0 comes from source row 2.
    for (UINT row = 0; row < chain->m_Height; ++row)
        std::copy_n(bottomUp.data() + (chain->m_Height - 1 - row) * rowBytes, rowBytes, pRgba->data() + row * rowBytes);
    *pWidth  = chain->m_Width;
    *pHeight = chain->m_Height;
    return true;
}

void GLDepthStencilBits(ID3D10DepthStencilView* pView, GLint* pDepthBits, GLint* pStencilBits) {
    *pDepthBits = *pStencilBits = 0;
    CDepthStencilView* view     = dynamic_cast<CDepthStencilView*>(pView);
    if (!view) return;
    ID3D10Device* device = nullptr;
    // GetDevice adds a reference, which is released once the cache has been used.
    view->GetDevice(&device);
    GLStateCacheOf(device).BindReadFramebuffer(view->m_Framebuffer);
    device->Release();
    // Asks first whether anything is attached, since asking the size of an empty attachment is a
    // GL error. A D32_FLOAT chain thus reports 32 and 0, and a D24S8 one 24 and 8.
    auto query = [](GLenum attachment, GLenum what) {
        GLint type = GL_NONE, value = 0;
        glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                              &type);
        if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, attachment, what, &value);
        return value;
    };
    bool window   = view->m_Framebuffer == 0;
    *pDepthBits   = query(window ? GL_DEPTH : GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    *pStencilBits = query(window ? GL_STENCIL : GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
}
