#pragma once
// Builds the city into the environment group: the ground, its streets, and every building
// with one static collider for all of them.

#include "engine/core/GameObject.hpp"
#include "scenes/Content.hpp"

namespace velmaro {

class CityAssembly {
public:
    static void build(engine::GameObject& environment, const City& city);
};

}  // namespace velmaro
