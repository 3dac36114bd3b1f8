// The device: input-assembler state on one vertex array object, indexed and
// plain draws, clears, output views and viewports.
#include "platform/d3d10/DeviceObjects.h"
#include "platform/d3d10/GLDevice.h"

namespace {

GLenum GLPrimitiveMode(D3D10_PRIMITIVE_TOPOLOGY topology) {
    switch (topology) {
        case D3D10_PRIMITIVE_TOPOLOGY_POINTLIST: return GL_POINTS;
        case D3D10_PRIMITIVE_TOPOLOGY_LINELIST: return GL_LINES;
        case D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP: return GL_LINE_STRIP;
        case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST: return GL_TRIANGLES;
        case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        case D3D10_PRIMITIVE_TOPOLOGY_LINELIST_ADJ: return GL_LINES_ADJACENCY;
        case D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ: return GL_LINE_STRIP_ADJACENCY;
        case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ: return GL_TRIANGLES_ADJACENCY;
        case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ: return GL_TRIANGLE_STRIP_ADJACENCY;
        default: return GL_NONE;
    }
}

bool IsStrip(D3D10_PRIMITIVE_TOPOLOGY topology) {
    return topology == D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP || topology == D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP ||
           topology == D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ || topology == D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ;
}

template <class T>
void Rebind(T*& slot, T* value) {
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

// Direct3D's default pipeline state, which a draw without an effect pass sees.
void SetDefaultPipelineState() {
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_RASTERIZER_DISCARD);
}

class CDevice final : public ID3D10Device {
public:
    CDevice() {
        glGenVertexArrays(1, &m_VertexArray);
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        SetDefaultPipelineState();
    }

    ULONG AddRef() override { return ++m_RefCount; }
    ULONG Release() override {
        ULONG count = --m_RefCount;
        if (count == 0) delete this;
        return count;
    }

    HRESULT CreateBuffer(const D3D10_BUFFER_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                         ID3D10Buffer** ppBuffer) override {
        return CreateGLBuffer(this, pDesc, pInitialData, ppBuffer);
    }
    HRESULT CreateTexture2D(const D3D10_TEXTURE2D_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                            ID3D10Texture2D** ppTexture2D) override {
        CTexture2D* texture = nullptr;
        HRESULT hr = CreateGLTexture2D(this, pDesc, pInitialData, ppTexture2D ? &texture : nullptr);
        if (ppTexture2D) *ppTexture2D = texture;
        return hr;
    }
    HRESULT CreateShaderResourceView(ID3D10Resource* pResource, const void*,
                                     ID3D10ShaderResourceView** ppSRView) override {
        return CreateGLShaderResourceView(this, pResource, ppSRView);
    }
    HRESULT CreateInputLayout(const D3D10_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                              const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                              ID3D10InputLayout** ppInputLayout) override {
        return CreateGLInputLayout(this, pInputElementDescs, NumElements, pShaderBytecodeWithInputSignature,
                                   BytecodeLength, ppInputLayout);
    }

    void IASetInputLayout(ID3D10InputLayout* pInputLayout) override {
        Rebind(m_pInputLayout, dynamic_cast<CInputLayout*>(pInputLayout));
        m_bVertexArrayDirty = true;
    }
    void IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppVertexBuffers, const UINT* pStrides,
                            const UINT* pOffsets) override {
        for (UINT i = 0; i < NumBuffers && StartSlot + i < D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++i) {
            UINT slot = StartSlot + i;
            Rebind(m_pVertexBuffers[slot], ppVertexBuffers ? dynamic_cast<CBuffer*>(ppVertexBuffers[i]) : nullptr);
            m_Strides[slot] = pStrides ? pStrides[i] : 0;
            m_Offsets[slot] = pOffsets ? pOffsets[i] : 0;
        }
        m_bVertexArrayDirty = true;
    }
    void IASetIndexBuffer(ID3D10Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) override {
        Rebind(m_pIndexBuffer, dynamic_cast<CBuffer*>(pIndexBuffer));
        m_IndexFormat = Format;
        m_IndexOffset = Offset;
        m_bVertexArrayDirty = true;
    }
    void IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY Topology) override { m_Topology = Topology; }

    void DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) override {
        GLenum mode = GLPrimitiveMode(m_Topology);
        if (mode == GL_NONE || !m_pIndexBuffer || IndexCount == 0) return;
        bool wide = m_IndexFormat == DXGI_FORMAT_R32_UINT;
        GLenum type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        PrepareDraw();
        // Strips restart at the all-ones index, as Direct3D's strip cut.
        if (IsStrip(m_Topology)) {
            glEnable(GL_PRIMITIVE_RESTART);
            glPrimitiveRestartIndex(wide ? 0xFFFFFFFFu : 0xFFFFu);
        } else {
            glDisable(GL_PRIMITIVE_RESTART);
        }
        uintptr_t byteOffset = m_IndexOffset + static_cast<uintptr_t>(StartIndexLocation) * (wide ? 4 : 2);
        glDrawElementsBaseVertex(mode, IndexCount, type, reinterpret_cast<const void*>(byteOffset), BaseVertexLocation);
    }
    void Draw(UINT VertexCount, UINT StartVertexLocation) override {
        GLenum mode = GLPrimitiveMode(m_Topology);
        if (mode == GL_NONE || VertexCount == 0) return;
        PrepareDraw();
        glDrawArrays(mode, StartVertexLocation, VertexCount);
    }

    // Clears ignore the pipeline's write masks, scissor and discard, as in
    // Direct3D; the next effect pass sets its own state again.
    void ClearRenderTargetView(ID3D10RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4]) override {
        CRenderTargetView* view = dynamic_cast<CRenderTargetView*>(pRenderTargetView);
        if (!view || !ColorRGBA) return;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, view->m_Framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_RASTERIZER_DISCARD);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearBufferfv(GL_COLOR, 0, ColorRGBA);
        RebindOutput();
    }
    void ClearDepthStencilView(ID3D10DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                               UINT8 Stencil) override {
        CDepthStencilView* view = dynamic_cast<CDepthStencilView*>(pDepthStencilView);
        bool depth = (ClearFlags & D3D10_CLEAR_DEPTH) != 0, stencil = (ClearFlags & D3D10_CLEAR_STENCIL) != 0;
        if (!view || (!depth && !stencil)) return;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, view->m_Framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_RASTERIZER_DISCARD);
        if (depth) glDepthMask(GL_TRUE);
        if (stencil) glStencilMask(0xFF);
        GLint stencilValue = Stencil;
        if (depth && stencil)
            glClearBufferfi(GL_DEPTH_STENCIL, 0, Depth, stencilValue);
        else if (depth)
            glClearBufferfv(GL_DEPTH, 0, &Depth);
        else
            glClearBufferiv(GL_STENCIL, 0, &stencilValue);
        RebindOutput();
    }

    void OMGetRenderTargets(UINT NumViews, ID3D10RenderTargetView** ppRenderTargetViews,
                            ID3D10DepthStencilView** ppDepthStencilView) override {
        for (UINT i = 0; ppRenderTargetViews && i < NumViews; ++i) {
            ppRenderTargetViews[i] = i == 0 ? m_pRenderTarget : nullptr;
            if (ppRenderTargetViews[i]) ppRenderTargetViews[i]->AddRef();
        }
        if (ppDepthStencilView) {
            *ppDepthStencilView = m_pDepthStencil;
            if (m_pDepthStencil) m_pDepthStencil->AddRef();
        }
    }
    void RSSetViewports(UINT NumViewports, const D3D10_VIEWPORT* pViewports) override {
        m_bHasViewport = NumViewports > 0 && pViewports;
        if (m_bHasViewport) m_Viewport = pViewports[0];
        ApplyViewport();
    }
    void ClearState() override {
        Rebind(m_pInputLayout, static_cast<CInputLayout*>(nullptr));
        for (UINT slot = 0; slot < D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++slot) {
            Rebind(m_pVertexBuffers[slot], static_cast<CBuffer*>(nullptr));
            m_Strides[slot] = m_Offsets[slot] = 0;
        }
        Rebind(m_pIndexBuffer, static_cast<CBuffer*>(nullptr));
        m_Topology = D3D10_PRIMITIVE_TOPOLOGY_UNDEFINED;
        m_bVertexArrayDirty = true;
        SetRenderTarget(nullptr, nullptr);
        m_bHasViewport = false;
        SetDefaultPipelineState();
    }
    void Flush() override { glFlush(); }

    void SetRenderTarget(ID3D10RenderTargetView* pRenderTargetView, ID3D10DepthStencilView* pDepthStencilView) {
        Rebind(m_pRenderTarget, dynamic_cast<CRenderTargetView*>(pRenderTargetView));
        Rebind(m_pDepthStencil, dynamic_cast<CDepthStencilView*>(pDepthStencilView));
        RebindOutput();
        ApplyViewport();
    }

    void RebindOutput() {
        GLuint framebuffer = m_pRenderTarget ? m_pRenderTarget->m_Framebuffer
                             : m_pDepthStencil ? m_pDepthStencil->m_Framebuffer
                                               : 0;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }

private:
    ~CDevice() override {
        ClearState();
        glDeleteVertexArrays(1, &m_VertexArray);
    }

    // Direct3D measures the viewport from the top of the target, GL from the bottom.
    void ApplyViewport() {
        if (!m_bHasViewport) return;
        CTexture2D* target = m_pRenderTarget ? m_pRenderTarget->m_pTexture
                             : m_pDepthStencil ? m_pDepthStencil->m_pTexture
                                               : nullptr;
        GLint height = target ? static_cast<GLint>(target->m_Desc.Height) : 0;
        GLint y = target ? height - m_Viewport.TopLeftY - static_cast<GLint>(m_Viewport.Height) : m_Viewport.TopLeftY;
        glViewport(m_Viewport.TopLeftX, y, m_Viewport.Width, m_Viewport.Height);
        glDepthRange(m_Viewport.MinDepth, m_Viewport.MaxDepth);
    }

    void PrepareDraw() {
        glBindVertexArray(m_VertexArray);
        if (!m_bVertexArrayDirty) return;
        uint32_t enabled = 0;
        if (m_pInputLayout) {
            for (const InputLayoutAttribute& a : m_pInputLayout->m_Attributes) {
                CBuffer* buffer = m_pVertexBuffers[a.slot];
                if (!buffer || a.location >= 32) continue;
                glBindBuffer(GL_ARRAY_BUFFER, buffer->m_Name);
                const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(m_Offsets[a.slot] + a.offset));
                GLsizei stride = static_cast<GLsizei>(m_Strides[a.slot]);
                if (a.format->integer)
                    glVertexAttribIPointer(a.location, a.format->components, a.format->pixelType, stride, pointer);
                else
                    glVertexAttribPointer(a.location, a.format->components, a.format->pixelType, a.format->normalized,
                                          stride, pointer);
                glVertexAttribDivisor(a.location, a.instanceStepRate);
                glEnableVertexAttribArray(a.location);
                enabled |= 1u << a.location;
            }
        }
        for (GLuint location = 0; location < 32; ++location)
            if ((m_EnabledAttributes & ~enabled) & (1u << location)) glDisableVertexAttribArray(location);
        m_EnabledAttributes = enabled;
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pIndexBuffer ? m_pIndexBuffer->m_Name : 0);
        m_bVertexArrayDirty = false;
    }

    ULONG m_RefCount = 1;
    GLuint m_VertexArray = 0;
    bool m_bVertexArrayDirty = true;
    uint32_t m_EnabledAttributes = 0;

    CInputLayout* m_pInputLayout = nullptr;
    CBuffer* m_pVertexBuffers[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    UINT m_Strides[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    UINT m_Offsets[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    CBuffer* m_pIndexBuffer = nullptr;
    DXGI_FORMAT m_IndexFormat = DXGI_FORMAT_R16_UINT;
    UINT m_IndexOffset = 0;
    D3D10_PRIMITIVE_TOPOLOGY m_Topology = D3D10_PRIMITIVE_TOPOLOGY_UNDEFINED;

    CRenderTargetView* m_pRenderTarget = nullptr;
    CDepthStencilView* m_pDepthStencil = nullptr;
    D3D10_VIEWPORT m_Viewport = {};
    bool m_bHasViewport = false;
};

}  // namespace

HRESULT D3D10CreateDeviceOnCurrentContext(ID3D10Device** ppDevice) {
    if (!ppDevice) return E_INVALIDARG;
    *ppDevice = nullptr;
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) return DXGI_ERROR_UNSUPPORTED;
    if (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control")) return DXGI_ERROR_UNSUPPORTED;
    *ppDevice = new CDevice();
    return S_OK;
}

void D3D10SetRenderTarget(ID3D10Device* pDevice, ID3D10RenderTargetView* pRenderTargetView,
                          ID3D10DepthStencilView* pDepthStencilView) {
    if (CDevice* device = dynamic_cast<CDevice*>(pDevice)) device->SetRenderTarget(pRenderTargetView, pDepthStencilView);
}

void D3D10RebindOutput(ID3D10Device* pDevice) {
    if (CDevice* device = dynamic_cast<CDevice*>(pDevice)) device->RebindOutput();
}
