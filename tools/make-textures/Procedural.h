// Small tools for painting textures: a float picture, tileable value noise
// and colour arithmetic. Everything is deterministic: the same call gives the
// same bytes on every run.
#pragma once

#include <vector>

struct SColor {
    float r, g, b;
};

SColor Mix(SColor a, SColor b, float t);
SColor Scale(SColor c, float k);
float  Clamp01(float x);
float  SmoothStep(float edge0, float edge1, float x);

// Hash of a lattice point to [0, 1).
float Hash(int x, int y, int seed);
// Value noise in [0, 1) at (x, y) in lattice units, repeating every `period`
// cells on both axes.
float PeriodicNoise(float x, float y, int period, int seed);
// Octaves of PeriodicNoise over texture coordinates u, v in [0, 1): tiles
// seamlessly at u, v = 1. Result in [0, 1).
float Fbm(float u, float v, int basePeriod, int octaves, int seed);

// A picture of float RGBA, rows in file order (row 0 is written first).
class CPicture {
public:
    CPicture(int width, int height);
    int    Width() const { return m_Width; }
    int    Height() const { return m_Height; }
    void   Set(int x, int y, SColor c, float alpha = 1);
    SColor Get(int x, int y) const;
    // Red, green, blue, alpha bytes, rounded and clamped.
    std::vector<unsigned char> ToBytes() const;

private:
    int                m_Width;
    int                m_Height;
    std::vector<float> m_Rgba;
};
