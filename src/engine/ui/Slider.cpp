/*
 * Holds a number within a range and reports its changes. Every setter ends in change(), which
 * constrains the value, stops if nothing moved, stores it and then calls the bindings if asked to
 * notify.
 */
#include "engine/ui/Slider.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

Slider::Slider(float min_value, float max_value, float value) {
    // The range goes first because the value is clamped to it: Slider(5, 10, 7) moves from 0 to 5,
    // then to 7.
    set_range(min_value, max_value);
    set_value_without_notify(value);
}

void Slider::set_range(float min_value, float max_value) {
    if (!std::isfinite(min_value) || !std::isfinite(max_value) || min_value > max_value) {
        throw std::invalid_argument("Slider: range " + std::to_string(min_value) + " to " +
                                    std::to_string(max_value) +
                                    " is not a finite range with min <= max");
    }
    min_ = min_value;
    max_ = max_value;
    change(value_, true);
}

void Slider::set_whole_numbers(bool on) {
    whole_ = on;
    change(value_, true);
}

float Slider::constrain(float v) const {
    if (std::isnan(v)) v = min_;
    // Rounding comes before the clamp so the result cannot leave the range; with a maximum of 2.5,
    // an input of 2.5 rounds to 3 and ends at 2.5, not a whole number.
    if (whole_) v = std::round(v);
    return std::clamp(v, min_, max_);
}

void Slider::change(float v, bool notify) {
    float next = constrain(v);
    if (next == value_) return;
    value_ = next;
    if (!notify) return;
    // Copied: a handler may add bindings or destroy the slider.
    std::vector<std::function<void(float)>> calls;
    calls.reserve(bindings_.size());
    for (const Binding& b : bindings_) calls.push_back(b.call);
    // Passes the local copy, since value_ may be gone or changed again by an earlier handler.
    for (const auto& call : calls) call(next);
}

void Slider::set_value(float value) { change(value, true); }

void Slider::set_value_without_notify(float value) { change(value, false); }

float Slider::normalized_value() const {
    // An empty range would divide zero by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::set_normalized_value(float t) {
    if (std::isnan(t)) t = 0.0f;
    set_value(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

bool Slider::slide_to(float value) {
    if (!interactable || !is_active_and_enabled()) return false;
    set_value(value);
    return true;
}

void Slider::add_binding(std::string name, std::function<void(float)> call) {
    if (name.empty()) throw std::invalid_argument("Slider: a binding needs a handler name");
    if (!call) throw std::invalid_argument("Slider: binding " + name + " has no call");
    bindings_.push_back({std::move(name), std::move(call)});
}

}  // namespace engine
