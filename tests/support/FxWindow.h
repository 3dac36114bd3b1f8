// The process's hidden OpenGL 3.3 core context with the device on it and a
// 64 x 64 back buffer (CGLTestContext), reset for each user, plus helpers to
// write effect files and to draw vertex data with a pass through the device.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/d3d10/D3D10.h"
#include "platform/d3dx10/D3DX10Effect.h"
#include "tests/support/GLTestContext.h"

class CFxWindow {
public:
    static const int kSize = CGLTestContext::kSize;

    CFxWindow();
    ~CFxWindow();
    bool          Ok() const { return m_pDevice != nullptr; }
    ID3D10Device* Device() const { return m_pDevice; }

    // Clears colour to (r, g, b, a), depth to 1 and stencil to 0.
    void Clear(float r, float g, float b, float a);
    // Clears the stencil alone to 0, as between the passes of a shadow frame.
    void ClearStencil();
    // RGBA8 at (x, y), y counted from the bottom row.
    std::vector<int> Pixel(int x, int y);
    int              Stencil(int x, int y);
    float            Depth(int x, int y);
    // The back buffer as a PNG in the scratch folder (see SaveTestPng);
    // returns its path.
    std::string SavePng(const std::string& name);

    // A shader-resource view of a width x height RGBA8 texture (one mip
    // level); null on failure. The caller owns the view's reference.
    ID3D10ShaderResourceView* CreateTextureView(UINT width, UINT height, const uint8_t* rgba);

    // Creates an effect from text on this device (profile fx_4_0 unless
    // given); errors, when asked for, get the error blob's text.
    HRESULT CreateEffect(const std::string& text, ID3D10Effect** effect, UINT flags = D3D10_SHADER_ENABLE_STRICTNESS,
                         std::string* errors = nullptr, const char* profile = "fx_4_0");

private:
    void                    DumpFrame();
    ID3D10Device*           m_pDevice    = nullptr;
    IDXGISwapChain*         m_pSwapChain = nullptr;
    ID3D10RenderTargetView* m_pRTV       = nullptr;
    ID3D10DepthStencilView* m_pDSV       = nullptr;
};

// Writes text to a file in a scratch folder and returns its path.
std::string WriteEffectFile(const std::string& name, const std::string& text);

// Float vertices in one buffer with an input layout made from a pass's
// input signature, drawn through the device.
class CDeviceMesh {
public:
    CDeviceMesh(CFxWindow* window, ID3D10EffectPass* pass, const std::vector<D3D10_INPUT_ELEMENT_DESC>& elements,
                UINT stride, const std::vector<float>& vertices, const std::vector<unsigned>& indices = {});
    ~CDeviceMesh();
    bool Ok() const { return m_pLayout != nullptr; }
    // Applies the pass and draws every vertex, or every index when given;
    // afterApply runs between the two, as a program's own state calls would.
    void Draw(ID3D10EffectPass* pass, D3D10_PRIMITIVE_TOPOLOGY topology,
              const std::function<void()>& afterApply = nullptr);

private:
    ID3D10Device*      m_pDevice;
    ID3D10InputLayout* m_pLayout   = nullptr;
    ID3D10Buffer*      m_pVertices = nullptr;
    ID3D10Buffer*      m_pIndices  = nullptr;
    UINT               m_Stride, m_VertexCount, m_IndexCount;
};

// Position-only (POSITION, float3) and position + colour (COLOR, float4).
std::vector<D3D10_INPUT_ELEMENT_DESC> PositionLayout();
std::vector<D3D10_INPUT_ELEMENT_DESC> PositionColourLayout();

// Applies pass and draws two clockwise triangles of POSITION vertices that
// cover the whole target at depth 0.5, on a target cleared to black first;
// returns the pixel at the centre.
std::vector<int> DrawFullScreen(CFxWindow* window, ID3D10EffectPass* pass);
