// Painters of the eleven textures. Rows are in file order: row 0 is the
// bottom of the picture (t = 0), except where a piece maps t = 0 to its top
// (the window and the cloth), noted there. Repeated textures tile seamlessly.
#include "tools/make-textures/Painters.h"

#include <algorithm>
#include <cmath>

namespace {

const float kPi = 3.14159265f;

float U(const CPicture& p, int x) { return (x + 0.5f) / p.Width(); }
float V(const CPicture& p, int y) { return (y + 0.5f) / p.Height(); }

// Brightness of a bar of round cross-section, q in [0, 1] across it.
float RoundShade(float q) {
    const float s = std::sin(kPi * Clamp01(q));
    return 0.45f + 0.45f * s + 0.35f * std::pow(s, 24.0f);
}

// Square tiles of `tile` pixels with `grout`-pixel joints on their low
// edges; tile coordinates out, true when (x, y) lies on a joint.
bool TileAt(int x, int y, int tile, int grout, int& tx, int& ty, int& ix, int& iy) {
    ix = x / tile;
    iy = y / tile;
    tx = x % tile;
    ty = y % tile;
    return tx < grout || ty < grout;
}

void PaintFloor(CPicture& p) {
    const SColor cream = {0.86f, 0.80f, 0.68f}, sand = {0.78f, 0.69f, 0.55f};
    const SColor grout = {0.52f, 0.50f, 0.47f};
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            int         tx, ty, ix, iy;
            const float speck = Fbm(U(p, x), V(p, y), 16, 4, 11);
            if (TileAt(x, y, 64, 3, tx, ty, ix, iy)) {
                p.Set(x, y, Scale(grout, 0.9f + 0.2f * speck));
                continue;
            }
            SColor c = (ix + iy) % 2 ? sand : cream;
            c        = Scale(c, 0.94f + 0.12f * Hash(ix, iy, 5));
            c        = Scale(c, 0.92f + 0.16f * speck);
            // Soft rounded tile edges: light on the low sides, shade on the high.
            const float lo = std::min(tx - 3, ty - 3), hi = std::min(63 - tx, 63 - ty);
            if (lo < 4) c = Scale(c, 1.0f + 0.05f * (4 - lo) / 4);
            if (hi < 4) c = Scale(c, 1.0f - 0.08f * (4 - hi) / 4);
            p.Set(x, y, c);
        }
}

void PaintPool(CPicture& p) {
    const SColor blues[] = {{0.16f, 0.45f, 0.76f}, {0.22f, 0.56f, 0.84f}, {0.12f, 0.38f, 0.68f}, {0.34f, 0.66f, 0.88f}};
    const SColor white = {0.88f, 0.93f, 0.96f}, grout = {0.82f, 0.85f, 0.88f};
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            int tx, ty, ix, iy;
            if (TileAt(x, y, 32, 2, tx, ty, ix, iy)) {
                p.Set(x, y, grout);
                continue;
            }
            const float pick = Hash(ix, iy, 21);
            SColor      c    = pick < 0.08f ? white : blues[static_cast<int>(Hash(ix, iy, 22) * 4) % 4];
            // A glaze highlight along two edges of each tile.
            if (tx < 5 || ty > 28) c = Mix(c, white, 0.25f);
            p.Set(x, y, c);
        }
}

void PaintPillars(CPicture& p) {
    const SColor stone = {0.87f, 0.84f, 0.78f}, vein = {0.52f, 0.52f, 0.56f};
    const int    size = p.Width(), border = 14;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < size; ++x) {
            const float u = U(p, x), v = V(p, y);
            const float turbulence = Fbm(u, v, 4, 5, 31);
            const float wave       = std::sin((u * 3 + v * 2) * 2 * kPi + 7 * turbulence);
            const float veins      = std::pow(1 - std::fabs(wave), 10.0f);
            SColor      c          = Mix(stone, vein, 0.7f * veins);
            c                      = Scale(c, 0.9f + 0.15f * Fbm(u, v, 8, 4, 32));
            // A raised frame: lit on the left and bottom, shaded right and top.
            const int d = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            if (d < border) {
                const bool lit =
                    (x < border && x <= y && x <= size - 1 - y) || (y < border && y < x && y <= size - 1 - x);
                c = Scale(c, lit ? 1.1f : 0.75f);
            } else if (d < border + 2) {
                c = Scale(c, 0.6f);
            }
            p.Set(x, y, c);
        }
}

// Bricks 16 x 32 pixels: the wall panels stretch the picture five times as
// much across as up, so they show about 2.5 : 1 in the hall.
void PaintWalls(CPicture& p) {
    const SColor brick = {0.82f, 0.73f, 0.60f}, mortar = {0.60f, 0.58f, 0.55f};
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const int   row = y / 32, ty = y % 32;
            const int   shifted = x + (row % 2) * 8;
            const int   column = (shifted / 16) % 16, tx = shifted % 16;
            const float grain = Fbm(U(p, x), V(p, y), 16, 4, 41);
            if (ty < 4 || tx < 1) {
                p.Set(x, y, Scale(mortar, 0.9f + 0.2f * grain));
                continue;
            }
            SColor c = Scale(brick, 0.88f + 0.2f * Hash(column, row, 42));
            c        = Mix(c, {0.78f, 0.60f, 0.48f}, 0.5f * Hash(column, row, 43));
            c        = Scale(c, 0.9f + 0.18f * grain);
            if (ty < 6) c = Scale(c, 0.85f);
            p.Set(x, y, c);
        }
}

// The window maps t = 0 to its top edge, so row 0 here is the top: an arched
// light of leaded panes in a stone surround.
void PaintWindow(CPicture& p) {
    const SColor stone = {0.80f, 0.76f, 0.68f}, lead = {0.22f, 0.22f, 0.25f};
    const SColor skyHigh = {0.45f, 0.66f, 0.92f}, skyLow = {0.78f, 0.88f, 0.98f};
    const int    size = p.Width(), frame = 18;
    const float  cx = size / 2.0f, archY = 128, radius = 110;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < size; ++x) {
            const float u = U(p, x), v = V(p, y);
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float r      = std::hypot(fx - cx, fy - archY);
            const bool  inArch = fy < archY ? r < radius : (x >= frame && x < size - frame);
            const bool  glass  = inArch && y < size - frame;
            if (!glass) {
                SColor c = Scale(stone, 0.85f + 0.2f * Fbm(u, v, 8, 4, 51));
                // A dark reveal just outside the glass.
                const bool nearArch = fy < archY ? r < radius + 4 : (x >= frame - 4 && x < size - frame + 4);
                if (nearArch && y < size - frame + 4) c = Scale(c, 0.55f);
                p.Set(x, y, c);
                continue;
            }
            const float gx      = (fx - frame) / (size - 2 * frame);
            const bool  mullion = std::fabs(gx * 4 - std::round(gx * 4)) < 0.025f;
            const bool  transom = std::fabs(fy - archY) < 3 || std::fabs(fy - 183) < 3;
            const bool  archBar = fy < archY && std::fabs(r - radius * 0.55f) < 3;
            if (mullion || transom || archBar) {
                p.Set(x, y, lead);
                continue;
            }
            SColor      c     = Mix(skyHigh, skyLow, SmoothStep(0, 1, fy / size));
            const float cloud = SmoothStep(0.55f, 0.75f, Fbm(u * 0.5f, v * 0.5f, 4, 5, 52));
            c                 = Mix(c, {0.97f, 0.98f, 1.0f}, 0.8f * cloud);
            // A faint diagonal sheen says glass.
            const float sheen = std::fabs(std::sin((fx + fy) * 0.018f));
            c                 = Mix(c, {1, 1, 1}, 0.18f * std::pow(sheen, 8.0f));
            p.Set(x, y, c);
        }
}

void PaintPoolSteps(CPicture& p) {
    const SColor stone = {0.78f, 0.78f, 0.76f}, band = {0.14f, 0.40f, 0.72f};
    const int    size = p.Width(), edge = 22;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < size; ++x) {
            const float u = U(p, x), v = V(p, y);
            const int   d = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            SColor      c;
            if (d < edge) {
                c = Scale(band, 0.9f + 0.15f * Fbm(u, v, 8, 3, 61));
                if (d >= edge - 3) c = {0.92f, 0.94f, 0.95f};
            } else {
                c = Scale(stone, 0.85f + 0.25f * Fbm(u, v, 32, 3, 62));
                // Non-slip grooves.
                if ((y - edge) % 16 < 2) c = Scale(c, 0.7f);
            }
            p.Set(x, y, c);
        }
}

// The rails map s (across the picture) to height and t (up the picture) to
// the rail's length: a bottom rail, a hand rail and 32 balusters, cut out
// with alpha 0 between them.
void PaintRails(CPicture& p) {
    const SColor steel = {0.80f, 0.82f, 0.86f};
    const int    width = p.Width(), bottomTop = 20, handBottom = 226, midLow = 118, midHigh = 128;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < width; ++x) {
            float q = -1;  // position across the bar, or -1 for an opening
            if (x < bottomTop)
                q = (x + 0.5f) / bottomTop;
            else if (x >= handBottom)
                q = (x - handBottom + 0.5f) / (width - handBottom);
            else if (x >= midLow && x < midHigh)
                q = (x - midLow + 0.5f) / (midHigh - midLow);
            else if (y % 8 >= 3 && y % 8 < 6)
                q = (y % 8 - 3 + 0.5f) / 3;
            if (q < 0) {
                p.Set(x, y, Scale(steel, 0.6f), 0);
                continue;
            }
            p.Set(x, y, Scale(steel, RoundShade(q)), 1);
        }
}

// The beam maps s to its height and t to its 60-unit length: flanges along
// both edges, two rows of rivets and a stiffener plate every 64 rows.
void PaintSupport(CPicture& p) {
    const SColor paint = {0.50f, 0.52f, 0.56f}, rust = {0.48f, 0.28f, 0.16f};
    const int    width = p.Width(), flange = 24;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < width; ++x) {
            const float u = U(p, x), v = V(p, y);
            SColor      c = paint;
            if (x < flange || x >= width - flange) {
                const float q = x < flange ? (x + 0.5f) / flange : (width - x - 0.5f) / flange;
                c             = Scale(c, 1.05f + 0.15f * q);
                if (q > 0.85f) c = Scale(c, 0.6f);
            } else {
                c               = Scale(c, 0.82f);
                const int plate = y % 64;
                if (plate < 10) c = Scale(c, plate == 0 || plate == 9 ? 0.7f : 1.12f);
            }
            // Rivets: small domes lit from one side.
            for (int rx : {flange + 12, width - flange - 12}) {
                const float dx = x + 0.5f - rx, dy = (y % 12) + 0.5f - 6;
                const float r = std::hypot(dx, dy);
                if (r < 3.5f) c = Scale(paint, 0.8f + 0.5f * Clamp01(0.5f - (dx + dy) / 7));
            }
            const float wear = SmoothStep(0.62f, 0.8f, Fbm(u, v, 8, 5, 71));
            c                = Mix(c, rust, 0.6f * wear);
            c                = Scale(c, 0.93f + 0.1f * Fbm(u, v, 32, 2, 72));
            p.Set(x, y, c);
        }
}

// Colour of a tartan sett at position `pos` (0 to 1), symmetric about its middle.
SColor SettColor(float pos) {
    struct SBand {
        SColor color;
        float  width;
    };
    static const SBand bands[] = {{{0.70f, 0.06f, 0.08f}, 14},   {{0.05f, 0.08f, 0.30f}, 5},
                                  {{0.70f, 0.06f, 0.08f}, 2},    {{0.05f, 0.30f, 0.12f}, 9},
                                  {{0.95f, 0.78f, 0.20f}, 1.5f}, {{0.05f, 0.30f, 0.12f}, 9}};
    float              total   = 0;
    for (const SBand& b : bands) total += b.width;
    float at = (pos < 0.5f ? pos : 1 - pos) * 2 * total;
    for (const SBand& b : bands) {
        if (at < b.width) return b.color;
        at -= b.width;
    }
    return bands[5].color;
}

// A tartan for the four cloth panels, which span about twice as far across
// as down: the weft sett is twice as many rows as the warp is columns. It
// reads the same either way up. Alpha stays within 0.62 to 0.8, above the
// 0.45 alpha test, and weights the additive blend.
void PaintCloth(CPicture& p) {
    const int width = p.Width(), height = p.Height();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const SColor warp      = SettColor(static_cast<float>(x % (width / 2)) / (width / 2));
            const SColor weft      = SettColor(static_cast<float>(y) / height);
            const bool   overWarp  = (x + y / 2) % 4 < 2;
            const SColor c         = overWarp ? warp : weft;
            const float  luminance = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            p.Set(x, y, Scale(c, overWarp ? 1.0f : 0.88f), 0.62f + 0.25f * luminance);
        }
}

// Tileable caustics: bright ridges of two noise layers over deep blue.
// Alpha 0.6 to 0.8, kept above the alpha test.
void PaintWater(CPicture& p) {
    const SColor deep = {0.04f, 0.30f, 0.52f}, light = {0.62f, 0.90f, 1.0f};
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const float  u = U(p, x), v = V(p, y);
            const float  a       = 1 - std::fabs(2 * Fbm(u, v, 4, 4, 81) - 1);
            const float  b       = 1 - std::fabs(2 * Fbm(u, v, 6, 4, 82) - 1);
            const float  caustic = Clamp01(std::pow(a, 8.0f) + 0.6f * std::pow(b, 10.0f));
            const SColor c       = Mix(Scale(deep, 0.85f + 0.3f * Fbm(u, v, 2, 3, 83)), light, caustic);
            p.Set(x, y, c, 0.6f + 0.2f * caustic);
        }
}

void PaintPoolBottom(CPicture& p) {
    const SColor tile = {0.90f, 0.94f, 0.96f}, grout = {0.72f, 0.76f, 0.80f};
    const SColor lane = {0.08f, 0.16f, 0.45f};
    const int    size = p.Width(), half = size / 2;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < size; ++x) {
            int        tx, ty, ix, iy;
            const bool joint  = TileAt(x, y, 16, 1, tx, ty, ix, iy);
            const bool onLane = std::abs(x - half) < 6 || std::abs(y - half) < 6;
            p.Set(x, y, joint ? grout : onLane ? lane : tile);
        }
}

}  // namespace

const STextureRecipe g_TextureRecipes[kRecipeCount] = {
    {"floor.tga", 256, 24, false, PaintFloor},
    {"pool.tga", 256, 24, true, PaintPool},
    {"pillars.tga", 256, 24, false, PaintPillars},
    {"walls.tga", 256, 24, false, PaintWalls},
    {"windows.tga", 256, 24, true, PaintWindow},
    {"poolsteps.tga", 256, 24, false, PaintPoolSteps},
    {"rails.tga", 256, 32, true, PaintRails},
    {"support.tga", 256, 24, false, PaintSupport},
    {"cloth2.tga", 256, 32, true, PaintCloth},
    {"water.tga", 256, 32, false, PaintWater},
    {"default_pool.tga", 128, 24, true, PaintPoolBottom},
};
