// The Direct3D 10 subset that Korvane and its framework call, declared as
// abstract interfaces. The objects live on OpenGL 3.3 core (see d3d10/*.cpp);
// every one is reference-counted with AddRef/Release.
#pragma once

#include "platform/d3d10/D3D10Guids.h"
#include "platform/d3d10/DXGIFormat.h"
#include "platform/win/Unknown.h"
#include "platform/win/Windows.h"

struct DXGI_SAMPLE_DESC {
    UINT Count;
    UINT Quality;
};

// The back buffer's description, as the swap-chain handlers receive it.
struct DXGI_SURFACE_DESC {
    UINT             Width;
    UINT             Height;
    DXGI_FORMAT      Format;
    DXGI_SAMPLE_DESC SampleDesc;
};

enum D3D10_PRIMITIVE_TOPOLOGY {
    D3D10_PRIMITIVE_TOPOLOGY_UNDEFINED         = 0,
    D3D10_PRIMITIVE_TOPOLOGY_POINTLIST         = 1,
    D3D10_PRIMITIVE_TOPOLOGY_LINELIST          = 2,
    D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP         = 3,
    D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST      = 4,
    D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP     = 5,
    D3D10_PRIMITIVE_TOPOLOGY_LINELIST_ADJ      = 10,
    D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ     = 11,
    D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ  = 12,
    D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ = 13,
};

enum D3D10_USAGE {
    D3D10_USAGE_DEFAULT   = 0,
    D3D10_USAGE_IMMUTABLE = 1,
    D3D10_USAGE_DYNAMIC   = 2,
    D3D10_USAGE_STAGING   = 3,
};

enum D3D10_BIND_FLAG {
    D3D10_BIND_VERTEX_BUFFER   = 0x1,
    D3D10_BIND_INDEX_BUFFER    = 0x2,
    D3D10_BIND_CONSTANT_BUFFER = 0x4,
    D3D10_BIND_SHADER_RESOURCE = 0x8,
    D3D10_BIND_STREAM_OUTPUT   = 0x10,
    D3D10_BIND_RENDER_TARGET   = 0x20,
    D3D10_BIND_DEPTH_STENCIL   = 0x40,
};

enum D3D10_CLEAR_FLAG {
    D3D10_CLEAR_DEPTH   = 0x1,
    D3D10_CLEAR_STENCIL = 0x2,
};

enum D3D10_INPUT_CLASSIFICATION {
    D3D10_INPUT_PER_VERTEX_DATA   = 0,
    D3D10_INPUT_PER_INSTANCE_DATA = 1,
};

#define D3D10_APPEND_ALIGNED_ELEMENT              0xffffffffu
#define D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT 16
#define D3D10_SO_BUFFER_SLOT_COUNT                4

struct D3D10_BUFFER_DESC {
    UINT        ByteWidth;
    D3D10_USAGE Usage;
    UINT        BindFlags;
    UINT        CPUAccessFlags;
    UINT        MiscFlags;
};

struct D3D10_SUBRESOURCE_DATA {
    const void* pSysMem;
    UINT        SysMemPitch;
    UINT        SysMemSlicePitch;
};

struct D3D10_TEXTURE2D_DESC {
    UINT             Width;
    UINT             Height;
    UINT             MipLevels;
    UINT             ArraySize;
    DXGI_FORMAT      Format;
    DXGI_SAMPLE_DESC SampleDesc;
    D3D10_USAGE      Usage;
    UINT             BindFlags;
    UINT             CPUAccessFlags;
    UINT             MiscFlags;
};

struct D3D10_INPUT_ELEMENT_DESC {
    LPCSTR                     SemanticName;
    UINT                       SemanticIndex;
    DXGI_FORMAT                Format;
    UINT                       InputSlot;
    UINT                       AlignedByteOffset;
    D3D10_INPUT_CLASSIFICATION InputSlotClass;
    UINT                       InstanceDataStepRate;
};

struct D3D10_VIEWPORT {
    INT   TopLeftX;
    INT   TopLeftY;
    UINT  Width;
    UINT  Height;
    FLOAT MinDepth;
    FLOAT MaxDepth;
};

#include "platform/d3d10/D3D10Resources.h"
#include "platform/d3d10/D3D10Shader.h"
#include "platform/d3d10/D3D10States.h"

struct ID3D10Device;

struct ID3D10DeviceChild : IUnknown {
    // Adds a reference to the device it returns.
    virtual void GetDevice(ID3D10Device** ppDevice) = 0;
};

struct ID3D10Resource : ID3D10DeviceChild {
    virtual void GetType(D3D10_RESOURCE_DIMENSION* rType) = 0;
    // Kept and returned; the layer never evicts.
    virtual void SetEvictionPriority(UINT EvictionPriority) = 0;
    virtual UINT GetEvictionPriority()                      = 0;
};

// Map: see "Resources, views, data, queries" in the device below for the
// rules of usage and map type.
struct ID3D10Buffer : ID3D10Resource {
    virtual void    GetDesc(D3D10_BUFFER_DESC* pDesc)                    = 0;
    virtual HRESULT Map(D3D10_MAP MapType, UINT MapFlags, void** ppData) = 0;
    virtual void    Unmap()                                              = 0;
};

struct ID3D10Texture1D : ID3D10Resource {
    virtual void    GetDesc(D3D10_TEXTURE1D_DESC* pDesc)                                   = 0;
    virtual HRESULT Map(UINT Subresource, D3D10_MAP MapType, UINT MapFlags, void** ppData) = 0;
    virtual void    Unmap(UINT Subresource)                                                = 0;
};

struct ID3D10Texture2D : ID3D10Resource {
    virtual void    GetDesc(D3D10_TEXTURE2D_DESC* pDesc)                                                          = 0;
    virtual HRESULT Map(UINT Subresource, D3D10_MAP MapType, UINT MapFlags, D3D10_MAPPED_TEXTURE2D* pMappedTex2D) = 0;
    virtual void    Unmap(UINT Subresource)                                                                       = 0;
};

struct ID3D10Texture3D : ID3D10Resource {
    virtual void    GetDesc(D3D10_TEXTURE3D_DESC* pDesc)                                                          = 0;
    virtual HRESULT Map(UINT Subresource, D3D10_MAP MapType, UINT MapFlags, D3D10_MAPPED_TEXTURE3D* pMappedTex3D) = 0;
    virtual void    Unmap(UINT Subresource)                                                                       = 0;
};

struct ID3D10View : ID3D10DeviceChild {
    // Adds a reference to the resource it returns.
    virtual void GetResource(ID3D10Resource** ppResource) = 0;
};

// GetDesc gives the view's full description, also for a view made without one.
struct ID3D10ShaderResourceView : ID3D10View {
    virtual void GetDesc(D3D10_SHADER_RESOURCE_VIEW_DESC* pDesc) = 0;
};
struct ID3D10RenderTargetView : ID3D10View {
    virtual void GetDesc(D3D10_RENDER_TARGET_VIEW_DESC* pDesc) = 0;
};
struct ID3D10DepthStencilView : ID3D10View {
    virtual void GetDesc(D3D10_DEPTH_STENCIL_VIEW_DESC* pDesc) = 0;
};

// GetData: S_OK with the result, S_FALSE while it is not ready, E_INVALIDARG
// for a size that is neither 0 nor GetDataSize(). Without
// D3D10_ASYNC_GETDATA_DONOTFLUSH a call that finds it not ready flushes.
struct ID3D10Asynchronous : ID3D10DeviceChild {
    virtual void    Begin()                                                = 0;
    virtual void    End()                                                  = 0;
    virtual HRESULT GetData(void* pData, UINT DataSize, UINT GetDataFlags) = 0;
    virtual UINT    GetDataSize()                                          = 0;
};
struct ID3D10Query : ID3D10Asynchronous {
    virtual void GetDesc(D3D10_QUERY_DESC* pDesc) = 0;
};
struct ID3D10Predicate : ID3D10Query {};
struct ID3D10InputLayout : ID3D10DeviceChild {};

// State objects: immutable, one object per distinct description on a device.
struct ID3D10BlendState : ID3D10DeviceChild {
    virtual void GetDesc(D3D10_BLEND_DESC* pDesc) = 0;
};
struct ID3D10DepthStencilState : ID3D10DeviceChild {
    virtual void GetDesc(D3D10_DEPTH_STENCIL_DESC* pDesc) = 0;
};
struct ID3D10RasterizerState : ID3D10DeviceChild {
    virtual void GetDesc(D3D10_RASTERIZER_DESC* pDesc) = 0;
};
struct ID3D10SamplerState : ID3D10DeviceChild {
    virtual void GetDesc(D3D10_SAMPLER_DESC* pDesc) = 0;
};

struct IDXGISwapChain : IUnknown {};

// Shader stages: the shader objects a device makes from compiled blobs.
struct ID3D10VertexShader : ID3D10DeviceChild {};
struct ID3D10GeometryShader : ID3D10DeviceChild {};
struct ID3D10PixelShader : ID3D10DeviceChild {};

#define D3D10_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT 14
#define D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT      128
#define D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT             16

struct ID3D10Device : IUnknown {
    virtual HRESULT CreateBuffer(const D3D10_BUFFER_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                                 ID3D10Buffer** ppBuffer)          = 0;
    virtual HRESULT CreateTexture2D(const D3D10_TEXTURE2D_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                                    ID3D10Texture2D** ppTexture2D) = 0;
    // pDesc may be null: a view of the whole resource in its own format.
    virtual HRESULT CreateShaderResourceView(ID3D10Resource* pResource, const D3D10_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                             ID3D10ShaderResourceView** ppSRView) = 0;
    // The signature is a pass's input signature (D3D10_PASS_DESC); elements are
    // matched to shader inputs by semantic name and index.
    virtual HRESULT CreateInputLayout(const D3D10_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                                      const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                                      ID3D10InputLayout** ppInputLayout) = 0;

    virtual void IASetInputLayout(ID3D10InputLayout* pInputLayout)                             = 0;
    virtual void IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppVertexBuffers,
                                    const UINT* pStrides, const UINT* pOffsets)                = 0;
    virtual void IASetIndexBuffer(ID3D10Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) = 0;
    virtual void IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY Topology)                     = 0;

    // Output merger and rasterizer state; samplers.
    // A description the platform rejects is E_INVALIDARG, said on stderr
    // with the field; a description alike to a live object's returns that
    // object; past 4,096 distinct objects of a kind, E_OUTOFMEMORY. A null
    // out pointer only checks the description (S_FALSE when it is valid).
    virtual HRESULT CreateBlendState(const D3D10_BLEND_DESC* pBlendStateDesc, ID3D10BlendState** ppBlendState)      = 0;
    virtual HRESULT CreateDepthStencilState(const D3D10_DEPTH_STENCIL_DESC* pDepthStencilDesc,
                                            ID3D10DepthStencilState**       ppDepthStencilState)                          = 0;
    virtual HRESULT CreateRasterizerState(const D3D10_RASTERIZER_DESC* pRasterizerDesc,
                                          ID3D10RasterizerState**      ppRasterizerState)                                = 0;
    virtual HRESULT CreateSamplerState(const D3D10_SAMPLER_DESC* pSamplerDesc, ID3D10SamplerState** ppSamplerState) = 0;
    // A null state is the default description's; a null factor is (1, 1, 1, 1).
    virtual void OMSetBlendState(ID3D10BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask) = 0;
    virtual void OMSetDepthStencilState(ID3D10DepthStencilState* pDepthStencilState, UINT StencilRef)        = 0;
    virtual void RSSetState(ID3D10RasterizerState* pRasterizerState)                                         = 0;
    virtual void VSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState* const* ppSamplers)      = 0;
    virtual void GSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState* const* ppSamplers)      = 0;
    virtual void PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState* const* ppSamplers)      = 0;
    // Each adds a reference to the object it returns (null for the default);
    // any out pointer may be null.
    virtual void OMGetBlendState(ID3D10BlendState** ppBlendState, FLOAT BlendFactor[4], UINT* pSampleMask) = 0;
    virtual void OMGetDepthStencilState(ID3D10DepthStencilState** ppDepthStencilState, UINT* pStencilRef)  = 0;
    virtual void RSGetState(ID3D10RasterizerState** ppRasterizerState)                                     = 0;
    virtual void VSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState** ppSamplers)          = 0;
    virtual void GSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState** ppSamplers)          = 0;
    virtual void PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState** ppSamplers)          = 0;

    virtual void DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) = 0;
    virtual void Draw(UINT VertexCount, UINT StartVertexLocation)                              = 0;
    // Draws as many vertices as stream output last wrote to vertex buffer 0
    // (from its offset on, at its stride).
    virtual void DrawAuto() = 0;

    // Stream-output buffers (D3D10_BIND_STREAM_OUTPUT). An offset of
    // 0xffffffff appends where the buffer's last output ended; a buffer bound
    // here is unbound from the vertex-buffer slots, and a vertex buffer that
    // is a stream-output target binds as null, as the output wins.
    virtual void SOSetTargets(UINT NumBuffers, ID3D10Buffer* const* ppSOTargets, const UINT* pOffsets) = 0;
    // Adds a reference to each buffer it returns; the offsets are as set.
    virtual void SOGetTargets(UINT NumBuffers, ID3D10Buffer** ppSOTargets, UINT* pOffsets) = 0;

    virtual void ClearRenderTargetView(ID3D10RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4]) = 0;
    virtual void ClearDepthStencilView(ID3D10DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                                       UINT8 Stencil)                                                       = 0;

    // Adds a reference to each view it returns.
    virtual void OMGetRenderTargets(UINT NumViews, ID3D10RenderTargetView** ppRenderTargetViews,
                                    ID3D10DepthStencilView** ppDepthStencilView)     = 0;
    virtual void RSSetViewports(UINT NumViewports, const D3D10_VIEWPORT* pViewports) = 0;
    virtual void ClearState()                                                        = 0;
    virtual void Flush()                                                             = 0;

    // ---- Resources, views, data, queries ----
    // A description the device cannot make (format, size, usage with CPU
    // access, bind flags, sample count) is E_INVALIDARG with the reason on
    // the debug output; with a null out pointer a valid description is S_FALSE.
    virtual HRESULT CreateTexture1D(const D3D10_TEXTURE1D_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                                    ID3D10Texture1D** ppTexture1D)                                               = 0;
    virtual HRESULT CreateTexture3D(const D3D10_TEXTURE3D_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                                    ID3D10Texture3D** ppTexture3D)                                               = 0;
    virtual HRESULT CreateRenderTargetView(ID3D10Resource* pResource, const D3D10_RENDER_TARGET_VIEW_DESC* pDesc,
                                           ID3D10RenderTargetView** ppRTView)                                    = 0;
    virtual HRESULT CreateDepthStencilView(ID3D10Resource* pResource, const D3D10_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                           ID3D10DepthStencilView** ppDepthStencilView)                          = 0;
    virtual HRESULT CheckFormatSupport(DXGI_FORMAT Format, UINT* pFormatSupport)                                 = 0;
    virtual HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT Format, UINT SampleCount, UINT* pNumQualityLevels) = 0;

    // Up to eight render targets and a depth-stencil view; a resource bound
    // here is unbound from the effect's shader-resource slots that read it.
    virtual void OMSetRenderTargets(UINT NumViews, ID3D10RenderTargetView* const* ppRenderTargetViews,
                                    ID3D10DepthStencilView* pDepthStencilView) = 0;

    virtual void CopyResource(ID3D10Resource* pDstResource, ID3D10Resource* pSrcResource)      = 0;
    virtual void CopySubresourceRegion(ID3D10Resource* pDstResource, UINT DstSubresource, UINT DstX, UINT DstY,
                                       UINT DstZ, ID3D10Resource* pSrcResource, UINT SrcSubresource,
                                       const D3D10_BOX* pSrcBox)                               = 0;
    virtual void UpdateSubresource(ID3D10Resource* pDstResource, UINT DstSubresource, const D3D10_BOX* pDstBox,
                                   const void* pSrcData, UINT SrcRowPitch, UINT SrcDepthPitch) = 0;
    virtual void GenerateMips(ID3D10ShaderResourceView* pShaderResourceView)                   = 0;
    virtual void ResolveSubresource(ID3D10Resource* pDstResource, UINT DstSubresource, ID3D10Resource* pSrcResource,
                                    UINT SrcSubresource, DXGI_FORMAT Format)                   = 0;

    virtual void DrawInstanced(UINT VertexCountPerInstance, UINT InstanceCount, UINT StartVertexLocation,
                               UINT StartInstanceLocation)                                = 0;
    virtual void DrawIndexedInstanced(UINT IndexCountPerInstance, UINT InstanceCount, UINT StartIndexLocation,
                                      INT BaseVertexLocation, UINT StartInstanceLocation) = 0;
    virtual void RSGetViewports(UINT* NumViewports, D3D10_VIEWPORT* pViewports)           = 0;
    virtual void RSSetScissorRects(UINT NumRects, const D3D10_RECT* pRects)               = 0;
    virtual void RSGetScissorRects(UINT* NumRects, D3D10_RECT* pRects)                    = 0;

    virtual HRESULT CreateQuery(const D3D10_QUERY_DESC* pQueryDesc, ID3D10Query** ppQuery)                 = 0;
    virtual HRESULT CreatePredicate(const D3D10_QUERY_DESC* pPredicateDesc, ID3D10Predicate** ppPredicate) = 0;
    // Draws are skipped while the predicate's result equals PredicateValue.
    virtual void SetPredication(ID3D10Predicate* pPredicate, BOOL PredicateValue)     = 0;
    virtual void GetPredication(ID3D10Predicate** ppPredicate, BOOL* pPredicateValue) = 0;

    // Shader stages: shaders, constant buffers, shader resources. A shader
    // is made from a blob of D3D10CompileShader; the stages bound at a draw
    // are linked by semantic, each pairing once per device. A shader reads
    // constant buffer, texture and sampler slots as its reflection reports
    // them (register(b#), register(t#), register(s#), else in order of
    // declaration). Setters take the interfaces as Direct3D 10 does; every
    // Get* adds a reference to each object it returns (null for an empty
    // slot). Slots past the stage's count are ignored.
    virtual HRESULT CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                       ID3D10VertexShader** ppVertexShader)       = 0;
    virtual HRESULT CreateGeometryShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                         ID3D10GeometryShader** ppGeometryShader) = 0;
    // Stream output from a geometry shader (or a vertex shader's blob, which
    // then streams out with no geometry stage): one buffer, each entry a
    // whole output of the shader or a gap; OutputStreamStride 0 means the
    // entries' sum.
    virtual HRESULT CreateGeometryShaderWithStreamOutput(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                                         const D3D10_SO_DECLARATION_ENTRY* pSODeclaration,
                                                         UINT NumEntries, UINT OutputStreamStride,
                                                         ID3D10GeometryShader** ppGeometryShader) = 0;
    virtual HRESULT CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                      ID3D10PixelShader** ppPixelShader)                          = 0;

    virtual void VSSetShader(ID3D10VertexShader* pVertexShader)       = 0;
    virtual void GSSetShader(ID3D10GeometryShader* pGeometryShader)   = 0;
    virtual void PSSetShader(ID3D10PixelShader* pPixelShader)         = 0;
    virtual void VSGetShader(ID3D10VertexShader** ppVertexShader)     = 0;
    virtual void GSGetShader(ID3D10GeometryShader** ppGeometryShader) = 0;
    virtual void PSGetShader(ID3D10PixelShader** ppPixelShader)       = 0;

    virtual void VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppConstantBuffers) = 0;
    virtual void GSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppConstantBuffers) = 0;
    virtual void PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppConstantBuffers) = 0;
    virtual void VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppConstantBuffers)       = 0;
    virtual void GSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppConstantBuffers)       = 0;
    virtual void PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppConstantBuffers)       = 0;

    virtual void VSSetShaderResources(UINT StartSlot, UINT NumViews,
                                      ID3D10ShaderResourceView* const* ppShaderResourceViews)            = 0;
    virtual void GSSetShaderResources(UINT StartSlot, UINT NumViews,
                                      ID3D10ShaderResourceView* const* ppShaderResourceViews)            = 0;
    virtual void PSSetShaderResources(UINT StartSlot, UINT NumViews,
                                      ID3D10ShaderResourceView* const* ppShaderResourceViews)            = 0;
    virtual void VSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D10ShaderResourceView** ppViews) = 0;
    virtual void GSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D10ShaderResourceView** ppViews) = 0;
    virtual void PSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D10ShaderResourceView** ppViews) = 0;
};

#define SAFE_RELEASE(p)     \
    do {                    \
        if (p) {            \
            (p)->Release(); \
            (p) = nullptr;  \
        }                   \
    } while (0)
