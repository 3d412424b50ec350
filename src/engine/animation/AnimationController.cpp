/*
 * Holds named float, bool and trigger parameters plus a list of animation sets, one of them
 * current. The values lie in values_, and index_ maps each name to a position there. Writes by
 * name go through lookup(), which logs a wrong name or kind and lets the caller carry on; reads go
 * through peek(), which stays silent. Mistakes while adding parameters or sets throw instead.
 */
#include "engine/animation/AnimationController.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace engine {

namespace {
const char* kind_name(AnimationController::ParameterKind kind) {
    switch (kind) {
        case AnimationController::ParameterKind::float_value:
            return "float";
        case AnimationController::ParameterKind::bool_value:
            return "bool";
        case AnimationController::ParameterKind::trigger:
            return "trigger";
    }
    return "?";
}
}  // namespace

// Names are shared by all three kinds, so a float and a trigger cannot have the same one.
void AnimationController::add(std::string name, Parameter p) {
    if (name.empty()) throw std::invalid_argument("AnimationController: a parameter needs a name");
    if (index_.contains(name)) {
        throw std::invalid_argument("AnimationController: parameter " + name + " is added twice");
    }
    // The size before push_back is the position the new value will get, so this must come first.
    index_.emplace(std::move(name), values_.size());
    values_.push_back(p);
}

void AnimationController::add_float(std::string name, float initial) {
    add(std::move(name), {ParameterKind::float_value, initial, false});
}

void AnimationController::add_bool(std::string name, bool initial) {
    add(std::move(name), {ParameterKind::bool_value, 0.0f, initial});
}

void AnimationController::add_trigger(std::string name) {
    add(std::move(name), {ParameterKind::trigger, 0.0f, false});
}

// The whole message is the key, so setting and resetting the same missing trigger are logged once
// each.
void AnimationController::complain(const std::string& why) {
    // Parameters are written every frame: say it once, not sixty times a second.
    if (!complained_.insert(why).second) return;
    Log::write("AnimationController: " + game_object().path() + " " + why);
}

// The pointer goes into values_ and may dangle after another parameter is added, so use it at once
// and don't keep it.
AnimationController::Parameter* AnimationController::lookup(std::string_view name,
                                                            ParameterKind kind, const char* use) {
    auto it = index_.find(name);
    if (it == index_.end()) {
        complain(std::string("has no parameter ") + std::string(name) + " to " + use);
        return nullptr;
    }
    Parameter& p = values_[it->second];
    if (p.kind != kind) {
        complain("parameter " + std::string(name) + " is a " + kind_name(p.kind) + ", not a " +
                 kind_name(kind));
        return nullptr;
    }
    return &p;
}

// A missing name and a wrong kind both give null, which the getters turn into 0 or false.
const AnimationController::Parameter* AnimationController::peek(std::string_view name,
                                                                ParameterKind kind) const {
    auto it = index_.find(name);
    if (it == index_.end()) return nullptr;
    const Parameter& p = values_[it->second];
    return p.kind == kind ? &p : nullptr;
}

// Looks the name up once, so that later writes through the flag skip the search. A missing name or
// another kind gives an empty flag, which set_bool() ignores without logging.
AnimationController::BoolFlag AnimationController::bool_flag(std::string_view name) const {
    auto it = index_.find(name);
    if (it == index_.end() || values_[it->second].kind != ParameterKind::bool_value) return {};
    return BoolFlag(it->second);
}

// The index is used without a range check, so the flag must come from this same controller.
void AnimationController::set_bool(BoolFlag flag, bool value) {
    if (flag) values_[flag.index_].flag = value;
}

void AnimationController::set_float(std::string_view name, float value) {
    if (Parameter* p = lookup(name, ParameterKind::float_value, "set")) p->number = value;
}

void AnimationController::set_float(std::string_view name, float target, float damp_time,
                                    float delta_time) {
    Parameter* p = lookup(name, ParameterKind::float_value, "set");
    if (p == nullptr) return;
    // Negated so that NaN also jumps straight to the target.
    if (!(damp_time > 0.0f)) {
        p->number = target;
        return;
    }
    // A negative step would push the value away from the target; clamped to 0, it leaves the value
    // where it is.
    float dt = std::max(delta_time, 0.0f);
    p->number += (target - p->number) * (1.0f - std::exp(-dt / damp_time));
}

float AnimationController::get_float(std::string_view name) const {
    const Parameter* p = peek(name, ParameterKind::float_value);
    return p ? p->number : 0.0f;
}

void AnimationController::set_bool(std::string_view name, bool value) {
    if (Parameter* p = lookup(name, ParameterKind::bool_value, "set")) p->flag = value;
}

bool AnimationController::get_bool(std::string_view name) const {
    const Parameter* p = peek(name, ParameterKind::bool_value);
    return p && p->flag;
}

void AnimationController::set_trigger(std::string_view name) {
    if (Parameter* p = lookup(name, ParameterKind::trigger, "set")) p->flag = true;
}

void AnimationController::reset_trigger(std::string_view name) {
    if (Parameter* p = lookup(name, ParameterKind::trigger, "reset")) p->flag = false;
}

bool AnimationController::get_trigger(std::string_view name) const {
    const Parameter* p = peek(name, ParameterKind::trigger);
    return p && p->flag;
}

// Reading clears the flag, so a trigger set several times before this call still fires once.
bool AnimationController::consume_trigger(std::string_view name) {
    Parameter* p = lookup(name, ParameterKind::trigger, "consume");
    if (p == nullptr || !p->flag) return false;
    p->flag = false;
    return true;
}

void AnimationController::add_animation_set(std::string name) {
    if (name.empty()) throw std::invalid_argument("AnimationController: a set needs a name");
    if (has_animation_set(name)) {
        throw std::invalid_argument("AnimationController: animation set " + name +
                                    " is added twice");
    }
    // The first set becomes current without counting as a change.
    if (sets_.empty()) current_set_ = name;
    sets_.push_back(std::move(name));
}

bool AnimationController::has_animation_set(std::string_view name) const {
    return std::find(sets_.begin(), sets_.end(), name) != sets_.end();
}

// An unknown name leaves the current set in place. Asking for the set already current succeeds but
// does not raise set_changes_, so that count moves only on real switches.
bool AnimationController::set_animation_set(std::string_view name) {
    if (!has_animation_set(name)) {
        complain("has no animation set " + std::string(name));
        return false;
    }
    if (current_set_ != name) {
        current_set_ = std::string(name);
        ++set_changes_;
    }
    return true;
}

}  // namespace engine
