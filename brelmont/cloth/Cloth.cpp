// The cloth's storage, its construction and its rest state.
//
// The three grids and g_Cloth are defined here, together and in this order,
// because their dynamic initialisation must run in exactly this order: every
// constructor refills the spring grids, and g_Cloth comes last.
#include "brelmont/cloth/Cloth.h"

// Holds the cloth as a 20 x 40 grid of particles joined by springs to their right and lower
// neighbours. The constructor links the springs; Initialize then places the particles, pins the
// top row and shares out the mass. Until Initialize has run, every particle sits at the origin,
// unmovable and with zero mass.
CCloth  g_ClothParticles[kClothRows][kClothColumns];
CCloth  g_ClothHorizontalSprings[kClothRows][kClothColumns];
CCloth  g_ClothVerticalSprings[kClothRows][kClothColumns];
CCloth* g_Cloth = new CCloth;

namespace {
const float  kRestLength     = 0.2f;
// Equal to the rest length, so vertical springs start almost unstretched.
const double kGridSpacing    = 0.2;
const int    kParticleWeight = 10;
const float  kClothMass      = 1000.0f;
}  // namespace

// Writes the same spring values whichever record is being built, so the repeated refills agree
// with each other.
CCloth::CCloth() {
    m_TotalWeight     = 1.0f;
    m_Gravity         = -3.174f;
    m_SpringStiffness = 1800.0f;
    for (int r = 0; r < kClothRows; ++r) {
        for (int c = 0; c < kClothColumns; ++c) {
            CCloth& horizontal        = g_ClothHorizontalSprings[r][c];
            horizontal.m_RestLength   = kRestLength;
            horizontal.m_Stiffness    = m_SpringStiffness;
            horizontal.m_FirstRow     = r;
            horizontal.m_FirstColumn  = c;
            horizontal.m_SecondRow    = r;
            // In column 39 this is 40, outside the grid, so loops that follow the endpoints must
            // stop at column 38.
            horizontal.m_SecondColumn = c + 1;
            CCloth& vertical          = g_ClothVerticalSprings[r][c];
            vertical.m_RestLength     = kRestLength;
            vertical.m_Stiffness      = m_SpringStiffness;
            vertical.m_FirstRow       = r;
            vertical.m_FirstColumn    = c;
            // Likewise 20 for row 19: the vertical passes must stop at row 18.
            vertical.m_SecondRow      = r + 1;
            vertical.m_SecondColumn   = c;
        }
    }
}

void CCloth::Initialize() {
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) {
            SetInitialX(r, c);
            SetInitialY(r, c);
        }
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) SetWeight(r, c, kParticleWeight);
    // The sum starts at the constructor's 1, so it ends at 8001.
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) {
            // Step skips unmovable particles, so the sheet hangs from row 0.
            SetMovable(r, c, r != 0);
            // Adds to the existing total: a second call would end at 16001 and roughly halve the
            // masses.
            m_TotalWeight += GetWeight(r, c);
        }
    // Needs the finished sum, hence a separate loop.
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) SetMass(r, c, kClothMass, m_TotalWeight);
}

void CCloth::SetInitialX(int row, int column) {
    g_ClothParticles[row][column].m_Position[0] = static_cast<float>(column * kGridSpacing);
}

// Rows run downwards from 0 to -3.8; Draw lifts the sheet by 7.
void CCloth::SetInitialY(int row, int column) {
    g_ClothParticles[row][column].m_Position[1] = static_cast<float>(-row * kGridSpacing);
}

void CCloth::SetWeight(int row, int column, int weight) { g_ClothParticles[row][column].m_Weight = weight; }

float CCloth::GetWeight(int row, int column) { return static_cast<float>(g_ClothParticles[row][column].m_Weight); }

void CCloth::SetMovable(int row, int column, bool movable) { g_ClothParticles[row][column].m_Movable = movable; }

// Gives a particle its share by weight: 10 * 1000 / 8001 is about 1.25. The total must not be
// zero.
void CCloth::SetMass(int row, int column, float totalMass, float totalWeight) {
    CCloth& particle = g_ClothParticles[row][column];
    particle.m_Mass  = static_cast<float>(static_cast<double>(particle.m_Weight) * totalMass / totalWeight);
}
