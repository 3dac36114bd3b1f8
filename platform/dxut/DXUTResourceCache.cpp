// Textures from image files, one per path, with their full mip chains.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/ImageFile.h"
#include "base/InputFile.h"
#include "platform/d3d10/RefPtr.h"
#include "platform/dxut/DXUT.h"
#include "platform/dxut/DXUTMediaReport.h"
#include "platform/win/CommandLine.h"

namespace {

// Each level a 2 x 2 box filter of the one above (edges repeat on odd sizes).
std::vector<std::vector<uint8_t>> MipChain(const uint8_t* rgba, int width, int height) {
    std::vector<std::vector<uint8_t>> levels;
    levels.emplace_back(rgba, rgba + static_cast<size_t>(width) * height * 4);
    int w = width, h = height;
    while (w > 1 || h > 1) {
        int                         nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        const std::vector<uint8_t>& src = levels.back();
        std::vector<uint8_t>        dst(static_cast<size_t>(nw) * nh * 4);
        for (int y = 0; y < nh; ++y) {
            for (int x = 0; x < nw; ++x) {
                int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                for (int c = 0; c < 4; ++c) {
                    int sum = src[(y0 * w + x0) * 4 + c] + src[(y0 * w + x1) * 4 + c] + src[(y1 * w + x0) * 4 + c] +
                              src[(y1 * w + x1) * 4 + c];
                    dst[(y * nw + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
        levels.push_back(std::move(dst));
        w = nw;
        h = nh;
    }
    return levels;
}

}  // namespace

HRESULT CDXUTResourceCache::CreateTextureFromFile(ID3D10Device* pDevice, LPCSTR szFileName,
                                                  ID3D10ShaderResourceView** ppSRV) {
    if (!pDevice || !szFileName || !ppSRV) return E_INVALIDARG;
    *ppSRV = nullptr;
    SFileIdentity known;
    if (InputFileIdentity(szFileName, &known)) {
        auto found = m_Textures.find({known.m_Device, known.m_Inode});
        if (found != m_Textures.end()) {
            found->second->AddRef();
            *ppSRV = found->second;
            return S_OK;
        }
    }
    SImage      image;
    std::string reason;
    if (!ReadImageFile(szFileName, &image, &reason)) {
        DXUTReportMedia(szFileName, reason);
        return E_FAIL;
    }
    const int      width = image.m_Width, height = image.m_Height;
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4 * 4 / 3;  // with the mip chain
    // All textures of the cache together: past the budget a file is
    // refused, so a mesh naming thousands of large textures fails within
    // bounds instead of exhausting memory.
    if (bytes > m_Budget - std::min(m_Budget, m_Bytes)) {
        DXUTReportMedia(szFileName, "not loaded: the textures would be " + LargerThan(m_Budget));
        return E_OUTOFMEMORY;
    }
    std::vector<std::vector<uint8_t>> levels;
    try {
        levels = MipChain(image.m_Rgba.data(), width, height);
    } catch (const std::bad_alloc&) {
        DXUTReportMedia(szFileName, "out of memory");
        return E_OUTOFMEMORY;
    }
    image.m_Rgba = std::vector<unsigned char>();

    std::vector<D3D10_SUBRESOURCE_DATA> data;
    for (size_t level = 0; level < levels.size(); ++level)
        data.push_back({levels[level].data(), static_cast<UINT>(std::max(1, width >> level) * 4), 0});
    D3D10_TEXTURE2D_DESC desc = {};
    desc.Width                = width;
    desc.Height               = height;
    desc.MipLevels            = static_cast<UINT>(levels.size());
    desc.ArraySize            = 1;
    desc.Format               = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count     = 1;
    desc.Usage                = D3D10_USAGE_IMMUTABLE;
    desc.BindFlags            = D3D10_BIND_SHADER_RESOURCE;
    CRefPtr<ID3D10Texture2D> texture;  // released on return: the view holds it
    HRESULT                  hr = pDevice->CreateTexture2D(&desc, data.data(), texture.Receive());
    if (FAILED(hr)) return hr;
    ID3D10ShaderResourceView* view = nullptr;
    hr                             = pDevice->CreateShaderResourceView(texture.Get(), nullptr, &view);
    if (FAILED(hr)) return hr;
    m_Textures[{image.m_Identity.m_Device, image.m_Identity.m_Inode}] = view;
    m_Bytes += bytes;
    view->AddRef();
    *ppSRV = view;
    return S_OK;
}

HRESULT CDXUTResourceCache::CreateTextureFromFile(ID3D10Device* pDevice, LPCWSTR szFileName,
                                                  ID3D10ShaderResourceView** ppSRV) {
    if (!szFileName) return E_INVALIDARG;
    std::string narrow = Utf8FromWide(szFileName);
    return CreateTextureFromFile(pDevice, narrow.c_str(), ppSRV);
}

HRESULT CDXUTResourceCache::OnDestroyDevice() {
    for (auto& entry : m_Textures) entry.second->Release();
    m_Textures.clear();
    m_Bytes = 0;
    return S_OK;
}

CDXUTResourceCache::~CDXUTResourceCache() { OnDestroyDevice(); }

CDXUTResourceCache& DXUTGetGlobalResourceCache() {
    static CDXUTResourceCache s_Cache;
    return s_Cache;
}
