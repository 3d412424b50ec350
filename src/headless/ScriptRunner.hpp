#pragma once
// Plays a script against the headless game: one command a line, `#` starts a comment. A
// failed expectation, an unknown command or a button that cannot be pressed stops the run
// with a message naming the line.

#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "headless/ScriptParser.hpp"
#include "scenes/Game.hpp"

namespace velmaro {

class ScriptRunner {
public:
    ScriptRunner(Game& game, int fps, std::ostream& out);
    // The script file, open for reading; std::runtime_error naming it when it is no file
    // that can be read (missing, a folder, not allowed).
    static std::ifstream open(const std::filesystem::path& script);

    // Exit status: 0 when the script ran to its end (or `quit`), 1 when it stopped on a line.
    int run(std::istream& script, const std::string& script_name);
    // Runs frames until the process is asked to stop (no script given).
    void advance_frames(long count);
    bool stop_requested() const;
    // The run also stops once `flag` is set (the exit dialog's "yes").
    void stop_when(std::shared_ptr<const bool> flag) { quit_flag_ = std::move(flag); }

    // A front-end that draws runs each frame itself (game frame, then its picture) and can
    // save the picture for `screenshot FILE`; headless, frames are the game's alone.
    using FrameStep = std::function<void(float seconds)>;
    using Screenshot = std::function<void(const std::string& file)>;
    void set_frame_step(FrameStep step) { frame_step_ = std::move(step); }
    void set_screenshot(Screenshot save) { screenshot_ = std::move(save); }
    // `view NAME on|off`: a drawing switch of the front-end (effects, a flat-coloured
    // player for the screens test); throws for a name the front-end does not know.
    using ViewSwitch = std::function<void(const std::string& name, bool on)>;
    void set_view_switch(ViewSwitch set) { view_switch_ = std::move(set); }

private:
    struct Failure {
        std::string message;
    };
    using Words = std::vector<std::string>;

    void execute(const ScriptCommand& command);
    void click(const Words& words);
    void hold(const Words& words, bool down);
    void axis(const Words& words);
    void key(const Words& words);
    void slider(const Words& words);
    void ads(const Words& words);
    void print(const Words& words);
    void expect(const Words& words);
    void screenshot(const Words& words);
    void view(const Words& words);

    void print_state();
    void print_prefs();
    void print_screen();
    void print_buttons();
    std::string state_value(const std::string& field) const;

    Game& game_;
    int fps_;
    std::ostream& out_;
    bool quit_ = false;
    std::shared_ptr<const bool> quit_flag_;
    FrameStep frame_step_;
    Screenshot screenshot_;
    ViewSwitch view_switch_;
    // Lines written since the last `expect log`.
    std::shared_ptr<std::vector<std::string>> recent_log_ = std::make_shared<std::vector<std::string>>();
    engine::Subscription log_subscription_;
};

}  // namespace velmaro
