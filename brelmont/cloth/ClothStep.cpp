// The spring pass and the time step.
//
// Every formula is evaluated in IEEE double and rounded to float only where
// its result is stored in a field; the build forbids contraction into fused
// multiply-adds, so the arithmetic below is exactly what it says. A formula
// of one operation on floats is written in float: double carries more than
// twice float's precision plus two bits, so rounding the double result to
// float gives the very bits of the float operation (and float is faster).
// The passes are flattened so the per-element operations inline into them,
// and the per-component loops unrolled: a pair runs on every idle call.
#include "brelmont/cloth/Cloth.h"

#include <cmath>

namespace {
const double kTimeStep = 0.02;
// Written into every horizontal spring in every pass; the particles' real
// distance is not measured.
const float kHorizontalLength = 0.21f;

inline double D(float value) { return static_cast<double>(value); }
}  // namespace

[[gnu::flatten]] void CCloth::ComputeSpringForces() {
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns - 1; ++c) {
            g_ClothHorizontalSprings[r][c].m_Length = kHorizontalLength;
            ComputeHorizontalDelta(r, c);
            ComputeHorizontalForce(r, c);
        }
    for (int r = 0; r < kClothRows - 1; ++r)
        for (int c = 0; c < kClothColumns; ++c) {
            const CCloth& spring = g_ClothVerticalSprings[r][c];
            const float*  first  = g_ClothParticles[spring.m_FirstRow][spring.m_FirstColumn].m_Position;
            const float*  second = g_ClothParticles[spring.m_SecondRow][spring.m_SecondColumn].m_Position;
            // Passed on from registers: reading the three stores back as one
            // wider load would defeat store forwarding.
            const float dx   = first[0] - second[0];
            const float dy   = first[1] - second[1];
            const float dz   = first[2] - second[2];
            m_SpringDelta[0] = dx;
            m_SpringDelta[1] = dy;
            m_SpringDelta[2] = dz;
            SetVerticalDelta(r, c, dx, dy, dz);
            ComputeVerticalForce(r, c);
        }
}

void CCloth::ComputeHorizontalDelta(int row, int column) {
    CCloth&      spring = g_ClothHorizontalSprings[row][column];
    const float* first  = g_ClothParticles[spring.m_FirstRow][spring.m_FirstColumn].m_Position;
    const float* second = g_ClothParticles[spring.m_SecondRow][spring.m_SecondColumn].m_Position;
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) spring.m_Delta[k] = first[k] - second[k];
}

void CCloth::ComputeHorizontalForce(int row, int column) {
    CCloth&      spring    = g_ClothHorizontalSprings[row][column];
    const float  length    = spring.m_Length;
    const double extension = (D(length) - D(spring.m_RestLength)) * D(spring.m_Stiffness);
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        // The direction is stored first, so it is rounded before the scaling.
        const float direction = -(spring.m_Delta[k] / length);
        spring.m_Force[k]     = static_cast<float>(extension * D(direction));
    }
}

void CCloth::SetVerticalDelta(int row, int column, float dx, float dy, float dz) {
    CCloth&     spring  = g_ClothVerticalSprings[row][column];
    const float squared = static_cast<float>(D(dx) * D(dx) + D(dy) * D(dy) + D(dz) * D(dz));
    spring.m_Length     = std::sqrt(squared);
    spring.m_Delta[0]   = dx;
    spring.m_Delta[1]   = dy;
    spring.m_Delta[2]   = dz;
}

void CCloth::ComputeVerticalForce(int row, int column) {
    CCloth&      spring = g_ClothVerticalSprings[row][column];
    const double length = spring.m_Length;
    // Two coinciding particles give no direction: such a spring exerts no
    // force rather than dividing by zero.
    if (length == 0.0) {
        for (int k = 0; k < 3; ++k) spring.m_Force[k] = 0.0f;
        return;
    }
    // Here the quotient stays in double.
    const double extension = (length - D(spring.m_RestLength)) * D(spring.m_Stiffness);
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) spring.m_Force[k] = static_cast<float>((-(D(spring.m_Delta[k]) / length)) * extension);
}

[[gnu::flatten]] void CCloth::Step() {
    ResetForces();
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) {
            ApplyForceToFirst(r, c);
            ApplyForceToSecond(r, c);
        }
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) {
            if (!g_ClothParticles[r][c].m_Movable) continue;
            ComputeAcceleration(r, c);
            UpdateVelocity(r, c);
            UpdatePosition(r, c);
        }
}

void CCloth::ResetForces() {
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) {
            CCloth& particle    = g_ClothParticles[r][c];
            particle.m_Force[0] = 0.0f;
            particle.m_Force[1] = 0.0f;
            particle.m_Force[2] = 0.0f;
            particle.m_Force[2] += m_WindForce;
            particle.m_Force[1] = static_cast<float>(D(m_Gravity) * D(particle.m_Mass) + D(particle.m_Force[1]));
        }
}

void CCloth::ApplyForceToFirst(int row, int column) {
    if (column < kClothColumns - 1) {
        const CCloth& spring = g_ClothHorizontalSprings[row][column];
        float*        force  = g_ClothParticles[spring.m_FirstRow][spring.m_FirstColumn].m_Force;
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) force[k] += spring.m_Force[k];
    }
    if (row < kClothRows - 1) {
        const CCloth& spring = g_ClothVerticalSprings[row][column];
        float*        force  = g_ClothParticles[spring.m_FirstRow][spring.m_FirstColumn].m_Force;
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) force[k] += spring.m_Force[k];
    }
}

void CCloth::ApplyForceToSecond(int row, int column) {
    if (column < kClothColumns - 1) {
        const CCloth& spring = g_ClothHorizontalSprings[row][column];
        float*        force  = g_ClothParticles[spring.m_SecondRow][spring.m_SecondColumn].m_Force;
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) force[k] += -1.0f * spring.m_Force[k];
    }
    if (row < kClothRows - 1) {
        const CCloth& spring = g_ClothVerticalSprings[row][column];
        float*        force  = g_ClothParticles[spring.m_SecondRow][spring.m_SecondColumn].m_Force;
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) force[k] += -1.0f * spring.m_Force[k];
    }
}

void CCloth::ComputeAcceleration(int row, int column) {
    CCloth& particle = g_ClothParticles[row][column];
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) particle.m_Acceleration[k] = particle.m_Force[k] / particle.m_Mass;
}

void CCloth::UpdateVelocity(int row, int column) {
    CCloth& particle = g_ClothParticles[row][column];
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k)
        particle.m_Velocity[k] =
            static_cast<float>(D(particle.m_Velocity[k]) + D(particle.m_Acceleration[k]) * kTimeStep);
}

void CCloth::UpdatePosition(int row, int column) {
    CCloth& particle = g_ClothParticles[row][column];
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k)
        particle.m_Position[k] = static_cast<float>(D(particle.m_Position[k]) + D(particle.m_Velocity[k]) * kTimeStep);
}
