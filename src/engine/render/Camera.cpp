/*
 * Picks the camera that draws and turns its transform and lens fields into matrices.
 * world_to_screen() runs a point through view_matrix(), then projection_matrix(), then maps it to
 * pixels. No matrix is cached, so a changed field counts from the next call.
 */
#include "engine/render/Camera.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

Camera* Camera::current(const Scene& scene) {
    Camera* best = nullptr;
    for (Camera* c : scene.find_components<Camera>()) {
        if (!c->is_active_and_enabled()) continue;
        // On equal depths the later enable stamp wins, whatever order the search returns the
        // cameras in.
        if (best == nullptr || c->depth > best->depth ||
            (c->depth == best->depth && c->enabled_stamp_ > best->enabled_stamp_)) {
            best = c;
        }
    }
    return best;
}

glm::mat4 Camera::view_matrix() const {
    const Transform& t = transform();
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::projection_matrix(float aspect) const {
    // The tests are negated so that a NaN, which fails every comparison, is rejected too.
    if (!(aspect > 0.0f) || !(near_clip > 0.0f) || !(far_clip > near_clip) ||
        !(field_of_view > 0.0f && field_of_view < 180.0f)) {
        throw std::invalid_argument(
            "Camera " + game_object().path() + ": aspect " + std::to_string(aspect) +
            ", field of view " + std::to_string(field_of_view) + ", clip planes " +
            std::to_string(near_clip) + ".." + std::to_string(far_clip) + " do not make a view");
    }
    // Left-handed, +z into the screen, depth to -1..1 as GL expects.
    return glm::perspectiveLH_NO(glm::radians(field_of_view), aspect, near_clip, far_clip);
}

glm::vec3 Camera::world_to_screen(const glm::vec3& world, glm::vec2 screen_size) const {
    glm::vec4 clip =
        projection_matrix(screen_size.x / screen_size.y) * view_matrix() * glm::vec4(world, 1.0f);
    // Must come before the divide: a zero w has no quotient, and a negative one would mirror the
    // point.
    if (clip.w <= 0.0f) return {0.0f, 0.0f, clip.w};
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Y flips because pixels count downward: on 800x600, ndc (0.5, 0.5) lands at (600, 150).
    return {(ndc.x * 0.5f + 0.5f) * screen_size.x, (0.5f - ndc.y * 0.5f) * screen_size.y, clip.w};
}

}  // namespace engine
