#pragma once
// What the mission spots share: only the player's forms set them off, and a spot draws itself
// with the model of its second child.

#include <vector>

#include "engine/core/Binding.hpp"
#include "engine/core/GameObject.hpp"

namespace velmaro {

class SpotMarker {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr std::size_t kMarkerChild = 1;

    static bool is_player(const engine::GameObject& other) { return other.compare_tag(kPlayerTag); }
    // Hides every model of the spot's marker child; the spot itself stays live.
    static void hide_marker(engine::GameObject& spot);
    // Calls the scene's bindings of a reached spot in order; a call may end the spot itself.
    static void call(const std::vector<engine::Binding>& bindings);
};

}  // namespace velmaro
