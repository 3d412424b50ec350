#pragma once
// How each particle effect kind looks: one or more layers (an explosion is a flash, fire,
// smoke and debris), each with its own emission, motion and colour over life. Emitters
// shoot along their object's forward axis (+z), as scenes orient them. The model's rate
// and lifetime scale each layer; bursts asked for with emit() and the bursts a layer fires
// when the effect (re)starts add to the continuous emission.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velmaro::desktop {

enum class EmitShape {
    point,
    sphere,  // anywhere inside `extent.x` metres of the emitter
    disc,    // on a horizontal disc of radius `extent.x`, `extent.y` metres above the emitter
    ring,    // on a horizontal circle of radius `extent.x`, moving outwards
};

struct ParticleLayer {
    float rate_scale = 1.0f;      // share of the system's rate
    int burst_scale = 1;          // particles per particle asked for with emit()
    int burst_on_play = 0;        // particles fired each time the effect starts
    float lifetime_scale = 1.0f;  // share of the system's start lifetime
    EmitShape shape = EmitShape::point;
    glm::vec3 extent{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // local space, before the spread
    float spread_degrees = 10.0f;           // half angle of the cone around the direction
    float speed_min = 1.0f;
    float speed_max = 2.0f;
    glm::vec3 gravity{0.0f};  // world space, metres per second squared
    float drag = 0.0f;        // share of the velocity lost per second
    float size_start = 0.2f;
    float size_end = 0.2f;
    glm::vec4 color_start{1.0f};
    glm::vec4 color_end{1.0f, 1.0f, 1.0f, 0.0f};
    bool additive = false;  // glows (fire, sparks) rather than covers (smoke, dust)
    float stretch = 0.0f;   // seconds of motion the particle is drawn long (tracers, streaks)
};

struct ParticleEffect {
    std::string name;
    std::vector<ParticleLayer> layers;

    // The effect for a kind name, matched like model names (case and separators ignored,
    // a few aliases); an unknown kind gets a soft white puff and `known` says so.
    static const ParticleEffect& get(std::string_view kind, bool* known = nullptr);
    static std::vector<std::string> names();
};

}  // namespace velmaro::desktop
