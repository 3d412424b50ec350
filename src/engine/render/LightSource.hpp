#pragma once
// The sun: a directional light shining along its object's forward axis, plus the ambient
// light that fills shadows. The front-end lights the scene with main().

#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

class LightSource : public Component {
public:
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.35f, 0.38f, 0.45f};

    // The direction light travels in, in world space.
    glm::vec3 direction() const { return transform().forward(); }

    // The first enabled light on an active object, in creation order; null when none.
    static LightSource* main(const Scene& scene);
};

}  // namespace engine
