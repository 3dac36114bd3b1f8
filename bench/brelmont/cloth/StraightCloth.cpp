// The peer: one loop per pass, springs as index pairs.
#include "bench/brelmont/cloth/StraightCloth.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// Runs the cloth on flat arrays in row order: the particle at row r, column c has index r *
// kClothColumns + c, and each spring names its two ends by such indices. CopyFrom has to come
// first, since it fills the particles and builds both spring lists. Each StepWith then derives the
// spring forces from the current positions, sums them with gravity and wind per particle, and
// moves the particles that are movable. SameAs checks the outcome against a real grid.
void CStraightCloth::CopyFrom(const CCloth (&particles)[kClothRows][kClothColumns]) {
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) {
            const CCloth& from = particles[r][c];
            SParticle&    to   = m_Particles[r * kClothColumns + c];
            std::memcpy(to.position, from.m_Position, sizeof to.position);
            std::memcpy(to.velocity, from.m_Velocity, sizeof to.velocity);
            to.mass    = from.m_Mass;
            to.movable = from.m_Movable;
        }
    // A row has one spring fewer than particles, so the two strides differ: with 5 columns, spring
    // (1, 2) sits at 1 * 4 + 2 = 6 and joins particles 7 and 8.
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns - 1; ++c)
            m_Horizontal[r * (kClothColumns - 1) + c] = {r * kClothColumns + c, r * kClothColumns + c + 1, {}};
    for (int r = 0; r < kClothRows - 1; ++r)
        for (int c = 0; c < kClothColumns; ++c)
            m_Vertical[r * kClothColumns + c] = {r * kClothColumns + c, (r + 1) * kClothColumns + c, {}};
}

bool CStraightCloth::SameAs(const CCloth (&particles)[kClothRows][kClothColumns]) const {
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) {
            const SParticle& mine = m_Particles[r * kClothColumns + c];
            // Comparing bytes is stricter than ==: 0.0f and -0.0f count as different.
            if (std::memcmp(mine.position, particles[r][c].m_Position, sizeof mine.position) != 0 ||
                std::memcmp(mine.velocity, particles[r][c].m_Velocity, sizeof mine.velocity) != 0)
                return false;
        }
    return true;
}

void CStraightCloth::ComputeSprings() {
    // The f suffixes matter: each constant is rounded to float before it widens, so plain 0.2
    // would change low bits.
    const double rest             = 0.2f;
    const double stiffness        = 1800.0f;
    const double horizontalLength = 0.21f;
    for (SSpring& s : m_Horizontal) {
        const float* a = m_Particles[s.first].position;
        const float* b = m_Particles[s.second].position;
        for (int k = 0; k < 3; ++k) {
            const float delta     = a[k] - b[k];
            // Division is by the fixed length, not the measured one, so force is proportional to
            // delta: -0.21 gives direction 1 and a force of about 18, towards the second end.
            const float direction = static_cast<float>(-(delta / horizontalLength));
            s.force[k]            = static_cast<float>(((horizontalLength - rest) * stiffness) * direction);
        }
    }
    for (SSpring& s : m_Vertical) {
        const float* a = m_Particles[s.first].position;
        const float* b = m_Particles[s.second].position;
        float        delta[3];
        for (int k = 0; k < 3; ++k) delta[k] = a[k] - b[k];
        const float squared =
            static_cast<float>(static_cast<double>(delta[0]) * delta[0] + static_cast<double>(delta[1]) * delta[1] +
                               static_cast<double>(delta[2]) * delta[2]);
        const double length = static_cast<float>(std::sqrt(static_cast<double>(squared)));
        // Vertical springs use their measured length: at 0.25 the pull is about 0.05 * 1800 = 90.
        // Coinciding ends have no direction and get zero force instead of a division by zero.
        for (int k = 0; k < 3; ++k)
            s.force[k] =
                length == 0 ? 0.0f : static_cast<float>((-(delta[k] / length)) * ((length - rest) * stiffness));
    }
}

void CStraightCloth::StepWith(float windForce) {
    ComputeSprings();
    for (SParticle& p : m_Particles) {
        p.force[0] = 0.0f;
        p.force[1] = static_cast<float>(static_cast<double>(m_Gravity) * p.mass);
        p.force[2] = windForce;
    }
    // Cell by cell, as the real step adds them: both springs' first ends, then both second ends.
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) {
            const SSpring* horizontal = c < kClothColumns - 1 ? &m_Horizontal[r * (kClothColumns - 1) + c] : nullptr;
            const SSpring* vertical   = r < kClothRows - 1 ? &m_Vertical[r * kClothColumns + c] : nullptr;
            // An inner particle thus receives its springs in the order above, left, right, below;
            // float addition is not associative, so another cell order could change the last bits.
            for (const SSpring* s : {horizontal, vertical})
                if (s)
                    for (int k = 0; k < 3; ++k) m_Particles[s->first].force[k] += s->force[k];
            for (const SSpring* s : {horizontal, vertical})
                if (s)
                    for (int k = 0; k < 3; ++k) m_Particles[s->second].force[k] -= s->force[k];
        }
    for (SParticle& p : m_Particles) {
        if (!p.movable) continue;
        for (int k = 0; k < 3; ++k) {
            const float acceleration = static_cast<float>(static_cast<double>(p.force[k]) / p.mass);
            p.velocity[k]            = static_cast<float>(p.velocity[k] + acceleration * 0.02);
            // This uses the velocity just updated: from rest, an acceleration of 10 gives velocity
            // 0.2 and a move of 0.004 in the same step.
            p.position[k]            = static_cast<float>(p.position[k] + p.velocity[k] * 0.02);
        }
    }
}
