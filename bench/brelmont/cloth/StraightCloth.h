// The cloth's spring pass and step written the plain way, over compact
// arrays of its own, as the peer that the real cloth is measured against.
// Same formulas, same rounding points, same accumulation order, so its
// numbers are bit for bit those of CCloth.
#pragma once

#include "brelmont/cloth/Cloth.h"

class CStraightCloth {
public:
    // Takes positions, velocities, masses and the fixed row from the real grids.
    void CopyFrom(const CCloth (&particles)[kClothRows][kClothColumns]);
    void StepWith(float windForce);
    bool SameAs(const CCloth (&particles)[kClothRows][kClothColumns]) const;

private:
    struct SParticle {
        float position[3];
        float velocity[3];
        float force[3];
        float mass;
        bool  movable;
    };
    struct SSpring {
        int   first;  // particle index
        int   second;
        float force[3];
    };
    static const int kCount      = kClothRows * kClothColumns;
    static const int kHorizontal = kClothRows * (kClothColumns - 1);
    static const int kVertical   = (kClothRows - 1) * kClothColumns;

    void      ComputeSprings();
    SParticle m_Particles[kCount];
    SSpring   m_Horizontal[kHorizontal];
    SSpring   m_Vertical[kVertical];
    float     m_Gravity = -3.174f;
};
