#pragma once
// A particle effect by kind name ("dust", "sparks", "boost_flame" ...), simulated and drawn
// by the front-end. The model keeps when it was played, whether it emits, and the bursts
// asked for. Like animation, it runs on scaled game time; its state is worked out when
// asked, so an idle effect costs nothing per frame. A system that does not loop emits for
// `duration` seconds and plays on until its last particles (start_lifetime) have died.

#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"

namespace engine {

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(std::string effect_kind) : effect(std::move(effect_kind)) {}

    std::string effect;
    float duration = 5.0f;
    bool loop = true;
    bool play_on_awake = true;
    // Continuous emission on or off, independent of playing (tracers switch it per burst).
    bool emission_enabled = true;
    float rate = 10.0f;           // particles per second while emitting
    float start_lifetime = 1.0f;  // seconds a particle lives

    // Restarts the effect from its beginning.
    void play();
    // Stops emitting; particles already out live their lifetime.
    void stop();
    bool is_playing() const;
    bool is_emitting() const;
    // Scaled seconds since play(), wrapped by the duration for a looping system.
    float time() const;

    // Adds `count` particles at once, played or not; throws std::invalid_argument for a
    // negative count.
    void emit(int count);
    // The particles asked for by emit() since the last call; the front-end spawns them.
    int take_burst();
    std::uint64_t emitted_count() const { return emitted_; }
    std::uint64_t play_count() const { return play_count_; }

    void on_enable() override;
    void on_disable() override;

private:
    double elapsed() const;

    bool playing_ = false;
    double started_at_ = 0.0;
    int burst_ = 0;
    std::uint64_t emitted_ = 0;
    std::uint64_t play_count_ = 0;
};

}  // namespace engine
