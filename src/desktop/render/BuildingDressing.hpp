#pragma once
// What a building's box lacks to read as a building, added round it: a ground floor standing
// a little proud of the wall (shop fronts, a lobby or loading doors as its facade calls for),
// ledges between the storeys, a cornice and a parapet round the roof. Facades have storeys
// of kStorey metres from the street up, so the ledges fall between the rows of windows.

#include <vector>

#include "desktop/render/CityBackdrop.hpp"
#include "scenes/CityLayout.hpp"

namespace velmaro::desktop {

class BuildingDressing {
public:
    static constexpr float kStorey = 3.0f;
    static constexpr float kGroundFloorProud = 0.12f;
    static constexpr float kParapet = 0.9f;  // its height above the roof

    static void add(const Building& building, std::vector<StaticPiece>& out);
    // Storeys between two ledges for a facade; 0 for none (curtain walls).
    static int storeys_per_ledge(std::string_view facade);
};

}  // namespace velmaro::desktop
