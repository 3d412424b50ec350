#pragma once
// A robot level's city with the player's forms in it, for the physics benchmarks: the robot
// walking, its car out on the street, and 200 dynamic props stacked loosely next to them.

#include <vector>

#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "scenes/PlayerAssembly.hpp"

#include "HeadlessLevel.hpp"

namespace physics_level {

constexpr int kProps = 200;
constexpr float kStep = engine::Time::kFixedDeltaTime;

struct Level {
    HeadlessLevel level{"physics", 3};
    std::vector<engine::RigidBody*> props;

    Level() {
        engine::Scene& s = scene();
        // The robot's car out on the street next to the robot, both in the world at once.
        s.find(velmaro::PlayerAssembly::Paths::robotCarParent)->set_active(true);
        engine::GameObject* car = s.find(velmaro::PlayerAssembly::Paths::robotCar);
        car->transform().set_position({0.0f, 0.5f, -80.0f});
        // Crates stacked loosely along the street the robot stands on.
        for (int i = 0; i < kProps; ++i) {
            engine::GameObject& crate = s.create_object("Crate");
            crate.transform().set_local_position({-4.0f + static_cast<float>(i % 8),
                                                0.6f + static_cast<float>(i / 100),
                                                -60.0f + static_cast<float>((i / 8) % 12) * 1.5f});
            auto& body = crate.add_component<engine::RigidBody>();
            body.set_mass(20.0f);
            crate.add_component<engine::BoxCollider>(glm::vec3(0.8f));
            props.push_back(&body);
        }
        engine::Input::set_axis("Vertical", 0.6f);
        for (int i = 0; i < 300; ++i) level.game().frame(kStep);  // settle
    }
    engine::Scene& scene() { return level.scene(); }

    // What the frame does for one physics step: the components' step, then the world's.
    void step() {
        engine::Time::set_in_fixed_step(true);
        scene().run_fixed_update();
        engine::Time::set_in_fixed_step(false);
        engine::PhysicsWorld::find(scene())->step(kStep);
    }
};

}  // namespace physics_level
