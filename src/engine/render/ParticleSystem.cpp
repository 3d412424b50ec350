/*
 * Derives an effect's state from the game clock: play() stamps the start and the queries compare
 * the elapsed time with it. playing_ stays set after a one-shot effect runs out, so ask
 * is_playing() instead. Bursts are separate: emit() adds them up until take_burst() collects them.
 */
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/core/Time.hpp"

namespace engine {

double ParticleSystem::elapsed() const { return Time::time() - started_at_; }

void ParticleSystem::play() {
    playing_ = true;
    started_at_ = Time::time();
    ++play_count_;
}

void ParticleSystem::stop() { playing_ = false; }

bool ParticleSystem::is_playing() const {
    // With duration 5 and lifetime 1, emission ends at 5 seconds but playing lasts until 6.
    return playing_ && (loop || elapsed() < static_cast<double>(duration) + start_lifetime);
}

bool ParticleSystem::is_emitting() const {
    return playing_ && emission_enabled && (loop || elapsed() < duration);
}

float ParticleSystem::time() const {
    if (!playing_) return 0.0f;
    double t = elapsed();
    // At 12 seconds a duration of 5 gives 2; a zero duration skips fmod, which would return NaN.
    if (loop && duration > 0.0f) return static_cast<float>(std::fmod(t, duration));
    return static_cast<float>(std::min(t, static_cast<double>(duration)));
}

void ParticleSystem::emit(int count) {
    if (count < 0) {
        throw std::invalid_argument("ParticleSystem " + effect + ": cannot emit " +
                                    std::to_string(count) + " particles");
    }
    if (!is_active_and_enabled()) return;  // nothing would draw them
    // Capping at the remaining room prevents overflow; emitted_ still counts the full request.
    int room = std::numeric_limits<int>::max() - burst_;
    burst_ += std::min(count, room);
    emitted_ += static_cast<std::uint64_t>(count);
}

int ParticleSystem::take_burst() { return std::exchange(burst_, 0); }

void ParticleSystem::on_enable() {
    if (play_on_awake) play();
}

// An inactive effect is gone at once, particles and all.
void ParticleSystem::on_disable() {
    playing_ = false;
    burst_ = 0;
}

}  // namespace engine
