#pragma once
// The names of the game's models, in one place for the content that names them and the
// front-ends that draw them. Names match loosely: case, spaces, dashes and underscores are
// ignored, aliases are known ("fire_truck" is the fire engine) and a name that starts with a
// known one falls back to it ("traffic_car_3" is a traffic car).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmaro {

class ModelNames {
public:
    // One name per model, as the front-ends build them.
    static const std::vector<std::string>& canonical();
    // The canonical name a given name means, or nullopt when it means none.
    static std::optional<std::string> resolve(std::string_view name);
    // Lower case letters and digits only: how names are compared.
    static std::string normalize(std::string_view name);
};

}  // namespace velmaro
