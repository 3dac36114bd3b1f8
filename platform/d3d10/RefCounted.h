// Reference counting for the platform's own implementations of the
// interfaces (device, device children, swap chain, effect, blob), and the
// live-object count that device children and effects take part in.
// Programs never include this.
#pragma once

#include "platform/d3d10/D3D10.h"

// QueryInterface for every object of the platform: the interfaces of
// D3D10Guids.h the object implements, found by what it is, not by a list
// kept per class.
HRESULT D3D10QueryInterface(IUnknown* pObject, REFIID riid, void** ppvObject);

// Implements QueryInterface, AddRef and Release over Interface: an object starts with the
// one reference its creator hands out and deletes itself when the last goes.
// Not copyable: a copy would share nothing and release twice.
template <class Interface>
class CRefCounted : public Interface {
public:
    CRefCounted()                              = default;
    CRefCounted(const CRefCounted&)            = delete;
    CRefCounted& operator=(const CRefCounted&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
        return D3D10QueryInterface(this, riid, ppvObject);
    }
    ULONG AddRef() override { return ++m_RefCount; }
    ULONG Release() override {
        ULONG count = --m_RefCount;
        if (count == 0) delete this;
        return count;
    }

protected:
    ~CRefCounted() override = default;

private:
    ULONG m_RefCount = 1;
};

// The live-object count (D3D10LiveObjectCount in GLInterop.h) changes only here.
void D3D10AddLiveObject();
void D3D10RemoveLiveObject();

// A base that counts its object among the live ones for its lifetime; the
// framework reports the objects still alive when it releases a device.
class CLiveObject {
protected:
    CLiveObject() { D3D10AddLiveObject(); }
    CLiveObject(const CLiveObject&)            = delete;
    CLiveObject& operator=(const CLiveObject&) = delete;
    ~CLiveObject() { D3D10RemoveLiveObject(); }
};
