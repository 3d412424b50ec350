/*
 * Multiplies each rounded coordinate and the salt by its own odd constant, then mixes the bits; no
 * state is kept, so equal inputs give equal results.
 */
#include "desktop/render/PlaceHash.hpp"

#include <cmath>

namespace velmaro::desktop {

std::uint32_t PlaceHash::of(float x, float z, std::uint32_t salt) {
    const auto ix = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(x)));
    const auto iz = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(z)));
    std::uint32_t h = ix * 0x8da6b343u ^ iz * 0xd8163841u ^ (salt + 1u) * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// A float holds 24 bits exactly, so the largest result is 16777215/16777216 and never rounds up to
// 1.
float PlaceHash::fraction(float x, float z, std::uint32_t salt) {
    return static_cast<float>(of(x, z, salt) >> 8) / 16777216.0f;
}

}  // namespace velmaro::desktop
