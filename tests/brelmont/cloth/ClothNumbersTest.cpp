// The cloth's numbers after static construction, start-up and the first
// steps, checked against the values the simulation is known to produce.
#include "brelmont/cloth/Cloth.h"
#include "brelmont/cloth/ClothDriving.h"
#include "tests/support/ClothSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Every test starts from main's set-up (Initialize and one spring pass), which
// can run only once per process, so it is taken once and restored.
class ClothTest : public ::testing::Test {
protected:
    // The guard makes a second call a no-op, as happens when the suite is repeated within one
    // process; the first snapshot then still serves. The spring pass comes before Save, so the
    // saved state already holds forces for the first Step to use.
    static void SetUpTestSuite() {
        if (s_pStart) return;
        g_Cloth->Initialize();
        g_Cloth->ComputeSpringForces();
        s_pStart = new SClothSnapshot;
        s_pStart->Save();
    }
    // Restoring before each test lets tests overwrite particles, wind and springs freely and run
    // in any order.
    void SetUp() override { s_pStart->Restore(); }

    // Besides feeding Restore, it gives the tests the start positions to compare against. It is
    // never deleted and lives until the process ends.
    static SClothSnapshot* s_pStart;
};
SClothSnapshot* ClothTest::s_pStart = nullptr;

// Returns a reference into the live global grid, so a reference taken before a Step shows the new
// values after it. The row comes first and grows downwards.
const CCloth& P(int r, int c) { return g_ClothParticles[r][c]; }

// The values are copied when the table is built, so a table must be built after the step it
// checks. Holding floats as doubles loses nothing, which lets a tolerance of 0 demand exact
// equality.
struct SNumber {
    const char* what;
    double      actual;
    double      expected;
    double      tolerance;
};

void ExpectNumbers(const SNumber* numbers, size_t count) {
    for (size_t i = 0; i < count; ++i)
        EXPECT_NEAR(numbers[i].actual, numbers[i].expected, numbers[i].tolerance) << numbers[i].what;
}

}  // namespace

// A table of literals pins selected values, then a sweep over the grid checks the pattern behind
// them.
TEST_F(ClothTest, StartUpNumbers) {
    const CCloth& h35       = g_ClothHorizontalSprings[3][5];
    const CCloth& v35       = g_ClothVerticalSprings[3][5];
    // The long decimals are floats widened to double: 7.8 as a float is 7.80000019073486328125.
    // The mass is 10 * 1000 / 8001 = 1.2498437. The horizontal force at rest follows from the
    // fixed length 0.21: a tension of (0.21 - 0.2) * 1800 = 18, scaled by the real distance over
    // that length, 0.2 / 0.21, gives 17.1428.
    const SNumber numbers[] = {
        {"particle (0,0) x", P(0, 0).m_Position[0], 0.0, 0.0},
        {"particle (0,0) y", P(0, 0).m_Position[1], 0.0, 0.0},
        {"particle (19,39) x", P(19, 39).m_Position[0], 7.80000019073486328125, 0.0},
        {"particle (19,39) y", P(19, 39).m_Position[1], -3.7999999523162841796875, 0.0},
        {"particle (19,39) z", P(19, 39).m_Position[2], 0.0, 0.0},
        {"total weight", g_Cloth->m_TotalWeight, 8001.0, 0.0},
        {"gravity", g_Cloth->m_Gravity, -3.1740000248, 1e-9},
        {"mass", P(7, 11).m_Mass, 1.2498437, 1e-7},
        {"horizontal [3][5] second row", static_cast<double>(h35.m_SecondRow), 3, 0},
        {"horizontal [3][5] second column", static_cast<double>(h35.m_SecondColumn), 6, 0},
        {"vertical [3][5] second row", static_cast<double>(v35.m_SecondRow), 4, 0},
        {"vertical [3][5] second column", static_cast<double>(v35.m_SecondColumn), 5, 0},
        {"horizontal force x at rest", h35.m_Force[0], 17.1428, 1e-3},
        {"horizontal force y at rest", h35.m_Force[1], 0.0, 1e-6},
        {"horizontal length", h35.m_Length, 0.20999999344348907, 0.0},
    };
    ExpectNumbers(numbers, sizeof numbers / sizeof numbers[0]);

    // Equality is exact for positions because both sides round a double product to float once;
    // multiplying by 0.2f instead could differ in the last bit.
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c) {
            SCOPED_TRACE(testing::Message() << "(" << r << ", " << c << ")");
            const CCloth& particle = P(r, c);
            EXPECT_EQ(particle.m_Position[0], static_cast<float>(c * 0.2));
            EXPECT_EQ(particle.m_Position[1], static_cast<float>(-r * 0.2));
            EXPECT_EQ(particle.m_Position[2], 0.0f);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(particle.m_Velocity[k], 0.0f);
            EXPECT_EQ(particle.m_Weight, 10);
            // Comparing with particle (0, 0) shows the mass is uniform; the table above pins its
            // value through particle (7, 11).
            EXPECT_EQ(particle.m_Mass, P(0, 0).m_Mass);
            // Row 0 is the row the cloth hangs from, so its particles alone are marked as not
            // movable.
            EXPECT_EQ(particle.m_Movable, r != 0);
            // Every record of both grids, spring or not, is filled alike.
            for (const CCloth* spring : {&g_ClothHorizontalSprings[r][c], &g_ClothVerticalSprings[r][c]}) {
                EXPECT_EQ(spring->m_FirstRow, r);
                EXPECT_EQ(spring->m_FirstColumn, c);
                EXPECT_EQ(spring->m_RestLength, 0.2f);
                EXPECT_EQ(spring->m_Stiffness, 1800.0f);
            }
            // A horizontal spring joins column c to c + 1, so the last column has no neighbour and
            // its force is not checked.
            if (c < kClothColumns - 1) {
                EXPECT_NEAR(g_ClothHorizontalSprings[r][c].m_Force[0], 17.1428, 1e-3);
            }
            // Vertical springs use their measured length, about 0.2 here, so the force is nearly
            // zero. Rounding of the positions can shift that length by some 2e-7, which the
            // stiffness of 1800 turns into about 4e-4, still inside the tolerance.
            if (r < kClothRows - 1) {
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(g_ClothVerticalSprings[r][c].m_Force[k], 0.0, 1e-3);
            }
        }
}

// Traces one step of 0.02 by hand. Inside the cloth the pulls of the left and right springs
// cancel, leaving gravity and wind: y acceleration -3.174 gives velocity -3.174 * 0.02 = -0.06348,
// and that new velocity gives displacement -0.06348 * 0.02 = -0.0012696.
TEST_F(ClothTest, FirstStepWithTheBaseWind) {
    g_Cloth->m_WindForce = kBaseWind;
    g_Cloth->Step();
    // Row 0 is skipped because it is held, and the first and last columns because their horizontal
    // pulls do not cancel.
    for (int r = 1; r < kClothRows; ++r)
        for (int c = 1; c < kClothColumns - 1; ++c) {
            SCOPED_TRACE(testing::Message() << "(" << r << ", " << c << ")");
            const CCloth& particle  = P(r, c);
            const SNumber numbers[] = {
                {"acceleration x", particle.m_Acceleration[0], 0.0, 1e-3},
                {"acceleration y", particle.m_Acceleration[1], -3.174, 1e-3},
                {"acceleration z", particle.m_Acceleration[2], 0.32004, 1e-3},
                {"velocity x", particle.m_Velocity[0], 0.0, 1e-4},
                {"velocity y", particle.m_Velocity[1], -0.06348, 1e-4},
                {"velocity z", particle.m_Velocity[2], 0.0064008, 1e-4},
                {"displacement x", particle.m_Position[0] - static_cast<float>(c * 0.2), 0.0, 1e-4},
                {"displacement y", particle.m_Position[1] - static_cast<float>(-r * 0.2), -0.0012696, 1e-4},
                {"displacement z", particle.m_Position[2], 0.000128, 1e-4},
            };
            ExpectNumbers(numbers, sizeof numbers / sizeof numbers[0]);
        }
    // The edge columns feel one horizontal spring only.
    for (int r = 1; r < kClothRows; ++r) {
        // The single pull of 17.1428 divided by the mass 1.2498437 is 13.716. It points inwards,
        // so it is positive in the first column and negative in the last.
        EXPECT_NEAR(P(r, 0).m_Acceleration[0], 13.716, 1e-3) << "row " << r;
        EXPECT_NEAR(P(r, kClothColumns - 1).m_Acceleration[0], -13.716, 1e-3) << "row " << r;
    }
}

// One windless step first proves that the cloth does move, since otherwise a frozen simulation
// would pass the checks on the top row.
TEST_F(ClothTest, TopRowNeverMovesWhateverTheWind) {
    const float winds[] = {kStillWind, kBaseWind, kBlowWind};
    StepCloth(kStillWind);
    // Gravity and the horizontal springs move a resting cloth without wind.
    EXPECT_NE(P(1, 0).m_Position[0], s_pStart->m_Particles[1][0].m_Position[0]);
    EXPECT_LT(P(5, 5).m_Position[1], s_pStart->m_Particles[5][5].m_Position[1]);
    // Cycling through the three winds gives each of them 100 of the 300 steps.
    for (int i = 0; i < 300; ++i) StepCloth(winds[i % 3]);
    for (int c = 0; c < kClothColumns; ++c) {
        // The bytes are compared, so even a change from 0.0 to -0.0, which EXPECT_EQ would accept,
        // counts as movement.
        EXPECT_EQ(std::memcmp(P(0, c).m_Position, s_pStart->m_Particles[0][c].m_Position, sizeof(float[3])), 0)
            << "column " << c;
        EXPECT_EQ(std::memcmp(P(0, c).m_Velocity, s_pStart->m_Particles[0][c].m_Velocity, sizeof(float[3])), 0)
            << "column " << c;
    }
}

// The particles and springs are globals shared by all instances, so a further constructor run
// could overwrite them. The snapshot is taken just before it, and the whole grids are compared
// byte for byte.
TEST_F(ClothTest, AnotherConstructionLeavesTheClothAlone) {
    SClothSnapshot before;
    before.Save();
    CCloth extra;
    EXPECT_EQ(extra.m_TotalWeight, 1.0f);
    EXPECT_EQ(std::memcmp(g_ClothParticles, before.m_Particles, sizeof g_ClothParticles), 0);
    EXPECT_EQ(std::memcmp(g_ClothHorizontalSprings, before.m_Horizontal, sizeof g_ClothHorizontalSprings), 0);
    EXPECT_EQ(std::memcmp(g_ClothVerticalSprings, before.m_Vertical, sizeof g_ClothVerticalSprings), 0);
}

// Particle (5, 7) is laid exactly on (6, 7), so the spring between them has length 0 and no
// direction. Dividing by that length would give NaN, which the next Step would pass on to the
// particles; hence the finite check on the whole grid after it.
TEST_F(ClothTest, CoincidingParticlesGiveAVerticalSpringNoForce) {
    std::memcpy(g_ClothParticles[5][7].m_Position, g_ClothParticles[6][7].m_Position, sizeof(float[3]));
    g_Cloth->ComputeSpringForces();
    const CCloth& spring = g_ClothVerticalSprings[5][7];
    EXPECT_EQ(spring.m_Length, 0.0f);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(spring.m_Force[k], 0.0f);
    g_Cloth->m_WindForce = kBaseWind;
    g_Cloth->Step();
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c)
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(std::isfinite(P(r, c).m_Position[k])) << r << " " << c;
}

namespace {

// The cloth worked out again from the physics alone, in double precision:
// Hooke springs (the horizontal ones at their fixed length 0.21), gravity
// and wind on every particle, semi-implicit Euler for all but the top row.
class CClothModel {
public:
    // Start positions are rounded to float like the cloth's own, so both simulations begin from
    // identical numbers and drift apart through later rounding alone.
    CClothModel() {
        for (int r = 0; r < kClothRows; ++r)
            for (int c = 0; c < kClothColumns; ++c) {
                m_Position[r][c][0] = static_cast<float>(c * 0.2);
                m_Position[r][c][1] = static_cast<float>(-r * 0.2);
                m_Position[r][c][2] = 0.0;
                for (int k = 0; k < 3; ++k) m_Velocity[r][c][k] = 0.0;
            }
    }

    // The pull of a spring from (r0, c0) to (r1, c1) on its first end.
    void SpringForce(int r0, int c0, int r1, int c1, double length, double force[3]) const {
        double delta[3];
        for (int k = 0; k < 3; ++k) delta[k] = m_Position[r0][c0][k] - m_Position[r1][c1][k];
        // A negative length asks for the measured distance between the ends, which must then be
        // apart. A positive one is used as given.
        if (length < 0.0) length = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
        // Positive tension means the spring is longer than at rest and pulls; negative means it
        // pushes.
        const double tension = (length - kRest) * kStiffness;
        // The difference points from the second end to the first, so the minus sign turns a
        // positive tension into a pull towards the second end.
        for (int k = 0; k < 3; ++k) force[k] = -delta[k] / length * tension;
    }

    // All forces are summed from the old positions before any particle moves. Moving particles
    // during the summing would let later springs see a mix of old and new positions.
    void Step(double wind) {
        // Being static keeps the array off the stack; the loop below overwrites each entry, so
        // nothing carries over between steps.
        static double force[kClothRows][kClothColumns][3];
        for (int r = 0; r < kClothRows; ++r)
            for (int c = 0; c < kClothColumns; ++c) {
                force[r][c][0] = 0.0;
                // Gravity is an acceleration and is multiplied by the mass here because the
                // integration divides by it again. Wind is already a force.
                force[r][c][1] = kGravity * kMass;
                force[r][c][2] = wind;
            }
        // Adds the pull to the first end and its opposite to the second, so each spring must be
        // visited exactly once.
        auto spring = [&](int r0, int c0, int r1, int c1, double length) {
            double f[3];
            SpringForce(r0, c0, r1, c1, length, f);
            for (int k = 0; k < 3; ++k) {
                force[r0][c0][k] += f[k];
                force[r1][c1][k] -= f[k];
            }
        };
        for (int r = 0; r < kClothRows; ++r)
            for (int c = 0; c + 1 < kClothColumns; ++c) spring(r, c, r, c + 1, kHorizontalLength);
        for (int r = 0; r + 1 < kClothRows; ++r)
            for (int c = 0; c < kClothColumns; ++c) spring(r, c, r + 1, c, -1.0);
        // Row 0 gathers forces too, but they are never applied, so it keeps its start position and
        // zero velocity.
        for (int r = 1; r < kClothRows; ++r)
            for (int c = 0; c < kClothColumns; ++c)
                for (int k = 0; k < 3; ++k) {
                    // The velocity is updated first and the position then uses the new value.
                    // Swapping the two lines would be explicit Euler and would no longer match the
                    // cloth.
                    m_Velocity[r][c][k] += force[r][c][k] / kMass * 0.02;
                    m_Position[r][c][k] += m_Velocity[r][c][k] * 0.02;
                }
    }

    double m_Position[kClothRows][kClothColumns][3];
    double m_Velocity[kClothRows][kClothColumns][3];

    // The f suffixes matter: the constants take the float values, widened to double, so that the
    // model does not differ from the cloth by the rounding of 0.2 or 0.21.
    static constexpr double kRest             = 0.2f;
    static constexpr double kHorizontalLength = 0.21f;
    static constexpr double kStiffness        = 1800.0;
    static constexpr double kGravity          = -3.174f;
    static constexpr double kMass             = 10.0 * 1000.0 / 8001.0;
};

}  // namespace

// By now the top row has held the rows below for long enough that every
// vertical spring under it is stretched: the vertical forces carry the cloth.
TEST_F(ClothTest, StretchedVerticalSpringsHoldTheClothAsWorkedOut) {
    const int          kSteps = 60;
    static CClothModel model;
    // Both simulations get the same wind for the same number of steps; 60 steps of 0.02 cover 1.2
    // units of time.
    for (int i = 0; i < kSteps; ++i) {
        StepCloth(kBaseWind);
        model.Step(kBaseWind);
    }
    for (int r = 0; r < kClothRows; ++r)
        for (int c = 0; c < kClothColumns; ++c)
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(std::isfinite(P(r, c).m_Position[k]) && std::isfinite(P(r, c).m_Velocity[k]))
                    << "(" << r << ", " << c << ")";

    // The sample takes in both side edges, the bottom row, the row next to the fixed one and the
    // interior.
    const struct { int r, c; } watched[] = {{1, 0}, {1, 20}, {5, 13}, {10, 39}, {19, 0}, {19, 20}};
    for (const auto& w : watched)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(P(w.r, w.c).m_Position[k], model.m_Position[w.r][w.c][k], 2e-5)
                << "particle (" << w.r << ", " << w.c << ") axis " << k;

    // The spring under the middle of the top row, from the positions now.
    g_Cloth->ComputeSpringForces();
    const CCloth& spring = g_ClothVerticalSprings[0][20];
    double        expected[3];
    // The model works from its own positions after 60 steps, so this value shares nothing with the
    // cloth's state.
    model.SpringForce(0, 20, 1, 20, -1.0, expected);
    double top[3], below[3];
    for (int k = 0; k < 3; ++k) {
        top[k]   = P(0, 20).m_Position[k];
        below[k] = P(1, 20).m_Position[k];
    }
    const double length =
        std::sqrt((top[0] - below[0]) * (top[0] - below[0]) + (top[1] - below[1]) * (top[1] - below[1]) +
                  (top[2] - below[2]) * (top[2] - below[2]));
    // An excess of 1e-3 already means a tension of 1.8, clearly above rounding noise.
    EXPECT_GT(length, 0.2 + 1e-3) << "not stretched";
    // Stretched, it pulls its upper particle down towards the one below.
    EXPECT_LT(spring.m_Force[1], -1.0f);
    // The force is checked twice: against the spring law applied to the cloth's own positions, and
    // against the independent model. The tolerance is absolute near zero and relative for large
    // forces, for example 0.101 for a force of 100.
    for (int k = 0; k < 3; ++k) {
        const double own = -(top[k] - below[k]) / length * (length - 0.2f) * 1800.0;
        EXPECT_NEAR(spring.m_Force[k], own, 1e-3 * (1.0 + std::fabs(own))) << "axis " << k;
        EXPECT_NEAR(spring.m_Force[k], expected[k], 1e-3 * (1.0 + std::fabs(expected[k]))) << "axis " << k;
    }
}
