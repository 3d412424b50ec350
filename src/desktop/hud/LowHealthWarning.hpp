#pragma once
// Tells a player the next hits may be the last: below a quarter of the health the screen's
// edges pulse red and a heartbeat sounds, in the same rhythm.

#include <glm/vec2.hpp>
#include <memory>
#include <optional>

#include "engine/audio/AudioClip.hpp"

struct ImDrawList;

namespace velmaro::desktop {

class LowHealthWarning {
public:
    static constexpr float kBelow = 0.25f;  // of the full health
    static constexpr float kBeat = 0.9f;    // seconds from one heartbeat to the next

    LowHealthWarning();

    // Whether a player with `health` (0..1; none outside a level) is warned: alive and low.
    static bool warns(std::optional<float> health);
    // The heartbeat, one beat long, to be looped.
    const std::shared_ptr<const engine::AudioClip>& heartbeat() const { return heartbeat_; }
    // The pulse `seconds` into the warning, 0..1: high on the beats, fading between.
    static float pulse(float seconds);
    static void draw(ImDrawList* list, glm::vec2 window, float seconds);

private:
    std::shared_ptr<const engine::AudioClip> heartbeat_;
};

}  // namespace velmaro::desktop
