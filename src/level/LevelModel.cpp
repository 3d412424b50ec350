#include "level/LevelModel.hpp"

#include <charconv>
#include <glm/vec3.hpp>

namespace velmaro {

namespace {
// The shortest text that reads back as the same float.
std::string number(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
}  // namespace

std::string describe_marker(const MarkerRef& marker) {
    const engine::GameObject* o = marker.get();
    if (o == nullptr) return "none";
    const glm::vec3 p = o->transform().position();
    return o->name() + " (" + number(p.x) + ", " + number(p.y) + ", " + number(p.z) + ")";
}

}  // namespace velmaro
