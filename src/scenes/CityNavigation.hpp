#pragma once
// The city's walkable ground as a navigation mesh: the streets and open districts around
// the buildings of the city plan. Built the first time a scene asks for it and kept for
// as long as the same plan is loaded; the ground enemies chase and the player bot walks
// and drives along it.

#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMesh.hpp"
#include "scenes/CityLayout.hpp"
#include "scenes/Content.hpp"

namespace velmaro {

class CityNavigation {
public:
    static std::shared_ptr<const engine::NavMesh> mesh(const City& city);
    // What the mesh is built from: the ground square and a solid box per building.
    static engine::NavMeshInput input(const City& city);
    // The cache key: the same plan gives the same key, any change to where its buildings
    // stand another.
    static std::string key(const City& city);

private:
    static engine::NavMeshInput input(const City& city, const std::vector<Building>& buildings);
};

}  // namespace velmaro
