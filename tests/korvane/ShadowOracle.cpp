/*
 * Answers shadow questions on the CPU with geometry alone. Load flattens a mesh file into one list
 * of world-space corners, three in a row to a triangle, and the ray queries walk that list from
 * end to end, so it must succeed before their answers mean anything. ModelEntries and
 * ClassifyFloorPoint put those queries to a floor point and eight neighbours. ProjectToPixel and
 * Brightness carry a world point over to the captured image.
 */
#include "tests/korvane/ShadowOracle.h"

#include <cmath>
#include <cstring>

#include "platform/sdkmesh/SdkMeshData.h"

namespace {

D3DXVECTOR3 Transform(const D3DXVECTOR3& p, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// Ray parameter of the hit with triangle (a, b, c), or negative.
float Intersect(const D3DXVECTOR3& origin, const D3DXVECTOR3& dir, const D3DXVECTOR3& a, const D3DXVECTOR3& b,
                const D3DXVECTOR3& c) {
    // Solves origin + t * dir = a + u * e1 + v * e2 by cross products. Both windings count as
    // hits, since det may have either sign.
    D3DXVECTOR3 e1 = b - a, e2 = c - a, p, q;
    D3DXVec3Cross(&p, &dir, &e2);
    float det = D3DXVec3Dot(&e1, &p);
    // A ray parallel to the plane, or a triangle without area, has no single solution, and
    // dividing by det would blow up.
    if (std::fabs(det) < 1e-12f) return -1.0f;
    float       inv = 1.0f / det;
    D3DXVECTOR3 s   = origin - a;
    float       u   = D3DXVec3Dot(&s, &p) * inv;
    if (u < 0.0f || u > 1.0f) return -1.0f;
    D3DXVec3Cross(&q, &s, &e1);
    float v = D3DXVec3Dot(&dir, &q) * inv;
    if (v < 0.0f || u + v > 1.0f) return -1.0f;
    // t is in units of dir, so with dir = b - a the segment runs from 0 to 1. It is negative for a
    // triangle behind the origin.
    return D3DXVec3Dot(&e2, &q) * inv;
}

}  // namespace

bool CShadowOracle::Load(const std::string& meshPath, const D3DXMATRIX& world) {
    CSdkMeshData data;
    if (data.LoadFile(meshPath, false) != kSdkMeshOk) return false;
    const CSdkMeshFile& file = data.m_File;
    // Cleared only once the file has loaded, so a failed load keeps the earlier triangles.
    m_Corners.clear();
    for (const SSdkMeshMesh& mesh : file.m_Meshes) {
        const SSdkMeshVertexBuffer& vb       = file.m_VertexBuffers[mesh.m_VertexBuffers[0]];
        const SSdkMeshIndexBuffer&  ib       = file.m_IndexBuffers[mesh.m_IndexBuffer];
        const uint8_t*              vertices = file.VertexData(mesh.m_VertexBuffers[0]);
        const uint8_t*              indices  = file.IndexData(mesh.m_IndexBuffer);
        for (const SSdkMeshSubset& subset : mesh.m_Subsets) {
            for (uint64_t i = 0; i < subset.m_IndexCount; ++i) {
                uint64_t at    = subset.m_IndexStart + i;
                uint32_t index = 0;
                if (ib.Is32Bit())
                    std::memcpy(&index, indices + at * 4, 4);
                else {
                    uint16_t small = 0;
                    std::memcpy(&small, indices + at * 2, 2);
                    index = small;
                }
                float p[3];
                // Indices are relative to the subset's first vertex: start 100, index 5 and stride
                // 32 read at byte 3360. The position is taken from the first 12 bytes of the
                // vertex.
                std::memcpy(p, vertices + (subset.m_VertexStart + index) * vb.m_Stride, sizeof p);
                m_Corners.push_back(Transform(D3DXVECTOR3(p), world));
            }
        }
    }
    return !m_Corners.empty();
}

float CShadowOracle::FirstHit(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const {
    float best = -1.0f;
    for (size_t i = 0; i + 2 < m_Corners.size(); i += 3) {
        float t = Intersect(origin, direction, m_Corners[i], m_Corners[i + 1], m_Corners[i + 2]);
        if (t > 0.0f && (best < 0.0f || t < best)) best = t;
    }
    return best;
}

float CShadowOracle::LastHit(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const {
    float best = -1.0f;
    for (size_t i = 0; i + 2 < m_Corners.size(); i += 3) {
        float t = Intersect(origin, direction, m_Corners[i], m_Corners[i + 1], m_Corners[i + 2]);
        // A hit behind the origin can replace the initial -1, so callers should test the sign and
        // not compare with -1.
        if (t > best) best = t;
    }
    return best;
}

bool CShadowOracle::Blocked(const D3DXVECTOR3& a, const D3DXVECTOR3& b) const {
    for (size_t i = 0; i + 2 < m_Corners.size(); i += 3) {
        float t = Intersect(a, b - a, m_Corners[i], m_Corners[i + 1], m_Corners[i + 2]);
        // The margin at both ends keeps a surface that an endpoint rests on from counting as a
        // blocker.
        if (t > 1e-4f && t < 1.0f - 1e-4f) return true;
    }
    return false;
}

int CShadowOracle::Crossings(const D3DXVECTOR3& a, const D3DXVECTOR3& b) const {
    int count = 0;
    for (size_t i = 0; i + 2 < m_Corners.size(); i += 3) {
        float t = Intersect(a, b - a, m_Corners[i], m_Corners[i + 1], m_Corners[i + 2]);
        if (t > 1e-4f && t < 1.0f - 1e-4f) ++count;
    }
    return count;
}

int ModelEntries(const CShadowOracle& oracle, const D3DXVECTOR3& light, float x, float z, float radius) {
    const int centre = oracle.Crossings(D3DXVECTOR3(x, 0.0f, z), light);
    // Between two points outside a closed model each entry pairs with an exit, so 4 crossings mean
    // 2 entries.
    if (centre % 2 != 0) return -1;
    const int ring = 8;
    for (int k = 0; k < ring; ++k) {
        float       a = 2.0f * D3DX_PI * k / ring;
        D3DXVECTOR3 p(x + radius * std::cos(a), 0.0f, z + radius * std::sin(a));
        if (oracle.Crossings(p, light) != centre) return -1;
    }
    return centre / 2;
}

EFloorPoint ClassifyFloorPoint(const CShadowOracle& oracle, const D3DXVECTOR3& light, float x, float z, float radius) {
    const bool centre = oracle.Blocked(D3DXVECTOR3(x, 0.0f, z), light);
    const int  ring   = 8;
    for (int k = 0; k < ring; ++k) {
        float       a = 2.0f * D3DX_PI * k / ring;
        D3DXVECTOR3 p(x + radius * std::cos(a), 0.0f, z + radius * std::sin(a));
        if (oracle.Blocked(p, light) != centre) return kFloorUnsure;
    }
    return centre ? kFloorShadowed : kFloorLit;
}

bool ProjectToPixel(const D3DXMATRIX& viewProj, const D3DXVECTOR3& p, int width, int height, int* px, int* py) {
    D3DXVECTOR4 in(p, 1.0f), clip;
    D3DXVec4Transform(&clip, &in, &viewProj);
    // Returns before px and py are written; past this point they are set even when the result is
    // false.
    if (clip.w <= 0.0f) return false;
    float x = (clip.x / clip.w * 0.5f + 0.5f) * width;
    // Clip space has y up and image rows run down, so y / w = 1 lands on row 0.
    float y = (0.5f - clip.y / clip.w * 0.5f) * height;
    *px     = int(std::floor(x));
    *py     = int(std::floor(y));
    return *px >= 2 && *py >= 2 && *px < width - 2 && *py < height - 2;
}

int Brightness(const STestImage& image, int x, int y) {
    const unsigned char* p = image.At(x, y);
    return p[0] + p[1] + p[2];
}
