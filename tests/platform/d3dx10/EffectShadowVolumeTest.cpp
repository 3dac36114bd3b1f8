// The three-pass shadow-volume frame with the benchmark's effect: ambient
// pass, volumes extruded by the geometry shader from a cube drawn with
// adjacency and counted in the stencil, lit pass where the stencil is zero.
// The cube's shadow falls on the floor beside it, away from the light.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

#include "platform/d3dx10/D3DX10Math.h"
#include "tests/support/EffectTest.h"
#include "tests/support/ReadFile.h"

namespace {

class EffectShadowVolume : public CEffectTest {};

// Position, normal, texture coordinate: 32 bytes.
struct SVertex {
    float m_P[3];
    float m_N[3];
    float m_T[2];
};

const std::vector<D3D10_INPUT_ELEMENT_DESC> kLayout = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"TEXTURE", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 24, D3D10_INPUT_PER_VERTEX_DATA, 0},
    {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D10_INPUT_PER_VERTEX_DATA, 0},
};

std::vector<float> Floats(const std::vector<SVertex>& vertices) {
    const float* f = &vertices[0].m_P[0];
    return std::vector<float>(f, f + vertices.size() * 8);
}

// A cube from (-0.5, 0.5, -0.5) to (0.5, 1.5, 0.5): 8 shared corners, 12
// triangles clockwise seen from outside.
void Cube(std::vector<SVertex>* vertices, std::vector<unsigned>* indices) {
    for (int i = 0; i < 8; ++i) {
        float       x = i & 1 ? 0.5f : -0.5f, y = i & 2 ? 1.5f : 0.5f, z = i & 4 ? 0.5f : -0.5f;
        D3DXVECTOR3 n(x, y - 1.0f, z);
        D3DXVec3Normalize(&n, &n);
        vertices->push_back(SVertex{{x, y, z}, {n.x, n.y, n.z}, {0, 0}});
    }
    const unsigned faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        for (const std::array<unsigned, 3>& t : {std::array<unsigned, 3>{f[0], f[1], f[2]}, {f[0], f[2], f[3]}}) {
            D3DXVECTOR3 a(vertices->at(t[0]).m_P), b(vertices->at(t[1]).m_P), c(vertices->at(t[2]).m_P);
            D3DXVECTOR3 ab = b - a, ac = c - a, n, out = a - D3DXVECTOR3(0, 1, 0);
            D3DXVec3Cross(&n, &ab, &ac);
            bool outward = D3DXVec3Dot(&n, &out) > 0;
            indices->insert(indices->end(), {t[0], outward ? t[1] : t[2], outward ? t[2] : t[1]});
        }
    }
}

// Six indices per triangle: each corner followed by the far vertex of the
// triangle across the edge it starts.
std::vector<unsigned> WithAdjacency(const std::vector<unsigned>& indices) {
    std::vector<unsigned> out;
    for (size_t t = 0; t < indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            unsigned a = indices[t + e], b = indices[t + (e + 1) % 3], across = a;
            for (size_t u = 0; u < indices.size(); u += 3) {
                for (int k = 0; k < 3; ++k) {
                    if (indices[u + k] == b && indices[u + (k + 1) % 3] == a) across = indices[u + (k + 2) % 3];
                }
            }
            out.push_back(a);
            out.push_back(across);
        }
    }
    return out;
}

TEST_F(EffectShadowVolume, CubeCastsAStencilShadowAwayFromTheLight) {
    ASSERT_TRUE(Create(ReadFile(SHADOW_EFFECT_FILE)));

    // A white texture for the diffuse colour.
    const uint8_t             white[4] = {255, 255, 255, 255};
    ID3D10ShaderResourceView* view     = m_Window.CreateTextureView(1, 1, white);
    ASSERT_NE(view, nullptr);
    m_pEffect->GetVariableByName("DiffuseTexture")->AsShaderResource()->SetResource(view);
    SAFE_RELEASE(view);

    // Looking straight down from 10 units, +x to the right, +z up the window.
    D3DXMATRIX world, viewMatrix, projection;
    D3DXMatrixIdentity(&world);
    D3DXVECTOR3 eye(0, 10, 0), at(0, 0, 0), up(0, 0, 1);
    D3DXMatrixLookAtLH(&viewMatrix, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, 1.0f, 1.0f, 100.0f);
    D3DXMATRIX viewProjection = viewMatrix * projection;
    m_pEffect->GetVariableByName("ProjectionMatrix")->AsMatrix()->SetMatrix(world * viewProjection);
    m_pEffect->GetVariableByName("ViewMatrix")->AsMatrix()->SetMatrix(viewProjection);
    m_pEffect->GetVariableByName("WorldMatrix")->AsMatrix()->SetMatrix(world);
    const float light[4] = {4, 5, 0, 1}, colour[4] = {10, 10, 10, 1}, ambient[4] = {0.1f, 0.1f, 0.1f, 1};
    m_pEffect->GetVariableByName("LightPosition")->AsVector()->SetFloatVector(light);
    m_pEffect->GetVariableByName("LightColour")->AsVector()->SetFloatVector(colour);
    m_pEffect->GetVariableByName("AmbientLighting")->AsVector()->SetFloatVector(ambient);
    m_pEffect->GetVariableByName("ShadowExtrusionAmount")->AsScalar()->SetFloat(119.9f);
    m_pEffect->GetVariableByName("ShadowExtrusionBias")->AsScalar()->SetFloat(0.1f);

    std::vector<SVertex>  floor = {{{-5, 0, -5}, {0, 1, 0}, {0, 0}}, {{-5, 0, 5}, {0, 1, 0}, {0, 0}},
                                   {{5, 0, 5}, {0, 1, 0}, {0, 0}},   {{-5, 0, -5}, {0, 1, 0}, {0, 0}},
                                   {{5, 0, 5}, {0, 1, 0}, {0, 0}},   {{5, 0, -5}, {0, 1, 0}, {0, 0}}};
    std::vector<SVertex>  cube;
    std::vector<unsigned> cubeIndices;
    Cube(&cube, &cubeIndices);
    ID3D10EffectPass* ambientPass = Pass("RenderWithAmbientLighting");
    ID3D10EffectPass* shadowPass  = Pass("RenderSceneWithShadow");
    ID3D10EffectPass* litPass     = Pass("RenderLitEnvironment");
    CDeviceMesh       floorMesh(&m_Window, ambientPass, kLayout, 32, Floats(floor));
    CDeviceMesh       cubeMesh(&m_Window, ambientPass, kLayout, 32, Floats(cube), cubeIndices);
    CDeviceMesh       volumeMesh(&m_Window, shadowPass, kLayout, 32, Floats(cube), WithAdjacency(cubeIndices));
    ASSERT_TRUE(floorMesh.Ok() && cubeMesh.Ok() && volumeMesh.Ok());

    m_Window.Clear(0, 0, 0, 0);
    floorMesh.Draw(ambientPass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    cubeMesh.Draw(ambientPass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    m_Window.ClearStencil();
    volumeMesh.Draw(shadowPass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ);
    floorMesh.Draw(litPass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    cubeMesh.Draw(litPass, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_EQ(glGetError(), 0u);
    m_Window.SavePng("fx-shadow-volume.png");

    // Floor at x = -1.7 (pixel 22) lies in the shadow; x = 3 (pixel 48) and
    // x = -3.5 (pixel 12), past the shadow's end, are lit.
    EXPECT_NEAR(m_Window.Pixel(22, 32)[0], 26, 2);
    EXPECT_NE(m_Window.Stencil(22, 32), 0);
    EXPECT_GT(m_Window.Pixel(48, 32)[0], 200);
    EXPECT_GT(m_Window.Pixel(12, 32)[0], 100);
    EXPECT_EQ(m_Window.Stencil(48, 32), 0);
}

}  // namespace
