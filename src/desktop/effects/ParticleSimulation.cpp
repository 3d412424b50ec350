/*
 * Moves one effect's particles forward and adds new ones layer by layer. A step first ages, moves
 * and removes what already lives, then turns the emitter's state into a count per layer and spawns
 * that many, so a new particle is first seen at age zero where it was born. A particle stores its
 * layer's index, through which its motion, size and colour are looked up in the effect. One
 * generator state feeds all the randomness, so the order of the draws is part of what a seed
 * replays.
 */
#include "desktop/effects/ParticleSimulation.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>
#include <numbers>

namespace velmaro::desktop {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

// Keeps a pointer to the effect, which must outlive the simulation with its number of layers
// unchanged, as the carry list is sized once here. A zero seed is replaced because xorshift maps
// zero to zero and would never leave it.
ParticleSimulation::ParticleSimulation(const ParticleEffect& effect, std::uint32_t seed)
    : effect_(&effect),
      state_(seed == 0 ? 0x9e3779b9u : seed),
      carry_(effect.layers.size(), 0.0f) {}

float ParticleSimulation::random01() {
    // xorshift32: cheap, and a seed replays the same effect.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xffffffu) / 16777215.0f;
}

void ParticleSimulation::step(float seconds, const Emitter& emitter) {
    const float dt = std::max(0.0f, seconds);
    if (dt > 0.0f) {
        for (Particle& p : particles_) {
            const ParticleLayer& layer = effect_->layers[p.layer];
            p.age += dt;
            p.velocity += layer.gravity * dt;
            // The floor at zero keeps strong drag in a long step from reversing the motion: drag 4
            // over 0.5 s gives -1, which becomes a standstill.
            p.velocity *= std::max(0.0f, 1.0f - layer.drag * dt);
            p.position += p.velocity * dt;
        }
        // Removal keeps the others in order, so the oldest stay in front for the cap below.
        std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    }
    for (std::size_t i = 0; i < effect_->layers.size(); ++i) {
        const ParticleLayer& layer = effect_->layers[i];
        int count = 0;
        if (emitter.restarted) count += layer.burst_on_play;
        if (emitter.burst > 0) count += emitter.burst * layer.burst_scale;
        if (emitter.emitting && layer.rate_scale > 0.0f) {
            // Whole particles spawn and the fraction waits: a carry of 0.5 plus 135 per second
            // over 1/60 s owes 2.75, so 2 spawn and 0.75 stays. A paused step keeps the carry
            // while emitting.
            const float owed = carry_[i] + std::max(0.0f, emitter.rate) * layer.rate_scale * dt;
            const float whole = std::floor(owed);
            carry_[i] = owed - whole;
            // Limited while still a float, since converting one beyond int's range is undefined.
            count += static_cast<int>(std::min(whole, static_cast<float>(kMaxParticles)));
        } else {
            carry_[i] = 0.0f;
        }
        spawn(i, emitter, std::min(count, static_cast<int>(kMaxParticles)));
    }
    if (particles_.size() > kMaxParticles) {
        particles_.erase(
            particles_.begin(),
            particles_.begin() + static_cast<std::ptrdiff_t>(particles_.size() - kMaxParticles));
    }
}

void ParticleSimulation::spawn(std::size_t layer_index, const Emitter& emitter, int count) {
    const ParticleLayer& layer = effect_->layers[layer_index];
    const glm::mat3 turn(emitter.world);
    const glm::vec3 axis =
        glm::length(layer.direction) > 0.0f ? glm::normalize(layer.direction) : glm::vec3(0, 0, 1);
    // A basis around the axis to scatter directions in the cone.
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // The helper is never near parallel to the axis, so this cross product cannot vanish before it
    // is normalized.
    const glm::vec3 side = glm::normalize(glm::cross(axis, helper));
    const glm::vec3 up = glm::cross(side, axis);
    const float spread = glm::radians(std::clamp(layer.spread_degrees, 0.0f, 180.0f));
    for (int n = 0; n < count; ++n) {
        glm::vec3 local(0.0f);
        const float phi = 2.0f * kPi * random01();
        const float theta = spread * random01();
        glm::vec3 dir =
            axis * std::cos(theta) + (side * std::cos(phi) + up * std::sin(phi)) * std::sin(theta);
        switch (layer.shape) {
            case EmitShape::point:
                break;
            case EmitShape::sphere: {
                glm::vec3 r{random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f,
                            random01() * 2.0f - 1.0f};
                local = r * layer.extent.x;
                break;
            }
            case EmitShape::disc: {
                // The square root spreads points evenly over the area: a draw of 0.25 lands at
                // half the radius, which encloses a quarter of the disc.
                const float r = layer.extent.x * std::sqrt(random01());
                const float a = 2.0f * kPi * random01();
                local = {r * std::cos(a), layer.extent.y, r * std::sin(a)};
                break;
            }
            case EmitShape::ring: {
                const float a = 2.0f * kPi * random01();
                const glm::vec3 out{std::cos(a), 0.0f, std::sin(a)};
                local = out * layer.extent.x;
                dir = glm::normalize(out + glm::vec3(0.0f, 0.15f + 0.2f * random01(), 0.0f));
                break;
            }
        }
        Particle p;
        p.position = glm::vec3(emitter.world * glm::vec4(local, 1.0f));
        // The 3x3 part turns without translating; normalizing then removes the emitter's scale, so
        // speed depends on the layer alone.
        glm::vec3 world_dir = turn * dir;
        world_dir = glm::length(world_dir) > 0.0f ? glm::normalize(world_dir) : axis;
        p.velocity =
            world_dir * (layer.speed_min + (layer.speed_max - layer.speed_min) * random01());
        // Varies by a quarter either way, so 2 s becomes 1.5 to 2.5 s. The floor keeps the
        // divisions by lifetime in size() and color() valid.
        p.lifetime = std::max(
            0.01f, emitter.start_lifetime * layer.lifetime_scale * (0.75f + 0.5f * random01()));
        p.layer = static_cast<std::uint8_t>(layer_index);
        particles_.push_back(p);
    }
}

float ParticleSimulation::size(const Particle& p) const {
    const ParticleLayer& layer = effect_->layers[p.layer];
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return layer.size_start + (layer.size_end - layer.size_start) * t;
}

glm::vec4 ParticleSimulation::color(const Particle& p) const {
    const ParticleLayer& layer = effect_->layers[p.layer];
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return layer.color_start + (layer.color_end - layer.color_start) * t;
}

}  // namespace velmaro::desktop
