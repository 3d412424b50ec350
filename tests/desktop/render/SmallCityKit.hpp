#pragma once
// A city of two by two blocks for the dressing's tests: downtown towers on the west half,
// the filler's flats to the south-east and an open park to the north-east.

#include "scenes/Content.hpp"

namespace velmaro::test {

inline City small_city() {
    City c;
    c.size = 120.0f;
    c.block_size = 60.0f;
    c.street_width = 12.0f;
    c.filler = {"residential", "Residential", {}, false, 10.0f, 20.0f};
    c.districts = {
        {"downtown", "Downtown", {-60.0f, 0.0f, -60.0f, 60.0f}, false, 60.0f, 110.0f},
        {"park", "Park", {0.0f, 60.0f, 0.0f, 60.0f}, true, 0.0f, 0.0f},
    };
    return c;
}

}  // namespace velmaro::test
