// Floor tiles, brick walls, ceiling panels and the model's banded skin.
// Noise is a fixed integer hash, so every build writes the same bytes.
#include "tools/make-meshes/MeshTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/PngFile.h"

namespace {

// Computes four textures pixel by pixel and saves them as RGB PNG files. WriteMeshTextures walks a
// table of names, sizes and pixel functions; WritePng calls the function for each position and
// rounds the colour to bytes. The pixel functions depend on nothing but their arguments, taking
// their irregularity from Noise, so the order of evaluation does not matter. Colours are floats
// with 1 as full intensity and may exceed that range until WritePng clamps them.
struct SColour {
    float r, g, b;
};

// Returns a value from 0 to 1, both included, taken from the low 16 bits of the hash. The
// arithmetic relies on unsigned wrap-around. Callers pass different seeds so that their patterns
// do not repeat one another.
float Noise(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h          = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFF) / 65535.0f;
}

SColour Shade(SColour c, float s) { return {c.r * s, c.g * s, c.b * s}; }

bool WritePng(const std::string& path, int width, int height, const std::function<SColour(int, int)>& pixel,
              std::string* reason) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            SColour  c = pixel(x, y);
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            // Clamping comes first because converting an out-of-range float to a byte is
            // undefined. Adding 0.5 rounds to nearest: 1.0 gives 255.5, which truncates to 255.
            p[0]       = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[1]       = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[2]       = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return WritePngFile(path, width, height, 3, rgb.data(), width * 3, reason);
}

// 10 x 10 square tiles (two units each on the floor) in two stone tones.
SColour FloorPixel(int x, int y) {
    const int tile = 64;
    const int tx = x / tile, ty = y / tile, fx = x % tile, fy = y % tile;
    // The joint takes the first three pixels of a tile's left and top edges; the neighbouring tile
    // supplies the joint on the other two sides.
    if (fx < 3 || fy < 3) return {0.22f, 0.21f, 0.2f};
    const SColour light = {0.78f, 0.74f, 0.66f}, dark = {0.45f, 0.5f, 0.55f};
    const SColour base  = (tx + ty) % 2 ? dark : light;
    // The first noise term varies per pixel, the second is constant across a tile, so whole tiles
    // differ slightly in brightness.
    const float   grain = 0.9f + 0.1f * Noise(x, y, 1) + 0.06f * Noise(tx, ty, 2);
    return Shade(base, grain);
}

// Brick courses, offset by half a brick every other row.
SColour WallPixel(int x, int y) {
    const int brickW = 48, brickH = 20;
    const int row     = y / brickH;
    // Odd rows move by 24 pixels: in row 1, x = 24 gives 48, which is the start of brick 1. The
    // brick number below must use the shifted value too, or the tone would change in the middle of
    // a brick.
    const int shifted = x + (row % 2) * brickW / 2;
    const int fx = shifted % brickW, fy = y % brickH;
    if (fx < 3 || fy < 3) return {0.62f, 0.6f, 0.56f};
    const float tone  = 0.85f + 0.15f * Noise(uint32_t(shifted / brickW), uint32_t(row), 3);
    const float grain = 0.92f + 0.08f * Noise(x, y, 4);
    return Shade({0.66f, 0.36f, 0.26f}, tone * grain);
}

// Square panels with a darker frame.
SColour CeilingPixel(int x, int y) {
    const int   panel = 64;
    const int   fx = x % panel, fy = y % panel;
    // Distance to the nearest border of the panel, 0 on the outermost pixels, so the frame is four
    // pixels wide on all four sides.
    const int   edge  = std::min(std::min(fx, panel - 1 - fx), std::min(fy, panel - 1 - fy));
    const float grain = 0.95f + 0.05f * Noise(x, y, 5);
    if (edge < 4) return Shade({0.5f, 0.5f, 0.52f}, grain);
    return Shade({0.86f, 0.86f, 0.84f}, grain);
}

// Along the knot (x) twelve bands of green and gold; around it (y) a belly
// stripe, with round scales throughout.
SColour SkinPixel(int x, int y, int width, int height) {
    const float   u = (x + 0.5f) / width, v = (y + 0.5f) / height;
    // Twelve whole cosine periods across the width make the bands meet where the texture wraps.
    // Squaring the weight below narrows the gold: halfway, at 0.5, the mix is just a quarter gold.
    const float   band  = 0.5f + 0.5f * std::cos(u * 12.0f * 2.0f * 3.14159265f);
    const SColour green = {0.16f, 0.55f, 0.32f}, gold = {0.85f, 0.68f, 0.2f};
    SColour       c     = {green.r + (gold.r - green.r) * band * band, green.g + (gold.g - green.g) * band * band,
                           green.b + (gold.b - green.b) * band * band};
    // At a height of 128 this selects rows 49 to 78, which are then blended 60 percent towards the
    // pale belly colour.
    const float   belly = std::fabs(v - 0.5f) < 0.12f ? 1.0f : 0.0f;
    c = {c.r + (0.9f - c.r) * 0.6f * belly, c.g + (0.85f - c.g) * 0.6f * belly, c.b + (0.7f - c.b) * 0.6f * belly};
    // Offsets from the centre of a 16 pixel cell, with odd columns moved down by half a cell.
    // Brightness falls from 1 at the centre to 0.75 at a distance of 8 or more. Width and height
    // of 1024 and 128 hold whole cells and an even number of columns, so the scales also wrap.
    const float sx = std::fmod(x, 16.0f) - 8.0f, sy = std::fmod(y + (x / 16 % 2) * 8.0f, 16.0f) - 8.0f;
    const float scale = 1.0f - 0.25f * std::min(1.0f, (sx * sx + sy * sy) / 64.0f);
    return Shade(c, scale);
}

}  // namespace

bool WriteMeshTextures(const std::string& dir, std::string* failedPath, std::string* reason) {
    struct STexture {
        const char*                      m_Name;
        int                              m_Width, m_Height;
        std::function<SColour(int, int)> m_Pixel;
    };
    const STexture textures[] = {
        {"roomfloor.png", 640, 640, FloorPixel},
        {"roomwall.png", 1024, 512, WallPixel},
        {"roomceiling.png", 256, 256, CeilingPixel},
        {"zuvivazuv.png", 1024, 128, [](int x, int y) { return SkinPixel(x, y, 1024, 128); }},
    };
    for (const STexture& texture : textures) {
        std::string why;
        if (WritePng(dir + texture.m_Name, texture.m_Width, texture.m_Height, texture.m_Pixel, &why)) continue;
        if (failedPath) *failedPath = dir + texture.m_Name;
        if (reason) *reason = why;
        return false;
    }
    return true;
}
