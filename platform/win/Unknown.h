// COM's identity and reference counting as this platform declares them:
// GUID, interface ids and IUnknown. The interface ids are this platform's
// own values under the documented names.
#pragma once

#include <cstring>

#include "platform/win/Windows.h"

struct GUID {
    DWORD Data1;
    WORD  Data2;
    WORD  Data3;
    BYTE  Data4[8];
};
typedef GUID IID;
#define REFIID  const IID&
#define REFGUID const GUID&

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
#define IsEqualIID(a, b) IsEqualGUID(a, b)

// This platform's ids: one family, told apart by Data1.
#define D3D10GL_IID(n)                                                                        \
    {                                                                                         \
        0x6a0d1000u + (n), 0x4c31, 0x9e27, { 0x64, 0x33, 0x64, 0x31, 0x30, 0x67, 0x6c, 0x00 } \
    }

inline constexpr IID IID_IUnknown = D3D10GL_IID(0);

struct IUnknown {
    // The object as the interface riid names, with a reference added;
    // E_NOINTERFACE (and null) when it is not one.
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG   AddRef()                                      = 0;
    virtual ULONG   Release()                                     = 0;

protected:
    virtual ~IUnknown() = default;
};
