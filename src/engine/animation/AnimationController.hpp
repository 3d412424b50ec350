#pragma once
// The parameters and the current animation set of a character's state machine, as the
// game writes them: declared float, bool and trigger parameters, and named sets (on foot,
// flying, carrying ...) of which one is current. The front-end reads them to pick and
// blend poses; the component's enabled flag switches the whole controller. Using an
// undeclared parameter or set is a scene mistake: it is logged once per name and ignored.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {

class AnimationController : public Component {
public:
    enum class ParameterKind { float_value, bool_value, trigger };

    void add_float(std::string name, float initial = 0.0f);
    void add_bool(std::string name, bool initial = false);
    void add_trigger(std::string name);
    bool has_parameter(std::string_view name) const { return index_.contains(name); }

    // A bool parameter found by name once, for a flag written every frame without searching
    // for it each time. Empty when the controller has no bool of that name: setting an empty
    // one does nothing and says nothing, for flags only some characters have.
    class BoolFlag {
    public:
        BoolFlag() = default;
        explicit operator bool() const { return index_ != kNone; }

    private:
        friend class AnimationController;
        static constexpr std::size_t kNone = ~std::size_t{0};
        explicit BoolFlag(std::size_t index) : index_(index) {}
        std::size_t index_ = kNone;
    };
    BoolFlag bool_flag(std::string_view name) const;
    void set_bool(BoolFlag flag, bool value);

    void set_float(std::string_view name, float value);
    // Eases toward `target` over about `damp_time` seconds, one frame of `delta_time` per
    // call, for sticks that should not snap.
    void set_float(std::string_view name, float target, float damp_time, float delta_time);
    float get_float(std::string_view name) const;
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    // A trigger stays set until the state machine consumes it or it is reset.
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool get_trigger(std::string_view name) const;
    bool consume_trigger(std::string_view name);

    // The first set added becomes the current one.
    void add_animation_set(std::string name);
    bool has_animation_set(std::string_view name) const;
    const std::string& animation_set() const { return current_set_; }
    // False (logged once) for a set that was never added.
    bool set_animation_set(std::string_view name);
    const std::vector<std::string>& animation_sets() const { return sets_; }
    // Times the set has changed, for a front-end restarting its blend.
    std::uint64_t set_changes() const { return set_changes_; }

private:
    struct Parameter {
        ParameterKind kind;
        float number = 0.0f;
        bool flag = false;
    };
    void add(std::string name, Parameter p);
    Parameter* lookup(std::string_view name, ParameterKind kind, const char* use);
    const Parameter* peek(std::string_view name, ParameterKind kind) const;
    void complain(const std::string& why);

    std::map<std::string, std::size_t, std::less<>> index_;  // into values_
    std::vector<Parameter> values_;
    std::vector<std::string> sets_;
    std::string current_set_;
    std::uint64_t set_changes_ = 0;
    std::set<std::string> complained_;  // messages already logged
};

}  // namespace engine
