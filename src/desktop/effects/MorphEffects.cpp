/*
 * Turns each morph model drawn in a picture into glow pieces, placed and faded by how long that
 * renderer has been on show. The three calls share one table of shows and must run in order: begin
 * empties the pieces and unmarks the shows, seen ages and marks a renderer's show and adds its
 * pieces, and end drops the shows left unmarked.
 */
#include "desktop/effects/MorphEffects.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.hpp"

namespace velmaro::desktop {

bool MorphEffects::is_morph(const std::string& model) {
    return model == "robot_car_morph" || model == "car_jet_morph";
}

void MorphEffects::begin(float seconds) {
    pieces_.clear();
    seconds_ = seconds;
    for (auto& [_, s] : shows_) s.seen = false;
}

// A second call for the same renderer in one picture would age its show twice and add its pieces
// twice.
void MorphEffects::seen(const engine::MeshRenderer& r) {
    if (r.mesh != engine::MeshKind::model || !is_morph(r.model_name)) return;
    Show& s = shows_[&r];
    s.age += seconds_;
    s.seen = true;
    show(r, s.age);
}

// A morph no longer drawn has finished; the next conversion starts its show afresh.
void MorphEffects::end() {
    std::erase_if(shows_, [](const auto& entry) { return !entry.second.seen; });
}

void MorphEffects::show(const engine::MeshRenderer& morph, float age) {
    // Past kLength t stays at 1, where the ring has faded out; the sparks move by the unclamped
    // age and go on circling.
    const float t = std::clamp(age / kLength, 0.0f, 1.0f);
    const glm::vec3 base = morph.transform().position();
    // Sparks: a swirl that climbs the shape and thins out as the new form settles.
    for (int i = 0; i < kSparks; ++i) {
        const float phase = static_cast<float>(i) / static_cast<float>(kSparks);
        const float angle = phase * 6.283f + age * 5.0f;
        // The remainder sends a spark back to the ground once it reaches the top. Spark 4 of 16 at
        // age 0.5 has 0.675 + 0.65 = 1.325, so climb is 0.325 and it floats 1.34 m above the base.
        const float climb = std::fmod(phase * 2.7f + age * 1.3f, 1.0f);
        const float radius = 1.4f + 0.6f * std::sin(age * 3.0f + phase * 9.0f);
        const glm::vec3 at = base + glm::vec3(std::cos(angle) * radius, 0.3f + climb * 3.2f,
                                              std::sin(angle) * radius);
        // Nothing is left of a spark at the top of its climb, so it does not vanish abruptly when
        // it wraps.
        const float fade = (1.0f - climb) * (1.0f - 0.6f * t);
        pieces_.push_back({Shape::box,
                           glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(0.09f)),
                           {0.7f, 0.9f, 1.0f, 0.9f * fade},
                           glm::vec3(1.4f, 2.0f, 3.0f) * fade});
    }
    // A ring of light running out over the ground.
    const float ring = 1.0f + 5.0f * t;
    pieces_.push_back({Shape::torus,
                       glm::scale(glm::translate(glm::mat4(1.0f), base + glm::vec3(0, 0.1f, 0)),
                                  {ring, 0.15f, ring}),
                       {0.5f, 0.8f, 1.0f, 0.6f * (1.0f - t)},
                       glm::vec3(0.8f, 1.4f, 2.4f) * (1.0f - t)});
    // The flash as the new form takes over.
    if (t > 0.85f) {
        // Runs 0 to 1 over the last 15% of the show: at age 1.85 it is 0.5, giving a scale of 3.5
        // and an alpha of 0.225.
        const float f = (t - 0.85f) / 0.15f;
        pieces_.push_back({Shape::sphere_low,
                           glm::scale(glm::translate(glm::mat4(1.0f), base + glm::vec3(0, 1.2f, 0)),
                                      glm::vec3(2.0f + 3.0f * f)),
                           {1.0f, 1.0f, 1.0f, 0.45f * (1.0f - f)},
                           glm::vec3(2.0f) * (1.0f - f)});
    }
}

}  // namespace velmaro::desktop
