// The device: input-assembler state on one vertex array object, the bound
// state objects, indexed and plain draws, clears, output views and viewports.
#include <algorithm>
#include <vector>

#include "platform/d3d10/DeviceData.h"
#include "platform/d3d10/DeviceObjects.h"
#include "platform/d3d10/GLDevice.h"
#include "platform/d3d10/GLState.h"
#include "platform/d3d10/GLStateTranslation.h"
#include "platform/d3d10/ShaderChecks.h"
#include "platform/d3d10/ShaderStages.h"
#include "platform/d3d10/StateObjects.h"
#include "platform/d3d10/StreamOutput.h"

namespace {

// False for a topology the device cannot draw (GL_POINTS is 0, so no GL
// value can say so).
bool GLPrimitiveMode(D3D10_PRIMITIVE_TOPOLOGY topology, GLenum* mode) {
    // The undefined topology, which the device has at the start and after ClearState, falls to the
    // default case, so draws do nothing until a topology is set. *mode is left unwritten when the
    // result is false.
    switch (topology) {
    case D3D10_PRIMITIVE_TOPOLOGY_POINTLIST: *mode = GL_POINTS; return true;
    case D3D10_PRIMITIVE_TOPOLOGY_LINELIST: *mode = GL_LINES; return true;
    case D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP: *mode = GL_LINE_STRIP; return true;
    case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST: *mode = GL_TRIANGLES; return true;
    case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; return true;
    case D3D10_PRIMITIVE_TOPOLOGY_LINELIST_ADJ: *mode = GL_LINES_ADJACENCY; return true;
    case D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ: *mode = GL_LINE_STRIP_ADJACENCY; return true;
    case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ: *mode = GL_TRIANGLES_ADJACENCY; return true;
    case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ: *mode = GL_TRIANGLE_STRIP_ADJACENCY; return true;
    default: return false;
    }
}

// Tells the indexed draws whether the all-ones index cuts the primitive. In a list that index is
// an ordinary vertex number, so restart has to be off there.
bool IsStrip(D3D10_PRIMITIVE_TOPOLOGY topology) {
    return topology == D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP || topology == D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP ||
           topology == D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ || topology == D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ;
}

class CDevice;

// The devices alive, so that a cache is found only for one of them.
std::vector<CDevice*>& LiveDevices() {
    // Made at first use, so it exists before the first device registers itself. The list holds
    // plain pointers and owns nothing: the constructor adds the device and the destructor takes it
    // out.
    static std::vector<CDevice*> devices;
    return devices;
}

// Most setters just record what is bound; the GL state follows at a draw. A draw checks its
// arguments, lets m_Stages prepare the shaders, sends pipeline and vertex state in PrepareDraw,
// and puts the GL call between BeginDraw and EndDraw. Render targets, viewports and scissor
// rectangles are different: they are applied as soon as they are set, since row order and flipping
// depend on the output. GL state that the cache tracks has to be changed through m_State, or the
// cache would skip a call that is needed.
class CDevice final : public CRefCounted<ID3D10Device> {
public:
    // First member: made before and gone after everything that uses it.
    CGLStateCache m_State;

    // Needs a current GL context. The device registers itself first, so that GLStateCacheOf
    // already finds its cache during the rest of the construction. The default sampler has to
    // exist before ResetPipelineState, which copies its name into each sampler slot.
    CDevice() {
        LiveDevices().push_back(this);
        glGenVertexArrays(1, &m_VertexArray);
        m_State.SetClipOrigin(GL_LOWER_LEFT);
        // What a shader samples through where no sampler state is bound; the
        // device's own, not a state object (none counts among the live ones).
        glGenSamplers(1, &m_DefaultSampler);
        SetGLSamplerParameters(m_DefaultSampler, DefaultSamplerDesc());
        ResetPipelineState();
    }

    HRESULT CreateBuffer(const D3D10_BUFFER_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                         ID3D10Buffer** ppBuffer) override {
        return CreateGLBuffer(this, pDesc, pInitialData, ppBuffer);
    }
    HRESULT CreateTexture2D(const D3D10_TEXTURE2D_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                            ID3D10Texture2D** ppTexture2D) override {
        // The helper works with the concrete class, so a local pointer receives the texture and is
        // converted afterwards. A null ppTexture2D is passed on as null, which lets the helper see
        // that no object is wanted.
        CTexture2D* texture = nullptr;
        HRESULT     hr      = CreateGLTexture2D(this, pDesc, pInitialData, ppTexture2D ? &texture : nullptr);
        if (ppTexture2D) *ppTexture2D = texture;
        return hr;
    }
    HRESULT CreateShaderResourceView(ID3D10Resource* pResource, const D3D10_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                     ID3D10ShaderResourceView** ppSRView) override {
        return CreateGLShaderResourceView(this, pResource, pDesc, ppSRView);
    }
    HRESULT CreateInputLayout(const D3D10_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                              const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                              ID3D10InputLayout** ppInputLayout) override {
        return CreateGLInputLayout(this, pInputElementDescs, NumElements, pShaderBytecodeWithInputSignature,
                                   BytecodeLength, ppInputLayout);
    }

    void IASetInputLayout(ID3D10InputLayout* pInputLayout) override {
        // Null, or a layout of another class, casts to null and unbinds the layout. Setting the
        // layout that is already bound returns early, so the vertex array is not specified again
        // for nothing.
        CInputLayout* layout = dynamic_cast<CInputLayout*>(pInputLayout);
        if (layout == m_pInputLayout.Get()) return;
        m_pInputLayout.Reset(layout);
        m_bVertexArrayDirty = true;
    }
    void IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppVertexBuffers, const UINT* pStrides,
                            const UINT* pOffsets) override {
        // Slots past the last one are dropped without an error. A null ppVertexBuffers unbinds the
        // whole range, and null strides or offsets count as 0.
        for (UINT i = 0; i < NumBuffers && StartSlot + i < D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++i) {
            UINT     slot   = StartSlot + i;
            CBuffer* buffer = ppVertexBuffers ? dynamic_cast<CBuffer*>(ppVertexBuffers[i]) : nullptr;
            // A buffer that stream output is writing to is bound as null, so a draw does not read
            // and write it at once. SOSetTargets keeps the same rule from the other side.
            if (m_StreamOut.IsTarget(buffer)) buffer = nullptr;
            UINT stride = pStrides ? pStrides[i] : 0, offset = pOffsets ? pOffsets[i] : 0;
            // All three values must match for a slot to be skipped. A change of stride or offset
            // alone still alters the attribute pointers, so it has to mark the vertex array dirty.
            if (buffer == m_pVertexBuffers[slot].Get() && stride == m_Strides[slot] && offset == m_Offsets[slot])
                continue;
            m_pVertexBuffers[slot].Reset(buffer);
            m_Strides[slot]     = stride;
            m_Offsets[slot]     = offset;
            m_bVertexArrayDirty = true;
        }
    }
    // The index format and offset are arguments of each draw, not GL state.
    void IASetIndexBuffer(ID3D10Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) override {
        // The vertex array is not marked dirty here, because PrepareDraw binds the element buffer
        // on each draw before it looks at that flag.
        m_pIndexBuffer.Reset(dynamic_cast<CBuffer*>(pIndexBuffer));
        m_IndexFormat = Format;
        m_IndexOffset = Offset;
    }
    void IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY Topology) override { m_Topology = Topology; }

    HRESULT CreateBlendState(const D3D10_BLEND_DESC* pBlendStateDesc, ID3D10BlendState** ppBlendState) override {
        return m_StateObjects.CreateBlend(this, pBlendStateDesc, ppBlendState);
    }
    HRESULT CreateDepthStencilState(const D3D10_DEPTH_STENCIL_DESC* pDepthStencilDesc,
                                    ID3D10DepthStencilState**       ppDepthStencilState) override {
        return m_StateObjects.CreateDepthStencil(this, pDepthStencilDesc, ppDepthStencilState);
    }
    HRESULT CreateRasterizerState(const D3D10_RASTERIZER_DESC* pRasterizerDesc,
                                  ID3D10RasterizerState**      ppRasterizerState) override {
        return m_StateObjects.CreateRasterizer(this, pRasterizerDesc, ppRasterizerState);
    }
    HRESULT CreateSamplerState(const D3D10_SAMPLER_DESC* pSamplerDesc, ID3D10SamplerState** ppSamplerState) override {
        return m_StateObjects.CreateSampler(this, pSamplerDesc, ppSamplerState);
    }
    // Set here, sent at the next draw: a clear or the GUI in between leaves them be.
    void OMSetBlendState(ID3D10BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask) override {
        // A null state object stands for the default description, and a null factor for 1 in all
        // four channels. Factor and mask are kept beside the object, because one state object can
        // be bound with different values; ApplyPipelineState merges them.
        m_pBlendState.Reset(dynamic_cast<CBlendState*>(pBlendState));
        for (int i = 0; i < 4; ++i) m_BlendFactor[i] = BlendFactor ? BlendFactor[i] : 1.0f;
        m_SampleMask = SampleMask;
    }
    void OMSetDepthStencilState(ID3D10DepthStencilState* pDepthStencilState, UINT StencilRef) override {
        m_pDepthStencilState.Reset(dynamic_cast<CDepthStencilState*>(pDepthStencilState));
        // Kept in full so that OMGetDepthStencilState returns what was set; ApplyPipelineState
        // sends the low 8 bits.
        m_StencilRef = StencilRef;
    }
    void RSSetState(ID3D10RasterizerState* pRasterizerState) override {
        m_pRasterizerState.Reset(dynamic_cast<CRasterizerState*>(pRasterizerState));
    }
    void VSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState* const* ppSamplers) override {
        SetSamplers(kVertexStage, StartSlot, NumSamplers, ppSamplers);
    }
    void GSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState* const* ppSamplers) override {
        SetSamplers(kGeometryStage, StartSlot, NumSamplers, ppSamplers);
    }
    void PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState* const* ppSamplers) override {
        SetSamplers(kPixelStage, StartSlot, NumSamplers, ppSamplers);
    }
    void OMGetBlendState(ID3D10BlendState** ppBlendState, FLOAT BlendFactor[4], UINT* pSampleMask) override {
        // Each output may be null and is then skipped; for the factor, the loop condition makes
        // that test.
        if (ppBlendState) m_pBlendState.CopyTo(ppBlendState);
        for (int i = 0; BlendFactor && i < 4; ++i) BlendFactor[i] = m_BlendFactor[i];
        if (pSampleMask) *pSampleMask = m_SampleMask;
    }
    void OMGetDepthStencilState(ID3D10DepthStencilState** ppDepthStencilState, UINT* pStencilRef) override {
        if (ppDepthStencilState) m_pDepthStencilState.CopyTo(ppDepthStencilState);
        if (pStencilRef) *pStencilRef = m_StencilRef;
    }
    void RSGetState(ID3D10RasterizerState** ppRasterizerState) override {
        if (ppRasterizerState) m_pRasterizerState.CopyTo(ppRasterizerState);
    }
    void VSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState** ppSamplers) override {
        GetSamplers(kVertexStage, StartSlot, NumSamplers, ppSamplers);
    }
    void GSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState** ppSamplers) override {
        GetSamplers(kGeometryStage, StartSlot, NumSamplers, ppSamplers);
    }
    void PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState** ppSamplers) override {
        GetSamplers(kPixelStage, StartSlot, NumSamplers, ppSamplers);
    }

    void DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) override {
        GLenum mode = GL_NONE;
        // These checks come before any state is sent, so a draw that cannot produce anything
        // leaves GL as it was.
        if (!GLPrimitiveMode(m_Topology, &mode) || !m_pIndexBuffer || IndexCount == 0) return;
        // Every format other than R32_UINT is read as 16-bit indices, and this one flag then
        // decides the GL type, the restart index and the size of an index in bytes.
        bool   wide = m_IndexFormat == DXGI_FORMAT_R32_UINT;
        GLenum type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        // Shader stages come first because they can refuse the draw; then no pipeline state has
        // been sent, and no conditional render or stream output has been opened that would need
        // closing.
        if (!m_Stages.PrepareDraw()) return;
        PrepareDraw();
        // Strips restart at the all-ones index, as Direct3D's strip cut.
        m_State.SetPrimitiveRestart(IsStrip(m_Topology), wide ? 0xFFFFFFFFu : 0xFFFFu);
        // GL takes a byte offset into the bound element buffer. With a buffer offset of 64 and
        // start index 100, 16-bit indices give 64 + 100 * 2 = 264 and 32-bit ones 64 + 100 * 4 =
        // 464. The cast comes before the multiplication so that the product is formed in pointer
        // width.
        uintptr_t byteOffset = m_IndexOffset + static_cast<uintptr_t>(StartIndexLocation) * (wide ? 4 : 2);
        BeginDraw(mode);
        glDrawElementsBaseVertex(mode, IndexCount, type, reinterpret_cast<const void*>(byteOffset), BaseVertexLocation);
        EndDraw();
    }
    void Draw(UINT VertexCount, UINT StartVertexLocation) override {
        GLenum mode = GL_NONE;
        if (!GLPrimitiveMode(m_Topology, &mode) || VertexCount == 0) return;
        if (!m_Stages.PrepareDraw()) return;
        PrepareDraw();
        BeginDraw(mode);
        glDrawArrays(mode, StartVertexLocation, VertexCount);
        EndDraw();
    }
    void DrawAuto() override {
        // Derives the vertex count from what stream output wrote into the buffer in slot 0. With
        // 1000 bytes filled, offset 40 and stride 32, it draws (1000 - 40) / 32 = 30 vertices; an
        // incomplete last vertex is cut off by the division. A zero stride returns early, as it
        // would divide by zero.
        CBuffer* source = m_pVertexBuffers[0].Get();
        if (!source || m_Strides[0] == 0) return;
        UINT filled = source->StreamOutFilledSize();
        // The comparison also protects the unsigned subtraction, which would wrap to a huge count
        // if the offset lay past the filled size. The start vertex is 0 because the attribute
        // pointers already include the offset.
        if (filled > m_Offsets[0]) Draw((filled - m_Offsets[0]) / m_Strides[0], 0);
    }

    void SOSetTargets(UINT NumBuffers, ID3D10Buffer* const* ppSOTargets, const UINT* pOffsets) override {
        // The targets are set first, so that IsTarget answers for the new list when the loop below
        // takes those buffers out of the vertex slots. Strides and offsets of the emptied slots
        // stay as they were.
        m_StreamOut.SetTargets(NumBuffers, ppSOTargets, pOffsets);
        for (UINT slot = 0; slot < D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++slot) {
            if (!m_StreamOut.IsTarget(m_pVertexBuffers[slot].Get())) continue;
            m_pVertexBuffers[slot].Reset();
            m_bVertexArrayDirty = true;
        }
    }
    void SOGetTargets(UINT NumBuffers, ID3D10Buffer** ppSOTargets, UINT* pOffsets) override {
        m_StreamOut.GetTargets(NumBuffers, ppSOTargets, pOffsets);
    }

    // Clears ignore the pipeline's write masks, scissor and discard, as in
    // Direct3D; the next effect pass sets its own state again.
    void ClearRenderTargetView(ID3D10RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4]) override {
        CRenderTargetView* view = dynamic_cast<CRenderTargetView*>(pRenderTargetView);
        if (!view || !ColorRGBA) return;
        // The view is cleared in a framebuffer chosen for it, whatever output is bound, so a view
        // can be cleared without being a render target. RebindOutput at the end puts the output
        // for drawing back.
        BindForClear(view, view->m_Attachment, GL_COLOR_ATTACHMENT0);
        m_State.SetClearMasks(true, false, false);
        glClearBufferfv(GL_COLOR, 0, ColorRGBA);
        RebindOutput();
    }
    void ClearDepthStencilView(ID3D10DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                               UINT8 Stencil) override {
        CDepthStencilView* view = dynamic_cast<CDepthStencilView*>(pDepthStencilView);
        // At least one of the two flags must be set. The same pair then opens the write masks, so
        // clearing depth alone leaves the stencil values as they are.
        bool depth = (ClearFlags & D3D10_CLEAR_DEPTH) != 0, stencil = (ClearFlags & D3D10_CLEAR_STENCIL) != 0;
        if (!view || (!depth && !stencil)) return;
        BindForClear(view, view->m_Attachment, DepthAttachmentOf(view));
        m_State.SetClearMasks(false, depth, stencil);
        // glClearBufferiv reads its value through a GLint pointer, so the 8-bit argument is
        // widened into a variable of that type first.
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
        // Slots past the device's last render target are filled with null, so that the caller's
        // array is written completely.
        for (UINT i = 0; ppRenderTargetViews && i < NumViews; ++i) {
            if (i < D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT)
                m_pRenderTargets[i].CopyTo(&ppRenderTargetViews[i]);
            else
                ppRenderTargetViews[i] = nullptr;
        }
        if (ppDepthStencilView) m_pDepthStencil.CopyTo(ppDepthStencilView);
    }
    void RSSetViewports(UINT NumViewports, const D3D10_VIEWPORT* pViewports) override {
        // Viewports are kept in Direct3D's coordinates and converted in ApplyViewport. The flip
        // depends on the height and row order of the output, so OMSetRenderTargets has to be able
        // to convert them again. Null or a zero count leaves none set, and ApplyViewport then
        // keeps GL's last viewport.
        m_ViewportCount = pViewports ? std::min<UINT>(NumViewports, kViewports) : 0;
        for (UINT i = 0; i < m_ViewportCount; ++i) m_Viewports[i] = pViewports[i];
        m_bHasViewport = m_ViewportCount > 0;
        if (m_bHasViewport) m_Viewport = pViewports[0];
        ApplyViewport();
    }
    void ClearState() override {
        // Drops each binding the device holds; the destructor relies on this to release references
        // while the context objects still exist. The index format and offset are left alone, as no
        // indexed draw happens without an index buffer.
        m_pInputLayout.Reset();
        for (UINT slot = 0; slot < D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++slot) {
            m_pVertexBuffers[slot].Reset();
            m_Strides[slot] = m_Offsets[slot] = 0;
        }
        m_pIndexBuffer.Reset();
        m_Topology          = D3D10_PRIMITIVE_TOPOLOGY_UNDEFINED;
        m_bVertexArrayDirty = true;
        m_StreamOut.Clear();
        m_Stages.Clear();
        // With no views, RebindOutput binds framebuffer 0 and goes back to bottom-first rows.
        OMSetRenderTargets(0, nullptr, nullptr);
        m_bHasViewport  = false;
        m_ViewportCount = m_ScissorCount = 0;
        SetPredication(nullptr, FALSE);
        ResetPipelineState();
    }
    void Flush() override { glFlush(); }

    // Shader stages: shaders, constant buffers, shader resources.
    HRESULT CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                               ID3D10VertexShader** ppVertexShader) override {
        // Null, two zeros and false mean that the shader has no stream-output declaration; the
        // plain geometry and pixel shader calls pass the same.
        return CreateShader(EShaderStage::Vertex, pShaderBytecode, BytecodeLength, nullptr, 0, 0, false,
                            ppVertexShader);
    }
    HRESULT CreateGeometryShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                 ID3D10GeometryShader** ppGeometryShader) override {
        return CreateShader(EShaderStage::Geometry, pShaderBytecode, BytecodeLength, nullptr, 0, 0, false,
                            ppGeometryShader);
    }
    HRESULT CreateGeometryShaderWithStreamOutput(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                                 const D3D10_SO_DECLARATION_ENTRY* pSODeclaration, UINT NumEntries,
                                                 UINT                   OutputStreamStride,
                                                 ID3D10GeometryShader** ppGeometryShader) override {
        // The flag true is passed apart from the declaration, so the helper can tell this call
        // from CreateGeometryShader even when the entry count is 0.
        return CreateShader(EShaderStage::Geometry, pShaderBytecode, BytecodeLength, pSODeclaration, NumEntries,
                            OutputStreamStride, true, ppGeometryShader);
    }
    HRESULT CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                              ID3D10PixelShader** ppPixelShader) override {
        return CreateShader(EShaderStage::Pixel, pShaderBytecode, BytecodeLength, nullptr, 0, 0, false, ppPixelShader);
    }
    void VSSetShader(ID3D10VertexShader* pVertexShader) override {
        // A null pointer or a shader of another class casts to null, so both arguments are then
        // null.
        m_Stages.SetShader(EShaderStage::Vertex, dynamic_cast<CVertexShader*>(pVertexShader),
                           dynamic_cast<CVertexShader*>(pVertexShader));
    }
    void GSSetShader(ID3D10GeometryShader* pGeometryShader) override {
        m_Stages.SetShader(EShaderStage::Geometry, dynamic_cast<CGeometryShader*>(pGeometryShader),
                           dynamic_cast<CGeometryShader*>(pGeometryShader));
    }
    void PSSetShader(ID3D10PixelShader* pPixelShader) override {
        m_Stages.SetShader(EShaderStage::Pixel, dynamic_cast<CPixelShader*>(pPixelShader),
                           dynamic_cast<CPixelShader*>(pPixelShader));
    }
    void VSGetShader(ID3D10VertexShader** ppVertexShader) override { GetShader(EShaderStage::Vertex, ppVertexShader); }
    void GSGetShader(ID3D10GeometryShader** ppGeometryShader) override {
        GetShader(EShaderStage::Geometry, ppGeometryShader);
    }
    void PSGetShader(ID3D10PixelShader** ppPixelShader) override { GetShader(EShaderStage::Pixel, ppPixelShader); }
    void VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppConstantBuffers) override {
        m_Stages.SetConstantBuffers(EShaderStage::Vertex, StartSlot, NumBuffers, ppConstantBuffers);
    }
    void GSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppConstantBuffers) override {
        m_Stages.SetConstantBuffers(EShaderStage::Geometry, StartSlot, NumBuffers, ppConstantBuffers);
    }
    void PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppConstantBuffers) override {
        m_Stages.SetConstantBuffers(EShaderStage::Pixel, StartSlot, NumBuffers, ppConstantBuffers);
    }
    void VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppConstantBuffers) override {
        m_Stages.GetConstantBuffers(EShaderStage::Vertex, StartSlot, NumBuffers, ppConstantBuffers);
    }
    void GSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppConstantBuffers) override {
        m_Stages.GetConstantBuffers(EShaderStage::Geometry, StartSlot, NumBuffers, ppConstantBuffers);
    }
    void PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppConstantBuffers) override {
        m_Stages.GetConstantBuffers(EShaderStage::Pixel, StartSlot, NumBuffers, ppConstantBuffers);
    }
    void VSSetShaderResources(UINT StartSlot, UINT NumViews, ID3D10ShaderResourceView* const* ppViews) override {
        m_Stages.SetShaderResources(EShaderStage::Vertex, StartSlot, NumViews, ppViews);
    }
    void GSSetShaderResources(UINT StartSlot, UINT NumViews, ID3D10ShaderResourceView* const* ppViews) override {
        m_Stages.SetShaderResources(EShaderStage::Geometry, StartSlot, NumViews, ppViews);
    }
    void PSSetShaderResources(UINT StartSlot, UINT NumViews, ID3D10ShaderResourceView* const* ppViews) override {
        m_Stages.SetShaderResources(EShaderStage::Pixel, StartSlot, NumViews, ppViews);
    }
    void VSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D10ShaderResourceView** ppViews) override {
        m_Stages.GetShaderResources(EShaderStage::Vertex, StartSlot, NumViews, ppViews);
    }
    void GSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D10ShaderResourceView** ppViews) override {
        m_Stages.GetShaderResources(EShaderStage::Geometry, StartSlot, NumViews, ppViews);
    }
    void PSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D10ShaderResourceView** ppViews) override {
        m_Stages.GetShaderResources(EShaderStage::Pixel, StartSlot, NumViews, ppViews);
    }

    void ForgetShaderPrograms(uint64_t serial) { m_Stages.ForgetPrograms(serial); }
    bool LinkShaders(ID3D10DeviceChild* const shaders[3], std::string* log) {
        // The order is vertex, geometry, pixel, as D3D10LinkShaders fills the array. A stage
        // without a shader stays null in codes, since casting null gives null.
        CShaderCode* codes[3] = {};
        for (int s = 0; s < 3; ++s) codes[s] = dynamic_cast<CShaderCode*>(shaders[s]);
        return m_Stages.Prelink(codes, log);
    }

    void SetRenderTarget(ID3D10RenderTargetView* pRenderTargetView, ID3D10DepthStencilView* pDepthStencilView) {
        // The address of the parameter serves as an array of one view. With a null view the count
        // is 0, so the array is not read and just the depth-stencil view is bound.
        OMSetRenderTargets(pRenderTargetView ? 1 : 0, &pRenderTargetView, pDepthStencilView);
    }

    void RestoreOutput() {
        // The order matters: RebindOutput sets m_bTopRowFirst, which GLRow reads when
        // ApplyViewport converts the viewport and scissor rows.
        RebindOutput();
        ApplyViewport();
    }

    // The back buffer's views draw into the swap chain's framebuffer, rows
    // bottom first as the window shows them; any other output goes to the
    // device's framebuffer with the views attached, rows top first as
    // Direct3D stores a texture, with sRGB targets encoding what is written.
    void RebindOutput() {
        CRenderTargetView* first      = m_pRenderTargets[0].Get();
        bool               anyView    = m_RenderTargetCount > 0 || m_pDepthStencil;
        // The swap chain's framebuffer can be used just when there is at most one colour target,
        // each bound view belongs to the back buffer, and colour and depth share one framebuffer.
        // A texture target with the back buffer's depth view fails this test and goes to the
        // device's own framebuffer.
        bool               backBuffer = m_RenderTargetCount <= 1 && (!first || first->m_bBackBuffer) &&
                          (!m_pDepthStencil || m_pDepthStencil->m_bBackBuffer) &&
                          (!first || !m_pDepthStencil || first->m_Framebuffer == m_pDepthStencil->m_Framebuffer);
        if (!anyView || backBuffer) {
            // The colour view decides, then the depth view, and with nothing bound framebuffer 0
            // is used.
            m_State.BindFramebuffer(first             ? first->m_Framebuffer
                                    : m_pDepthStencil ? m_pDepthStencil->m_Framebuffer
                                                      : 0);
            m_State.SetClipOrigin(GL_LOWER_LEFT);
            m_State.SetFramebufferSrgb(false);
            m_bTopRowFirst = false;
            return;
        }
        // Made at first need: a device that draws just to the back buffer goes without it.
        if (!m_OutputFramebuffer) glGenFramebuffers(1, &m_OutputFramebuffer);
        m_State.BindFramebuffer(m_OutputFramebuffer);
        // This method also runs after clears and resolves, when the views have not changed. The
        // attachments are kept then, and just the binding, clip origin and sRGB switch are set
        // again. With the cache off they are attached anew each time.
        if (m_bOutputDirty || !m_State.Enabled()) {
            GLenum buffers[D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
            // Goes over all slots, so that one that has become empty is detached. With views in
            // slots 0 and 2 the list is attachment 0, GL_NONE, attachment 2, which keeps each
            // shader output on its own slot.
            for (UINT i = 0; i < D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
                CRenderTargetView* view = m_pRenderTargets[i].Get();
                AttachToBound(GL_COLOR_ATTACHMENT0 + i, view ? &view->m_Attachment : nullptr);
                buffers[i] = view ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
            }
            // With depth alone the count is 0, but one entry is still sent: GL_NONE, which turns
            // colour output off.
            glDrawBuffers(std::max<GLsizei>(1, m_RenderTargetCount), buffers);
            // Depth and stencil are both detached first. If the previous view had stencil and the
            // new one has depth alone, attaching the new one would otherwise leave the old stencil
            // in place.
            AttachToBound(GL_DEPTH_STENCIL_ATTACHMENT, nullptr);
            if (m_pDepthStencil)
                AttachToBound(DepthAttachmentOf(m_pDepthStencil.Get()), &m_pDepthStencil->m_Attachment);
            m_bOutputDirty = false;
        }
        m_State.SetClipOrigin(GL_UPPER_LEFT);
        m_State.SetFramebufferSrgb(true);
        m_bTopRowFirst = true;
    }

    // ---- Resources, views, data, queries ----
    HRESULT CreateTexture1D(const D3D10_TEXTURE1D_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                            ID3D10Texture1D** ppTexture1D) override {
        return CreateGLTexture1D(this, pDesc, pInitialData, ppTexture1D);
    }
    HRESULT CreateTexture3D(const D3D10_TEXTURE3D_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                            ID3D10Texture3D** ppTexture3D) override {
        return CreateGLTexture3D(this, pDesc, pInitialData, ppTexture3D);
    }
    HRESULT CreateRenderTargetView(ID3D10Resource* pResource, const D3D10_RENDER_TARGET_VIEW_DESC* pDesc,
                                   ID3D10RenderTargetView** ppRTView) override {
        return CreateGLRenderTargetView(this, pResource, pDesc, ppRTView);
    }
    HRESULT CreateDepthStencilView(ID3D10Resource* pResource, const D3D10_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                   ID3D10DepthStencilView** ppDepthStencilView) override {
        return CreateGLDepthStencilView(this, pResource, pDesc, ppDepthStencilView);
    }
    HRESULT CheckFormatSupport(DXGI_FORMAT Format, UINT* pFormatSupport) override {
        return CheckGLFormatSupport(Format, pFormatSupport);
    }
    HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT Format, UINT SampleCount, UINT* pNumQualityLevels) override {
        return CheckGLMultisampleQualityLevels(Format, SampleCount, pNumQualityLevels);
    }

    void OMSetRenderTargets(UINT NumViews, ID3D10RenderTargetView* const* ppRenderTargetViews,
                            ID3D10DepthStencilView* pDepthStencilView) override {
        // A null array counts as no views, and a count that is too large is cut to the number of
        // slots, so the loop below stays within both arrays.
        NumViews = ppRenderTargetViews ? std::min<UINT>(NumViews, D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT) : 0;
        m_RenderTargetCount = 0;
        for (UINT i = 0; i < D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
            CRenderTargetView* view = i < NumViews ? dynamic_cast<CRenderTargetView*>(ppRenderTargetViews[i]) : nullptr;
            m_pRenderTargets[i].Reset(view);
            // The count ends up as the last filled slot plus one, not as the number passed in. An
            // array of view, null, view, null gives 3.
            if (view) m_RenderTargetCount = i + 1;
        }
        m_pDepthStencil.Reset(dynamic_cast<CDepthStencilView*>(pDepthStencilView));
        // Has to be set before RebindOutput, which would otherwise keep the old attachments.
        // ApplyViewport comes last, as the new output may have another height or row order.
        m_bOutputDirty = true;
        RebindOutput();
        ApplyViewport();
    }

    void CopyResource(ID3D10Resource* pDstResource, ID3D10Resource* pSrcResource) override {
        CopyGLResource(this, pDstResource, pSrcResource);
    }
    void CopySubresourceRegion(ID3D10Resource* pDstResource, UINT DstSubresource, UINT DstX, UINT DstY, UINT DstZ,
                               ID3D10Resource* pSrcResource, UINT SrcSubresource, const D3D10_BOX* pSrcBox) override {
        CopyGLSubresourceRegion(this, pDstResource, DstSubresource, DstX, DstY, DstZ, pSrcResource, SrcSubresource,
                                pSrcBox);
    }
    void UpdateSubresource(ID3D10Resource* pDstResource, UINT DstSubresource, const D3D10_BOX* pDstBox,
                           const void* pSrcData, UINT SrcRowPitch, UINT SrcDepthPitch) override {
        UpdateGLSubresource(this, pDstResource, DstSubresource, pDstBox, pSrcData, SrcRowPitch, SrcDepthPitch);
    }
    void GenerateMips(ID3D10ShaderResourceView* pShaderResourceView) override {
        GenerateGLMips(this, pShaderResourceView);
    }
    void ResolveSubresource(ID3D10Resource* pDstResource, UINT DstSubresource, ID3D10Resource* pSrcResource,
                            UINT SrcSubresource, DXGI_FORMAT Format) override {
        ResolveGLSubresource(this, pDstResource, DstSubresource, pSrcResource, SrcSubresource, Format);
        // Brings back the framebuffer, clip origin and sRGB switch for the bound views, so that
        // the next draw goes to them whatever the resolve used.
        RebindOutput();
    }

    // Instances count from 0 in the shader (SV_InstanceID) whatever the
    // start; per-instance data starts at StartInstanceLocation.
    void DrawInstanced(UINT VertexCountPerInstance, UINT InstanceCount, UINT StartVertexLocation,
                       UINT StartInstanceLocation) override {
        GLenum mode = GL_NONE;
        // A zero count of vertices or instances draws nothing, so it returns before any state is
        // sent. After that the steps are those of Draw, in the same order.
        if (!GLPrimitiveMode(m_Topology, &mode) || VertexCountPerInstance == 0 || InstanceCount == 0) return;
        if (!m_Stages.PrepareDraw()) return;
        PrepareDraw();
        BeginDraw(mode);
        // A start of 0 uses the call that GL 3.3 already has; the base-instance form came with GL
        // 4.2.
        if (StartInstanceLocation)
            glDrawArraysInstancedBaseInstance(mode, StartVertexLocation, VertexCountPerInstance, InstanceCount,
                                              StartInstanceLocation);
        else
            glDrawArraysInstanced(mode, StartVertexLocation, VertexCountPerInstance, InstanceCount);
        EndDraw();
    }
    void DrawIndexedInstanced(UINT IndexCountPerInstance, UINT InstanceCount, UINT StartIndexLocation,
                              INT BaseVertexLocation, UINT StartInstanceLocation) override {
        GLenum mode = GL_NONE;
        if (!GLPrimitiveMode(m_Topology, &mode) || !m_pIndexBuffer || IndexCountPerInstance == 0 || InstanceCount == 0)
            return;
        bool   wide = m_IndexFormat == DXGI_FORMAT_R32_UINT;
        GLenum type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        if (!m_Stages.PrepareDraw()) return;
        PrepareDraw();
        // The restart index must have the width of the indices: 0xFFFF cuts a strip of 16-bit
        // indices, but in a 32-bit buffer it is the ordinary vertex 65535.
        m_State.SetPrimitiveRestart(IsStrip(m_Topology), wide ? 0xFFFFFFFFu : 0xFFFFu);
        const void* offset =
            reinterpret_cast<const void*>(m_IndexOffset + static_cast<uintptr_t>(StartIndexLocation) * (wide ? 4 : 2));
        BeginDraw(mode);
        if (StartInstanceLocation)
            glDrawElementsInstancedBaseVertexBaseInstance(mode, IndexCountPerInstance, type, offset, InstanceCount,
                                                          BaseVertexLocation, StartInstanceLocation);
        else
            glDrawElementsInstancedBaseVertex(mode, IndexCountPerInstance, type, offset, InstanceCount,
                                              BaseVertexLocation);
        EndDraw();
    }

    void RSGetViewports(UINT* NumViewports, D3D10_VIEWPORT* pViewports) override {
        if (!NumViewports) return;
        // On entry *NumViewports is the size of the caller's array, on return the number set. With
        // 2 viewports set and room for 4, entries 2 and 3 are zeroed and the result is 2; with
        // room for 1, just the first is copied and the result is still 2. A null array asks for
        // the count alone.
        if (pViewports)
            for (UINT i = 0; i < *NumViewports; ++i)
                pViewports[i] = i < m_ViewportCount ? m_Viewports[i] : D3D10_VIEWPORT{};
        *NumViewports = m_ViewportCount;
    }
    void RSSetScissorRects(UINT NumRects, const D3D10_RECT* pRects) override {
        // Rectangles are stored as Direct3D gives them, from the top, because the conversion to GL
        // rows has to be repeated when the output changes.
        m_ScissorCount = pRects ? std::min<UINT>(NumRects, kViewports) : 0;
        for (UINT i = 0; i < m_ScissorCount; ++i) m_Scissors[i] = pRects[i];
        ApplyScissor();
    }
    void RSGetScissorRects(UINT* NumRects, D3D10_RECT* pRects) override {
        if (!NumRects) return;
        if (pRects)
            for (UINT i = 0; i < *NumRects; ++i) pRects[i] = i < m_ScissorCount ? m_Scissors[i] : D3D10_RECT{};
        *NumRects = m_ScissorCount;
    }

    HRESULT CreateQuery(const D3D10_QUERY_DESC* pQueryDesc, ID3D10Query** ppQuery) override {
        // Queries and predicates come from the same helper, which makes an ID3D10Predicate for
        // both; the false tells it that a plain query was asked for. The pointer is converted to
        // the base interface afterwards.
        ID3D10Predicate* query = nullptr;
        HRESULT          hr    = CreateGLQuery(this, pQueryDesc, false, ppQuery ? &query : nullptr);
        if (ppQuery) *ppQuery = query;
        return hr;
    }
    HRESULT CreatePredicate(const D3D10_QUERY_DESC* pPredicateDesc, ID3D10Predicate** ppPredicate) override {
        return CreateGLQuery(this, pPredicateDesc, true, ppPredicate);
    }
    void SetPredication(ID3D10Predicate* pPredicate, BOOL PredicateValue) override {
        // Just recorded here: BeginDraw opens the conditional render around each draw, so clears
        // and copies made through this class are not put under the predicate.
        m_pPredicate.Reset(pPredicate);
        m_PredicateValue = PredicateValue;
    }
    void GetPredication(ID3D10Predicate** ppPredicate, BOOL* pPredicateValue) override {
        if (ppPredicate) m_pPredicate.CopyTo(ppPredicate);
        if (pPredicateValue) *pPredicateValue = m_PredicateValue;
    }

private:
    // ClearState runs first, while all members are alive, and releases what is bound. The GL names
    // are then deleted through m_State, so that the cache does not go on believing they are bound.
    // The device leaves the live list last, so GLStateCacheOf still finds its cache during the
    // clean-up. Either framebuffer name may be 0 if it was not needed.
    ~CDevice() override {
        ClearState();
        m_State.DeleteFramebuffer(m_OutputFramebuffer);
        m_State.DeleteFramebuffer(m_ClearFramebuffer);
        m_State.DeleteVertexArray(m_VertexArray);
        m_State.DeleteSampler(m_DefaultSampler);
        std::vector<CDevice*>& devices = LiveDevices();
        devices.erase(std::find(devices.begin(), devices.end(), this));
    }

    template <class Interface>
    HRESULT CreateShader(EShaderStage stage, const void* pBytecode, SIZE_T length,
                         const D3D10_SO_DECLARATION_ENTRY* pDeclaration, UINT entries, UINT stride, bool streamOut,
                         Interface** ppShader) {
        // Cleared before the helper runs, so the caller's pointer does not hold an old value
        // meanwhile. The helper returns the shader as an ID3D10DeviceChild, and the cast below
        // turns it into the interface of the stage; after a failure that leaves it null, the
        // result is null too.
        if (ppShader) *ppShader = nullptr;
        ID3D10DeviceChild* shader = nullptr;
        HRESULT            hr = CreateGLShader(this, stage, pBytecode, length, pDeclaration, entries, stride, streamOut,
                                    ppShader ? &shader : nullptr);
        if (ppShader) *ppShader = dynamic_cast<Interface*>(shader);
        return hr;
    }
    template <class Interface>
    void GetShader(EShaderStage stage, Interface** ppShader) {
        if (!ppShader) return;
        // m_Stages returns any stage's shader under the common base interface, and the cast gives
        // the caller the interface of this stage. An empty stage yields null.
        ID3D10DeviceChild* shader = nullptr;
        m_Stages.GetShader(stage, &shader);
        *ppShader = dynamic_cast<Interface*>(shader);
    }

    // The height of what is drawn into; 0 with nothing bound.
    GLint OutputHeight() const {
        // Looks at render target 0, then the depth-stencil view, then the remaining targets, and
        // takes the first one bound. The loop is reached with a null pointer just when slot 0 and
        // the depth view are both empty, for instance with a single view in slot 2.
        const SAttachment* a = m_pRenderTargets[0] ? &m_pRenderTargets[0]->m_Attachment
                               : m_pDepthStencil   ? &m_pDepthStencil->m_Attachment
                                                   : nullptr;
        for (UINT i = 1; !a && i < m_RenderTargetCount; ++i)
            if (m_pRenderTargets[i]) a = &m_pRenderTargets[i]->m_Attachment;
        return a ? static_cast<GLint>(a->height) : 0;
    }
    // Direct3D measures from the top of the target: so does GL for a
    // texture (rows top first); for the back buffer the rows are flipped.
    GLint GLRow(GLint top, GLint height) const {
        // In a back buffer 600 rows high, a rectangle with top 50 and height 100 starts at 600 -
        // 50 - 100 = 450 counted from the bottom. In a texture, or when no height is known, the
        // top is used unchanged.
        GLint output = OutputHeight();
        return m_bTopRowFirst || output == 0 ? top : output - top - height;
    }

    void ApplyViewport() {
        // The scissor rectangles depend on the output's height and row order too, so they are
        // converted again here. This stands before the early return, so that they are updated even
        // when no viewport is set.
        ApplyScissor();
        if (!m_bHasViewport) return;
        m_State.SetViewport(m_Viewport.TopLeftX, GLRow(m_Viewport.TopLeftY, static_cast<GLint>(m_Viewport.Height)),
                            m_Viewport.Width, m_Viewport.Height, m_Viewport.MinDepth, m_Viewport.MaxDepth);
        // Further viewports are chosen only by a geometry shader's
        // SV_ViewportArrayIndex, where the context has viewport arrays.
        if (m_ViewportCount > 1 && HasViewportArray()) {
            // Starts at 1 because viewport 0 has been sent through the state cache above. These
            // calls go straight to GL, so they are repeated each time.
            for (UINT i = 1; i < m_ViewportCount; ++i) {
                const D3D10_VIEWPORT& v = m_Viewports[i];
                glViewportIndexedf(i, static_cast<float>(v.TopLeftX),
                                   static_cast<float>(GLRow(v.TopLeftY, static_cast<GLint>(v.Height))),
                                   static_cast<float>(v.Width), static_cast<float>(v.Height));
                glDepthRangeIndexed(i, v.MinDepth, v.MaxDepth);
            }
        }
    }
    // Rectangles apply where the rasterizer state enables the scissor test.
    void ApplyScissor() {
        // With no rectangles set, GL keeps the last one it was given.
        if (m_ScissorCount == 0) return;
        for (UINT i = 0; i < m_ScissorCount; ++i) {
            const D3D10_RECT& r = m_Scissors[i];
            // GL rejects a negative width or height, so an inverted rectangle becomes an empty
            // one: left 100 and right 80 give 0, not -20.
            GLint             w = std::max<LONG>(0, r.right - r.left), h = std::max<LONG>(0, r.bottom - r.top);
            GLint             y = GLRow(r.top, h);
            // Rectangle 0 goes through the state cache and works in any context; the others are
            // sent just where viewport arrays exist and are left out elsewhere.
            if (i == 0)
                m_State.SetScissorRect(r.left, y, w, h);
            else if (HasViewportArray())
                glScissorIndexed(i, r.left, y, w, h);
        }
    }
    static bool HasViewportArray() {
        // Viewport arrays are core from GL 4.1, and older contexts may offer them as an extension.
        return epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_viewport_array");
    }

    static GLenum DepthAttachmentOf(const CDepthStencilView* view) {
        // A format with stencil has to go to the combined attachment point, or its stencil part
        // would not be attached. A format that is not found in the table is treated as depth
        // alone.
        const SGLFormatInfo* f = FindGLFormat(view->m_Desc.Format);
        return f && (f->flags & kFormatStencil) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    }

    // Attaches a view's texture (or nothing) to the framebuffer bound.
    static void AttachToBound(GLenum attachment, const SAttachment* a) {
        // Texture 0 detaches whatever the attachment point holds.
        if (!a) {
            glFramebufferTexture(GL_FRAMEBUFFER, attachment, 0, 0);
            return;
        }
        // A negative layer attaches the whole mip level, with all its layers, so that a geometry
        // shader can choose among them. Otherwise one image is attached by the call that fits the
        // target. For a cube map the layer picks the face: layer 3 is
        // GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3, the negative Y face.
        if (a->layer < 0)
            glFramebufferTexture(GL_FRAMEBUFFER, attachment, a->texture, a->level);
        else if (a->target == GL_TEXTURE_1D)
            glFramebufferTexture1D(GL_FRAMEBUFFER, attachment, a->target, a->texture, a->level);
        else if (a->target == GL_TEXTURE_2D || a->target == GL_TEXTURE_2D_MULTISAMPLE)
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, a->target, a->texture, a->level);
        else if (a->target == GL_TEXTURE_CUBE_MAP)
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + a->layer, a->texture,
                                   a->level);
        else
            glFramebufferTextureLayer(GL_FRAMEBUFFER, attachment, a->texture, a->level, a->layer);
    }

    // A back-buffer view clears in its own framebuffer; any other view in a
    // framebuffer of the device's with the view alone attached.
    template <class View>
    void BindForClear(const View* view, const SAttachment& a, GLenum attachment) {
        if (view->m_bBackBuffer) {
            m_State.BindFramebuffer(view->m_Framebuffer);
            // Off for the back buffer and on for textures, as in RebindOutput, so that a clear
            // colour is encoded just as the same colour drawn into the view would be.
            m_State.SetFramebufferSrgb(false);
            return;
        }
        if (!m_ClearFramebuffer) glGenFramebuffers(1, &m_ClearFramebuffer);
        m_State.BindFramebuffer(m_ClearFramebuffer);
        // The framebuffer is reused from clear to clear, so the last view is detached first. A
        // leftover of a smaller size would limit the area cleared, and one with another sample
        // count would make the framebuffer incomplete. Colour attachment 0 and depth-stencil are
        // the points used here, so these two calls empty it.
        AttachToBound(GL_COLOR_ATTACHMENT0, nullptr);
        AttachToBound(GL_DEPTH_STENCIL_ATTACHMENT, nullptr);
        AttachToBound(attachment, &a);
        // A depth-stencil view has no colour image, so drawing to colour is turned off for it.
        GLenum buffer = attachment == GL_COLOR_ATTACHMENT0 ? GL_COLOR_ATTACHMENT0 : GL_NONE;
        glDrawBuffers(1, &buffer);
        m_State.SetFramebufferSrgb(true);
    }

    // Around every draw: shader-resource bindings of what is drawn into
    // are dropped (a resource is never read and written at once), the
    // predicate decides whether the draw happens, stream output captures.
    void BeginDraw(GLenum mode) {
        // The order is mirrored in EndDraw: bindings are dropped before anything is opened, then
        // the conditional render begins, and stream output begins inside it.
        UnbindOutputsFromUnits();
        m_bConditional = false;
        GLuint query   = 0;
        if (m_pPredicate && GLPredicateQuery(m_pPredicate.Get(), &query)) {
            // Direct3D skips the draw when the query's result equals the predicate value. With
            // FALSE, GL's normal mode fits: 12 samples passed means draw, none means skip. With
            // TRUE the inverted mode is needed, and where the context lacks it the draw goes ahead
            // unconditionally.
            bool inverted = m_PredicateValue != FALSE;
            if (!inverted || epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_conditional_render_inverted")) {
                glBeginConditionalRender(query, inverted ? GL_QUERY_WAIT_INVERTED : GL_QUERY_WAIT);
                m_bConditional = true;
            }
        }
        m_StreamOut.BeginDraw(mode);
    }
    void EndDraw() {
        // Closed in reverse order of BeginDraw, stream output before the conditional render.
        // m_bConditional tells whether there is one to end, since ending one that was not begun is
        // a GL error.
        m_StreamOut.EndDraw();
        if (m_bConditional) glEndConditionalRender();
        m_bConditional = false;
    }
    void UnbindOutputsFromUnits() {
        // One entry for each render target and one more for the depth-stencil view. Back-buffer
        // views are left out, as they draw into the swap chain's framebuffer and not into a
        // texture attached here.
        const CTextureStorage* outputs[D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT + 1] = {};
        size_t                 count                                               = 0;
        for (const CRefPtr<CRenderTargetView>& view : m_pRenderTargets)
            if (view && !view->m_bBackBuffer) outputs[count++] = view->m_pTexture;
        if (m_pDepthStencil && !m_pDepthStencil->m_bBackBuffer) outputs[count++] = m_pDepthStencil->m_pTexture;
        if (count == 0) return;
        // The scan starts at unit 0, leaves out the last unit, and stops after kCheckedUnits
        // units, which bounds the work done for each draw.
        const GLuint units = std::min<GLuint>(m_State.TextureUnits() - 1, kCheckedUnits);
        for (GLuint unit = 0; unit < units; ++unit) {
            GLenum target  = GL_NONE;
            GLuint texture = 0;
            if (!m_State.UnitTexture(unit, &target, &texture) || texture == 0) continue;
            // Compared by storage, not by view: a shader reading one mip level of a storage that
            // is also drawn into loses its binding, even if the levels differ. The unit is set to
            // texture 0 through the cache, so the cache knows that it is empty.
            const CTextureStorage* read = TextureStorageOfGLName(this, texture);
            if (read && std::find(outputs, outputs + count, read) != outputs + count)
                m_State.BindTextureUnit(unit, target, 0, 0);
        }
    }

    // No state object bound, no program, rasterizing on: the defaults the
    // next draw sends.
    void ResetPipelineState() {
        // Goes through the public setters, so the recorded state and the defaults cannot drift
        // apart. The null factor becomes 1 in each channel.
        OMSetBlendState(nullptr, nullptr, D3D10_DEFAULT_SAMPLE_MASK);
        OMSetDepthStencilState(nullptr, 0);
        RSSetState(nullptr);
        // A null array clears every slot of the stage and gives it the default sampler's name, so
        // m_DefaultSampler must have been made before this runs.
        for (EStage stage : {kVertexStage, kGeometryStage, kPixelStage})
            SetSamplers(stage, 0, D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT, nullptr);
        m_State.UseProgram(0);
        m_State.SetRasterizerDiscard(false);
    }

    // The bound objects' records, with the factor, mask and reference set
    // beside them; a null object is the default description's.
    void ApplyPipelineState() {
        // Translated once, at the first draw, and shared by all devices. They depend just on the
        // default descriptions; the factor, mask and reference of the device are put in below.
        static const SGLBlend        kDefaultBlend = GLBlendOf(DefaultBlendDesc(), nullptr, D3D10_DEFAULT_SAMPLE_MASK);
        static const SGLDepthStencil kDefaultDepthStencil = GLDepthStencilOf(DefaultDepthStencilDesc(), 0);
        static const SGLRasterizer   kDefaultRasterizer   = GLRasterizerOf(DefaultRasterizerDesc());
        // A copy on purpose: the factor, sample mask and write mask are changed below, and the
        // record in the state object must stay as it was created, since it can be bound again with
        // other values.
        SGLBlend                     blend                = m_pBlendState ? m_pBlendState->m_GL : kDefaultBlend;
        for (int i = 0; i < 4; ++i) blend.factor[i] = m_BlendFactor[i];
        blend.sampleMask = m_SampleMask;
        // Shader objects without a pixel shader write no colour, and
        // primitives are rasterized only for the depth and stencil tests:
        // with both off nothing reaches the rasterizer (stream output still
        // runs). A draw with a program of the layer's own keeps its state.
        const bool shaded   = m_Stages.HasVertexShader();
        const bool noPixels = shaded && !m_Stages.HasPixelShader();
        if (noPixels) blend.writeMask = 0;
        m_State.SetBlend(blend);
        SGLDepthStencil depthStencil = m_pDepthStencilState ? m_pDepthStencilState->m_GL : kDefaultDepthStencil;
        // A stencil value has 8 bits, so a reference of 0x1FF is sent as 0xFF.
        depthStencil.ref             = static_cast<GLint>(m_StencilRef & 0xff);
        m_State.SetDepthStencil(depthStencil);
        // Rasterizing stops just when there is a vertex shader, no pixel shader, and neither a
        // depth nor a stencil test. A depth-only pass with the depth test on therefore still
        // rasterizes. Without a vertex shader the switch is left as it is.
        if (shaded) m_State.SetRasterizerDiscard(noPixels && !depthStencil.depthTest && !depthStencil.stencilTest);
        m_State.SetRasterizer(m_pRasterizerState ? m_pRasterizerState->m_GL : kDefaultRasterizer);
    }

    // Indexes the sampler tables. kStageCount gives their size, so a new stage must be added
    // before it.
    enum EStage { kVertexStage, kGeometryStage, kPixelStage, kStageCount };
    void SetSamplers(EStage stage, UINT start, UINT count, ID3D10SamplerState* const* ppSamplers) {
        // Two tables are kept in step: m_pSamplers holds the objects for the Get methods, and
        // m_SamplerNames the GL names that m_Stages reads. An empty slot gets the default
        // sampler's name instead of 0. Slots past the last are ignored.
        for (UINT i = 0; i < count && start + i < D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT; ++i) {
            CSamplerState* sampler = ppSamplers ? dynamic_cast<CSamplerState*>(ppSamplers[i]) : nullptr;
            m_pSamplers[stage][start + i].Reset(sampler);
            m_SamplerNames[stage][start + i] = sampler ? sampler->m_Sampler : m_DefaultSampler;
        }
    }
    void GetSamplers(EStage stage, UINT start, UINT count, ID3D10SamplerState** ppSamplers) {
        for (UINT i = 0; ppSamplers && i < count; ++i) {
            // Set to null first, so that entries past the last slot do not keep whatever the
            // caller's array held.
            ppSamplers[i] = nullptr;
            if (start + i < D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT) m_pSamplers[stage][start + i].CopyTo(&ppSamplers[i]);
        }
    }

    // The vertex array is respecified when the input assembler changed (at
    // every draw with the cache off); the state cache then sends only the
    // attributes that differ.
    void PrepareDraw() {
        // Sent on each draw, before the early return below: blend, depth-stencil and rasterizer
        // changes do not mark the vertex array dirty, so they would be missed after it.
        ApplyPipelineState();
        m_State.BindVertexArray(m_VertexArray);
        // The element buffer binding is part of the vertex array object, so the vertex array must
        // be bound first. It stands before the early return because IASetIndexBuffer leaves the
        // dirty flag alone.
        m_State.BindElementBuffer(m_pIndexBuffer ? m_pIndexBuffer->m_Name : 0);
        if (!m_bVertexArrayDirty && m_State.Enabled()) return;
        uint32_t enabled = 0;
        if (m_pInputLayout) {
            for (const SInputLayoutAttribute& a : m_pInputLayout->m_Attributes) {
                CBuffer* buffer = m_pVertexBuffers[a.slot].Get();
                // An attribute without a buffer stays disabled, and the shader then reads GL's
                // constant value for it. Locations from 32 up do not fit the bit mask built below.
                if (!buffer || a.location >= 32) continue;
                // The offset is that of the bound buffer plus that of the element within a vertex:
                // a buffer bound at 256 with an element at 12 gives 268.
                SGLAttribute attribute = {buffer->m_Name,
                                          a.format->components,
                                          a.format->pixelType,
                                          a.format->normalized,
                                          a.format->integer,
                                          static_cast<GLsizei>(m_Strides[a.slot]),
                                          static_cast<uintptr_t>(m_Offsets[a.slot] + a.offset),
                                          a.instanceStepRate};
                m_State.SetAttribute(a.location, attribute);
                enabled |= 1u << a.location;
            }
        }
        // Attributes missing from the mask are switched off, so none of an earlier layout goes on
        // reading its buffer. Locations 0 and 2 give 1 + 4 = 5. With no layout the mask is 0,
        // which suits shaders that make vertices from SV_VertexID.
        m_State.SetEnabledAttributes(enabled);
        m_bVertexArrayDirty = false;
    }

    GLuint m_VertexArray       = 0;
    // Starts true, so that the first draw specifies the vertex array.
    bool   m_bVertexArrayDirty = true;

    CRefPtr<CInputLayout>    m_pInputLayout;
    CRefPtr<CBuffer>         m_pVertexBuffers[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT];
    UINT                     m_Strides[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    UINT                     m_Offsets[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    CRefPtr<CBuffer>         m_pIndexBuffer;
    DXGI_FORMAT              m_IndexFormat = DXGI_FORMAT_R16_UINT;
    UINT                     m_IndexOffset = 0;
    D3D10_PRIMITIVE_TOPOLOGY m_Topology    = D3D10_PRIMITIVE_TOPOLOGY_UNDEFINED;

    CStateObjects               m_StateObjects;
    CRefPtr<CBlendState>        m_pBlendState;
    FLOAT                       m_BlendFactor[4] = {1, 1, 1, 1};
    UINT                        m_SampleMask     = D3D10_DEFAULT_SAMPLE_MASK;
    CRefPtr<CDepthStencilState> m_pDepthStencilState;
    UINT                        m_StencilRef = 0;
    CRefPtr<CRasterizerState>   m_pRasterizerState;
    CRefPtr<CSamplerState>      m_pSamplers[kStageCount][D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT];
    GLuint                      m_DefaultSampler = 0;
    CShaderStages::SamplerNames m_SamplerNames   = {};  // the GL samplers the shader stages read through

    static constexpr UINT kViewports    = D3D10_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE;
    static constexpr UINT kCheckedUnits = 32;  // the units effects bind from 0

    // Both are built from members above them, m_State and m_SamplerNames, and members are made in
    // the order of declaration, so these two must stay below those.
    CStreamOutStage            m_StreamOut{m_State};
    CShaderStages              m_Stages{m_State, m_SamplerNames};
    CRefPtr<CRenderTargetView> m_pRenderTargets[D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT];
    // The highest filled slot plus one, so there can be empty slots below it; code that walks the
    // targets has to test each one.
    UINT                       m_RenderTargetCount = 0;
    CRefPtr<CDepthStencilView> m_pDepthStencil;
    GLuint                     m_OutputFramebuffer     = 0;
    GLuint                     m_ClearFramebuffer      = 0;
    // True when the attachments of m_OutputFramebuffer no longer match the bound views. It stays
    // true while the back buffer is the output, and the next texture output then attaches its
    // views.
    bool                       m_bOutputDirty          = true;
    // Written by RebindOutput and read by GLRow. It must agree with the clip origin, or viewports
    // and scissor rectangles land upside down.
    bool                       m_bTopRowFirst          = false;
    D3D10_VIEWPORT             m_Viewport              = {};
    bool                       m_bHasViewport          = false;
    D3D10_VIEWPORT             m_Viewports[kViewports] = {};
    UINT                       m_ViewportCount         = 0;
    D3D10_RECT                 m_Scissors[kViewports]  = {};
    UINT                       m_ScissorCount          = 0;
    CRefPtr<ID3D10Predicate>   m_pPredicate;
    BOOL                       m_PredicateValue = FALSE;
    // True between BeginDraw and EndDraw while a conditional render is open.
    bool                       m_bConditional   = false;
};

}  // namespace

CGLStateCache& GLStateCacheOf(ID3D10Device* pDevice) {
    // The pointer is compared with the live devices and not followed, so a device that has already
    // been destroyed, or null, simply matches nothing. A dynamic_cast would have to read the
    // object.
    for (CDevice* device : LiveDevices())
        if (static_cast<ID3D10Device*>(device) == pDevice) return device->m_State;
    // One shared cache for callers whose device is not in the list, so that the reference returned
    // is valid in that case too.
    static CGLStateCache s_KnowsNothing(true);
    return s_KnowsNothing;
}

HRESULT D3D10CreateDeviceOnCurrentContext(ID3D10Device** ppDevice) {
    if (!ppDevice) return E_INVALIDARG;
    *ppDevice = nullptr;
    // The device works in whatever context is current, so one must be current before this call.
    // Desktop GL 3.3 is the lowest version accepted.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) return DXGI_ERROR_UNSUPPORTED;
    // Clip control, core from GL 4.5, is needed because RebindOutput switches the clip origin to
    // the upper left to store texture rows top first.
    if (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control")) return DXGI_ERROR_UNSUPPORTED;
    *ppDevice = new CDevice();
    return S_OK;
}

void D3D10SetRenderTarget(ID3D10Device* pDevice, ID3D10RenderTargetView* pRenderTargetView,
                          ID3D10DepthStencilView* pDepthStencilView) {
    // A null device or one of another class does nothing.
    if (CDevice* device = dynamic_cast<CDevice*>(pDevice))
        device->SetRenderTarget(pRenderTargetView, pDepthStencilView);
}

void D3D10ForgetShaderPrograms(ID3D10Device* pDevice, uint64_t serial) {
    // Searches the live list instead of casting, so the call can come when the device is already
    // gone and then has no effect.
    for (CDevice* device : LiveDevices())
        if (static_cast<ID3D10Device*>(device) == pDevice) device->ForgetShaderPrograms(serial);
}

bool D3D10LinkShaders(ID3D10Device* pDevice, ID3D10DeviceChild* pVertexShader, ID3D10DeviceChild* pGeometryShader,
                      ID3D10DeviceChild* pPixelShader, std::string* log) {
    CDevice* device = dynamic_cast<CDevice*>(pDevice);
    // With no device of this class there is nothing to link, which counts as success; the log is
    // left untouched.
    if (!device) return true;
    ID3D10DeviceChild* const shaders[3] = {pVertexShader, pGeometryShader, pPixelShader};
    return device->LinkShaders(shaders, log);
}

void D3D10RebindOutput(ID3D10Device* pDevice) {
    // Restores the framebuffer, clip origin and sRGB switch, but not the viewport or scissor
    // rectangles; D3D10RestoreOutput does both.
    if (CDevice* device = dynamic_cast<CDevice*>(pDevice)) device->RebindOutput();
}

void D3D10RestoreOutput(ID3D10Device* pDevice) {
    if (CDevice* device = dynamic_cast<CDevice*>(pDevice)) device->RestoreOutput();
}
