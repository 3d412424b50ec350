#pragma once
// A view into the scene. The current camera draws: among enabled cameras on active
// objects, the one with the highest depth, and of equal depths the one enabled last.
// Space follows the engine's convention (+x right, +y up, +z forward); the matrices are
// ready for OpenGL (and OpenGL ES) clip space.

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.hpp"

namespace engine {

class Camera : public Component {
public:
    float field_of_view = 60.0f;  // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000.0f;
    glm::vec4 clear_color{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;

    static Camera* current(const Scene& scene);

    // World to camera space (scale of the transform ignored).
    glm::mat4 view_matrix() const;
    // Throws std::invalid_argument for a non-positive aspect or bad clip planes.
    glm::mat4 projection_matrix(float aspect) const;
    // Screen pixels (origin top left) and, in z, the distance in front of the camera;
    // z <= 0 is behind it, where x and y mean nothing.
    glm::vec3 world_to_screen(const glm::vec3& world, glm::vec2 screen_size) const;

    void on_enable() override { enabled_stamp_ = ++enable_counter_; }

private:
    std::uint64_t enabled_stamp_ = 0;
    // Orders enables across the process; only comparisons between stamps matter.
    static inline std::uint64_t enable_counter_ = 0;
};

}  // namespace engine
