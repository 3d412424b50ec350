#pragma once
// What the mission spots share: only the player's forms set them off, and a spot draws itself
// with the model of its second child.

#include "engine/GameObject.hpp"

namespace velmaro {

class SpotMarker {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr std::size_t kMarkerChild = 1;

    static bool is_player(const engine::GameObject& other) { return other.compare_tag(kPlayerTag); }
    // Hides every model of the spot's marker child; the spot itself stays live.
    static void hide_marker(engine::GameObject& spot);
};

}  // namespace velmaro
