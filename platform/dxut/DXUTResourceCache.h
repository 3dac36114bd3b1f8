// The framework's resource cache: textures loaded from files once per file
// and shared, dropped when the device is destroyed. A file is known by its
// identity (device and inode), so every spelling of its path, links
// included, shares one texture.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/d3d10/D3D10.h"

class CDXUTResourceCache {
public:
    CDXUTResourceCache() = default;
    // A cache whose textures together (mip chains included) may take at
    // most textureBytes; the framework's own allows 1 GB.
    explicit CDXUTResourceCache(uint64_t textureBytes) : m_Budget(textureBytes) {}
    // A copy would release the cached views a second time.
    CDXUTResourceCache(const CDXUTResourceCache&)            = delete;
    CDXUTResourceCache& operator=(const CDXUTResourceCache&) = delete;

    // Loads the image at szFileName (any format stb_image reads) or shares the
    // texture already loaded from that file. On success *ppSRV holds a
    // reference of the caller's own; the cache keeps one of its own.
    HRESULT CreateTextureFromFile(ID3D10Device* pDevice, LPCSTR szFileName, ID3D10ShaderResourceView** ppSRV);
    HRESULT CreateTextureFromFile(ID3D10Device* pDevice, LPCWSTR szFileName, ID3D10ShaderResourceView** ppSRV);

    // Releases every texture the cache holds.
    HRESULT OnDestroyDevice();

    ~CDXUTResourceCache();

private:
    using FileKey = std::pair<unsigned long long, unsigned long long>;          // device, inode
    std::map<FileKey, ID3D10ShaderResourceView*> m_Textures;                    // one reference each
    uint64_t                                     m_Bytes  = 0;                  // their pixels, mip chains included
    uint64_t                                     m_Budget = uint64_t(1) << 30;  // the most m_Bytes may reach
};

CDXUTResourceCache& DXUTGetGlobalResourceCache();
