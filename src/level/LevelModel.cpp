/*
 * Formats a marker for log lines, testing for an unset or destroyed object before its transform is
 * read, so callers may pass any marker.
 */
#include "level/LevelModel.hpp"

#include <glm/vec3.hpp>

#include "engine/core/FloatText.hpp"

namespace velmaro {

std::string describe_marker(const MarkerRef& marker) {
    const engine::GameObject* o = marker.get();
    if (o == nullptr) return "none";
    const glm::vec3 p = o->transform().position();
    return o->name() + " (" + engine::FloatText::shortest(p.x) + ", " +
           engine::FloatText::shortest(p.y) + ", " + engine::FloatText::shortest(p.z) + ")";
}

}  // namespace velmaro
