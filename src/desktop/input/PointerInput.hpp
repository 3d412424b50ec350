#pragma once
// Mouse and touch pointers on the engine's widgets, each pointer on its own, as a phone
// handles several fingers:
//   - a button with press bindings is pressed on pointer down and released on pointer up;
//     its click bindings fire on pointer up over the same button, as phone UIs do;
//   - a slider follows the pointer while it is held;
//   - the on-screen joystick (a widget whose object, or an ancestor, is named "...joystick...")
//     sets its two axes from the pointer's offset, back to 0 on release; one named for the
//     plane or jet drives "PlaneHorizontal"/"PlaneVertical", the rest "Horizontal"/"Vertical";
//   - a drag on the touch pad (a widget named "...touch...") or on the empty screen sets the
//     touch axes "Horizontal_Touch"/"Vertical_Touch" from its motion each frame.

#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Widget.hpp"

namespace velmaro::desktop {

class PointerInput {
public:
    // Touch-pad axis per reference pixel of motion in one frame.
    static constexpr float kTouchSensitivity = 0.05f;
    static constexpr const char* kTouchX = "Horizontal_Touch";
    static constexpr const char* kTouchY = "Vertical_Touch";

    void down(int pointer, glm::vec2 at, engine::Scene* scene, glm::vec2 window);
    // A pointer that turns the camera wherever it is (the mouse's right button).
    void down_touch_pad(int pointer, glm::vec2 at);
    void move(int pointer, glm::vec2 at, glm::vec2 window);
    void up(int pointer, glm::vec2 at, glm::vec2 window);
    // Lets go of every pointer (focus lost, scene reloaded under the finger).
    void cancel_all();

    // Called once a frame after the events: the joystick and touch-pad axes this frame.
    struct Axes {
        std::map<std::string, float> joystick;  // only axes a held stick drives
        glm::vec2 touch{0.0f};
    };
    Axes frame(glm::vec2 window);

    bool any_down() const { return !pointers_.empty(); }
    // Where a finger pushes that stick: its offset from the centre over the stick's radius,
    // at most 1 long, screen y downwards; none while no pointer holds it.
    std::optional<glm::vec2> push(const engine::Widget& stick, glm::vec2 window) const;
    // The button a pointer holds down, for drawing it pressed.
    bool holds(const engine::Button& button) const;

private:
    enum class Target { none, button, slider, joystick, touch_pad };
    struct Pointer {
        Target target = Target::none;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Slider> slider;
        engine::Ref<engine::Widget> stick;
        bool pressed = false;  // the button's press bindings ran
        std::string axis_x, axis_y;
        glm::vec2 start{0.0f}, last{0.0f}, now{0.0f};
    };

    void cancel_one(int pointer);
    static glm::vec2 push(const engine::Widget& stick, glm::vec2 at, glm::vec2 window);
    static void slide(engine::Slider& slider, glm::vec2 at, glm::vec2 window);
    static engine::Widget* named_ancestor(engine::Widget* hit, const char* word, std::string* name);

    std::map<int, Pointer> pointers_;
    std::vector<std::string> released_;  // stick axes to bring back to 0 at the next frame
    glm::vec2 touch_delta_{0.0f};        // touch-pad motion since the last frame, window pixels
};

}  // namespace velmaro::desktop
