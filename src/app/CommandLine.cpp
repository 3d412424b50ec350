/*
 * Turns the words typed after the program's name into the settings main uses to pick between the
 * help text, writing the music, a window and a headless run. One loop takes the options from left
 * to right, each storing its setting and most numbers being held to a range on the spot. Checks
 * that need two settings wait until the loop has ended, so the order of the options doesn't matter
 * to them. Bad input leaves as std::invalid_argument, which main prints before ending with code 2.
 */
#include "app/CommandLine.hpp"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "autoplay/HumanLimits.hpp"
#include "platform/Services.hpp"
#include "scenes/ContentLoader.hpp"

namespace velmaro {

namespace {
// The whole text has to be the number: from_chars stops at the first character it can't use, so
// "30x" fails because `end` falls short of the text's end. Empty text, a leading "+" and a number
// too big for long fail as well. Both bounds are allowed: with 1 to 1000, "1000" passes and "1001"
// throws.
long whole(std::string_view option, std::string_view value, long min, long max) {
    long n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size() || n < min || n > max) {
        throw std::invalid_argument(std::string(option) + " takes a whole number from " +
                                    std::to_string(min) + " to " + std::to_string(max) +
                                    ", not '" + std::string(value) + "'");
    }
    return n;
}

// Returns at the first match, so `names` is complete only when the loop runs out, which is just
// when the message needs it. Two profiles a and b would be listed as "a, b".
void check_profile(const std::filesystem::path& content_dir, const std::string& profile) {
    std::string names;
    for (const std::string& name : HumanLimits::profile_names(content_dir)) {
        if (name == profile) return;
        names += (names.empty() ? "" : ", ") + name;
    }
    throw std::invalid_argument("--autoplay-profile takes one of " + names + ", not '" + profile +
                                "'");
}

}  // namespace

// Starts from the platform's data directory and the default content directory, which options may
// then replace. An option given twice keeps its last value. --help only sets a flag and the loop
// goes on, so a wrong option after it still throws and the usage text isn't shown.
CommandLine CommandLine::parse(int argc, const char* const* argv) {
    CommandLine cl;
    // Tells a profile named by the user from the one AutoplayOptions starts with; only the former
    // is looked up in the content directory.
    bool profile_named = false;
    cl.run.game.data_dir = platform::Services::data_directory();
    cl.run.game.content_dir = ContentLoader::default_directory();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Moves `i` on to the option's value, so the loop doesn't read that word as an option too.
        // Call it once per option, as a second call would take the following word. `arg` still
        // views the option's own text afterwards, so messages can name it.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) throw std::invalid_argument(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--script") {
            cl.run.script = std::filesystem::path(value());
        } else if (arg == "--data-dir") {
            std::string_view dir = value();
            // An empty name would split the player's files between two folders.
            if (dir.empty()) throw std::invalid_argument("--data-dir needs a folder, not ''");
            cl.run.game.data_dir = std::filesystem::path(dir);
            // Kept a second time because game.data_dir has a default and can't show whether a
            // folder was asked for. This optional can: the check on --autoplay-seeds below relies
            // on it, and so does main when it decides whether to lock the directory.
            cl.run.autoplay.data_dir = cl.run.game.data_dir;
        } else if (arg == "--content-dir") {
            cl.run.game.content_dir = std::filesystem::path(value());
        } else if (arg == "--seed") {
            cl.run.game.seed = static_cast<std::uint64_t>(whole(arg, value(), 0, 2147483647));
        } else if (arg == "--fps") {
            cl.run.fps = static_cast<int>(whole(arg, value(), 1, 1000));
        } else if (arg == "--now") {
            std::string_view text = value();
            cl.run.now = platform::DeviceClock::parse_iso(text);
            if (!cl.run.now) {
                throw std::invalid_argument(
                    "--now takes a real date-time of the years " +
                    std::to_string(platform::DeviceClock::kFirstYear) + " to " +
                    std::to_string(platform::DeviceClock::kLastYear) +
                    " such as 2026-12-22T18:00:00 (local) or 2026-12-22T18:00:00Z, not '" +
                    std::string(text) + "'");
            }
        } else if (arg == "--level") {
            // Levels count from 0 here, while the autoplay reports add one: --level 0 is printed
            // there as level 1.
            cl.run.game.level = static_cast<int>(whole(arg, value(), 0, 17));
        } else if (arg == "--ads-demo") {
            cl.run.game.ads_demo = true;
        } else if (arg == "--robot") {
            cl.run.game.robot = static_cast<int>(whole(arg, value(), 0, 3));
        } else if (arg == "--autoplay") {
            cl.run.autoplay.enabled = true;
        } else if (arg == "--autoplay-seeds") {
            // Naming seeds or a profile turns autoplay on by itself, without --autoplay.
            cl.run.autoplay.enabled = true;
            cl.run.autoplay.seeds = AutoplayOptions::parse_seeds(std::string(value()));
        } else if (arg == "--autoplay-profile") {
            cl.run.autoplay.enabled = true;
            cl.run.autoplay.profile = std::string(value());
            profile_named = true;
        } else if (arg == "--width") {
            cl.width = static_cast<int>(whole(arg, value(), 320, 7680));
        } else if (arg == "--height") {
            cl.height = static_cast<int>(whole(arg, value(), 240, 4320));
        } else if (arg == "--fullscreen") {
            cl.fullscreen = true;
        } else if (arg == "--screenshot") {
            cl.screenshot = std::string(value());
        } else if (arg == "--frames") {
            cl.screenshot_frames = static_cast<int>(whole(arg, value(), 1, 1000000));
        } else if (arg == "--quality") {
            cl.quality = std::string(value());
        } else if (arg == "--audio-out") {
            cl.audio_out = std::string(value());
        } else if (arg == "--render-music") {
            std::string_view dir = value();
            if (dir.empty()) throw std::invalid_argument("--render-music needs a folder, not ''");
            cl.render_music = std::string(dir);
        } else {
            throw std::invalid_argument("unknown option '" + std::string(arg) + "'");
        }
    }
    // The recording is of the window's mix; a headless run has no sound to record.
    if (cl.headless && !cl.audio_out.empty()) {
        throw std::invalid_argument(
            "--audio-out records the window's sound and cannot be used with --headless");
    }
    // Win rates are measured over fresh installs, never over a player's progress.
    if (cl.run.autoplay.seeds && cl.run.autoplay.data_dir) {
        throw std::invalid_argument(
            "--autoplay-seeds plays every run from a fresh install and cannot be used with "
            "--data-dir");
    }
    // Checked once the content directory is known, which may be named after the profile.
    if (profile_named) check_profile(cl.run.game.content_dir, cl.run.autoplay.profile);
    // --frames accepts nothing below 1, so 0 here means it wasn't given, and a screenshot then
    // gets 60 frames.
    if (!cl.screenshot.empty() && cl.screenshot_frames == 0) cl.screenshot_frames = 60;
    return cl;
}

// Written by hand and not derived from parse, so an option added or changed there has to be
// changed here too.
std::string CommandLine::usage() {
    return "usage: velmaro [--headless] [--script FILE] [--data-dir DIR] [--seed N]\n"
           "               [--now YYYY-MM-DDTHH:MM:SS[Z]] [--fps N] [--level N] [--robot R]\n"
           "               [--ads-demo]\n"
           "               [--autoplay [--autoplay-seeds A..B] [--autoplay-profile NAME]]\n"
           "               [--width W] [--height H] [--fullscreen] [--quality low|medium|high]\n"
           "               [--screenshot FILE --frames N] [--audio-out FILE]\n"
           "       velmaro --render-music DIR   (the themes as DIR/music.*.wav, for builds\n"
           "                                     without FluidSynth such as the browser's)\n";
}

}  // namespace velmaro
