#pragma once
// Where the picture puts the car that comes out of a conversion. The game places it a few
// metres over the morph and lets it fall; on screen it stands on the street where the morph
// stood from its first frame, and the drawing joins the car's own place once it has landed.
// Only the picture moves: the car's body, its camera and the game's events stay as they are.

#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Scene.hpp"

namespace velmaro::desktop {

class ArrivalDrawing {
public:
    static constexpr float kLongest = 2.5f;  // seconds after its arrival the car may be lowered
    static constexpr float kDrop = 0.5f;     // metres over its standing height that are a drop

    // Looks at the player's car once a picture; `seconds` of game time since the last one.
    void update(engine::Scene& scene, float seconds);
    // The drawing's placement of an object that may be the arriving car.
    glm::mat4 placed(const engine::GameObject& object, const glm::mat4& world) const;
    float lowered() const { return lowered_; }

private:
    float ground_below(engine::Scene& scene, const engine::GameObject& car) const;

    engine::Ref<engine::GameObject> car_;
    bool shown_ = false;     // the car was drawn in the last picture
    float age_ = 1e9f;       // seconds since it appeared
    float rest_ = 0.0f;      // height of its origin over the ground when it stands
    float ground_ = 0.0f;    // the street under it as it appeared
    float lowered_ = 0.0f;   // metres the picture lowers it by this frame
    bool landed_ = false;
};

}  // namespace velmaro::desktop
