#pragma once
// Works out each composed model's pose input from what the game holds: the animation
// player's clip, the animation controller's set and parameters (on the model's object or
// an ancestor), and how far the object moved since the last frame. Blends between poses
// over a few frames so arms and wings do not snap. State lives per renderer behind weak
// handles and is dropped when a renderer is no longer drawn.

#include <cstdint>
#include <glm/vec3.hpp>
#include <unordered_map>

#include "desktop/render/Model.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace velmaro::desktop {

class PoseTracker {
public:
    // Beyond this a jump in position is a teleport (a respawn, a reload), not motion.
    static constexpr float kTeleportMetres = 25.0f;

    // `seconds` is the frame's scaled game time.
    PoseInput input_for(engine::MeshRenderer& renderer, const Model& model, float seconds);
    // Forgets renderers not asked about since the previous call.
    void end_frame();
    std::size_t tracked() const { return states_.size(); }

private:
    struct State {
        engine::Ref<engine::MeshRenderer> renderer;
        glm::vec3 last_position{0.0f};
        glm::vec3 last_forward{0.0f, 0.0f, 1.0f};
        float speed = 0.0f;
        float turn_rate = 0.0f;
        float climb = 0.0f;
        float walk_phase = 0.0f;
        float wheel_angle = 0.0f;
        float carry = 0.0f;
        float fly = 0.0f;
        float airborne = 0.0f;
        float knocked = 0.0f;
        std::uint64_t seen = 0;
    };
    std::unordered_map<const engine::MeshRenderer*, State> states_;
    std::uint64_t frame_ = 1;
};

}  // namespace velmaro::desktop
