#pragma once
// What the phone's system would draw over the game, drawn here from the platform services'
// state: the device utilities' toast and exit dialog, the simulated ad network's full-screen
// ads (countdown, close) and banners, plus the loading screen and the keyboard help. The
// exit dialog and an ad on show are modal: they take every pointer and key until closed.

#include <functional>
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "desktop/hud/UiPainter.hpp"
#include "desktop/input/InputMapper.hpp"
#include "engine/ui/Widget.hpp"

struct ImDrawList;

namespace velmaro::desktop {

class OverlayDrawer {
public:
    OverlayDrawer(const UiPainter& painter, const InputMapper& keys)
        : painter_(painter), keys_(keys) {}

    // `dp_scale`: window pixels per density-independent pixel, for the banners' frames.
    void draw(ImDrawList* list, glm::vec2 window, float dp_scale, bool loading);

    // An exit dialog or an ad on show: the game gets no input meanwhile.
    bool modal() const;
    // Pointer presses and releases on the overlays' buttons; true when an overlay took it.
    bool press(glm::vec2 at);
    bool release(glm::vec2 at);
    // Keys while modal: Escape answers no (or closes an ad that may close), Return yes.
    bool key(std::string_view key);
    void toggle_help() { help_ = !help_; }
    bool help_shown() const { return help_; }

private:
    struct Hot {
        engine::ScreenRect rect;
        std::function<void()> action;
    };

    void toast(ImDrawList* list, glm::vec2 window);
    void exit_dialog(ImDrawList* list, glm::vec2 window);
    void ad(ImDrawList* list, glm::vec2 window);
    void banners(ImDrawList* list, glm::vec2 window, float dp_scale);
    void loading_screen(ImDrawList* list, glm::vec2 window);
    void help(ImDrawList* list, glm::vec2 window);
    void button(ImDrawList* list, const engine::ScreenRect& r, std::string_view label,
                glm::vec4 color, std::function<void()> action);

    const UiPainter& painter_;
    const InputMapper& keys_;
    std::vector<Hot> hot_;  // this frame's buttons
    int pressed_ = -1;
    bool help_ = false;
    float spinner_ = 0.0f;
};

}  // namespace velmaro::desktop
