#pragma once
// The end of the playable city: an invisible wall a little inside the ground's edge that
// stops every form of the player (the robot on foot and in flight, the cars, the flying car),
// turns the driven and flown ones back toward the streets and shows a short warning. A form
// that has ended up below the ground is put back on it.

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class CityEdge : public engine::Component {
public:
    // How far inside the ground's edge the wall stands: room for a car's length and for
    // what a fast form covers in one physics step.
    static constexpr float kWallInset = 5.0f;
    static constexpr const char* kWarning = "The city ends here. Turn back!";
    // Seconds between two warnings while a form keeps pressing on the wall.
    static constexpr float kWarningGap = 4.0f;
    // Share of the speed into the wall that comes back out of it.
    static constexpr float kBounce = 0.3f;
    // A form whose origin is this far below the ground has fallen through it...
    static constexpr float kBelowGround = 0.5f;
    // ...and is put back this far above it, at rest vertically.
    static constexpr float kPutBackLift = 0.5f;

    // The wall, in world x and z; set from the city's plan.
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
    float groundHeight = 0.0f;
    // The roots of the player's forms that move through the city.
    std::vector<engine::Ref<engine::GameObject>> forms;

    bool inside(const glm::vec3& position) const;
    std::size_t warnings() const { return warnings_; }

    void fixed_update() override;

private:
    // Where the wall stops the form: its outward normals, summed for a corner; zero inside.
    glm::vec3 hold(engine::GameObject& form);
    void put_back_on_ground(engine::GameObject& form);
    static void turn_back(engine::GameObject& form, const glm::vec3& outward);
    void warn();

    std::size_t warnings_ = 0;
    double last_warning_ = -1.0e9;
};

}  // namespace velmaro
