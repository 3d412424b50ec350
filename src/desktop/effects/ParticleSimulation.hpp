#pragma once
// The particles of one ParticleSystem, simulated in world space so a moving emitter leaves
// a trail. The renderer steps it once a frame on scaled game time with what the engine's
// model says (emitting or not, the rate, bursts, restarts).

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "desktop/effects/ParticleEffect.hpp"

namespace velmaro::desktop {

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    std::uint8_t layer = 0;
};

class ParticleSimulation {
public:
    // One system keeps at most this many; the oldest make room.
    static constexpr std::size_t kMaxParticles = 4000;

    struct Emitter {
        glm::mat4 world{1.0f};
        float rate = 10.0f;           // per second, while emitting
        float start_lifetime = 1.0f;  // seconds
        bool emitting = false;
        int burst = 0;           // particles asked for since the last step
        bool restarted = false;  // the effect was (re)started since the last step
    };

    ParticleSimulation(const ParticleEffect& effect, std::uint32_t seed);

    // Advances `seconds` (0 pauses), then adds what the emitter asks for.
    void step(float seconds, const Emitter& emitter);
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleEffect& effect() const { return *effect_; }

    // Where a particle stands in its life: size and colour now.
    float size(const Particle& p) const;
    glm::vec4 color(const Particle& p) const;

private:
    void spawn(std::size_t layer, const Emitter& emitter, int count);
    float random01();

    const ParticleEffect* effect_;
    std::uint32_t state_;
    std::vector<float> carry_;  // fractional particles owed per layer
    std::vector<Particle> particles_;
};

}  // namespace velmaro::desktop
