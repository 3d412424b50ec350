/*
 * Draws the system-style layers over the game and routes pointer and key input to them. Each
 * draw() reads the platform services afresh and rebuilds hot_, the list of buttons on show, in
 * painting order. press() and release() work on the list left by the last draw(), and pressed_ is
 * an index into it that links a press to its release and to the button's held look. Closing an ad
 * or answering the dialog goes to the service, and the next draw() shows the outcome.
 */
#include "desktop/hud/OverlayDrawer.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Time.hpp"
#include "platform/Services.hpp"

namespace velmaro::desktop {

namespace {

using A = engine::TextAlignment;
constexpr float kPi = std::numbers::pi_v<float>;

ImU32 u32(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w)); }

// The network's ads, if this run's ads are the simulated ones.
platform::SimulatedAdNetwork* network() {
    // A std::logic_error from the accessor is taken to mean there is no simulated network, so
    // callers test for null. Other exceptions pass through.
    try {
        return &platform::Services::simulated_ads();
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

std::optional<platform::SimulatedAdNetwork::ShowingAd> showing_ad() {
    platform::SimulatedAdNetwork* n = network();
    return n ? n->showing() : std::nullopt;
}

// Overlay sizes follow the window like the game's canvas: its shorter side against 720.
float unit(glm::vec2 window) {
    // The tighter of the two ratios decides, so layouts made for 1280x720 fit both ways: 1920x1080
    // gives 1.5, 1600x720 gives 1. Below 0.5 it stops shrinking to keep text legible.
    return std::max(0.5f, std::min(window.x / 1280.0f, window.y / 720.0f));
}

}  // namespace

// Help, the loading screen, toasts and banners do not count as modal.
bool OverlayDrawer::modal() const {
    return platform::Services::device().exit_dialog_open() || showing_ad().has_value();
}

void OverlayDrawer::button(ImDrawList* list, const engine::ScreenRect& r, std::string_view label,
                           glm::vec4 color, std::function<void()> action) {
    // The index this button is about to get in hot_, so the check must come before the push_back
    // below.
    const bool held = pressed_ == static_cast<int>(hot_.size());
    painter_.panel(
        list, r,
        held ? glm::vec4(color.x * 0.75f, color.y * 0.75f, color.z * 0.75f, color.w) : color,
        std::min(r.size.y * 0.3f, 16.0f));
    painter_.text(list, label, r.size.y * 0.42f, {1, 1, 1, 1}, r, A::middle_center, true);
    hot_.push_back({r, std::move(action)});
}

// The order of the calls is the stacking order: an ad covers the help and the loading screen, and
// the exit dialog covers an ad. press() relies on it to find the topmost button.
void OverlayDrawer::draw(ImDrawList* list, glm::vec2 window, float dp_scale, bool loading) {
    hot_.clear();
    spinner_ += ImGui::GetIO().DeltaTime;
    banners(list, window, dp_scale);
    if (loading) loading_screen(list, window);
    toast(list, window);
    if (help_) help(list, window);
    ad(list, window);
    exit_dialog(list, window);
    // A held button that is no longer drawn loses its press. If the dialog closes with pressed_ at
    // 1 and hot_ ends up empty, it goes back to -1, so that a later button taking that index does
    // not appear held.
    if (pressed_ >= static_cast<int>(hot_.size())) pressed_ = -1;
}

void OverlayDrawer::toast(ImDrawList* list, glm::vec2 window) {
    const std::optional<platform::Toast> t = platform::Services::device().current_toast();
    if (!t || t->text.empty()) return;
    const float left = static_cast<float>(t->expires_at - engine::Time::unscaled_time());
    // Opaque until the last 0.3 s, then fading: 0.15 s before expiry alpha is 0.5.
    const float alpha = std::clamp(left / 0.3f, 0.0f, 1.0f);
    const float u = unit(window);
    const float px = 22.0f * u;
    const glm::vec2 text = painter_.measure(t->text, px, false, window.x * 0.7f);
    const glm::vec2 size = text + glm::vec2(px * 1.6f, px * 0.9f);
    const engine::ScreenRect r{{(window.x - size.x) * 0.5f, window.y * 0.82f - size.y * 0.5f},
                               size};
    painter_.rect(list, r, {0.12f, 0.12f, 0.14f, 0.88f * alpha}, size.y * 0.5f);
    painter_.text(list, t->text, px, {1, 1, 1, alpha}, r, A::middle_center, false, false);
}

void OverlayDrawer::exit_dialog(ImDrawList* list, glm::vec2 window) {
    platform::DeviceUtilities& device = platform::Services::device();
    if (!device.exit_dialog_open()) return;
    const float u = unit(window);
    // Dims the whole window, an ad included, since this is drawn last.
    painter_.rect(list, {{0, 0}, window}, {0, 0, 0, 0.55f});
    const glm::vec2 size{520.0f * u, 250.0f * u};
    const engine::ScreenRect r{(window - size) * 0.5f, size};
    painter_.panel(list, r, {0.96f, 0.96f, 0.97f, 1.0f}, 14.0f * u);
    painter_.text(list, "Exit the game?", 34.0f * u, {0.1f, 0.1f, 0.12f, 1},
                  {r.min + glm::vec2(0, 24 * u), {size.x, 60 * u}}, A::middle_center, true);
    const glm::vec2 b{180.0f * u, 64.0f * u};
    const float y = r.max().y - b.y - 28.0f * u;
    // The buttons stand 14 units either side of the middle. The actions fetch the device service
    // when they run and capture nothing from this frame.
    button(list, {{r.center().x - b.x - 14 * u, y}, b}, "No", {0.35f, 0.38f, 0.45f, 1},
           [] { platform::Services::device().exit_dialog_no(); });
    button(list, {{r.center().x + 14 * u, y}, b}, "Yes", {0.85f, 0.25f, 0.2f, 1},
           [] { platform::Services::device().exit_dialog_yes(); });
}

void OverlayDrawer::ad(ImDrawList* list, glm::vec2 window) {
    const auto showing = showing_ad();
    if (!showing) return;
    const float u = unit(window);
    const bool rewarded = showing->kind == platform::AdKind::rewarded_video;
    // Fully opaque, so nothing drawn earlier shows through.
    list->AddRectFilledMultiColor({0, 0}, {window.x, window.y}, u32({0.1f, 0.12f, 0.3f, 1}),
                                  u32({0.3f, 0.1f, 0.35f, 1}), u32({0.08f, 0.06f, 0.12f, 1}),
                                  u32({0.05f, 0.08f, 0.15f, 1}));
    painter_.text(list, "Advertisement", 20.0f * u, {1, 1, 1, 0.7f},
                  {{24 * u, 18 * u}, {400 * u, 30 * u}}, A::middle_left, false);
    const engine::ScreenRect title{{0, window.y * 0.22f}, {window.x, 90 * u}};
    painter_.text(list, rewarded ? "Rewarded video" : "Interstitial", 64.0f * u, {1, 1, 1, 1},
                  title, A::middle_center, true);
    const std::string placement =
        "Simulated ad network \xC2\xB7 placement " + std::to_string(showing->placement);
    painter_.text(list, placement, 24.0f * u, {0.85f, 0.85f, 0.95f, 1},
                  {{0, title.max().y}, {window.x, 40 * u}}, A::middle_center, false);

    // The countdown as a shrinking ring with the seconds in it.
    const glm::vec2 c{window.x * 0.5f, window.y * 0.62f};
    const float radius = 70.0f * u;
    // The length that counts as a full ring for each kind of ad.
    const float total = rewarded ? 10.0f : 5.0f;
    const float left = std::max(0.0f, showing->remaining_seconds);
    list->AddCircle({c.x, c.y}, radius, u32({1, 1, 1, 0.2f}), 64, 10.0f * u);
    // Dividing by the larger of the two keeps the ring at one full turn if more time is left than
    // total. An interstitial with 2 s left of 5 shows 0.4 of a turn.
    const float sweep = 2.0f * kPi * std::clamp(left / std::max(total, left), 0.0f, 1.0f);
    if (sweep > 0.0f) {
        // Minus a quarter turn is the top of the circle; with y down the arc runs clockwise from
        // there, and its far end draws back as time runs out.
        list->PathArcTo({c.x, c.y}, radius, -kPi * 0.5f, -kPi * 0.5f + sweep, 64);
        list->PathStroke(u32({1.0f, 0.75f, 0.2f, 1}), 0, 10.0f * u);
    }
    // Rounded up, so 4.2 s reads "5" and the number does not reach 0 before the countdown ends,
    // when the check mark replaces it.
    const std::string seconds = std::to_string(static_cast<int>(std::ceil(left)));
    painter_.text(list, left > 0.0f ? seconds : "\xE2\x9C\x93", 56.0f * u, {1, 1, 1, 1},
                  {c - glm::vec2(radius), glm::vec2(radius * 2.0f)}, A::middle_center, true);
    std::string note;
    if (rewarded) {
        note = showing->watched ? "Reward earned \xE2\x80\x94 close the ad to collect it"
                                : "Watch to the end to earn the reward";
    } else {
        note =
            left > 0.0f ? "You can close the ad in " + seconds + " s" : "You can close the ad now";
    }
    painter_.text(list, note, 24.0f * u, {1, 1, 1, 0.9f},
                  {{0, c.y + radius + 20 * u}, {window.x, 40 * u}}, A::middle_center, false);

    // Interstitials close once counted down; a rewarded video may be left early, for nothing.
    const bool may_close = rewarded || left <= 0.0f;
    const float side = 64.0f * u;
    const engine::ScreenRect close{{window.x - side - 24 * u, 24 * u}, {side, side}};
    if (may_close) {
        button(list, close, "", {0.2f, 0.2f, 0.25f, 0.9f}, [] {
            // Looked up again on the click, as the action runs after this frame's drawing.
            if (platform::SimulatedAdNetwork* n = network()) n->close();
        });
        // Painted after the button, whose panel would otherwise cover it.
        painter_.icon(list, "close", {close.min + glm::vec2(side * 0.25f), glm::vec2(side * 0.5f)},
                      {1, 1, 1, 1});
    }
}

void OverlayDrawer::banners(ImDrawList* list, glm::vec2 window, float dp_scale) {
    platform::SimulatedAdNetwork* n = network();
    if (n == nullptr) return;
    // Placeholders add nothing to hot_, so a banner does not take pointer presses.
    auto placeholder = [&](const engine::ScreenRect& r, const std::string& what) {
        painter_.rect(list, r, {0.95f, 0.95f, 0.9f, 0.95f});
        painter_.frame(list, r, {0.3f, 0.3f, 0.3f, 1}, 0.0f, 1.0f);
        painter_.text(list, what, std::clamp(r.size.y * 0.35f, 10.0f, 28.0f),
                      {0.2f, 0.2f, 0.25f, 1}, r, A::middle_center, false, false);
    };
    if (n->banner_visible(platform::AdMediation::kSmallBanner)) {
        // The size is in density-independent pixels: at a dp_scale of 2 the banner is 640x100
        // window pixels, centred on the bottom edge.
        const glm::vec2 size = glm::vec2(320.0f, 50.0f) * dp_scale;
        placeholder({{(window.x - size.x) * 0.5f, window.y - size.y}, size}, "Ad \xC2\xB7 banner");
    }
    for (const auto& b : n->large_banners()) {
        if (!b.visible) continue;
        // The frames' position and size are both scaled from density-independent to window pixels.
        const engine::ScreenRect r{glm::vec2(b.frame.x, b.frame.y) * dp_scale,
                                   glm::vec2(b.frame.width, b.frame.height) * dp_scale};
        placeholder(r, "Ad \xC2\xB7 large banner");
    }
}

void OverlayDrawer::loading_screen(ImDrawList* list, glm::vec2 window) {
    const float u = unit(window);
    painter_.rect(list, {{0, 0}, window}, {0.04f, 0.05f, 0.08f, 0.94f});
    painter_.text(list, "Loading\xE2\x80\xA6", 40.0f * u, {1, 1, 1, 1},
                  {{0, window.y * 0.5f}, {window.x, 60 * u}}, A::middle_center, true);
    const ImVec2 c{window.x * 0.5f, window.y * 0.5f - 40.0f * u};
    // Five radians a second, a full turn in about 1.26 s. The arc below covers 234 degrees, and
    // its gap makes the turning visible.
    const float a = spinner_ * 5.0f;
    list->PathArcTo(c, 26.0f * u, a, a + kPi * 1.3f, 32);
    list->PathStroke(u32({1.0f, 0.75f, 0.2f, 1}), 0, 6.0f * u);
}

void OverlayDrawer::help(ImDrawList* list, glm::vec2 window) {
    const float u = unit(window);
    const auto rows = keys_.help();
    const float line = 30.0f * u;
    // The extra 100 units hold the title above the rows and the closing hint below: rows start 64
    // down, which leaves 36 at the bottom.
    const glm::vec2 size{640.0f * u, line * static_cast<float>(rows.size()) + 100.0f * u};
    const engine::ScreenRect r{(window - size) * 0.5f, size};
    painter_.rect(list, r, {0.05f, 0.06f, 0.09f, 0.92f}, 14.0f * u);
    painter_.text(list, "Controls", 32.0f * u, {1, 0.85f, 0.3f, 1},
                  {r.min + glm::vec2(0, 12 * u), {size.x, 44 * u}}, A::middle_center, true);
    float y = r.min.y + 64.0f * u;
    for (const auto& row : rows) {
        // Keys are right-aligned and descriptions left-aligned, so the two columns meet at a
        // narrow gap near the panel's middle.
        painter_.text(list, row.keys, 20.0f * u, {1, 0.9f, 0.5f, 1},
                      {{r.min.x + 24 * u, y}, {size.x * 0.42f, line}}, A::middle_right, true);
        painter_.text(list, row.what, 20.0f * u, {1, 1, 1, 1},
                      {{r.min.x + size.x * 0.48f, y}, {size.x * 0.5f, line}}, A::middle_left,
                      false);
        y += line;
    }
    painter_.text(list, "F1 closes this", 16.0f * u, {1, 1, 1, 0.6f},
                  {{r.min.x, r.max().y - 30 * u}, {size.x, 24 * u}}, A::middle_center, false);
}

bool OverlayDrawer::press(glm::vec2 at) {
    // Searched from the last drawn to the first, so where buttons overlap the one on top gets the
    // press.
    for (std::size_t i = hot_.size(); i-- > 0;) {
        if (hot_[i].rect.contains(at)) {
            pressed_ = static_cast<int>(i);
            return true;
        }
    }
    // A press beside the buttons is still taken while a dialog or an ad is up, which keeps it from
    // the game.
    return modal();
}

bool OverlayDrawer::release(glm::vec2 at) {
    const int was = pressed_;
    // Cleared before the action runs, so the press is over whatever the action does.
    pressed_ = -1;
    if (was >= 0 && was < static_cast<int>(hot_.size())) {
        if (hot_[static_cast<std::size_t>(was)].rect.contains(at)) {
            // A copy is run, so the callable stays alive even if hot_ changes meanwhile.
            auto action = hot_[static_cast<std::size_t>(was)].action;
            action();
        }
        // Sliding off before letting go cancels the action, but the release still belongs to the
        // overlay that took the press.
        return true;
    }
    return modal();
}

bool OverlayDrawer::key(std::string_view key) {
    platform::DeviceUtilities& device = platform::Services::device();
    // The dialog is asked before the ad, matching the drawing order. It takes every key, even
    // those it gives no meaning to.
    if (device.exit_dialog_open()) {
        if (key == "Escape") device.exit_dialog_no();
        if (key == "Return") device.exit_dialog_yes();
        return true;
    }
    if (const auto ad = showing_ad()) {
        const bool may_close =
            ad->kind == platform::AdKind::rewarded_video || ad->remaining_seconds <= 0.0f;
        // Escape on an interstitial with 3 s left closes nothing, yet the key is still taken.
        if (key == "Escape" && may_close) {
            if (platform::SimulatedAdNetwork* n = network()) n->close();
        }
        return true;
    }
    // Help is not modal: it takes Escape alone, and other keys return false.
    if (help_ && key == "Escape") {
        help_ = false;
        return true;
    }
    return false;
}

}  // namespace velmaro::desktop
