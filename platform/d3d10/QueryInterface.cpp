// QueryInterface over the platform's interface ids: one table of the
// interfaces and a cast for each, so that any object answers for every
// interface it derives from (a texture as ID3D10Resource and ID3D10Texture2D).
#include "platform/d3d10/RefCounted.h"

namespace {

template <class Interface>
void* CastTo(IUnknown* object) {
    // The cast looks at the object's real type, so it gives null when the object does not derive
    // from Interface. The void pointer holds the address of the Interface part, which can differ
    // from the address of the IUnknown the caller passed in.
    return dynamic_cast<Interface*>(object);
}

struct SInterface {
    const IID* m_Id;
    void* (*m_Cast)(IUnknown*);
};

// An interface without a row here is answered with E_NOINTERFACE even if an object derives from
// it. IUnknown needs no run-time cast, as the object arrives as one.
const SInterface kInterfaces[] = {
    {&IID_IUnknown, [](IUnknown* o) -> void* { return o; }},
    {&IID_ID3D10DeviceChild, CastTo<ID3D10DeviceChild>},
    {&IID_ID3D10Device, CastTo<ID3D10Device>},
    {&IID_ID3D10Resource, CastTo<ID3D10Resource>},
    {&IID_ID3D10Buffer, CastTo<ID3D10Buffer>},
    {&IID_ID3D10Texture2D, CastTo<ID3D10Texture2D>},
    {&IID_ID3D10View, CastTo<ID3D10View>},
    {&IID_ID3D10ShaderResourceView, CastTo<ID3D10ShaderResourceView>},
    {&IID_ID3D10RenderTargetView, CastTo<ID3D10RenderTargetView>},
    {&IID_ID3D10DepthStencilView, CastTo<ID3D10DepthStencilView>},
    {&IID_ID3D10InputLayout, CastTo<ID3D10InputLayout>},
    {&IID_IDXGISwapChain, CastTo<IDXGISwapChain>},
    {&IID_ID3D10VertexShader, CastTo<ID3D10VertexShader>},
    {&IID_ID3D10GeometryShader, CastTo<ID3D10GeometryShader>},
    {&IID_ID3D10PixelShader, CastTo<ID3D10PixelShader>},
    {&IID_ID3D10Blob, CastTo<ID3D10Blob>},
    {&IID_ID3D10ShaderReflection, CastTo<ID3D10ShaderReflection>},
    {&IID_ID3D10Texture1D, CastTo<ID3D10Texture1D>},
    {&IID_ID3D10Texture3D, CastTo<ID3D10Texture3D>},
    {&IID_ID3D10Asynchronous, CastTo<ID3D10Asynchronous>},
    {&IID_ID3D10Query, CastTo<ID3D10Query>},
    {&IID_ID3D10Predicate, CastTo<ID3D10Predicate>},
};

}  // namespace

HRESULT D3D10QueryInterface(IUnknown* pObject, REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    for (const SInterface& i : kInterfaces) {
        // Ids are compared by value, not by address, and the first matching row settles the
        // answer.
        if (*i.m_Id != riid) continue;
        void* found = pObject ? i.m_Cast(pObject) : nullptr;
        if (!found) break;
        // The caller receives a reference of its own and must release it; the failing paths leave
        // the count alone and the output null.
        pObject->AddRef();
        *ppvObject = found;
        return S_OK;
    }
    return E_NOINTERFACE;
}
