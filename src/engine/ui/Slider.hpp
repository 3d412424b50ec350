#pragma once
// A value between a minimum and a maximum. Every change of the value, from code or from
// the user, calls the change bindings with the new value; setting the value it already has
// calls nothing.

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Widget.hpp"

namespace engine {

class Slider : public Widget {
public:
    struct Binding {
        std::string name;  // "Class.Operation", as scripts address it
        std::function<void(float)> call;
    };

    Slider() = default;
    Slider(float min_value, float max_value, float value);

    bool interactable = true;

    float min_value() const { return min_; }
    float max_value() const { return max_; }
    // Re-clamps the value, which counts as a change if it moves.
    void set_range(float min_value, float max_value);
    // Whole-number sliders round every value they take.
    bool whole_numbers() const { return whole_; }
    void set_whole_numbers(bool on);

    float value() const { return value_; }
    // Clamped to the range (NaN counts as the minimum).
    void set_value(float value);
    void set_value_without_notify(float value);
    // 0 at the minimum, 1 at the maximum; 0 for an empty range.
    float normalized_value() const;
    void set_normalized_value(float t);
    // The user moving the handle: only while active, enabled and interactable.
    bool slide_to(float value);

    void add_binding(std::string name, std::function<void(float)> call);
    const std::vector<Binding>& bindings() const { return bindings_; }

private:
    float constrain(float v) const;
    void change(float v, bool notify);

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool whole_ = false;
    std::vector<Binding> bindings_;
};

}  // namespace engine
