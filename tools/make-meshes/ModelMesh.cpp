// The knot's tube: rings of vertices swept along a (2,3) torus knot, each
// ring framed by the torus's own normal, which is periodic along the curve.
#include "tools/make-meshes/ModelMesh.h"

#include "tools/make-meshes/MeshVector.h"

#include <cmath>

namespace {

const double kPi          = 3.14159265358979323846;
const int    kSegments    = 160;  // rings along the knot
const int    kSides       = 16;   // vertices around a ring
const double kTorusRadius = 0.62;
const double kTorusTube   = 0.3;
const double kKnotTube    = 0.125;
const double kTilt        = 0.5;  // radians about x, so the light sees the knot's loops

using SVec = SVec3<double>;

SVec Tilt(SVec a) {
    const double c = std::cos(kTilt), s = std::sin(kTilt);
    return {a.x, c * a.y - s * a.z, s * a.y + c * a.z};
}

// Point of the (2,3) torus knot at angle phi, and the torus normal there.
SVec KnotPoint(double phi) {
    const double r = kTorusRadius + kTorusTube * std::cos(3 * phi);
    return {r * std::cos(2 * phi), r * std::sin(2 * phi), kTorusTube * std::sin(3 * phi)};
}

SVec TorusNormal(double phi) {
    return {std::cos(3 * phi) * std::cos(2 * phi), std::cos(3 * phi) * std::sin(2 * phi), std::sin(3 * phi)};
}

}  // namespace

SSceneDesc MakeModelScene() {
    SMeshDesc mesh;
    mesh.m_Name          = "ZuviVazuv";
    mesh.m_b32BitIndices = true;

    // Rings 0..kSegments-1 and sides 0..kSides-1 are computed; the last ring
    // and the last side repeat the first ones' positions exactly.
    const int ringSize = kSides + 1;
    mesh.m_Vertices.resize(size_t(kSegments + 1) * ringSize);
    for (int s = 0; s <= kSegments; ++s) {
        const int    sc      = s % kSegments;
        const double phi     = 2 * kPi * sc / kSegments;
        const double d       = 1e-4;
        const SVec   centre  = KnotPoint(phi);
        const SVec   tangent = Normalize(Sub(KnotPoint(phi + d), KnotPoint(phi - d)));
        const SVec   n       = Normalize(Sub(TorusNormal(phi), Scale(tangent, Dot(TorusNormal(phi), tangent))));
        const SVec   b       = Cross(tangent, n);
        for (int k = 0; k <= kSides; ++k) {
            const int    kc      = k % kSides;
            const double theta   = 2 * kPi * kc / kSides;
            const SVec   outward = Add(Scale(n, std::cos(theta)), Scale(b, std::sin(theta)));
            const SVec   p       = Tilt(Add(centre, Scale(outward, kKnotTube)));
            const SVec   normal  = Tilt(outward);
            SMeshVertex& v       = mesh.m_Vertices[size_t(s) * ringSize + k];
            v                    = {{float(p.x), float(p.y), float(p.z)},
                                    {float(normal.x), float(normal.y), float(normal.z)},
                                    {float(s) / kSegments, float(k) / kSides}};
        }
    }

    // Pick the winding once from the first quad: clockwise from outside means
    // the edges' cross product points along the outward normal.
    auto pos = [&](uint32_t i) {
        const float* p = mesh.m_Vertices[i].m_Position;
        return SVec{p[0], p[1], p[2]};
    };
    const SVec firstNormal = {mesh.m_Vertices[0].m_Normal[0], mesh.m_Vertices[0].m_Normal[1],
                              mesh.m_Vertices[0].m_Normal[2]};
    const bool bFlip       = Dot(Cross(Sub(pos(ringSize), pos(0)), Sub(pos(ringSize + 1), pos(0))), firstNormal) < 0.0;
    for (int s = 0; s < kSegments; ++s)
        for (int k = 0; k < kSides; ++k) {
            const uint32_t a = s * ringSize + k, b = a + ringSize, c = b + 1, d = a + 1;
            const uint32_t quad[6]    = {a, b, c, a, c, d};
            const uint32_t flipped[6] = {a, c, b, a, d, c};
            mesh.m_Indices.insert(mesh.m_Indices.end(), bFlip ? flipped : quad, (bFlip ? flipped : quad) + 6);
        }
    mesh.m_Subsets = {{"Skin", 0, 0, 0, mesh.m_Indices.size()}};

    SSceneDesc scene;
    scene.m_Meshes.push_back(std::move(mesh));
    // A root without a mesh above the figure's own frame.
    scene.m_Frames    = {{"Root", 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0xFFFFFFFFu},
                         {"ZuviVazuv", 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    scene.m_Materials = {{"Skin", "zuvivazuv.png", {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}}};
    return scene;
}
