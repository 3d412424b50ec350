#pragma once
// The game without a window or sound card: the debug log on stdout, frames as fast as the
// CPU allows, driven by a script or running until it is asked to stop.

#include <filesystem>
#include <optional>

#include "autoplay/AutoplaySession.hpp"
#include "platform/DeviceClock.hpp"
#include "scenes/Game.hpp"

namespace velmaro {

struct HeadlessOptions {
    GameOptions game;
    std::optional<std::filesystem::path> script;
    int fps = 60;
    std::optional<platform::DeviceClock::TimePoint> now;
    AutoplayOptions autoplay;  // the player bot plays instead of a script
};

class HeadlessApp {
public:
    explicit HeadlessApp(HeadlessOptions options);
    // Exit status of the run: 0, or 1 when the script stopped on a line.
    int run();

private:
    HeadlessOptions options_;
};

}  // namespace velmaro
