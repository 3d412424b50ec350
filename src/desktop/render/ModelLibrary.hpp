#pragma once
// Our own composed models, built once from primitives and looked up by the name a
// MeshRenderer carries, one for each of ModelNames' canonical names, which also says how
// loosely a name may match. Material slots:
//   robot, robot_wreck                   0 body, 1 hat (head), 2 trim
//   robot_car_morph                      0 body, 1 hat, 2 trim, 3 car paint (else the body's)
//   car, jet, car_jet_morph              0 paint, 1 wings and stripes
//   traffic_car, ambulance, fire_engine  0 paint
//   person                               0 shirt, 1 trousers
//   enemy                                0 jacket, 1 trousers
//   enemy_aircraft                       0 hull, 1 nose and fins
//   marker (and its variants), arrow     0 colour, which the marker also glows in
//   petrol_pump, missile, minigun        0 paint
// Parts with no material in their slot keep our own colours.

#include <string>
#include <string_view>
#include <vector>

#include "desktop/render/Model.hpp"

namespace velmaro::desktop {

class ModelLibrary {
public:
    // The model for a name; an unknown name gets a plain crate, and `known` says so.
    static const Model& get(std::string_view name, bool* known = nullptr);
    // The canonical names, one per model.
    static std::vector<std::string> names();
    // Lower case letters and digits only: how names are compared.
    static std::string normalize(std::string_view name);
};

}  // namespace velmaro::desktop
