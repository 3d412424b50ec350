#pragma once
// A hash of a place in the city, to the metre, for picks that must come out the same every
// time the city is dressed (a facade, a tree's size, whether a lot has a water tank) without
// touching the game's random source.

#include <cstdint>

namespace velmaro::desktop {

class PlaceHash {
public:
    // Mixes the place (x, z), rounded to whole metres, with a salt naming the pick.
    static std::uint32_t of(float x, float z, std::uint32_t salt = 0);
    // The same as a fraction in [0, 1).
    static float fraction(float x, float z, std::uint32_t salt = 0);
};

}  // namespace velmaro::desktop
