// The cloth's three grids and its state, saved and put back. main's set-up
// of the cloth can run only once per process, so tests take it once and
// restore it before each case.
#pragma once

#include "brelmont/cloth/Cloth.h"

struct SClothSnapshot {
    CCloth m_Particles[kClothRows][kClothColumns];
    CCloth m_Horizontal[kClothRows][kClothColumns];
    CCloth m_Vertical[kClothRows][kClothColumns];
    CCloth m_Cloth;

    // From and to g_ClothParticles, the two spring grids and *g_Cloth.
    void Save();
    void Restore() const;
    // The particles alone, byte for byte.
    bool SameParticlesAs(const SClothSnapshot& other) const;
};
