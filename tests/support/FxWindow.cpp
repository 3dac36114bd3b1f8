/*
 * Lends one test at a time the process's shared device and its back buffer, then reads back what
 * was drawn. Building a CFxWindow resets the shared context and borrows its pointers, so Ok() has
 * to hold before the other calls that use the device. Effects and meshes draw through that device,
 * while Pixel, Stencil and Depth bypass it and read the swap chain's framebuffer with GL directly.
 * A clear or the window's end ends a frame, which is when DumpFrame may save it.
 */
#include "tests/support/FxWindow.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/d3d10/GLDevice.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/Image.h"
#include "tests/support/ReadBack.h"
#include "tests/support/TempFolder.h"

// The four pointers stay the context's: no reference is added here and the destructor releases
// none. Without a context they stay null, which is what Ok() reports.
CFxWindow::CFxWindow() {
    CGLTestContext& context = CGLTestContext::Get();
    if (!context.Ok()) return;
    context.Reset();
    m_pDevice    = context.Device();
    m_pSwapChain = context.SwapChain();
    m_pRTV       = context.RenderTarget();
    m_pDSV       = context.DepthStencil();
}

// With FRAME_DUMP_DIR in the environment each frame, as it stands before the
// next clear and at the end, is written there (colour, stencil and depth,
// bottom row first) under the test's name, so runs can be compared.
void CFxWindow::DumpFrame() {
    const char* folder = std::getenv("FRAME_DUMP_DIR");
    if (!folder || !m_pDevice) return;
    // Counts across every window and test of the process, so two frames of one test never share a
    // file name.
    static int                 s_Count = 0;
    const ::testing::TestInfo* test    = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no test info, and the file name starts at the dash.
    std::string                name    = test ? std::string(test->test_suite_name()) + "." + test->name() : "";
    std::vector<unsigned char> colour(kSize * kSize * 4), stencil(kSize * kSize);
    std::vector<float>         depth(kSize * kSize);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLFramebufferOf(m_pSwapChain));
    ReadBackPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
    ReadBackPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    ReadBackPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // No header: with kSize 64 a file holds 16384 bytes of colour, 4096 of stencil and 16384 of
    // depth, 36864 in all.
    std::ofstream out(std::string(folder) + "/" + name + "-" + std::to_string(++s_Count) + ".frame", std::ios::binary);
    out.write(reinterpret_cast<const char*>(colour.data()), static_cast<std::streamsize>(colour.size()));
    out.write(reinterpret_cast<const char*>(stencil.data()), static_cast<std::streamsize>(stencil.size()));
    out.write(reinterpret_cast<const char*>(depth.data()), static_cast<std::streamsize>(depth.size() * sizeof(float)));
}

CFxWindow::~CFxWindow() {
    DumpFrame();
    // The device outlives this window, so the state the test set on it is dropped here.
    if (m_pDevice) m_pDevice->ClearState();
}

void CFxWindow::Clear(float r, float g, float b, float a) {
    // Must come before the clears, which overwrite the picture being saved.
    DumpFrame();
    const float colour[4] = {r, g, b, a};
    m_pDevice->ClearRenderTargetView(m_pRTV, colour);
    m_pDevice->ClearDepthStencilView(m_pDSV, D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, 1.0f, 0);
}

void CFxWindow::ClearStencil() {
    DumpFrame();
    m_pDevice->ClearDepthStencilView(m_pDSV, D3D10_CLEAR_STENCIL, 1.0f, 0);
}

std::vector<int> CFxWindow::Pixel(int x, int y) {
    unsigned char p[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLFramebufferOf(m_pSwapChain));
    ReadBackPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

int CFxWindow::Stencil(int x, int y) {
    unsigned char s = 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLFramebufferOf(m_pSwapChain));
    ReadBackPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
    return s;
}

float CFxWindow::Depth(int x, int y) {
    float d = 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLFramebufferOf(m_pSwapChain));
    ReadBackPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
    return d;
}

std::string CFxWindow::SavePng(const std::string& name) {
    STestImage image;
    UINT       w = 0, h = 0;
    // An empty path tells the caller that the back buffer could not be read.
    if (!D3D10ReadSwapChain(m_pSwapChain, &image.m_Bytes, &w, &h)) return "";
    image.m_Width    = int(w);
    image.m_Height   = int(h);
    image.m_Channels = 4;
    return SaveTestPng(image, name);
}

ID3D10ShaderResourceView* CFxWindow::CreateTextureView(UINT width, UINT height, const uint8_t* rgba) {
    D3D10_TEXTURE2D_DESC desc = {
        width, height, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 0};
    // The row pitch is in bytes and leaves no padding: a texture 2 texels wide has rows of 8
    // bytes.
    D3D10_SUBRESOURCE_DATA    data    = {rgba, width * 4, 0};
    ID3D10Texture2D*          texture = nullptr;
    ID3D10ShaderResourceView* view    = nullptr;
    if (SUCCEEDED(m_pDevice->CreateTexture2D(&desc, &data, &texture))) {
        m_pDevice->CreateShaderResourceView(texture, nullptr, &view);
    }
    // The view keeps its own reference to the texture, so dropping this one leaves the view as the
    // owner.
    SAFE_RELEASE(texture);
    return view;
}

HRESULT CFxWindow::CreateEffect(const std::string& text, ID3D10Effect** effect, UINT flags, std::string* errors,
                                const char* profile) {
    static int   s_Count = 0;
    // A new number for each call keeps an earlier effect's file from being overwritten.
    std::string  path    = WriteEffectFile("effect" + std::to_string(++s_Count) + ".fx", text);
    std::wstring wide(path.begin(), path.end());
    ID3D10Blob*  blob = nullptr;
    HRESULT      hr = D3DX10CreateEffectFromFileW(wide.c_str(), nullptr, nullptr, profile, flags, 0, m_pDevice, nullptr,
                                                  nullptr, effect, errors ? &blob : nullptr, nullptr);
    // Without a blob, *errors keeps whatever the caller had in it.
    if (blob) {
        *errors = static_cast<const char*>(blob->GetBufferPointer());
        blob->Release();
    }
    return hr;
}

std::string WriteEffectFile(const std::string& name, const std::string& text) {
    std::string path = ProcessTempDir() + name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The stride is in bytes: 18 floats at stride 12 give 72 / 12 = 6 vertices. The layout is made
// last and is what Ok() tests; if the pass has no description, it and the buffers stay null.
CDeviceMesh::CDeviceMesh(CFxWindow* window, ID3D10EffectPass* pass,
                         const std::vector<D3D10_INPUT_ELEMENT_DESC>& elements, UINT stride,
                         const std::vector<float>& vertices, const std::vector<unsigned>& indices)
    : m_pDevice(window->Device()),
      m_Stride(stride),
      m_VertexCount(static_cast<UINT>(vertices.size() * sizeof(float) / stride)),
      m_IndexCount(static_cast<UINT>(indices.size())) {
    D3D10_PASS_DESC desc = {};
    if (FAILED(pass->GetDesc(&desc))) return;
    D3D10_BUFFER_DESC      vb    = {static_cast<UINT>(vertices.size() * sizeof(float)), D3D10_USAGE_DEFAULT,
                                    D3D10_BIND_VERTEX_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA vdata = {vertices.data(), 0, 0};
    m_pDevice->CreateBuffer(&vb, &vdata, &m_pVertices);
    // With no indices m_pIndices stays null, and Draw takes that as the sign to draw the vertices
    // in order.
    if (!indices.empty()) {
        D3D10_BUFFER_DESC      ib    = {static_cast<UINT>(indices.size() * sizeof(unsigned)), D3D10_USAGE_DEFAULT,
                                        D3D10_BIND_INDEX_BUFFER, 0, 0};
        D3D10_SUBRESOURCE_DATA idata = {indices.data(), 0, 0};
        m_pDevice->CreateBuffer(&ib, &idata, &m_pIndices);
    }
    m_pDevice->CreateInputLayout(elements.data(), static_cast<UINT>(elements.size()), desc.pIAInputSignature,
                                 desc.IAInputSignatureSize, &m_pLayout);
}

CDeviceMesh::~CDeviceMesh() {
    // Unbinds the layout first, so the device is not left using one this mesh has released.
    m_pDevice->IASetInputLayout(nullptr);
    SAFE_RELEASE(m_pLayout);
    SAFE_RELEASE(m_pVertices);
    SAFE_RELEASE(m_pIndices);
}

void CDeviceMesh::Draw(ID3D10EffectPass* pass, D3D10_PRIMITIVE_TOPOLOGY topology,
                       const std::function<void()>& afterApply) {
    UINT offset = 0;
    m_pDevice->IASetInputLayout(m_pLayout);
    m_pDevice->IASetVertexBuffers(0, 1, &m_pVertices, &m_Stride, &offset);
    m_pDevice->IASetPrimitiveTopology(topology);
    pass->Apply(0);
    // Runs after Apply so that state set here overrides the pass's own and holds for the draw
    // below.
    if (afterApply) afterApply();
    if (m_pIndices) {
        m_pDevice->IASetIndexBuffer(m_pIndices, DXGI_FORMAT_R32_UINT, 0);
        m_pDevice->DrawIndexed(m_IndexCount, 0, 0);
    } else {
        m_pDevice->Draw(m_VertexCount, 0);
    }
}

std::vector<D3D10_INPUT_ELEMENT_DESC> PositionLayout() {
    return {{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0}};
}

std::vector<D3D10_INPUT_ELEMENT_DESC> PositionColourLayout() {
    // The colour starts at byte 12, after three 4-byte floats, so a vertex takes 12 + 16 = 28
    // bytes.
    return {{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0}};
}

std::vector<int> DrawFullScreen(CFxWindow* window, ID3D10EffectPass* pass) {
    const std::vector<float> quad = {-1, -1, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f, 1, -1, 0.5f};
    CDeviceMesh              mesh(window, pass, PositionLayout(), 12, quad);
    // An empty result, unlike any pixel's four values, marks a mesh whose layout could not be
    // made.
    if (!mesh.Ok()) return {};
    window->Clear(0, 0, 0, 1);
    mesh.Draw(pass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // Pixel (32, 32) has its centre on the diagonal the two triangles share; the rasteriser gives
    // such a pixel to just one of them, so blending or stencil counts apply once.
    return window->Pixel(CFxWindow::kSize / 2, CFxWindow::kSize / 2);
}
