#pragma once
// The city's props drawn from our primitive shapes, each built round its foot with its front
// to +z and then placed: a stand-in for each prop model until the models draw.

#include <vector>

#include "desktop/render/CityBackdrop.hpp"
#include "desktop/render/StreetProps.hpp"

namespace velmaro::desktop {

class PropStandIns {
public:
    // Appends the pieces of the prop at `placement`; an unknown prop draws as a crate.
    static void add(const PropPlacement& placement, std::vector<StaticPiece>& out);
};

}  // namespace velmaro::desktop
