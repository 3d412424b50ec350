#pragma once
// Keeps a boarded person in whichever of the player's vehicles is out: each frame, after the
// vehicles have moved, at the first active one's place and turn plus the seat's offset.

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class PassengerSeat : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> vehicles;
    glm::vec3 seatOffset{0.0f};  // in the vehicle's own frame

    void late_update() override;
};

}  // namespace velmaro
