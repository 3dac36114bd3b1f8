/*
 * Builds repeatable noise from integer hashes and keeps pictures as floats until they become
 * bytes. Fbm sums octaves of PeriodicNoise, which blends the Hash values at a cell's four corners
 * after Wrap folds them into the period. No state is kept between noise calls. Colours may pass 1
 * while painting, since only ToBytes clamps them.
 */
#include "tools/make-textures/Procedural.h"

#include <cmath>
#include <cstdint>

SColor Mix(SColor a, SColor b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

SColor Scale(SColor c, float k) { return {c.r * k, c.g * k, c.b * k}; }

float Clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

float SmoothStep(float edge0, float edge1, float x) {
    // The edges must differ. With edges 0.55 and 0.75, x = 0.65 gives t = 0.5 and a result of 0.5.
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

float Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
                 static_cast<uint32_t>(seed) * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still below 1.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

static int Wrap(int i, int period) {
    // The remainder takes the sign of i: -1 with period 4 leaves -1, which becomes 3.
    const int m = i % period;
    return m < 0 ? m + period : m;
}

float PeriodicNoise(float x, float y, int period, int seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int   x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    float       tx = x - fx, ty = y - fy;
    tx             = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    ty             = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    // With period 4, x = 3.5 blends columns 3 and 0, which closes the seam.
    const int   xa = Wrap(x0, period), xb = Wrap(x0 + 1, period);
    const int   ya = Wrap(y0, period), yb = Wrap(y0 + 1, period);
    const float a = Hash(xa, ya, seed), b = Hash(xb, ya, seed);
    const float c = Hash(xa, yb, seed), d = Hash(xb, yb, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float Fbm(float u, float v, int basePeriod, int octaves, int seed) {
    float sum = 0, weight = 0, amplitude = 1;
    int   period = basePeriod;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * PeriodicNoise(u * period, v * period, period, seed + 101 * i);
        weight += amplitude;
        amplitude *= 0.5f;
        period *= 2;
    }
    return sum / weight;
}

CPicture::CPicture(int width, int height)
    : m_Width(width), m_Height(height), m_Rgba(size_t(width) * height * 4, 1.0f) {}

void CPicture::Set(int x, int y, SColor c, float alpha) {
    float* p = &m_Rgba[(size_t(y) * m_Width + x) * 4];
    p[0]     = c.r;
    p[1]     = c.g;
    p[2]     = c.b;
    p[3]     = alpha;
}

SColor CPicture::Get(int x, int y) const {
    const float* p = &m_Rgba[(size_t(y) * m_Width + x) * 4];
    return {p[0], p[1], p[2]};
}

std::vector<unsigned char> CPicture::ToBytes() const {
    std::vector<unsigned char> bytes(m_Rgba.size());
    // Clamping before the cast keeps 1.1 at 255 instead of wrapping round.
    for (size_t i = 0; i < m_Rgba.size(); ++i)
        bytes[i] = static_cast<unsigned char>(std::lround(Clamp01(m_Rgba[i]) * 255.0f));
    return bytes;
}
