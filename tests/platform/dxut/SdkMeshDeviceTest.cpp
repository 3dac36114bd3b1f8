// CDXUTSDKMesh on the device, checked by the pixels it draws: four strips
// whose subsets name a loaded texture, a texture that fails, no texture and
// another loaded one, drawn plainly and through the adjacency index buffer.
#include <gtest/gtest.h>

#include <fstream>

#include <stb_image_write.h>

#include "platform/dxut/DXUT.h"
#include "platform/win/CommandLine.h"
#include "tests/support/EffectTest.h"
#include "tests/support/SdkMeshTestFile.h"
#include "tests/support/TempFolder.h"

using namespace SdkMeshTest;

namespace {

// Positions go through unchanged as clip-space coordinates, and culling is off, so winding cannot
// hide a strip. The pixel shader takes only rgb from the texture and fixes alpha at 1: with no
// texture bound the sample reads zero and the strip comes out opaque black, which a strip that was
// never drawn cannot be mistaken for.
const char* const kEffect = R"(
Texture2D DiffuseTexture;
SamplerState Point { Filter = MIN_MAG_MIP_POINT; AddressU = CLAMP; AddressV = CLAMP; };
struct VSIn { float3 Pos : POSITION; float2 Tex : TEXTURE; float3 Norm : NORMAL; };
struct VSOut { float4 Pos : SV_Position; float2 Tex : TEXCOORD0; };
VSOut VS(VSIn i) { VSOut o; o.Pos = float4(i.Pos, 1); o.Tex = i.Tex; return o; }
float4 PS(VSOut i) : SV_Target { return float4(DiffuseTexture.Sample(Point, i.Tex).rgb, 1); }
RasterizerState NoCull { CullMode = NONE; };
technique10 Textured { pass P0 { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
    SetPixelShader(CompileShader(ps_4_0, PS())); SetRasterizerState(NoCull); } }
)";

// The offsets are written out because the entries are not in memory order: position at 0, normal
// at 12, texture coordinate at 24, 32 bytes a vertex. The semantic names must match those of VSIn.
const D3D10_INPUT_ELEMENT_DESC kLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"TEXTURE", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 24, D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0},
};

// All four texels share one colour, so the result does not depend on the texture coordinates the
// mesh carries.
void WritePng(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t pixels[4 * 3] = {r, g, b, r, g, b, r, g, b, r, g, b};
    // The stride of 6 is two pixels of three bytes. A failed assertion leaves only this function;
    // WriteStrips carries on.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 3, pixels, 6));
}

// Four full-height strips across clip space, one subset each, under a root
// frame without a mesh; baseVertex1 moves the second strip's vertices.
std::string WriteStrips(const std::string& name = "strips.sdkmesh", uint64_t baseVertex1 = 0) {
    // The materials name their textures without a folder, so the images are written beside the
    // mesh file.
    const std::string dir = ProcessTempDir();
    WritePng(dir + "strip_red.png", 255, 0, 0);
    WritePng(dir + "strip_green.png", 0, 255, 0);
    std::vector<float>    positions;
    std::vector<uint32_t> indices;
    for (int s = 0; s < 4; ++s) {
        const float    x0 = -1.0f + 0.5f * s, x1 = x0 + 0.5f;
        // Indices are absolute, counted from the vertices already added: strip 2 starts at vertex
        // 8 and uses 8, 9, 10 and 8, 10, 11.
        const uint32_t base = uint32_t(positions.size() / 3);
        positions.insert(positions.end(), {x0, -1, 0, x0, 1, 0, x1, 1, 0, x1, -1, 0});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    SFile file       = OneMesh(positions, indices);
    // The order matters. The missing file in second place leaves the variable as the first strip
    // set it, so that strip shows red; the empty name then binds nothing, and the last strip shows
    // that binding works again afterwards.
    file.m_Materials = {"strip_red.png", "strip_missing.png", "", "strip_green.png"};
    file.m_Subsets.clear();
    // Each subset takes its own material and the six indices from 6 * s. A base vertex is added to
    // those indices when drawing, and only strip 1 gets one.
    for (uint32_t s = 0; s < 4; ++s) file.m_Subsets.push_back({s, 0, 6 * s, 6, s == 1 ? baseVertex1 : 0});
    file.m_Meshes[0].m_Subsets       = {0, 1, 2, 3};
    // A frame holds its mesh, first child and next sibling, so mesh 0 is reached only by
    // descending from the root to frame 1.
    file.m_Frames                    = {{kNone, 1, kNone}, {0, kNone, kNone}};
    const std::vector<uint8_t> bytes = file.Write();
    const std::string          path  = dir + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a test loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

// The textured effect and its input layout on a window.
class SdkMeshDevice : public CEffectTest {
protected:
    void SetUp() override {
        CEffectTest::SetUp();
        // A fatal failure in the base SetUp returns only from that call, so it has to be checked
        // before the device is used.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Create(kEffect));
        m_pTechnique         = m_pEffect->GetTechniqueByName("Textured");
        D3D10_PASS_DESC pass = {};
        ASSERT_EQ(m_pTechnique->GetPassByIndex(0)->GetDesc(&pass), S_OK);
        ASSERT_EQ(m_Window.Device()->CreateInputLayout(kLayout, 3, pass.pIAInputSignature, pass.IAInputSignatureSize,
                                                       &m_pLayout),
                  S_OK);
        m_Window.Device()->IASetInputLayout(m_pLayout);
        m_pDiffuse = m_pEffect->GetVariableByName("DiffuseTexture")->AsShaderResource();
    }
    void TearDown() override {
        DXUTGetGlobalResourceCache().OnDestroyDevice();
        // TearDown also runs after a SetUp that failed halfway, when this pointer may still be
        // null.
        if (m_pDiffuse) m_pDiffuse->SetResource(nullptr);
        SAFE_RELEASE(m_pLayout);
        CEffectTest::TearDown();
    }

    // Draws the mesh over a blue clear and checks the middle of each strip.
    void ExpectStrips(CDXUTSDKMesh& mesh, bool bAdjacent, const std::vector<int> (&expected)[4]) {
        // Blue is in none of the textures, so a strip left undrawn shows as blue.
        m_Window.Clear(0, 0, 1, 1);
        // The previous pass ended with green bound. Clearing the variable means that red in strip
        // 1 can only come from strip 0 of this pass.
        m_pDiffuse->SetResource(nullptr);
        if (bAdjacent)
            mesh.RenderAdjacent(m_Window.Device(), m_pTechnique, m_pDiffuse);
        else
            mesh.Render(m_Window.Device(), m_pTechnique, m_pDiffuse);
        const int y = CFxWindow::kSize / 2, strip = CFxWindow::kSize / 4;
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(m_Window.Pixel(s * strip + strip / 2, y), expected[s])
                << "strip " << s << (bAdjacent ? " adjacent" : "");
    }

    ID3D10EffectTechnique*              m_pTechnique = nullptr;
    // Only the layout is released by the fixture; the technique and the variable belong to the
    // effect.
    ID3D10InputLayout*                  m_pLayout    = nullptr;
    ID3D10EffectShaderResourceVariable* m_pDiffuse   = nullptr;
};

const std::vector<int> kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlack = {0, 0, 0, 255},
                       kBlue = {0, 0, 255, 255};

}  // namespace

TEST_F(SdkMeshDevice, DrawsSubsetsWithTheirTexturesPlainAndAdjacent) {
    const std::string path = WriteStrips();
    CDXUTSDKMesh      mesh;
    ASSERT_EQ(mesh.Create(m_Window.Device(), WideFromUtf8(path).c_str(), false, true), S_OK);
    for (bool bAdjacent : {false, true}) ExpectStrips(mesh, bAdjacent, {kRed, kRed, kBlack, kGreen});

    // A failed creation leaves nothing to draw.
    CDXUTSDKMesh missing;
    EXPECT_EQ(missing.Create(m_Window.Device(), L"/nonexistent/none.sdkmesh", false, true), DXUTERR_MEDIANOTFOUND);
    m_Window.Clear(0, 0, 1, 1);
    missing.Render(m_Window.Device(), m_pTechnique, m_pDiffuse);
    EXPECT_EQ(m_Window.Pixel(CFxWindow::kSize / 2, CFxWindow::kSize / 2), kBlue);

    mesh.Destroy();
    missing.Destroy();
}

// The draw limit held exactly: frames that draw 65536 subsets in all make
// a mesh; one subset more refuses it, saying so.
TEST_F(SdkMeshDevice, AMeshOfExactlyTheDrawLimitLoadsAndOneDrawMoreIsRefused) {
    // The frame counts, file names and message below are written for this value.
    ASSERT_EQ(kSdkMeshMaxDraws, 65536u);
    for (bool bOneMore : {false, true}) {
        SCOPED_TRACE(bOneMore ? "65537 draws" : "65536 draws");
        SFile file = Cube();
        // Subset 0 listed 256 times and drawn by 256 frames makes 65536 draws; frame 257 uses the
        // second mesh, whose single subset adds one.
        file.m_Meshes[0].m_Subsets.assign(256, 0);
        file.m_Meshes.push_back(file.m_Meshes[0]);
        file.m_Meshes[1].m_Subsets = {0};
        const uint32_t frames      = bOneMore ? 257 : 256;
        file.m_Frames.clear();
        // The frames form one chain of siblings without children, ended by kNone.
        for (uint32_t f = 0; f < frames; ++f)
            file.m_Frames.push_back({f < 256 ? 0u : 1u, kNone, f + 1 < frames ? f + 1 : kNone});
        const std::vector<uint8_t> bytes = file.Write();
        const std::string          path  = ProcessTempDir() + (bOneMore ? "draws65537.sdkmesh" : "draws65536.sdkmesh");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        CDXUTSDKMesh mesh;
        testing::internal::CaptureStderr();
        const HRESULT     hr     = mesh.Create(m_Window.Device(), WideFromUtf8(path).c_str(), false, true);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(hr, bOneMore ? E_OUTOFMEMORY : S_OK) << errors;
        // Compared with bOneMore, this also requires that the message is absent at exactly the
        // limit.
        EXPECT_EQ(
            errors.find("its frames draw 65537 subsets, more than the 65536 a mesh may draw") != std::string::npos,
            bOneMore)
            << errors;
        mesh.Destroy();
    }
}

// A subset whose base vertex puts its indices past the vertex buffer is
// named once on stderr at creation and never drawn, with or without
// adjacency; the others draw as before.
TEST_F(SdkMeshDevice, SubsetReadingPastItsVerticesIsSkipped) {
    // The strips have 16 vertices in all; a base of 100 turns strip 1's indices 4 to 7 into 104 to
    // 107.
    const std::string path = WriteStrips("strips_past.sdkmesh", 100);
    CDXUTSDKMesh      mesh;
    testing::internal::CaptureStderr();
    ASSERT_EQ(mesh.Create(m_Window.Device(), WideFromUtf8(path).c_str(), false, true), S_OK);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(path + ": subset 1 of mesh 0 reads past its vertex buffer; it is not drawn\n"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("subset 0"), std::string::npos) << errors;
    // A subset already left out of the plain draw must not be reported a second time for
    // adjacency.
    EXPECT_EQ(errors.find("with adjacency"), std::string::npos) << errors;
    // Captured anew, because the report belongs to creation and drawing must stay silent.
    testing::internal::CaptureStderr();
    // Strip 1 keeps the clear colour, where it showed strip 0's red before.
    for (bool bAdjacent : {false, true}) ExpectStrips(mesh, bAdjacent, {kRed, kBlue, kBlack, kGreen});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    mesh.Destroy();
}
