// The cloth: one record class for particles, springs and the cloth object,
// the three global grids built from it, and g_Cloth, on which every cloth
// operation is called. The operations act on the grids, not on *this, except
// where a cloth-object field (m_TotalWeight, m_Gravity, m_SpringDelta,
// m_WindForce) is named.
#pragma once

const int kClothRows    = 20;
const int kClothColumns = 40;

class CCloth {
public:
    // Sets this record's cloth-object parameters and refills both spring
    // grids (endpoints, rest length, stiffness), whatever the record's role.
    CCloth();

    // Rest state: positions on the 0.2 grid, weights, row 0 fixed, masses.
    // Called once, before the first spring pass.
    void Initialize();

    // Particle set-up, on g_ClothParticles[row][column].
    void  SetInitialX(int row, int column);
    void  SetInitialY(int row, int column);
    void  SetWeight(int row, int column, int weight);
    float GetWeight(int row, int column);
    void  SetMovable(int row, int column, bool movable);
    void  SetMass(int row, int column, float totalMass, float totalWeight);

    // Spring pass: every spring's m_Delta, m_Length and m_Force from the
    // current positions. Must precede every Step.
    void ComputeSpringForces();
    void ComputeHorizontalDelta(int row, int column);
    void ComputeHorizontalForce(int row, int column);
    void SetVerticalDelta(int row, int column, float dx, float dy, float dz);
    void ComputeVerticalForce(int row, int column);

    // One time step of 0.02 with the latest spring forces and m_WindForce.
    void Step();
    void ResetForces();
    void ApplyForceToFirst(int row, int column);
    void ApplyForceToSecond(int row, int column);
    void ComputeAcceleration(int row, int column);
    void UpdateVelocity(int row, int column);
    void UpdatePosition(int row, int column);

    // Four additively blended panels of the sheet. Binds no texture: expects
    // culling off and kClothTexture bound (the water surface leaves it so);
    // leaves GL_BLEND off and the modelview as it was.
    void Draw();

    // Particle role.
    float m_Position[3]     = {};
    float m_Velocity[3]     = {};
    float m_Acceleration[3] = {};
    float m_Force[3]        = {};  // particle: accumulated; spring: on its first particle
    int   m_Weight          = 0;
    float m_Mass            = 0;
    bool  m_Movable         = false;
    // Spring role.
    int   m_FirstRow     = 0;
    int   m_FirstColumn  = 0;
    int   m_SecondRow    = 0;
    int   m_SecondColumn = 0;
    float m_Delta[3]     = {};  // first particle's position minus the second's
    float m_Stiffness    = 0;
    float m_RestLength   = 0;
    float m_Length       = 0;  // the length the force formula uses
    // Cloth-object role.
    float m_TotalWeight     = 0;
    float m_Gravity         = 0;
    float m_SpringStiffness = 0;
    float m_SpringDelta[3]  = {};  // scratch of the vertical spring pass
    float m_WindForce       = 0;   // along +z, written by the caller before each pair
};

extern CCloth g_ClothParticles[kClothRows][kClothColumns];
// [r][c] joins (r, c) and (r, c+1); column 39 belongs to no spring.
extern CCloth g_ClothHorizontalSprings[kClothRows][kClothColumns];
// [r][c] joins (r, c) and (r+1, c); row 19 belongs to no spring.
extern CCloth  g_ClothVerticalSprings[kClothRows][kClothColumns];
extern CCloth* g_Cloth;
