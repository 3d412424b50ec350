/*
 * Seats the object in the first active vehicle in list order; with none active it stays where it
 * was last put.
 */
#include "missions/PassengerSeat.hpp"

namespace velmaro {

void PassengerSeat::late_update() {
    for (const auto& v : vehicles) {
        const engine::GameObject* vehicle = v.get();
        if (vehicle == nullptr || !vehicle->active_in_hierarchy()) continue;
        const auto& t = vehicle->transform();
        // Rotating the offset first keeps the seat fixed inside the vehicle as it turns.
        game_object().transform().set_position(t.position() + t.rotation() * seatOffset);
        game_object().transform().set_rotation(t.rotation());
        return;
    }
}

}  // namespace velmaro
