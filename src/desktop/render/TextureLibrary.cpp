#include "desktop/render/TextureLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <numbers>

namespace velmaro::desktop {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kPi = std::numbers::pi_v<float>;

std::uint32_t hash3(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float hash01(int x, int y, int seed) {
    return static_cast<float>(hash3(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                    static_cast<std::uint32_t>(seed)) &
                              0xffffffu) /
           16777215.0f;
}

int wrap(int i, int period) { return ((i % period) + period) % period; }

// Value noise that repeats every `cells` cells across the unit square, so textures tile.
float noise(vec2 uv, int cells, int seed) {
    vec2 p = uv * static_cast<float>(cells);
    vec2 f = glm::floor(p);
    vec2 t = p - f;
    t = t * t * (3.0f - 2.0f * t);
    const int x = static_cast<int>(f.x), y = static_cast<int>(f.y);
    auto h = [&](int dx, int dy) { return hash01(wrap(x + dx, cells), wrap(y + dy, cells), seed); };
    float a = h(0, 0) + (h(1, 0) - h(0, 0)) * t.x;
    float b = h(0, 1) + (h(1, 1) - h(0, 1)) * t.x;
    return a + (b - a) * t.y;
}

float fbm(vec2 uv, int cells, int octaves, int seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += noise(uv, cells << o, seed + o * 17) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

float frac(float x) { return x - std::floor(x); }

// 1 on lines `width` wide (in cells) repeating `count` times across the unit interval.
float lines(float u, int count, float width) {
    float c = frac(u * static_cast<float>(count));
    float d = std::min(c, 1.0f - c);
    return d < width * 0.5f ? 1.0f : 0.0f;
}

float smooth(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

vec4 grey(float g) { return {g, g, g, 1.0f}; }

vec4 mix4(vec4 a, vec4 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Distance to the nearest centre of a wrapped grid of `n` x `n` cells, in cells.
float cell_distance(vec2 uv, int n) {
    vec2 c = glm::fract(uv * static_cast<float>(n)) - 0.5f;
    return glm::length(c);
}

using Painter = std::function<vec4(vec2)>;

// --- The four robots -----------------------------------------------------------------

// Rivet: riveted plates, an old workhorse.
vec4 rivet_body(vec2 uv) {
    float base = 0.9f + 0.1f * fbm(uv, 8, 3, 1);
    float seam = std::max(lines(uv.x, 4, 0.03f), lines(uv.y, 4, 0.03f));
    vec2 cell = glm::fract(uv * 4.0f);
    float rivet = 0.0f;
    for (float cx : {0.12f, 0.88f}) {
        for (float cy : {0.12f, 0.88f}) {
            float d = glm::length(cell - vec2(cx, cy));
            if (d < 0.05f) rivet = d < 0.025f ? 1.2f : 0.45f;
        }
    }
    vec4 c = grey(base * (1.0f - 0.45f * seam));
    if (rivet > 0.0f) c = grey(rivet > 1.0f ? 1.0f : rivet);
    return c;
}

// Rivet's helmet: hazard stripes.
vec4 rivet_hat(vec2 uv) {
    float stripe = frac((uv.x + uv.y) * 4.0f) < 0.5f ? 1.0f : 0.0f;
    vec4 yellow{1.0f, 0.85f, 0.25f, 1.0f};
    vec4 c = mix4(grey(0.75f), yellow * 3.0f, stripe);
    return glm::min(c, vec4(1.0f)) * (0.85f + 0.15f * fbm(uv, 8, 2, 2));
}

// Kestrel: swept chevrons and pinstripes, built for speed.
vec4 kestrel_body(vec2 uv) {
    float chevron = frac(std::abs(uv.x - 0.5f) * 2.0f + uv.y * 3.0f);
    float band = chevron < 0.5f ? 1.0f : 0.72f;
    float pin = lines(std::abs(uv.x - 0.5f) * 2.0f + uv.y * 3.0f, 1, 0.04f);
    float gloss = 0.9f + 0.1f * std::sin(uv.y * 2.0f * kPi);
    vec4 c = grey(band * gloss);
    return mix4(c, vec4(1.0f, 0.95f, 0.98f, 1.0f), pin);
}

// Kestrel's helmet: a magenta crest on white with feather edges.
vec4 kestrel_hat(vec2 uv) {
    float d = std::abs(uv.x - 0.5f);
    float feather = 0.08f + 0.03f * std::sin(uv.y * 16.0f * kPi);
    float crest = d < feather ? 1.0f : 0.0f;
    return mix4(grey(0.97f), vec4(0.8f, 0.15f, 0.55f, 1.0f), crest) *
           (0.95f + 0.05f * fbm(uv, 4, 2, 3));
}

// Bulwark: heavy hexagonal armour plates.
vec4 bulwark_body(vec2 uv) {
    // Hex cells on a wrapped lattice: the nearest of two offset square grids.
    const float n = 6.0f;
    vec2 p = uv * vec2(n, n * 1.1547f);
    vec2 a = glm::fract(p) - 0.5f;
    vec2 b = glm::fract(p + vec2(0.5f, 0.5f)) - 0.5f;
    vec2 g = glm::dot(a, a) < glm::dot(b, b) ? a : b;
    vec2 id = glm::floor(glm::dot(a, a) < glm::dot(b, b) ? p : p + vec2(0.5f, 0.5f));
    float edge = std::max(std::abs(g.x) * 1.732f + std::abs(g.y), std::abs(g.y) * 2.0f);
    float plate =
        0.78f + 0.2f * hash01(wrap(static_cast<int>(id.x), 6), wrap(static_cast<int>(id.y), 7), 4);
    float groove = edge > 0.85f ? 0.45f : 1.0f;
    return grey(plate * groove * (0.92f + 0.08f * fbm(uv, 16, 2, 5)));
}

// Bulwark's helmet: yellow with a black band and bolts.
vec4 bulwark_hat(vec2 uv) {
    float band = std::abs(uv.y - 0.5f) < 0.12f ? 1.0f : 0.0f;
    float bolt = cell_distance(uv, 8) < 0.12f ? 1.0f : 0.0f;
    vec4 c = grey(0.95f);
    c = mix4(c, grey(0.15f), band);
    c = mix4(c, grey(0.55f), bolt * (1.0f - band));
    return c;
}

// Paragon: brushed steel with glowing circuit traces.
vec4 paragon_body(vec2 uv) {
    float brushed = 0.8f + 0.2f * noise(vec2(uv.x * 0.05f, uv.y), 64, 6);
    vec2 cell = glm::fract(uv * 4.0f);
    vec2 id = glm::floor(uv * 4.0f);
    float r = hash01(static_cast<int>(id.x), static_cast<int>(id.y), 7);
    float trace = 0.0f;
    if (r < 0.5f) {
        trace = std::abs(cell.y - 0.5f) < 0.03f && cell.x > 0.2f ? 1.0f : 0.0f;
    } else {
        trace = std::abs(cell.x - 0.5f) < 0.03f && cell.y < 0.8f ? 1.0f : 0.0f;
    }
    float node = glm::length(cell - vec2(0.5f)) < 0.07f ? 1.0f : 0.0f;
    vec4 c = grey(brushed);
    return mix4(c, vec4(0.45f, 1.0f, 1.0f, 1.0f), std::max(trace, node));
}

// Paragon's helmet: a dark chevron crest and fine diagonal grooves.
vec4 paragon_hat(vec2 uv) {
    float chevron = std::abs(std::abs(uv.x - 0.5f) - (1.0f - uv.y) * 0.4f) < 0.06f ? 1.0f : 0.0f;
    float groove = lines(uv.x + uv.y, 16, 0.08f);
    vec4 c = grey(0.95f - 0.2f * groove);
    return mix4(c, vec4(1.0f, 0.85f, 0.4f, 1.0f), chevron);
}

// --- Vehicles, people, props ---------------------------------------------------------

vec4 panel(vec2 uv) {
    float seam = std::max(lines(uv.x, 2, 0.02f), lines(uv.y, 3, 0.02f));
    return grey((0.92f + 0.08f * fbm(uv, 8, 3, 8)) * (1.0f - 0.35f * seam));
}

vec4 metal(vec2 uv) { return grey(0.75f + 0.25f * noise(vec2(uv.x * 0.03f, uv.y), 96, 9)); }

vec4 paint(vec2 uv) {
    float flake = hash01(static_cast<int>(uv.x * 256.0f), static_cast<int>(uv.y * 256.0f), 10);
    return grey(0.93f + 0.05f * flake + 0.02f * std::sin(uv.y * kPi));
}

vec4 glass_tex(vec2 uv) {
    float streak = smooth(0.0f, 0.15f, frac(uv.x * 2.0f + uv.y * 0.8f)) *
                   (1.0f - smooth(0.15f, 0.3f, frac(uv.x * 2.0f + uv.y * 0.8f)));
    return grey(0.7f + 0.3f * uv.y + 0.6f * streak);
}

vec4 tyre(vec2 uv) {
    float tread = lines(uv.x + std::abs(uv.y - 0.5f) * 0.3f, 24, 0.3f);
    return grey(0.8f - 0.35f * tread);
}

vec4 cloth(vec2 uv) {
    float weave = (std::sin(uv.x * 128.0f * kPi) * std::sin(uv.y * 128.0f * kPi)) * 0.06f;
    return grey(0.88f + weave + 0.08f * fbm(uv, 8, 2, 11));
}

vec4 crate_tex(vec2 uv) {
    float plank = lines(uv.y, 4, 0.04f);
    float frame = (uv.x < 0.08f || uv.x > 0.92f || uv.y < 0.08f || uv.y > 0.92f) ? 0.8f : 1.0f;
    float cross =
        std::min(std::abs(uv.x - uv.y), std::abs(uv.x + uv.y - 1.0f)) < 0.05f ? 0.8f : 1.0f;
    float grain = 0.85f + 0.15f * noise(vec2(uv.x * 0.1f, uv.y), 48, 12);
    return grey(grain * frame * cross * (1.0f - 0.4f * plank));
}

vec4 bark(vec2 uv) { return grey(0.7f + 0.3f * noise(vec2(uv.x, uv.y * 0.1f), 32, 13)); }

vec4 leaves(vec2 uv) {
    float n = fbm(uv, 16, 3, 14);
    return {0.75f + 0.35f * n, 0.85f + 0.25f * n, 0.7f + 0.3f * n, 1.0f};
}

// --- The city ---------------------------------------------------------------------

// Road surfaces are painted in metres over a tile of kRoadTile; their shade is multiplied
// by the road's colour (CityBackdrop::road_colour), so paint stays bright.
constexpr float kRoadTile = 12.0f;

// Aggregate grain, a few cracks, and patches of newer or older surface laid in rectangles.
vec4 asphalt(vec2 uv) {
    float speck = hash01(static_cast<int>(uv.x * 256.0f), static_cast<int>(uv.y * 256.0f), 15);
    float g = 0.27f + 0.07f * fbm(uv, 8, 3, 16) + 0.06f * speck;
    // Patches: a few of the 3 x 2 metre cells were resurfaced, darker and smoother.
    const int px = static_cast<int>(std::floor(uv.x * 4.0f)),
              pz = static_cast<int>(std::floor(uv.y * 6.0f));
    const float patch = hash01(wrap(px, 4), wrap(pz, 6), 33);
    if (patch > 0.86f) {
        vec2 in = glm::fract(uv * vec2(4.0f, 6.0f));
        float edge = std::min({in.x, 1.0f - in.x, in.y, 1.0f - in.y});
        g = edge < 0.02f ? g * 0.88f : 0.265f + 0.05f * fbm(uv, 16, 2, 34) + 0.05f * speck;
    } else if (patch < 0.08f) {
        g += 0.03f;  // worn paler
    }
    // Hairline cracks along the noise's level sets, here and there.
    float crack = std::abs(fbm(uv, 8, 3, 35) - 0.5f);
    if (crack < 0.004f && fbm(uv, 4, 2, 60) > 0.55f) g *= 0.75f;
    return grey(g);
}

// Across the road in metres from its centre line (-6..6 on a 12 m tile), `v` the tile's
// coordinate across: the centre line sits on v = 0 and the kerbs meet at v = 0.5.
float across_metres(float v) { return (v < 0.5f ? v : v - 1.0f) * kRoadTile; }

vec4 line_paint(vec2 uv) {
    // Paint worn thin in places by the tyres.
    return grey(0.92f - 0.08f * fbm(uv, 32, 2, 36));
}

// The roadway: two lanes with a dashed centre line, solid edge lines before the kerbs, and
// the lanes' wheel tracks polished darker with an oily stripe between them.
vec4 road(vec2 uv) {
    vec4 c = asphalt(uv);
    const float across = across_metres(uv.y);
    const float a = std::abs(across);
    const float lane = a - 1.9f;  // from the middle of the lane
    const float track = std::min(std::abs(lane - 0.8f), std::abs(lane + 0.8f));
    c *= 1.0f - 0.1f * (1.0f - smooth(0.0f, 0.45f, track));
    c *= 1.0f - 0.12f * (1.0f - smooth(0.0f, 0.3f, std::abs(lane))) * fbm(uv, 16, 2, 37);
    if (a < 0.075f && frac(uv.x * 2.0f) < 0.55f) c = line_paint(uv);
    if (a > 3.45f && a < 3.6f) c = line_paint(uv);
    return c;
}

vec4 road_z(vec2 uv) { return road({uv.y, uv.x}); }

// A zebra crossing on a street along x: bars half a metre wide across the roadway.
vec4 crossing_x(vec2 uv) {
    vec4 c = asphalt(uv);
    const float across = across_metres(uv.y);
    if (std::abs(across) < 3.3f && frac(across + 0.25f) < 0.5f) c = line_paint(uv);
    return c;
}

vec4 crossing_z(vec2 uv) { return crossing_x({uv.y, uv.x}); }

// A cast iron cover in the road, on its own square of asphalt.
vec4 manhole(vec2 uv) {
    vec2 p = uv - 0.5f;
    float r = glm::length(p) * 2.0f;
    float speck = hash01(static_cast<int>(uv.x * 64.0f), static_cast<int>(uv.y * 64.0f), 38);
    vec4 road_grey = grey(0.29f + 0.06f * speck + 0.04f * fbm(uv, 4, 2, 39));
    if (r > 0.9f) return road_grey;
    if (r > 0.82f) return grey(0.5f);  // the worn rim
    float ring = lines(r, 6, 0.25f);
    float grid = std::max(lines(uv.x, 14, 0.2f), lines(uv.y, 14, 0.2f));
    float iron = 0.34f + 0.08f * fbm(uv, 8, 2, 40);
    return grey(iron * (1.0f + 0.35f * std::max(ring, grid * 0.7f)));
}

// Square slabs of pavement, 60 cm, a few stained or cracked.
vec4 paving(vec2 uv) {
    const int n = 8;
    float joint = std::max(lines(uv.x, n, 0.05f), lines(uv.y, n, 0.05f));
    const int sx = static_cast<int>(uv.x * n), sy = static_cast<int>(uv.y * n);
    float slab = 0.74f + 0.1f * hash01(sx, sy, 41);
    float stain = fbm(uv, 8, 3, 42);
    slab *= 1.0f - 0.12f * smooth(0.55f, 0.75f, stain);
    float speck = hash01(static_cast<int>(uv.x * 256.0f), static_cast<int>(uv.y * 256.0f), 43);
    return grey((slab + 0.04f * speck) * (1.0f - 0.35f * joint));
}

// Granite kerb stones 1.2 m long, their joints across both ways so either street lays them.
vec4 kerb(vec2 uv) {
    float joint = std::max(lines(uv.x, 4, 0.012f), lines(uv.y, 4, 0.012f));
    float speck = hash01(static_cast<int>(uv.x * 256.0f), static_cast<int>(uv.y * 256.0f), 44);
    float g = 0.8f + 0.08f * fbm(uv, 16, 2, 45) + 0.08f * speck;
    return grey(g * (1.0f - 0.4f * joint));
}

// Striped canvas, the stripes across the awning.
vec4 awning_canvas(vec2 uv) {
    float stripe = frac(uv.x * 7.0f) < 0.5f ? 1.0f : 0.62f;
    return grey(stripe * (0.92f + 0.08f * noise(uv, 32, 46)));
}

vec4 crossing(vec2 uv) {
    vec4 c = asphalt(uv);
    float bar = frac(uv.x * 6.0f);
    if (uv.y > 0.06f && uv.y < 0.94f && bar < 0.5f && (uv.y < 0.2f || uv.y > 0.8f)) c = grey(0.88f);
    return c;
}

vec4 sidewalk(vec2 uv) {
    float joint = std::max(lines(uv.x, 8, 0.04f), lines(uv.y, 8, 0.04f));
    float slab =
        0.72f + 0.08f * hash01(static_cast<int>(uv.x * 8.0f), static_cast<int>(uv.y * 8.0f), 17);
    return grey(slab * (1.0f - 0.25f * joint) * (0.95f + 0.05f * fbm(uv, 16, 2, 18)));
}

vec4 concrete(vec2 uv) {
    float g = 0.7f + 0.12f * fbm(uv, 8, 4, 19);
    return grey(g);
}

vec4 plaza(vec2 uv) {
    const int rows = 16;
    float row = std::floor(uv.y * rows);
    float offset = static_cast<int>(row) % 2 == 0 ? 0.0f : 0.5f / 8.0f;
    float joint = std::max(lines(uv.y, rows, 0.08f), lines(uv.x + offset, 8, 0.02f));
    float stone =
        0.8f + 0.12f * hash01(static_cast<int>((uv.x + offset) * 8.0f), static_cast<int>(row), 20);
    return vec4(stone, stone * 0.92f, stone * 0.82f, 1.0f) * (1.0f - 0.35f * joint);
}

vec4 grass(vec2 uv) {
    float n = fbm(uv, 16, 4, 21);
    float blade = hash01(static_cast<int>(uv.x * 256.0f), static_cast<int>(uv.y * 256.0f), 22);
    return {0.22f + 0.1f * n, 0.45f + 0.15f * n + 0.05f * blade, 0.16f + 0.06f * n, 1.0f};
}

vec4 water(vec2 uv) {
    float n = fbm(uv, 8, 4, 23);
    float ripple = std::sin((uv.x + n * 0.3f) * 24.0f * kPi) * 0.5f + 0.5f;
    return {0.12f + 0.05f * ripple, 0.32f + 0.08f * n, 0.48f + 0.1f * ripple, 1.0f};
}

vec4 roof(vec2 uv) {
    float gravel = hash01(static_cast<int>(uv.x * 256.0f), static_cast<int>(uv.y * 256.0f), 24);
    return grey(0.42f + 0.1f * gravel + 0.08f * fbm(uv, 8, 2, 25));
}

// Facades: one tile is 12 metres, four storeys of four bays, painted in metres from the
// street up. Walls are light and windows dark; the warm panes (kLitPane) are the ones the
// lit pass lights after dark, so nothing else may wear that colour.
constexpr float kFacadeTile = 12.0f;
constexpr float kStoreyHeight = 3.0f;
const vec4 kLitPane{0.85f, 0.75f, 0.5f, 1.0f};

struct WallPoint {
    float x = 0.0f, h = 0.0f;  // metres across the tile and up from the street
    int bay = 0, storey = 0;
    float bx = 0.0f, z = 0.0f;  // metres into the bay and up from the storey's floor
};

WallPoint wall_point(vec2 uv, float bay_width = 3.0f) {
    WallPoint p;
    p.x = uv.x * kFacadeTile;
    p.h = (1.0f - uv.y) * kFacadeTile;
    p.storey = static_cast<int>(std::floor(p.h / kStoreyHeight));
    p.z = p.h - static_cast<float>(p.storey) * kStoreyHeight;
    p.bay = static_cast<int>(std::floor(p.x / bay_width));
    p.bx = p.x - static_cast<float>(p.bay) * bay_width;
    return p;
}

// Glass: dark, the sky reflected lighter towards the top; `up` 0 at the bottom, 1 at the top.
vec4 pane(float up, bool lit, vec4 tint = vec4(1.0f)) {
    if (lit) return kLitPane;
    vec4 c{0.16f, 0.21f, 0.29f, 1.0f};
    c += vec4(0.2f, 0.22f, 0.2f, 0.0f) * std::clamp(up, 0.0f, 1.0f) * 0.75f;
    return c * tint;
}

struct Opening {
    float x0, x1, z0, z1;  // metres in the bay
};

// A window set into a wall: a sill with its shadow below, the reveal (the wall's depth)
// shaded round the opening, darker under the head, then the frame, glazing bars for a sash.
vec4 windowed(vec4 wall, const WallPoint& p, const Opening& o, bool lit, vec4 frame, bool sash) {
    const float x = p.bx, z = p.z;
    const bool under = x > o.x0 - 0.1f && x < o.x1 + 0.1f;
    if (under && z > o.z0 - 0.1f && z <= o.z0) return grey(0.86f);
    if (under && z > o.z0 - 0.26f && z <= o.z0 - 0.1f) return wall * 0.7f;
    if (x < o.x0 || x > o.x1 || z < o.z0 || z > o.z1) return wall;
    constexpr float kReveal = 0.1f, kFrame = 0.07f;
    if (z > o.z1 - 0.16f) return wall * 0.45f;
    if (x < o.x0 + kReveal || x > o.x1 - kReveal) return wall * 0.66f;
    const Opening in{o.x0 + kReveal, o.x1 - kReveal, o.z0, o.z1 - 0.16f};
    if (x < in.x0 + kFrame || x > in.x1 - kFrame || z < in.z0 + kFrame || z > in.z1 - kFrame)
        return frame;
    const float mid = (in.x0 + in.x1) / 2.0f, rail = in.z0 + (in.z1 - in.z0) * 0.55f;
    if (sash && (std::abs(x - mid) < 0.035f || std::abs(z - rail) < 0.04f)) return frame;
    // The frame's shadow along the glass's top edge.
    const float up = (z - in.z0) / (in.z1 - in.z0);
    vec4 glass = pane(up, lit);
    if (!lit && z > in.z1 - kFrame - 0.06f) glass *= 0.7f;
    return glass;
}

bool lit_window(const WallPoint& p, int seed) {
    return hash01(wrap(p.bay, 8), wrap(p.storey, 4), seed) > 0.8f;
}

// Stone-faced offices: deep windows the width of the bay, a mullion in each.
vec4 facade_office(vec2 uv) {
    const WallPoint p = wall_point(uv);
    const vec4 wall = grey(0.85f + 0.05f * fbm(uv, 8, 2, 27));
    vec4 c = windowed(wall, p, {0.25f, 2.75f, 0.6f, 2.65f}, lit_window(p, 26), grey(0.35f), false);
    if (p.bx > 1.47f && p.bx < 1.53f && p.z > 0.6f && p.z < 2.49f) c = grey(0.35f);
    return c;
}

// A curtain wall: mullions every metre and a half, a dark spandrel over each floor slab.
vec4 facade_glass(vec2 uv) {
    const WallPoint p = wall_point(uv, 1.5f);
    const float tint = 0.9f + 0.2f * hash01(wrap(p.bay, 8), wrap(p.storey, 4), 47);
    if (p.bx < 0.06f || (p.z > 0.72f && p.z < 0.78f)) return grey(0.72f);
    if (p.z < 0.72f) return vec4(0.2f, 0.24f, 0.3f, 1.0f) * tint;
    const float up = (p.z - 0.78f) / (kStoreyHeight - 0.78f);
    vec4 c = pane(up * 0.8f + 0.2f * frac(uv.x * 2.0f + uv.y), lit_window(p, 28));
    return lit_window(p, 28) ? c : glm::min(c * 1.2f * tint, vec4(1.0f));
}

// Rendered flats: sash windows with white frames, shutters beside some.
vec4 facade_residential(vec2 uv) {
    const WallPoint p = wall_point(uv);
    const vec4 wall = grey(0.9f + 0.06f * fbm(uv, 16, 3, 29));
    const Opening o{0.85f, 2.15f, 0.9f, 2.4f};
    vec4 c = windowed(wall, p, o, lit_window(p, 30), grey(0.95f), true);
    const bool shutters = hash01(wrap(p.bay, 4), wrap(p.storey, 4), 48) > 0.5f;
    const bool beside =
        (p.bx > o.x0 - 0.5f && p.bx < o.x0 - 0.04f) || (p.bx > o.x1 + 0.04f && p.bx < o.x1 + 0.5f);
    if (shutters && beside && p.z > o.z0 && p.z < o.z1) {
        c = vec4(0.35f, 0.5f, 0.42f, 1.0f) * (lines(p.z, 12, 0.3f) > 0.0f ? 0.8f : 1.0f);
    }
    return c;
}

// Brick, laid in courses, with stone lintels and white sashes.
vec4 facade_brick(vec2 uv) {
    const float rows = 64.0f;
    float row = std::floor(uv.y * rows);
    float offset = static_cast<int>(row) % 2 == 0 ? 0.0f : 0.5f / 32.0f;
    float mortar = std::max(lines(uv.y, 64, 0.15f), lines(uv.x + offset, 32, 0.2f));
    // The brick across the tile's edge is one brick: its tone wraps with the courses.
    float tone = 0.85f + 0.15f * hash01(wrap(static_cast<int>((uv.x + offset) * 32.0f), 32),
                                        static_cast<int>(row), 31);
    vec4 wall = mortar > 0.0f ? grey(0.85f) : vec4(0.95f * tone, 0.62f * tone, 0.5f * tone, 1.0f);
    const WallPoint p = wall_point(uv);
    const Opening o{0.9f, 2.1f, 0.9f, 2.45f};
    if (p.bx > o.x0 - 0.12f && p.bx < o.x1 + 0.12f && p.z > o.z1 && p.z < o.z1 + 0.22f)
        return grey(0.82f + 0.05f * fbm(uv, 32, 1, 49));  // the lintel
    return windowed(wall, p, o, lit_window(p, 32), grey(0.93f), true);
}

// Precast panels with their joints, ribbon windows, rain streaks under the sills.
vec4 facade_concrete(vec2 uv) {
    const WallPoint p = wall_point(uv);
    float g = 0.74f + 0.08f * fbm(uv, 8, 3, 50);
    const float streak = noise(vec2(uv.x * 4.0f, uv.y * 0.25f), 32, 51);
    if (p.z < 1.0f) g *= 1.0f - 0.12f * smooth(0.5f, 0.8f, streak);
    if (p.z < 0.035f || p.bx < 0.03f) g *= 0.6f;
    vec4 c = windowed(grey(g), p, {0.2f, 2.8f, 1.0f, 2.35f}, lit_window(p, 52), grey(0.3f), false);
    if (p.bx > 1.48f && p.bx < 1.52f && p.z > 1.0f && p.z < 2.2f) c = grey(0.3f);
    return c;
}

// Corrugated sheeting on a warehouse, a strip of high windows on each floor.
vec4 facade_warehouse(vec2 uv) {
    const WallPoint p = wall_point(uv);
    const float rib = 0.5f + 0.5f * std::sin(p.x * 2.0f * kPi / 0.25f);
    float g = (0.72f + 0.12f * rib) * (0.92f + 0.08f * fbm(uv, 8, 2, 53));
    if (p.z < 0.04f) g *= 0.65f;
    const float rust = smooth(0.6f, 0.8f, fbm(uv, 8, 3, 54));
    vec4 wall = mix4(vec4(g, g, g * 1.03f, 1.0f), vec4(0.62f, 0.42f, 0.3f, 1.0f) * g, rust);
    return windowed(wall, p, {0.3f, 2.7f, 1.85f, 2.6f}, lit_window(p, 55), grey(0.4f), false);
}

// Ground floors: only the bottom storey (h < 3 m) shows; above it the wall goes on plain.
// Shop fronts, three to a tile: a pilaster, a fascia with the shop's name, a display window
// on a tiled riser and a door.
vec4 facade_shops(vec2 uv) {
    const WallPoint p = wall_point(uv, 4.0f);
    const vec4 stone = grey(0.82f + 0.06f * fbm(uv, 16, 2, 56));
    if (p.h >= kStoreyHeight) return stone;
    static const vec4 kSigns[] = {
        {0.7f, 0.15f, 0.15f, 1.0f}, {0.15f, 0.32f, 0.55f, 1.0f}, {0.2f, 0.45f, 0.28f, 1.0f}};
    const vec4 sign = kSigns[wrap(p.bay, 3)];
    const float x = p.bx, z = p.z;
    if (x < 0.2f || x > 3.8f) return stone * (x < 0.05f || x > 3.95f ? 0.7f : 1.0f);
    if (z > 2.45f) {
        if (z > 2.92f || z < 2.5f) return grey(0.25f);
        // Lettering: light blocks on the fascia's middle.
        const bool letter = x > 0.9f && x < 3.1f && z > 2.58f && z < 2.84f &&
                            hash01(static_cast<int>(x * 6.0f), p.bay, 57) > 0.35f &&
                            frac(x * 6.0f) > 0.2f;
        return letter ? grey(0.95f) : sign;
    }
    const vec4 frame{0.18f, 0.18f, 0.2f, 1.0f};
    if (x > 2.9f && x < 3.7f) {  // the door
        if (z > 2.25f) return stone;
        if (x < 2.97f || x > 3.63f || z > 2.18f) return frame;
        if (z < 1.0f) return sign * 0.7f;
        return pane((z - 1.0f) / 1.2f, false);
    }
    if (x < 0.35f || x > 2.8f) return stone;
    if (z < 0.5f) return grey(0.28f) * (lines(x, 8, 0.06f) > 0.0f ? 0.7f : 1.0f);  // riser
    if (x < 0.41f || x > 2.74f || z < 0.56f || z > 2.25f) return frame;
    // Goods on show at the bottom of two shops in three, lit from inside.
    const bool goods = wrap(p.bay, 3) != 2 && z < 1.15f && frac(x * 1.5f) < 0.7f;
    return goods ? kLitPane : pane((z - 0.56f) / 1.7f, false);
}

// A glazed lobby under a tower: tall panes between mullions and double doors in the middle.
vec4 facade_lobby(vec2 uv) {
    const WallPoint p = wall_point(uv, 1.5f);
    const vec4 stone = grey(0.78f + 0.05f * fbm(uv, 16, 2, 58));
    if (p.h >= kStoreyHeight) return stone;
    const vec4 metal{0.3f, 0.32f, 0.35f, 1.0f};
    if (p.z > 2.85f || p.z < 0.12f) return metal;
    if (p.bx < 0.04f || p.bx > 1.46f) return metal;
    const bool doors = p.bay == 3 || p.bay == 4;
    if (doors && (p.z > 2.25f && p.z < 2.32f)) return metal;
    if (doors && std::abs(p.bx - 0.75f) < 0.04f && p.z < 2.25f) return metal;
    // The lobby's light on the floor seen through the glass.
    if (p.z < 0.9f) return kLitPane;
    return pane((p.z - 0.9f) / 1.95f, false, vec4(1.05f, 1.05f, 1.1f, 1.0f));
}

// Loading bays: a roller shutter with hazard-striped guards, a side door, bare concrete.
vec4 facade_loading(vec2 uv) {
    const WallPoint p = wall_point(uv, 12.0f);
    const vec4 wall = grey(0.7f + 0.1f * fbm(uv, 8, 3, 59));
    if (p.h >= kStoreyHeight) return wall;
    const float x = p.x, z = p.z;
    if (x > 1.4f && x < 5.6f && z < 2.7f) {
        if (x < 1.55f || x > 5.45f || z > 2.55f) return grey(0.35f);
        return vec4(0.55f, 0.6f, 0.58f, 1.0f) * (lines(z, 30, 0.25f) > 0.0f ? 0.75f : 1.0f);
    }
    if ((std::abs(x - 1.2f) < 0.12f || std::abs(x - 5.8f) < 0.12f) && z < 1.0f) {
        return frac((z + x) * 3.0f) < 0.5f ? vec4(0.95f, 0.8f, 0.15f, 1.0f) : grey(0.12f);
    }
    if (x > 8.0f && x < 9.0f && z < 2.1f) {
        if (x < 8.06f || x > 8.94f || z > 2.04f) return grey(0.3f);
        return vec4(0.3f, 0.4f, 0.55f, 1.0f);
    }
    // The yard office's window, its light left on.
    const WallPoint office = wall_point(uv);
    if (office.bay == 3) {
        return windowed(wall, office, {0.6f, 2.2f, 1.0f, 2.2f}, true, grey(0.35f), false);
    }
    return wall;
}

vec4 helipad(vec2 uv) {
    vec2 p = uv - 0.5f;
    float r = glm::length(p);
    vec4 c = grey(0.35f);
    if (r > 0.4f && r < 0.46f) c = vec4(1.0f, 0.85f, 0.2f, 1.0f);
    bool h = (std::abs(p.x) > 0.13f && std::abs(p.x) < 0.2f && std::abs(p.y) < 0.22f) ||
             (std::abs(p.x) < 0.2f && std::abs(p.y) < 0.035f);
    if (h) c = grey(0.95f);
    return c;
}

vec4 white(vec2) { return vec4(1.0f); }

const std::map<std::string, Painter, std::less<>>& painters() {
    static const std::map<std::string, Painter, std::less<>> map = {
        {"white", white},
        {"robot_rivet_body", rivet_body},
        {"robot_rivet_hat", rivet_hat},
        {"robot_kestrel_body", kestrel_body},
        {"robot_kestrel_hat", kestrel_hat},
        {"robot_bulwark_body", bulwark_body},
        {"robot_bulwark_hat", bulwark_hat},
        {"robot_paragon_body", paragon_body},
        {"robot_paragon_hat", paragon_hat},
        {"panel", panel},
        {"metal", metal},
        {"paint", paint},
        {"glass", glass_tex},
        {"tyre", tyre},
        {"cloth", cloth},
        {"crate", crate_tex},
        {"bark", bark},
        {"leaves", leaves},
        {"asphalt", asphalt},
        {"road_x", road},
        {"road_z", road_z},
        {"crossing", crossing},
        {"crossing_x", crossing_x},
        {"crossing_z", crossing_z},
        {"manhole", manhole},
        {"paving", paving},
        {"kerb", kerb},
        {"awning", awning_canvas},
        {"sidewalk", sidewalk},
        {"concrete", concrete},
        {"plaza", plaza},
        {"grass", grass},
        {"water", water},
        {"roof", roof},
        {"facade_office", facade_office},
        {"facade_glass", facade_glass},
        {"facade_residential", facade_residential},
        {"facade_brick", facade_brick},
        {"facade_concrete", facade_concrete},
        {"facade_warehouse", facade_warehouse},
        {"facade_shops", facade_shops},
        {"facade_lobby", facade_lobby},
        {"facade_loading", facade_loading},
        {"helipad", helipad},
    };
    return map;
}

// A name we have no painter for: stripes and checks in a colour drawn from the name.
Painter unknown_painter(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    const vec4 tint{0.55f + 0.45f * static_cast<float>(h & 0xff) / 255.0f,
                    0.55f + 0.45f * static_cast<float>((h >> 8) & 0xff) / 255.0f,
                    0.55f + 0.45f * static_cast<float>((h >> 16) & 0xff) / 255.0f, 1.0f};
    const int count = 2 + static_cast<int>((h >> 24) % 6);
    const bool diagonal = (h >> 29) & 1u;
    return [tint, count, diagonal](vec2 uv) {
        float a = diagonal ? uv.x + uv.y : uv.x;
        float check = frac(a * static_cast<float>(count)) < 0.5f ? 1.0f : 0.75f;
        return tint * check;
    };
}

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

glm::vec4 TextureImage::texel(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

glm::vec4 TextureImage::average() const {
    glm::dvec4 sum(0.0);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        sum += glm::dvec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
    }
    const double n = static_cast<double>(rgba.size() / 4) * 255.0;
    return n > 0.0 ? glm::vec4(sum / n) : glm::vec4(0.0f);
}

TextureImage TextureLibrary::make(std::string_view name, bool* known) {
    auto it = painters().find(name);
    if (known != nullptr) *known = it != painters().end();
    const Painter paint = it != painters().end() ? it->second : unknown_painter(name);
    TextureImage image;
    image.size = kSize;
    image.rgba.resize(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const vec2 uv{(static_cast<float>(x) + 0.5f) / kSize,
                          (static_cast<float>(y) + 0.5f) / kSize};
            const vec4 c = paint(uv);
            const std::size_t i =
                (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
            image.rgba[i] = byte(c.x);
            image.rgba[i + 1] = byte(c.y);
            image.rgba[i + 2] = byte(c.z);
            image.rgba[i + 3] = byte(c.w);
        }
    }
    return image;
}

float TextureLibrary::world_tile(std::string_view name) {
    // One facade tile is four storeys of four three-metre bays.
    if (name.starts_with("facade_")) return 12.0f;
    static const std::map<std::string, float, std::less<>> tiles = {
        {"grass", 24.0f},      {"asphalt", 12.0f},    {"road_x", 12.0f},  {"road_z", 12.0f},
        {"crossing_x", 12.0f}, {"crossing_z", 12.0f}, {"sidewalk", 8.0f}, {"paving", 4.8f},
        {"kerb", 4.8f},        {"concrete", 8.0f},    {"plaza", 8.0f},    {"water", 40.0f},
        {"roof", 8.0f},
    };
    auto it = tiles.find(name);
    return it == tiles.end() ? 0.0f : it->second;
}

std::vector<std::string> TextureLibrary::names() {
    std::vector<std::string> out;
    for (const auto& [name, painter] : painters()) out.push_back(name);
    return out;
}

}  // namespace velmaro::desktop
