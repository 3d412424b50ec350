#pragma once
// The default meteor shower: a "meteor_shower" particle system hanging at the source and a
// string of "explosion" bursts where the rocks land, scattered on the ground below the
// source. It rains for `duration` seconds of game time and removes its own object once the
// last smoke has cleared.

#include <cstdint>

#include "engine/render/ParticleSystem.hpp"
#include "platform/ParticleEffects.hpp"

namespace platform {

class MeteorShower final : public MeteorShowerEffect {
public:
    static constexpr float kSettleSeconds = 2.0f;  // after the rain, before the object goes

    float duration = 8.0f;
    float impacts_per_second = 3.0f;
    float radius = 22.0f;  // of the landing area, metres
    float ground_y = 0.0f;
    bool remove_when_done = true;

    void set_source(engine::Ref<engine::GameObject> source) override { source_ = source; }
    engine::GameObject* source() const override;
    bool is_raining() const override { return started_ && elapsed_ < duration; }
    std::uint64_t impacts() const { return impacts_; }

    void start() override;
    void update() override;

private:
    glm::vec3 source_position() const;
    void land_one();

    engine::Ref<engine::GameObject> source_;
    engine::Ref<engine::ParticleSystem> rain_;
    engine::Ref<engine::ParticleSystem> blasts_;
    bool started_ = false;
    float elapsed_ = 0.0f;
    float next_impact_ = 0.0f;
    std::uint64_t impacts_ = 0;
};

}  // namespace platform
