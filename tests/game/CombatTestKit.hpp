#pragma once
// Shared pieces of the combat tests: a fixture with its own engine on a fresh clock and a
// seeded random source, the game's sound manager, and the small things the weapons meet in
// the world (walls, stand-in enemies, a stand-in robot).

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "combat/CharacterDamage.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "gameplay/HeroControllerExtension.hpp"
#include "gameplay/SoundManager.hpp"
#include "scenes/SoundAssembly.hpp"
#include "state/GameConstants.hpp"

namespace velmaro::combat_test {

constexpr float kFrame = 1.0f / 60.0f;

// Frames of 1/60 s in `seconds`, rounded.
inline int frames_in(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

class CombatTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::reset();
        engine::Time::set_time_scale(1.0f);
        engine::Input::reset();
        engine::Prefs::attach(&prefs_);
        engine::Random::seed(20261222);
        GameConstants::reset();
    }
    void TearDown() override {
        engine_.reset();
        engine::Prefs::attach(nullptr);
        engine::Time::reset();
    }

    // Loads a scene of the sound manager and whatever `build` adds.
    engine::Scene& load(std::function<void(engine::Scene&)> build) {
        engine_->register_scene("Combat", [build = std::move(build)](engine::Scene& s) {
            SoundAssembly::build(s.create_object("SoundManager"));
            build(s);
        });
        engine_->load_scene_now("Combat");
        return *engine_->scene();
    }
    void frames(int count, float seconds = kFrame) {
        for (int i = 0; i < count; ++i) engine_->frame(seconds);
    }
    void wait(float seconds) { frames(frames_in(seconds)); }
    engine::Scene& scene() { return *engine_->scene(); }
    engine::Engine& eng() { return *engine_; }
    SoundManager& sound() { return *SoundManager::instance.get(); }

    engine::PreferenceStore prefs_;
    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
};

// A static box of scenery.
inline engine::GameObject& wall(engine::Scene& s, const glm::vec3& at, const glm::vec3& size,
                                const std::string& tag = "Envirenment") {
    engine::GameObject& o = s.create_object("Wall");
    o.set_tag(tag);
    o.transform().set_local_position(at);
    o.add_component<engine::BoxCollider>(size);
    return o;
}

// An enemy the weapons can hit: tagged "Enemy", a kinematic capsule, a chest as its first
// child, and the enemy package's damage component.
inline CharacterDamage& stand_in_enemy(engine::Scene& s, const glm::vec3& feet, float hitPoints,
                                       const std::string& name = "Enemy") {
    engine::GameObject& o = s.create_object(name);
    o.set_tag("Enemy");
    o.transform().set_local_position(feet);
    s.create_object("Chest", &o).transform().set_local_position({0.0f, 1.2f, 0.0f});
    o.add_component<engine::RigidBody>().set_kinematic(true);
    o.add_component<engine::CapsuleCollider>(0.45f, 1.8f, glm::vec3(0.0f, 0.9f, 0.0f));
    auto& damage = o.add_component<CharacterDamage>();
    damage.hitPoints = hitPoints;
    return damage;
}

// The robot as far as enemies care: tagged "Player", a body, a capsule and its extension.
inline engine::GameObject& stand_in_robot(engine::Scene& s, const glm::vec3& feet,
                                          bool with_extension = true) {
    engine::GameObject& o = s.create_object("Robot");
    o.set_tag("Player");
    o.transform().set_local_position(feet);
    o.add_component<engine::RigidBody>().set_kinematic(true);
    o.add_component<engine::CapsuleCollider>(0.45f, 2.3f, glm::vec3(0.0f, 1.15f, 0.0f));
    if (with_extension) {
        auto& robot = o.add_component<HeroControllerExtension>();
        robot.totalHealth = 100.0f;
        robot.healthLeft = 100.0f;
    }
    return o;
}

// Counts raises of a class-wide event for as long as it lives.
template <typename... Args>
struct Counter {
    explicit Counter(engine::Event<Args...>& event)
        : token(event.subscribe([this](Args...) { ++count; })) {}
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
    int count = 0;
    engine::Subscription token;
};

}  // namespace velmaro::combat_test
