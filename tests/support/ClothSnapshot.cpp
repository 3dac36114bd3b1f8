/*
 * Rewinds the cloth between tests by copying its three global grids and the object behind g_Cloth
 * out and back in; g_Cloth must already point at an object.
 */
#include "tests/support/ClothSnapshot.h"

#include <cstring>

void SClothSnapshot::Save() {
    std::memcpy(m_Particles, g_ClothParticles, sizeof m_Particles);
    std::memcpy(m_Horizontal, g_ClothHorizontalSprings, sizeof m_Horizontal);
    std::memcpy(m_Vertical, g_ClothVerticalSprings, sizeof m_Vertical);
    m_Cloth = *g_Cloth;
}

void SClothSnapshot::Restore() const {
    std::memcpy(g_ClothParticles, m_Particles, sizeof m_Particles);
    std::memcpy(g_ClothHorizontalSprings, m_Horizontal, sizeof m_Horizontal);
    std::memcpy(g_ClothVerticalSprings, m_Vertical, sizeof m_Vertical);
    *g_Cloth = m_Cloth;
}

bool SClothSnapshot::SameParticlesAs(const SClothSnapshot& other) const {
    // There is no tolerance: one differing bit, padding included, makes this false.
    return std::memcmp(m_Particles, other.m_Particles, sizeof m_Particles) == 0;
}
