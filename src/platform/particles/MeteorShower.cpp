/*
 * Runs a timed meteor rain on game time. start sets up two particle systems, one that plays at the
 * source and one whose bursts come from emit, then sets started_, which update waits for. Each
 * update adds to the elapsed time, keeps the rain at the source, lands the impacts that have come
 * due and, if asked to, destroys the object at the end.
 */
#include "platform/particles/MeteorShower.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"

namespace platform {

namespace {
constexpr int kBurstParticles = 24;
}  // namespace

engine::GameObject* MeteorShower::source() const {
    engine::GameObject* s = source_.get();
    return s != nullptr ? s : &game_object();
}

glm::vec3 MeteorShower::source_position() const { return source()->transform().position(); }

void MeteorShower::start() {
    engine::Scene& s = scene();
    engine::GameObject& rain = s.create_object("Rain", &game_object());
    auto& rocks = rain.add_component<engine::ParticleSystem>("meteor_shower");
    rocks.loop = false;
    rocks.duration = duration;
    rocks.rate = 12.0f;
    rocks.start_lifetime = 2.5f;
    rocks.play();
    rain_ = rocks;
    rain.transform().set_position(source_position());

    engine::GameObject& landing = s.create_object("Impacts", &game_object());
    auto& blasts = landing.add_component<engine::ParticleSystem>("explosion");
    blasts.loop = false;
    blasts.play_on_awake = false;
    blasts.emission_enabled = false;
    blasts.duration = 1.0f;
    blasts_ = blasts;
    started_ = true;
    next_impact_ = 1.0f / std::max(impacts_per_second, 0.01f);
}

void MeteorShower::update() {
    if (!started_) return;
    elapsed_ += engine::Time::delta_time();
    if (engine::ParticleSystem* r = rain_.get()) r->transform().set_position(source_position());
    // A long frame lands every impact it covers: at 3 per second, going from 0.3 s to 1.1 s runs
    // the loop for 0.33, 0.67 and 1.0. The floor of 0.01 avoids a division by zero.
    while (elapsed_ < duration && next_impact_ <= elapsed_) {
        land_one();
        next_impact_ += 1.0f / std::max(impacts_per_second, 0.01f);
    }
    if (remove_when_done && elapsed_ >= duration + kSettleSeconds) scene().destroy(game_object());
}

// Somewhere on the ground below the source, uniformly over the landing disc.
void MeteorShower::land_one() {
    engine::ParticleSystem* b = blasts_.get();
    if (b == nullptr) return;
    const glm::vec3 above = source_position();
    const float angle = engine::Random::range(0.0f, 6.2831853f);
    // The square root evens out the spread by area: with radius 22, a random 0.25 gives 11, so a
    // quarter of the rocks fall within half the radius, which holds a quarter of the disc.
    const float reach = radius * std::sqrt(engine::Random::value());
    b->transform().set_position(
        glm::vec3(above.x + std::cos(angle) * reach, ground_y, above.z + std::sin(angle) * reach));
    b->emit(kBurstParticles);
    ++impacts_;
}

}  // namespace platform
