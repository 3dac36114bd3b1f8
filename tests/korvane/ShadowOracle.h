// Where the model's shadow falls, found on the CPU by casting rays against
// the model's triangles, independent of the effect and the stencil.
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx10/D3DX10Math.h"
#include "tests/korvane/KorvaneRun.h"

class CShadowOracle {
public:
    // The triangles of every subset of the mesh file, placed by world.
    bool Load(const std::string& meshPath, const D3DXMATRIX& world);

    // Whether the open segment from a to b passes through a triangle.
    bool Blocked(const D3DXVECTOR3& a, const D3DXVECTOR3& b) const;
    // How many triangles the open segment from a to b passes through.
    int Crossings(const D3DXVECTOR3& a, const D3DXVECTOR3& b) const;
    // The nearest hit along the ray from origin in direction, as a
    // parameter of direction; negative when nothing is hit.
    float FirstHit(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const;
    float LastHit(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const;

    size_t TriangleCount() const { return m_Corners.size() / 3; }

private:
    std::vector<D3DXVECTOR3> m_Corners;
};

// A floor point (y = 0) as the tests classify it.
enum EFloorPoint { kFloorLit, kFloorShadowed, kFloorUnsure };

// Lit or shadowed only when the point and a ring of neighbours at radius
// around it all agree, so pixel-level edge differences never decide a test.
EFloorPoint ClassifyFloorPoint(const CShadowOracle& oracle, const D3DXVECTOR3& light, float x, float z,
                               float radius = 0.08f);

// How many times the ray from the light to a floor point enters the closed
// model, the same at the point and a ring of neighbours at radius; -1 where
// they differ or a count is odd (a ray grazing an edge).
int ModelEntries(const CShadowOracle& oracle, const D3DXVECTOR3& light, float x, float z, float radius = 0.08f);

// The pixel of a world point in a capture of size width x height (rows from
// the top); false when it is behind the eye or off the image.
bool ProjectToPixel(const D3DXMATRIX& viewProj, const D3DXVECTOR3& p, int width, int height, int* px, int* py);

// Sum of the three channels.
int Brightness(const STestImage& image, int x, int y);
