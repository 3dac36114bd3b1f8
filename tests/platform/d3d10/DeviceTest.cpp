// The device on a real GL context: input layouts fed from the signature,
// indexed draws with a base vertex, clears that ignore write masks, the back
// buffer's depth-stencil, the live-object count, and the references the
// platform holds, and stream output.
#include <gtest/gtest.h>

#include "platform/d3d10/GLDevice.h"
#include "platform/d3d10/GLInterop.h"
#include "platform/d3d10/GLState.h"
#include "platform/d3d10/RefCounted.h"
#include "platform/d3d10/RefPtr.h"

#include "tests/support/GLTestContext.h"
#include "tests/support/ReadBack.h"

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        CGLTestContext& context = CGLTestContext::Get();
        ASSERT_TRUE(context.Ok());
        context.Reset();
        m_pDevice     = context.Device();
        m_pSwapChain  = context.SwapChain();
        m_pRTV        = context.RenderTarget();
        m_pDSV        = context.DepthStencil();
        m_LiveAtStart = D3D10LiveObjectCount();
    }

    void TearDown() override {
        if (m_Program) glDeleteProgram(m_Program);
        if (m_pDevice) m_pDevice->ClearState();
        EXPECT_EQ(D3D10LiveObjectCount(), m_LiveAtStart);
    }

    // A program that draws each vertex's colour at its position; the
    // attribute locations are chosen here, as the effect layer would.
    void MakeProgram(GLint positionLocation, GLint colorLocation) {
        const char* vs =
            "#version 330 core\n"
            "in vec3 inPosition; in vec4 inColor; out vec4 color;\n"
            "void main() { gl_Position = vec4(inPosition, 1.0); color = inColor; }\n";
        const char* fs =
            "#version 330 core\n"
            "in vec4 color; out vec4 outColor; void main() { outColor = color; }\n";
        GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
        glShaderSource(shaders[0], 1, &vs, nullptr);
        glShaderSource(shaders[1], 1, &fs, nullptr);
        m_Program = glCreateProgram();
        for (GLuint s : shaders) {
            glCompileShader(s);
            glAttachShader(m_Program, s);
        }
        glBindAttribLocation(m_Program, positionLocation, "inPosition");
        glBindAttribLocation(m_Program, colorLocation, "inColor");
        glLinkProgram(m_Program);
        GLint linked = 0;
        glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        ASSERT_TRUE(linked);
        for (GLuint s : shaders) glDeleteShader(s);
    }

    // The program with position at location 0 and colour at 1, and a layout
    // of the two per vertex from its signature (the caller releases it).
    void MakePositionColourLayout(ID3D10InputLayout** ppLayout) {
        MakeProgram(0, 1);
        std::vector<uint8_t>           blob         = EncodeInputSignature({{"POSITION", 0, 0}, {"COLOR", 0, 1}});
        const D3D10_INPUT_ELEMENT_DESC layoutDesc[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0},
        };
        ASSERT_EQ(m_pDevice->CreateInputLayout(layoutDesc, 2, blob.data(), blob.size(), ppLayout), S_OK);
    }

    // Culling off through a rasterizer state, as a program turns it off.
    void DrawBothFaces() {
        D3D10_RASTERIZER_DESC  desc  = {D3D10_FILL_SOLID, D3D10_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
        ID3D10RasterizerState* state = nullptr;
        ASSERT_EQ(m_pDevice->CreateRasterizerState(&desc, &state), S_OK);
        m_pDevice->RSSetState(state);
        state->Release();  // the device holds it until ClearState
    }

    std::vector<uint8_t> Pixels() {
        std::vector<uint8_t> rgba;
        UINT                 w = 0, h = 0;
        EXPECT_TRUE(D3D10ReadSwapChain(m_pSwapChain, &rgba, &w, &h));
        EXPECT_EQ(w, kSize);
        EXPECT_EQ(h, kSize);
        return rgba;
    }
    static const uint8_t* At(const std::vector<uint8_t>& rgba, int x, int y) { return &rgba[(y * kSize + x) * 4]; }

    static constexpr UINT   kSize         = CGLTestContext::kSize;
    ID3D10Device*           m_pDevice     = nullptr;
    IDXGISwapChain*         m_pSwapChain  = nullptr;
    ID3D10RenderTargetView* m_pRTV        = nullptr;
    ID3D10DepthStencilView* m_pDSV        = nullptr;
    GLuint                  m_Program     = 0;
    long                    m_LiveAtStart = 0;
};

struct SVertex {
    float   position[3];
    uint8_t color[4];
};

// Vertices 0..2 cover the left half in red; 3..5 the right half in green.
const SVertex kHalves[] = {
    {{-1, -1, 0.5f}, {255, 0, 0, 255}}, {{-1, 1, 0.5f}, {255, 0, 0, 255}}, {{0, -1, 0.5f}, {255, 0, 0, 255}},
    {{0, 1, 0.5f}, {0, 255, 0, 255}},   {{1, 1, 0.5f}, {0, 255, 0, 255}},  {{1, -1, 0.5f}, {0, 255, 0, 255}},
};

TEST_F(DeviceTest, IndexedDrawUsesLayoutFromSignatureAndBaseVertex) {
    MakeProgram(3, 5);
    std::vector<SInputSignatureElement> signature = {{"Position", 0, 3}, {"color", 0, 5}};
    std::vector<uint8_t>                blob      = EncodeInputSignature(signature);
    // The element list names colour first; offsets are appended.
    const D3D10_INPUT_ELEMENT_DESC layoutDesc[] = {
        {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0},
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
    };
    ID3D10InputLayout* layout = nullptr;
    ASSERT_EQ(m_pDevice->CreateInputLayout(layoutDesc, 2, blob.data(), blob.size(), &layout), S_OK);

    const SVertex(&vertices)[6]      = kHalves;
    const uint16_t         indices[] = {0, 1, 2};
    D3D10_BUFFER_DESC      vbDesc    = {sizeof(vertices), D3D10_USAGE_IMMUTABLE, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA vbData    = {vertices, 0, 0};
    D3D10_BUFFER_DESC      ibDesc    = {sizeof(indices), D3D10_USAGE_IMMUTABLE, D3D10_BIND_INDEX_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA ibData    = {indices, 0, 0};
    ID3D10Buffer *         vb = nullptr, *ib = nullptr;
    ASSERT_EQ(m_pDevice->CreateBuffer(&vbDesc, &vbData, &vb), S_OK);
    ASSERT_EQ(m_pDevice->CreateBuffer(&ibDesc, &ibData, &ib), S_OK);

    const float black[4] = {0, 0, 0, 0};
    m_pDevice->ClearRenderTargetView(m_pRTV, black);
    m_pDevice->ClearDepthStencilView(m_pDSV, D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, 1.0f, 0);
    UINT stride = sizeof(SVertex), offset = 0;
    m_pDevice->IASetInputLayout(layout);
    m_pDevice->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    m_pDevice->IASetIndexBuffer(ib, DXGI_FORMAT_R16_UINT, 0);
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    GLStateCacheOf(m_pDevice).UseProgram(m_Program);
    DrawBothFaces();
    m_pDevice->DrawIndexed(3, 0, 3);  // indices 0..2 from vertex 3 on: the green triangle

    std::vector<uint8_t> rgba = Pixels();
    // Top right corner region is inside the green triangle (0,1)-(1,1)-(1,-1).
    const uint8_t* right = At(rgba, 60, 4);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[1], 255);
    const uint8_t* left = At(rgba, 4, 32);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(left[1], 0);

    vb->Release();
    ib->Release();
    layout->Release();  // the device still holds the bound objects until ClearState
}

// Each draw reads the vertices the input assembler names at that moment:
// the same buffer at another offset is another range.
TEST_F(DeviceTest, AnOffsetChangeOnTheSameBufferReachesTheNextDraw) {
    ID3D10InputLayout* layout = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakePositionColourLayout(&layout));
    D3D10_BUFFER_DESC      vbDesc = {sizeof(kHalves), D3D10_USAGE_IMMUTABLE, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA vbData = {kHalves, 0, 0};
    ID3D10Buffer*          vb     = nullptr;
    ASSERT_EQ(m_pDevice->CreateBuffer(&vbDesc, &vbData, &vb), S_OK);
    m_pDevice->IASetInputLayout(layout);
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    GLStateCacheOf(m_pDevice).UseProgram(m_Program);
    DrawBothFaces();

    // Offsets in turn, each drawn alone: where its triangle must show.
    const struct {
        UINT offset;
        int  x, y;
        int  red, green;
    } draws[]         = {{0, 4, 32, 255, 0}, {3 * sizeof(SVertex), 60, 4, 0, 255}, {0, 4, 32, 255, 0}};
    const UINT stride = sizeof(SVertex);
    for (const auto& draw : draws) {
        SCOPED_TRACE("offset " + std::to_string(draw.offset));
        const float black[4] = {0, 0, 0, 0};
        m_pDevice->ClearRenderTargetView(m_pRTV, black);
        m_pDevice->ClearDepthStencilView(m_pDSV, D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, 1.0f, 0);
        m_pDevice->IASetVertexBuffers(0, 1, &vb, &stride, &draw.offset);
        m_pDevice->Draw(3, 0);
        std::vector<uint8_t> rgba  = Pixels();
        const uint8_t*       shown = At(rgba, draw.x, draw.y);
        EXPECT_EQ(shown[0], draw.red);
        EXPECT_EQ(shown[1], draw.green);
        // The other half stays clear.
        const uint8_t* other = At(rgba, 64 - draw.x, 64 - draw.y);
        EXPECT_EQ(other[0] + other[1], 0);
    }
    vb->Release();
    layout->Release();
}

// A layout that reads the colour once per instance, then one that reads it
// per vertex, from the same buffer at the same offset: each draw steps the
// colour as its own layout says.
TEST_F(DeviceTest, EachLayoutStepsItsAttributesAsItSays) {
    ID3D10InputLayout *once = nullptr, *each = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakePositionColourLayout(&each));
    std::vector<uint8_t>           blob          = EncodeInputSignature({{"POSITION", 0, 0}, {"COLOR", 0, 1}});
    const D3D10_INPUT_ELEMENT_DESC perInstance[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 12, D3D10_INPUT_PER_INSTANCE_DATA, 1},
    };
    ASSERT_EQ(m_pDevice->CreateInputLayout(perInstance, 2, blob.data(), blob.size(), &once), S_OK);
    D3D10_BUFFER_DESC      vbDesc = {sizeof(kHalves), D3D10_USAGE_IMMUTABLE, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA vbData = {kHalves, 0, 0};
    ID3D10Buffer*          vb     = nullptr;
    ASSERT_EQ(m_pDevice->CreateBuffer(&vbDesc, &vbData, &vb), S_OK);
    const UINT stride = sizeof(SVertex), offset = 0;
    m_pDevice->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    GLStateCacheOf(m_pDevice).UseProgram(m_Program);
    DrawBothFaces();
    // Once per instance: the first vertex's red on both halves.
    const struct {
        ID3D10InputLayout* layout;
        int                rightRed, rightGreen;
    } draws[] = {{once, 255, 0}, {each, 0, 255}, {once, 255, 0}};
    for (const auto& draw : draws) {
        const float black[4] = {0, 0, 0, 0};
        m_pDevice->ClearRenderTargetView(m_pRTV, black);
        m_pDevice->ClearDepthStencilView(m_pDSV, D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, 1.0f, 0);
        m_pDevice->IASetInputLayout(draw.layout);
        m_pDevice->Draw(6, 0);
        std::vector<uint8_t> rgba = Pixels();
        EXPECT_EQ(At(rgba, 4, 32)[0], 255);
        EXPECT_EQ(At(rgba, 60, 4)[0], draw.rightRed) << (draw.layout == once ? "per instance" : "per vertex");
        EXPECT_EQ(At(rgba, 60, 4)[1], draw.rightGreen) << (draw.layout == once ? "per instance" : "per vertex");
    }
    vb->Release();
    once->Release();
    each->Release();
}

// Strips cut at the all-ones index of each draw's own index size: 32-bit
// indices, then 16-bit ones whose cut value also names a real vertex.
TEST_F(DeviceTest, EachStripDrawCutsAtItsOwnIndexSize) {
    ID3D10InputLayout* layout = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakePositionColourLayout(&layout));
    // Two small squares at the bottom corners; vertex 0xFFFF at the top
    // right, reached only by a strip that does not cut there.
    std::vector<SVertex> vertices(0x10000, SVertex{{0, 0, 0.5f}, {255, 0, 0, 255}});
    const float          corners[8][2] = {{-1, -1},   {-1, -0.5f},   {-0.5f, -1}, {-0.5f, -0.5f},
                                          {0.5f, -1}, {0.5f, -0.5f}, {1, -1},     {1, -0.5f}};
    for (int i = 0; i < 8; ++i) vertices[i].position[0] = corners[i][0], vertices[i].position[1] = corners[i][1];
    vertices[0xFFFF].position[0] = vertices[0xFFFF].position[1] = 1;
    const uint32_t         wide[]                               = {0, 1, 2, 3, 0xFFFFFFFFu, 4, 5, 6, 7};
    const uint16_t         narrow[]                             = {0, 1, 2, 3, 0xFFFF, 4, 5, 6, 7};
    D3D10_BUFFER_DESC      vbDesc     = {UINT(vertices.size() * sizeof(SVertex)), D3D10_USAGE_IMMUTABLE,
                                         D3D10_BIND_VERTEX_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA vbData     = {vertices.data(), 0, 0};
    D3D10_BUFFER_DESC      wideDesc   = {sizeof(wide), D3D10_USAGE_IMMUTABLE, D3D10_BIND_INDEX_BUFFER, 0, 0};
    D3D10_BUFFER_DESC      narrowDesc = {sizeof(narrow), D3D10_USAGE_IMMUTABLE, D3D10_BIND_INDEX_BUFFER, 0, 0};
    D3D10_SUBRESOURCE_DATA wideData = {wide, 0, 0}, narrowData = {narrow, 0, 0};
    ID3D10Buffer *         vb = nullptr, *wideIb = nullptr, *narrowIb = nullptr;
    ASSERT_EQ(m_pDevice->CreateBuffer(&vbDesc, &vbData, &vb), S_OK);
    ASSERT_EQ(m_pDevice->CreateBuffer(&wideDesc, &wideData, &wideIb), S_OK);
    ASSERT_EQ(m_pDevice->CreateBuffer(&narrowDesc, &narrowData, &narrowIb), S_OK);
    const UINT stride = sizeof(SVertex), offset = 0;
    m_pDevice->IASetInputLayout(layout);
    m_pDevice->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    GLStateCacheOf(m_pDevice).UseProgram(m_Program);
    DrawBothFaces();
    const struct {
        ID3D10Buffer* indices;
        DXGI_FORMAT   format;
    } draws[] = {{wideIb, DXGI_FORMAT_R32_UINT}, {narrowIb, DXGI_FORMAT_R16_UINT}};
    for (const auto& draw : draws) {
        SCOPED_TRACE(draw.format == DXGI_FORMAT_R32_UINT ? "32-bit" : "16-bit");
        const float black[4] = {0, 0, 0, 0};
        m_pDevice->ClearRenderTargetView(m_pRTV, black);
        m_pDevice->ClearDepthStencilView(m_pDSV, D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, 1.0f, 0);
        m_pDevice->IASetIndexBuffer(draw.indices, draw.format, 0);
        m_pDevice->DrawIndexed(9, 0, 0);
        std::vector<uint8_t> rgba = Pixels();
        EXPECT_EQ(At(rgba, 4, 60)[0], 255);  // the squares
        EXPECT_EQ(At(rgba, 60, 60)[0], 255);
        int between = 0;  // nothing joins them or reaches the top right
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x) between += At(rgba, x, y)[0] != 0;
        EXPECT_EQ(between, 0);
    }
    vb->Release();
    wideIb->Release();
    narrowIb->Release();
    layout->Release();
}

TEST_F(DeviceTest, InputLayoutNeedsEveryShaderInput) {
    std::vector<uint8_t>           blob           = EncodeInputSignature({{"POSITION", 0, 0}, {"TEXTURE", 0, 1}});
    const D3D10_INPUT_ELEMENT_DESC onlyPosition[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
        {"TEXTURE", 1, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0},
    };
    ID3D10InputLayout* layout = nullptr;
    EXPECT_EQ(m_pDevice->CreateInputLayout(onlyPosition, 2, blob.data(), blob.size(), &layout), E_INVALIDARG);
    EXPECT_EQ(layout, nullptr);
    const uint8_t garbage[12] = {1, 2, 3};
    EXPECT_EQ(m_pDevice->CreateInputLayout(onlyPosition, 2, garbage, sizeof(garbage), &layout), E_INVALIDARG);
}

TEST_F(DeviceTest, ClearsIgnoreWriteMasksAndTheBackBufferHasAStencil) {
    GLint depthBits = 0, stencilBits = 0;
    GLDepthStencilBits(m_pDSV, &depthBits, &stencilBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);

    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glStencilMask(0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    const float blue[4] = {0, 0, 1, 1};
    m_pDevice->ClearRenderTargetView(m_pRTV, blue);
    m_pDevice->ClearDepthStencilView(m_pDSV, D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, 0.25f, 7);
    std::vector<uint8_t> rgba = Pixels();
    EXPECT_EQ(At(rgba, 40, 40)[2], 255);

    // Read depth and stencil back through the back buffer's framebuffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLFramebufferOf(m_pSwapChain));
    GLuint packed = 0;
    ReadBackPixels(40, 40, 1, 1, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, &packed);
    EXPECT_EQ(packed & 0xFF, 7u);
    EXPECT_NEAR((packed >> 8) / 16777215.0, 0.25, 1e-6);

    // A stencil-only clear keeps the depth.
    m_pDevice->ClearDepthStencilView(m_pDSV, D3D10_CLEAR_STENCIL, 1.0f, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLFramebufferOf(m_pSwapChain));
    ReadBackPixels(40, 40, 1, 1, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, &packed);
    EXPECT_EQ(packed & 0xFF, 0u);
    EXPECT_NEAR((packed >> 8) / 16777215.0, 0.25, 1e-6);

    // The context outlives the test: leave GL as the device last set it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_SCISSOR_TEST);
}

// A swap chain's framebuffer goes with the swap chain and its views.
TEST_F(DeviceTest, ReleasingASwapChainDeletesItsFramebuffer) {
    IDXGISwapChain*         chain = nullptr;
    ID3D10RenderTargetView* rtv   = nullptr;
    ID3D10DepthStencilView* dsv   = nullptr;
    ASSERT_EQ(D3D10CreateSwapChain(m_pDevice, 16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_D24_UNORM_S8_UINT, &chain,
                                   &rtv, &dsv),
              S_OK);
    const GLuint framebuffer = GLFramebufferOf(chain);
    ASSERT_NE(framebuffer, 0u);
    EXPECT_TRUE(glIsFramebuffer(framebuffer));
    rtv->Release();
    dsv->Release();
    chain->Release();
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
}

TEST_F(DeviceTest, ViewsKeepTheirResourcesAliveAndCountsReturnToZero) {
    long                 before        = D3D10LiveObjectCount();
    const uint8_t        texels[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    D3D10_TEXTURE2D_DESC desc          = {
                 2, 2, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D10_USAGE_IMMUTABLE, D3D10_BIND_SHADER_RESOURCE, 0, 0};
    D3D10_SUBRESOURCE_DATA data    = {texels, 8, 0};
    ID3D10Texture2D*       texture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture2D(&desc, &data, &texture), S_OK);
    ID3D10ShaderResourceView* srv = nullptr;
    ASSERT_EQ(m_pDevice->CreateShaderResourceView(texture, nullptr, &srv), S_OK);
    EXPECT_EQ(D3D10LiveObjectCount(), before + 2);
    texture->Release();  // the view still holds it
    EXPECT_EQ(D3D10LiveObjectCount(), before + 2);
    GLuint name = GLTextureOf(srv);
    EXPECT_TRUE(glIsTexture(name));
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 2);
    srv->Release();
    EXPECT_EQ(D3D10LiveObjectCount(), before);
    EXPECT_EQ(GLTextureOf(nullptr), 0u);
}

// A counted object that says when it is gone.
class CProbe final : public CRefCounted<IDXGISwapChain>, private CLiveObject {
public:
    explicit CProbe(bool* pGone) : m_pGone(pGone) {}
    ~CProbe() override { *m_pGone = true; }

private:
    bool* m_pGone;
};

ULONG References(IUnknown* p) {
    p->AddRef();
    return p->Release();
}

TEST(RefPtr, TakesCopiesMovesAndReleasesReferences) {
    long    live  = D3D10LiveObjectCount();
    bool    gone  = false;
    CProbe* probe = new CProbe(&gone);
    EXPECT_EQ(D3D10LiveObjectCount(), live + 1);
    {
        CRefPtr<CProbe> held;
        held.Attach(probe);  // the creation's reference
        EXPECT_EQ(References(probe), 1u);
        CRefPtr<CProbe> copy = held;
        EXPECT_EQ(References(probe), 2u);
        CRefPtr<CProbe> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(References(probe), 2u);
        moved.Reset(moved.Get());  // resetting to itself keeps it alive
        EXPECT_EQ(References(probe), 2u);
        moved = held;
        EXPECT_EQ(References(probe), 2u);
        IDXGISwapChain* out = nullptr;
        held.CopyTo(&out);
        EXPECT_EQ(out, probe);
        EXPECT_EQ(References(probe), 3u);
        out->Release();
        moved.Reset();
        EXPECT_EQ(References(probe), 1u);
        CProbe* detached = held.Detach();
        EXPECT_FALSE(held);
        *held.Receive() = detached;  // an out-parameter's new reference
        EXPECT_EQ(References(probe), 1u);
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone);
    EXPECT_EQ(D3D10LiveObjectCount(), live);
}

GLuint LinkStreamProgram(const char* vs, const char* fs, const char* varying) {
    GLuint program = glCreateProgram();
    for (int i = 0; i < 2; ++i) {
        const char* source = i == 0 ? vs : fs;
        if (!source) continue;
        GLuint shader = glCreateShader(i == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "inPosition");
    if (varying) glTransformFeedbackVaryings(program, 1, &varying, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_TRUE(linked);
    return program;
}

// Stream output with programs linked here: captures counted and appended, a
// full buffer taking nothing more, the output binding winning over the
// vertex-buffer binding, and DrawAuto drawing what was written, checked by
// the buffer's bytes and the pixels drawn.
class StreamOutputTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The capture program streams each vertex's position out; the draw
        // program paints red where it lands.
        m_Capture = LinkStreamProgram(
            "#version 330 core\n"
            "in vec2 inPosition; out vec2 fx_so;\n"
            "void main() { fx_so = inPosition; gl_Position = vec4(inPosition, 0.0, 1.0); }\n",
            nullptr, "fx_so");
        GLStateCacheOf(m_pDevice).RegisterStreamOutProgram(m_Capture, SGLStreamOutProgram{false, GL_NONE, {8}});
        m_Draw = LinkStreamProgram(
            "#version 330 core\nin vec2 inPosition;\n"
            "void main() { gl_Position = vec4(inPosition, 0.5, 1.0); }\n",
            "#version 330 core\nout vec4 c; void main() { c = vec4(1, 0, 0, 1); }\n", nullptr);
        std::vector<uint8_t>           signature = EncodeInputSignature({{"POSITION", 0, 0}});
        const D3D10_INPUT_ELEMENT_DESC element   = {
              "POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0};
        ASSERT_EQ(m_pDevice->CreateInputLayout(&element, 1, signature.data(), signature.size(), &m_pLayout), S_OK);
        m_pDevice->IASetInputLayout(m_pLayout);
        m_pDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        D3D10_DEPTH_STENCIL_DESC noDepth = {};
        noDepth.DepthFunc                = D3D10_COMPARISON_ALWAYS;
        noDepth.FrontFace = noDepth.BackFace = {D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP,
                                                D3D10_COMPARISON_ALWAYS};
        D3D10_RASTERIZER_DESC noCull = {D3D10_FILL_SOLID, D3D10_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
        ASSERT_EQ(m_pDevice->CreateDepthStencilState(&noDepth, &m_pNoDepth), S_OK);
        ASSERT_EQ(m_pDevice->CreateRasterizerState(&noCull, &m_pNoCull), S_OK);
        m_pDevice->OMSetDepthStencilState(m_pNoDepth, 0);
        m_pDevice->RSSetState(m_pNoCull);
    }

    void TearDown() override {
        GLStateCacheOf(m_pDevice).DeleteProgram(m_Capture);
        GLStateCacheOf(m_pDevice).DeleteProgram(m_Draw);
        if (m_pDevice) m_pDevice->ClearState();
        SAFE_RELEASE(m_pLayout);
        SAFE_RELEASE(m_pNoDepth);
        SAFE_RELEASE(m_pNoCull);
        DeviceTest::TearDown();
    }

    ID3D10Buffer* MakeBuffer(const void* data, UINT bytes, UINT bind) {
        D3D10_BUFFER_DESC      desc = {bytes, D3D10_USAGE_DEFAULT, bind, 0, 0};
        D3D10_SUBRESOURCE_DATA init = {data, 0, 0};
        ID3D10Buffer*          b    = nullptr;
        EXPECT_EQ(m_pDevice->CreateBuffer(&desc, &init, &b), S_OK);
        return b;
    }

    void Capture(ID3D10Buffer* source, UINT count, UINT start) {
        UINT stride = 8, offset = 0;
        m_pDevice->IASetVertexBuffers(0, 1, &source, &stride, &offset);
        CGLStateCache& state = GLStateCacheOf(m_pDevice);
        state.UseProgram(m_Capture);
        state.SetRasterizerDiscard(true);
        m_pDevice->Draw(count, start);
        state.SetRasterizerDiscard(false);
    }

    // Clears, draws buffer with DrawAuto and returns the red channel inside
    // the first and the second source triangle.
    std::pair<int, int> DrawAutoFrom(ID3D10Buffer* buffer) {
        const float black[4] = {0, 0, 0, 0};
        m_pDevice->ClearRenderTargetView(m_pRTV, black);
        UINT stride = 8, offset = 0;
        m_pDevice->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
        GLStateCacheOf(m_pDevice).UseProgram(m_Draw);
        m_pDevice->DrawAuto();
        std::vector<uint8_t> rgba = Pixels();
        return {At(rgba, 4, 59)[0], At(rgba, 59, 4)[0]};
    }

    std::vector<float> Floats(ID3D10Buffer* buffer, UINT count) {
        std::vector<float> out(count);
        GLStateCacheOf(m_pDevice).BindBuffer(GL_COPY_READ_BUFFER, GLBufferOf(buffer));
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, count * sizeof(float), out.data());
        return out;
    }

    ID3D10InputLayout*       m_pLayout  = nullptr;
    ID3D10DepthStencilState* m_pNoDepth = nullptr;
    ID3D10RasterizerState*   m_pNoCull  = nullptr;
    GLuint                   m_Capture = 0, m_Draw = 0;
};

// Two triangles: one in the bottom-left corner, one in the top-right.
const float kTriangles[12] = {-1, -1, -1, 0, 0, -1, 1, 1, 1, 0, 0, 1};
const float kSentinel      = 12345.0f;

// The program in use is the cache's to know, never asked of GL: one set
// behind its back and then forgotten by Invalidate captures nothing until
// it is set through the cache. A deleted program's stream output is
// forgotten with it.
TEST_F(StreamOutputTest, CaptureFollowsTheProgramInUseAndForgetsDeletedOnes) {
    ID3D10Buffer*      source = MakeBuffer(kTriangles, sizeof(kTriangles), D3D10_BIND_VERTEX_BUFFER);
    std::vector<float> blank(6, kSentinel);
    ID3D10Buffer*      so    = MakeBuffer(blank.data(), 24, D3D10_BIND_STREAM_OUTPUT);
    CGLStateCache&     state = GLStateCacheOf(m_pDevice);
    UINT               zero = 0, stride = 8, offset = 0;
    m_pDevice->SOSetTargets(1, &so, &zero);
    m_pDevice->IASetVertexBuffers(0, 1, &source, &stride, &offset);
    state.UseProgram(m_Draw);
    glUseProgram(m_Capture);
    state.Invalidate();
    EXPECT_EQ(state.Program(), 0u);
    state.SetRasterizerDiscard(true);
    m_pDevice->Draw(3, 0);
    EXPECT_EQ(Floats(so, 6), blank);
    state.UseProgram(m_Capture);
    m_pDevice->SOSetTargets(1, &so, &zero);
    m_pDevice->Draw(3, 0);
    state.SetRasterizerDiscard(false);
    std::vector<float> bytes = Floats(so, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bytes[i], kTriangles[i]) << i;
    m_pDevice->SOSetTargets(0, nullptr, nullptr);
    SAFE_RELEASE(source);
    SAFE_RELEASE(so);

    EXPECT_NE(state.StreamOutProgram(m_Capture), nullptr);
    state.DeleteProgram(m_Capture);
    EXPECT_EQ(state.StreamOutProgram(m_Capture), nullptr);
    m_Capture = 0;
}

TEST_F(StreamOutputTest, CapturesAppendsAndDrawsAutomatically) {
    std::vector<float> blank(16, kSentinel);  // room for eight vertices
    ID3D10Buffer*      source = MakeBuffer(kTriangles, sizeof(kTriangles), D3D10_BIND_VERTEX_BUFFER);
    ID3D10Buffer*      so     = MakeBuffer(blank.data(), 64, D3D10_BIND_VERTEX_BUFFER | D3D10_BIND_STREAM_OUTPUT);

    UINT zero = 0, append = 0xffffffffu;
    m_pDevice->SOSetTargets(1, &so, &zero);
    Capture(source, 3, 0);
    m_pDevice->SOSetTargets(1, &so, &append);
    Capture(source, 3, 3);
    ID3D10Buffer* bound[2]   = {};
    UINT          offsets[2] = {7, 7};
    m_pDevice->SOGetTargets(2, bound, offsets);
    EXPECT_EQ(bound[0], so);
    EXPECT_EQ(offsets[0], append);
    EXPECT_EQ(bound[1], nullptr);
    SAFE_RELEASE(bound[0]);

    // Both triangles in order, the rest untouched.
    std::vector<float> bytes = Floats(so, 16);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(bytes[i], kTriangles[i]) << i;
    for (int i = 12; i < 16; ++i) EXPECT_EQ(bytes[i], kSentinel) << i;

    // A third triangle does not fit into the 16 bytes left: nothing is written.
    m_pDevice->SOSetTargets(1, &so, &append);
    Capture(source, 3, 0);
    bytes = Floats(so, 16);
    for (int i = 12; i < 16; ++i) EXPECT_EQ(bytes[i], kSentinel) << i;

    // While it is a stream-output target the buffer binds as a null vertex
    // buffer: DrawAuto draws nothing.
    EXPECT_EQ(DrawAutoFrom(so), std::make_pair(0, 0));
    m_pDevice->SOSetTargets(0, nullptr, nullptr);
    EXPECT_EQ(DrawAutoFrom(so), std::make_pair(255, 255));

    // Binding it for output again unbinds it as a vertex buffer; from offset
    // 0 one triangle overwrites the first, and DrawAuto draws only that one.
    m_pDevice->SOSetTargets(1, &so, &zero);
    Capture(source, 3, 3);
    m_pDevice->SOSetTargets(0, nullptr, nullptr);
    EXPECT_EQ(DrawAutoFrom(so), std::make_pair(0, 255));

    source->Release();
    so->Release();
}

}  // namespace
