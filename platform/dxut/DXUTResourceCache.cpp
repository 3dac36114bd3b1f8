// Textures from image files (DDS, and PNG, JPEG ... with their full mip
// chains made), one per file, through the one texture loader.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/InputFile.h"
#include "platform/d3d10/RefPtr.h"
#include "platform/d3dx10/TextureLoad.h"
#include "platform/dxut/DXUT.h"
#include "platform/dxut/DXUTMediaReport.h"
#include "platform/win/CommandLine.h"

HRESULT CDXUTResourceCache::CreateTextureFromFile(ID3D10Device* pDevice, LPCSTR szFileName,
                                                  ID3D10ShaderResourceView** ppSRV) {
    if (!pDevice || !szFileName || !ppSRV) return E_INVALIDARG;
    *ppSRV = nullptr;
    SFileIdentity known;
    // A hit costs neither a read nor a decode. A file whose identity cannot be had goes on to the
    // read below.
    if (InputFileIdentity(szFileName, &known)) {
        auto found = m_Textures.find({known.m_Device, known.m_Inode});
        if (found != m_Textures.end()) {
            found->second->AddRef();
            *ppSRV = found->second;
            return S_OK;
        }
    }
    std::vector<unsigned char> bytes;
    std::string                reason;
    // Filled by the read and used as the key below, in place of the identity looked up before it.
    SFileIdentity              identity;
    STextureFile               file;
    if (!ReadInputFile(szFileName, &bytes, &reason, &identity, kMaxTextureFileBytes) ||
        !DecodeTextureFile(bytes.data(), bytes.size(), &file, &reason)) {
        DXUTReportMedia(szFileName, reason);
        return E_FAIL;
    }
    // Assigning a new vector gives the file's memory back before the texture is made; clear()
    // would keep it.
    bytes = std::vector<unsigned char>();
    D3DX10_IMAGE_LOAD_INFO info;
    info.Usage            = D3D10_USAGE_IMMUTABLE;
    // The min keeps the unsigned subtraction below from wrapping. With a budget of 100 and 70
    // held, a weight of 30 passes and 31 is refused.
    const uint64_t weight = TextureBytes(file, &info);
    // All textures of the cache together: past the budget a file is
    // refused, so a mesh naming thousands of large textures fails within
    // bounds instead of exhausting memory.
    if (weight > m_Budget - std::min(m_Budget, m_Bytes)) {
        DXUTReportMedia(szFileName, "not loaded: the textures would be " + LargerThan(m_Budget));
        return E_OUTOFMEMORY;
    }
    ID3D10ShaderResourceView* view = nullptr;
    // Stands when bad_alloc leaves the call before hr is assigned.
    HRESULT                   hr   = E_OUTOFMEMORY;
    try {
        hr = CreateLoadedTexture(pDevice, file, &info, nullptr, &view, &reason);
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    }
    if (FAILED(hr)) {
        DXUTReportMedia(szFileName, reason);
        return hr;
    }
    // The reference from creation becomes the cache's; the AddRef below makes the caller's.
    m_Textures[{identity.m_Device, identity.m_Inode}] = view;
    m_Bytes += weight;
    view->AddRef();
    *ppSRV = view;
    return S_OK;
}

HRESULT CDXUTResourceCache::CreateTextureFromFile(ID3D10Device* pDevice, LPCWSTR szFileName,
                                                  ID3D10ShaderResourceView** ppSRV) {
    if (!szFileName) return E_INVALIDARG;
    // Needs the null check above. Both overloads share the same entries.
    std::string narrow = Utf8FromWide(szFileName);
    return CreateTextureFromFile(pDevice, narrow.c_str(), ppSRV);
}

// Gives up the cache's references only, so a view a caller still holds lives on. A second call
// finds the map empty and does nothing.
HRESULT CDXUTResourceCache::OnDestroyDevice() {
    for (auto& entry : m_Textures) entry.second->Release();
    m_Textures.clear();
    m_Bytes = 0;
    return S_OK;
}

CDXUTResourceCache::~CDXUTResourceCache() { OnDestroyDevice(); }

// Built at the first call and destroyed at process exit, where views still held would be released.
CDXUTResourceCache& DXUTGetGlobalResourceCache() {
    static CDXUTResourceCache s_Cache;
    return s_Cache;
}
