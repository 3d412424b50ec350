#include "missions/Tutorial_Show_Enabler.hpp"

#include "engine/animation/AnimationController.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "level/GpUiManager.hpp"

namespace velmaro {

namespace {

bool is_player_car(const engine::GameObject& other) {
    for (const engine::GameObject* o = &other; o != nullptr; o = o->parent()) {
        if (o->compare_tag(Tutorial_Show_Enabler::kCarRootTag)) return true;
    }
    return false;
}

void set_attention(const engine::Ref<engine::GameObject>& button, bool on) {
    engine::GameObject* b = button.get();
    if (b == nullptr) return;
    if (auto* animation = b->get_component<engine::AnimationController>())
        animation->set_enabled(on);
}

}  // namespace

// The car is let go by the conversion the hint asks for.
void Tutorial_Show_Enabler::on_enable() {
    subs_.push_back(GpUiManager::OnFlyingCarMode.subscribe([this] { converted(); }));
    subs_.push_back(GpUiManager::OnSwitchToRobotMode.subscribe([this] { converted(); }));
}

void Tutorial_Show_Enabler::start() {
    if (engine::Prefs::get_flag(kDoneKey)) game_object().set_active(false);
}

void Tutorial_Show_Enabler::on_disable() { subs_.clear(); }

void Tutorial_Show_Enabler::on_trigger_enter(engine::GameObject& other) {
    if (!is_player_car(other)) return;
    if (engine::GameObject* c = car.get()) {
        if (auto* body = c->get_component<engine::RigidBody>()) body->set_kinematic(true);
    }
    set_attention(transformButton, true);
    stoppedCar_ = true;
}

// Once the player has converted in the zone the lesson is learnt: the car is free again and
// the hint does not come back in later runs.
void Tutorial_Show_Enabler::converted() {
    if (!stoppedCar_) return;
    stoppedCar_ = false;
    if (engine::GameObject* c = car.get()) {
        if (auto* body = c->get_component<engine::RigidBody>()) body->set_kinematic(false);
    }
    set_attention(transformButton, false);
    engine::Prefs::set_int(kDoneKey, 1);
}

}  // namespace velmaro
