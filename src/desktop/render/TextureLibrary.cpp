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

vec4 asphalt(vec2 uv) {
    float speck = hash01(static_cast<int>(uv.x * 256.0f), static_cast<int>(uv.y * 256.0f), 15);
    float g = 0.3f + 0.06f * fbm(uv, 8, 3, 16) + 0.05f * speck;
    return grey(g);
}

// One tile spans the street's width: the centre line sits on v = 0 and the kerb lines on
// v = 0.5, where the tile edges meet.
vec4 road(vec2 uv) {
    vec4 c = asphalt(uv);
    float centre = std::min(uv.y, 1.0f - uv.y);
    if (centre < 0.012f && frac(uv.x * 2.0f) < 0.55f) c = vec4(0.95f, 0.82f, 0.3f, 1.0f);
    float kerb = std::abs(uv.y - 0.5f);
    if (kerb > 0.44f && kerb < 0.455f) c = grey(0.9f);
    return c;
}

vec4 road_z(vec2 uv) { return road({uv.y, uv.x}); }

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

// Facades: one tile is four storeys of four bays; windows dark, walls light.
vec4 window_glass(vec2 cell, int seed, vec2 id) {
    float lit = hash01(static_cast<int>(id.x), static_cast<int>(id.y), seed);
    vec4 c{0.18f, 0.24f, 0.32f, 1.0f};
    c += vec4(0.25f, 0.25f, 0.2f, 0.0f) * (1.0f - cell.y) * 0.6f;  // sky reflected at the top
    if (lit > 0.82f) c = {0.85f, 0.75f, 0.5f, 1.0f};
    return c;
}

vec4 facade_office(vec2 uv) {
    vec2 cell = glm::fract(uv * 4.0f);
    vec2 id = glm::floor(uv * 4.0f);
    bool pane = cell.x > 0.06f && cell.x < 0.94f && cell.y > 0.18f && cell.y < 0.9f;
    return pane ? window_glass(cell, 26, id) : grey(0.85f + 0.05f * fbm(uv, 8, 2, 27));
}

vec4 facade_glass(vec2 uv) {
    vec2 cell = glm::fract(uv * vec2(8.0f, 4.0f));
    vec2 id = glm::floor(uv * vec2(8.0f, 4.0f));
    bool mullion = cell.x < 0.05f || cell.y < 0.08f;
    vec4 c = window_glass(cell, 28, id) * 1.15f;
    return mullion ? grey(0.75f) : c;
}

vec4 facade_residential(vec2 uv) {
    vec2 cell = glm::fract(uv * 4.0f);
    vec2 id = glm::floor(uv * 4.0f);
    bool pane = cell.x > 0.28f && cell.x < 0.72f && cell.y > 0.25f && cell.y < 0.75f;
    bool sill = cell.x > 0.24f && cell.x < 0.76f && cell.y > 0.75f && cell.y < 0.8f;
    vec4 wall = grey(0.9f + 0.06f * fbm(uv, 16, 3, 29));
    if (sill) return grey(0.6f);
    return pane ? window_glass(cell, 30, id) : wall;
}

vec4 facade_brick(vec2 uv) {
    const float rows = 64.0f;
    float row = std::floor(uv.y * rows);
    float offset = static_cast<int>(row) % 2 == 0 ? 0.0f : 0.5f / 32.0f;
    float mortar = std::max(lines(uv.y, 64, 0.15f), lines(uv.x + offset, 32, 0.08f));
    float tone = 0.85f + 0.15f * hash01(static_cast<int>((uv.x + offset) * 32.0f),
                                        static_cast<int>(row), 31);
    vec4 brick = vec4(0.95f * tone, 0.62f * tone, 0.5f * tone, 1.0f);
    vec4 c = mortar > 0.0f ? grey(0.85f) : brick;
    vec2 cell = glm::fract(uv * 4.0f);
    vec2 id = glm::floor(uv * 4.0f);
    if (cell.x > 0.3f && cell.x < 0.7f && cell.y > 0.3f && cell.y < 0.78f)
        c = window_glass(cell, 32, id);
    return c;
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
        {"grass", 24.0f},  {"asphalt", 12.0f}, {"road_x", 12.0f},
        {"road_z", 12.0f}, {"sidewalk", 8.0f}, {"concrete", 8.0f},
        {"plaza", 8.0f},   {"water", 40.0f},   {"roof", 8.0f},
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
