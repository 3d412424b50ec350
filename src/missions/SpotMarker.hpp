#pragma once
// What the mission spots share: only the player's forms set them off, and a spot draws itself
// with the model of its second child.

#include <vector>

#include "engine/core/Binding.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class HeroCtrl;

class SpotMarker {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr std::size_t kMarkerChild = 1;

    static bool is_player(const engine::GameObject& other) { return other.compare_tag(kPlayerTag); }
    // Whether a spot that needs the person may react: it names no rescuer, or the rescuer's
    // hands hold the person.
    static bool brings_person(const engine::Ref<HeroCtrl>& rescuer);
    // Hides every model of the spot's marker child; the spot itself stays live.
    static void hide_marker(engine::GameObject& spot);
    // Calls the scene's bindings of a reached spot in order; a call may end the spot itself.
    static void call(const std::vector<engine::Binding>& bindings);
};

}  // namespace velmaro
