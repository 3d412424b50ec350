#pragma once
// Carries out what the enemy package's mind decides: it gathers what the enemy sees each
// frame (where the robot is, whether there is a clear line to it, whether it was just hit),
// moves and turns the body, keeps its distance from the other enemies, sets the animation
// flags and pulls the trigger of its NPCAttack. Ground enemies keep to the ground; flying
// ones hover at their height, bobbing a little.

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/animation/AnimationController.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "platform/EnemyAi.hpp"

namespace velmaro {

class NPCAttack;

class EnemyController : public engine::Component {
public:
    static constexpr float kSightInterval = 0.15f;  // seconds between line-of-sight checks
    static constexpr float kTurnRate = 300.0f;      // degrees per second
    static constexpr float kPersonalSpace = 2.2f;   // metres kept from other enemies
    static constexpr float kFallAcceleration = 9.81f;
    static constexpr float kAimHeight = 1.2f;   // above the player's feet
    static constexpr float kCallRange = 25.0f;  // a fighter's shout reaches this far

    platform::EnemyAiSettings settings;
    std::shared_ptr<const platform::StreetMap> streets;
    engine::Ref<engine::AnimationController> animator;
    engine::Ref<NPCAttack> attack;
    float eyeHeight = 1.6f;
    float groundHeight = 0.0f;
    // Flying enemies hover this high above the ground; 0 walks.
    float hoverHeight = 0.0f;
    // The character's own build: a spawner may stretch its copies, the body keeps this.
    glm::vec3 bodyScale{1.0f};

    // Told by the damage component; the mind hears of it on the next frame.
    void Alert() { attacked_ = true; }
    // A dead enemy stands still and thinks no more.
    void Stop();
    bool stopped() const { return stopped_; }
    platform::EnemyMood mood() const;
    const platform::EnemyAi* mind() const { return mind_.get(); }

    // The player the enemies fight: the robot, else a vehicle of the player's; null when
    // neither is about. Looked up once per frame for all enemies.
    static engine::GameObject* player_target(engine::Scene& scene);

    void on_enable() override;
    void start() override;
    void update() override;
    void on_disable() override;

private:
    bool can_see(const engine::GameObject& target);
    glm::vec3 crowd_push() const;
    void move(const platform::EnemyOrders& orders, float dt);
    void animate(const platform::EnemyOrders& orders);
    float surface_height() const;
    void call_for_help() const;
    void stand_at(const glm::vec3& p);
    // The animator's flags, found by name once per animator.
    struct Flags {
        engine::Ref<engine::AnimationController> of;
        engine::AnimationController::BoolFlag attacking, run, walk, idle;
    };
    const Flags& flags(engine::AnimationController& a);

    std::unique_ptr<platform::EnemyAi> mind_;
    bool attacked_ = false;
    bool stopped_ = false;
    bool visible_ = false;
    bool landed_ = false;
    float fallSpeed_ = 0.0f;
    float sightTimer_ = 0.0f;
    float bob_ = 0.0f;
    glm::vec3 position_{0.0f};  // where it stood after its last move, for its neighbours
    bool in_crowd_ = false;
    std::int64_t crowd_cell_ = 0;
    Flags flags_;
};

}  // namespace velmaro
