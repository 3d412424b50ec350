/*
 * Plays a script against the running game, one line at a time. run reads a line, has ScriptParser
 * check it and hands the words to execute, which picks the handler; handlers press buttons, set
 * input, advance frames, print or check state. Every failure is an exception that run catches,
 * reports with the line number and turns into status 1. Log lines gather in a buffer from
 * construction on, and expect log consumes them. Game time moves only through advance_frames, so
 * input set by one line is acted on by frames that a later wait or frames line advances.
 */
#include "headless/ScriptRunner.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <variant>

#include "engine/core/FloatText.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "headless/ScriptParser.hpp"
#include "headless/SignalWatch.hpp"
#include "platform/Services.hpp"
#include "scenes/ScreenMarker.hpp"
#include "state/GameConstants.hpp"
#include "state/TimeSpanText.hpp"

namespace velmaro {

namespace {

// Once this many lines are held, new ones are dropped until an expect log removes some; the oldest
// are the ones kept.
constexpr std::size_t kLogMemory = 100000;

// One overload per value type, so state and preferences print alike. There is none for strings: a
// const char* passed here would convert to bool and print "true".
std::string text(bool v) { return v ? "true" : "false"; }
std::string text(int v) { return std::to_string(v); }
std::string text(std::int64_t v) { return std::to_string(v); }
// The shortest text that reads back as the same float.
std::string text(float v) { return engine::FloatText::shortest(v); }

std::string pref_text(const engine::PreferenceStore::Value& value) {
    return std::visit([](const auto& v) -> std::string {
        // Strings pass through unchanged. The test has to be `if constexpr`, because text has no
        // overload that would compile for a string.
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
            return v;
        } else {
            return text(v);
        }
    }, value);
}

engine::Scene& loaded_scene(Game& game) {
    engine::Scene* scene = game.engine().scene();
    // run turns this into a script error, so handlers can use the reference without a check.
    if (scene == nullptr) throw std::runtime_error("no scene is loaded");
    return *scene;
}

// Both parts must be equal: a button bound with an argument is not found by its name alone.
bool matches(const engine::Binding& b, const std::string& name, const std::string& arg) {
    return b.name == name && b.arg == arg;
}

}  // namespace

ScriptRunner::ScriptRunner(Game& game, int fps, std::ostream& out)
    : game_(game), fps_(fps), out_(out) {
    // The callback captures the buffer's pointer, not the runner, so it never reaches into the
    // runner itself.
    log_subscription_ = engine::Log::Written.subscribe([log = recent_log_](const std::string& line) {
        if (log->size() < kLogMemory) log->push_back(line);
    });
}

std::ifstream ScriptRunner::open(const std::filesystem::path& script) {
    std::error_code error;
    // Asked first because on some systems a folder opens as a stream without error and would pass
    // for an empty script. The error_code form does not throw, so a missing path falls through to
    // the check below.
    if (std::filesystem::is_directory(script, error)) {
        throw std::runtime_error("the script " + script.string() + " is a folder, not a file");
    }
    std::ifstream in(script);
    if (!in) throw std::runtime_error("cannot read the script " + script.string());
    return in;
}

// Covers a signal and the shared quit flag, if one was given. The script's own quit command sets
// quit_ instead, which only run looks at.
bool ScriptRunner::stop_requested() const {
    return SignalWatch::requested() || (quit_flag_ && *quit_flag_);
}

void ScriptRunner::advance_frames(long count) {
    // Fixed step, whatever the real time taken: at 60 fps each frame is 1/60 s, so `wait 2` is 120
    // such frames.
    const float step = 1.0f / static_cast<float>(fps_);
    // The stop check comes before every frame, so a long wait ends early on a signal.
    for (long i = 0; i < count && !stop_requested(); ++i) {
        // When a frame step is set it replaces game_.frame entirely, so it has to advance the game
        // itself.
        if (frame_step_) {
            frame_step_(step);
        } else {
            game_.frame(step);
        }
    }
}

int ScriptRunner::run(std::istream& script, const std::string& script_name) {
    std::string line;
    // The counter also moves on blank and comment lines, so reported numbers match the script
    // file. After quit one more line may be read, but it is not run.
    for (int number = 1; std::getline(script, line) && !quit_; ++number) {
        try {
            std::optional<ScriptCommand> command = ScriptParser::parse(line, fps_);
            if (!command) continue;
            execute(*command);
        } catch (const std::exception& error) {
            // Reads like "demo.txt:3: unknown command 'jump'  [jump]". The line is echoed as
            // written, comment included. The first failure ends the script, and the effects of
            // earlier lines remain.
            out_ << script_name << ":" << number << ": " << error.what() << "  [" << line
                 << "]\n";
            out_.flush();
            return 1;
        }
        // A requested stop is a normal end: the remaining lines are skipped and the status is 0.
        if (stop_requested()) break;
    }
    return 0;
}

void ScriptRunner::execute(const ScriptCommand& c) {
    const Words& w = c.words;
    const std::string& command = w[0];
    // The count was worked out and bounded by the parser, so the words are not read again.
    if (command == "wait" || command == "frames") return advance_frames(c.frames);
    if (command == "click") return click(w);
    if (command == "press") return hold(w, true);
    if (command == "release") return hold(w, false);
    if (command == "axis") return axis(w);
    if (command == "key") return key(w);
    if (command == "slider") return slider(w);
    if (command == "ads") return ads(w);
    if (command == "print") return print(w);
    if (command == "expect") return expect(w);
    if (command == "screenshot") return screenshot(w);
    if (command == "view") return view(w);
    if (command == "quit") {
        quit_ = true;
        return;
    }
    throw std::invalid_argument("unknown command '" + command + "'");
}

namespace {
// The pressable button bound to `name` (with `arg`), or a message saying why there is none.
engine::Button& pressable(engine::Scene& scene, const std::string& name, const std::string& arg) {
    std::string label = arg.empty() ? name : name + " " + arg;
    bool seen_inactive = false;
    engine::Button* not_interactable = nullptr;
    // Inactive buttons are searched too, so the error can tell a hidden button from one that does
    // not exist. The search goes on past unusable matches and returns the first usable one, even
    // if another button with the same binding is hidden.
    for (engine::Button* button : scene.find_components<engine::Button>(true)) {
        bool bound = false;
        for (const auto& b : button->bindings()) bound = bound || matches(b, name, arg);
        if (!bound) continue;
        if (!button->is_active_and_enabled()) {
            seen_inactive = true;
        } else if (!button->interactable) {
            not_interactable = button;
        } else {
            return *button;
        }
    }
    // With several unusable matches, an active but non-interactable one is reported ahead of an
    // inactive one.
    if (not_interactable) throw std::runtime_error("the button " + label + " is not interactable");
    if (seen_inactive) throw std::runtime_error("the button " + label + " is inactive");
    throw std::runtime_error("no button is bound to " + label);
}
}  // namespace

void ScriptRunner::click(const Words& w) {
    if (w.size() < 2 || w.size() > 3) throw std::invalid_argument("usage: click BINDING [ARG]");
    pressable(loaded_scene(game_), w[1], w.size() == 3 ? w[2] : "").click();
}

void ScriptRunner::hold(const Words& w, bool down) {
    if (w.size() < 2 || w.size() > 3) {
        throw std::invalid_argument(std::string("usage: ") + (down ? "press" : "release") +
                                    " BINDING [ARG]");
    }
    // Release needs a usable button as well: if the button was hidden or disabled while held, the
    // release line fails.
    engine::Button& button = pressable(loaded_scene(game_), w[1], w.size() == 3 ? w[2] : "");
    if (down) {
        button.press();
    } else {
        button.release();
    }
}

void ScriptRunner::axis(const Words& w) {
    if (w.size() != 3) throw std::invalid_argument("usage: axis NAME VALUE");
    engine::Input::set_axis(w[1], static_cast<float>(ScriptParser::number(w[2], "VALUE")));
}

void ScriptRunner::key(const Words& w) {
    if (w.size() != 3 || (w[2] != "down" && w[2] != "up")) {
        throw std::invalid_argument("usage: key NAME down|up");
    }
    auto key = engine::Input::key_from_name(w[1]);
    if (!key) throw std::invalid_argument("unknown key '" + w[1] + "'");
    engine::Input::set_key(*key, w[2] == "down");
}

void ScriptRunner::slider(const Words& w) {
    if (w.size() != 3) throw std::invalid_argument("usage: slider BINDING VALUE");
    float value = static_cast<float>(ScriptParser::number(w[2], "VALUE"));
    for (engine::Slider* s : loaded_scene(game_).find_components<engine::Slider>()) {
        for (const auto& b : s->bindings()) {
            // Only the name is compared, not the binding's argument, and the first interactable
            // match takes the value. A disabled slider is passed over and ends in the same error
            // as a missing one.
            if (b.name == w[1] && s->interactable) {
                s->set_value(value);
                return;
            }
        }
    }
    throw std::runtime_error("no active slider is bound to " + w[1]);
}

void ScriptRunner::ads(const Words& w) {
    auto& network = platform::Services::simulated_ads();
    if (w.size() == 3 && w[1] == "rewarded" && (w[2] == "ready" || w[2] == "none")) {
        network.set_rewarded_ready(w[2] == "ready");
    } else if (w.size() == 2 && w[1] == "finish") {
        // Finishing or closing with nothing on show is an error, so a script notices when the ad
        // it counted on never appeared.
        if (!network.finish()) throw std::runtime_error("no rewarded video is on show");
    } else if (w.size() == 2 && w[1] == "close") {
        if (!network.close()) throw std::runtime_error("no ad is on show");
    } else {
        throw std::invalid_argument("usage: ads rewarded ready|none | ads finish | ads close");
    }
}

void ScriptRunner::screenshot(const Words& w) {
    if (w.size() != 2) throw std::invalid_argument("usage: screenshot FILE");
    // The hook is optional. Without it the line fails and ends the script instead of being skipped
    // quietly; view works the same way.
    if (!screenshot_) throw std::runtime_error("screenshot needs the desktop front-end");
    screenshot_(w[1]);
}

void ScriptRunner::view(const Words& w) {
    if (w.size() != 3 || (w[2] != "on" && w[2] != "off"))
        throw std::invalid_argument("usage: view NAME on|off");
    if (!view_switch_) throw std::runtime_error("view needs the desktop front-end");
    view_switch_(w[1], w[2] == "on");
}

void ScriptRunner::print(const Words& w) {
    if (w.size() != 2) throw std::invalid_argument("usage: print state|prefs|screen|buttons");
    if (w[1] == "state") return print_state();
    if (w[1] == "prefs") return print_prefs();
    if (w[1] == "screen") return print_screen();
    if (w[1] == "buttons") return print_buttons();
    throw std::invalid_argument("cannot print '" + w[1] + "'");
}

namespace {
// The fields of print state, in printed order. Each needs a branch in state_value, or print state
// throws when it reaches it.
constexpr const char* kStateFields[] = {
    "currentLevel", "TotalLevels", "PlayLevel", "TakeToSs", "takeToMm", "isWatchVideoLevel",
    "levelComplete", "levelFailed", "currentRobot", "reasonOfFailure", "isShowingWarning",
    "gameStartTime", "difference", "adjustTimer"};
}

// Shared by print state and expect state, so a printed value can be copied into an expectation as
// it stands.
std::string ScriptRunner::state_value(const std::string& field) const {
    using G = GameConstants;
    if (field == "currentLevel") return text(G::currentLevel);
    if (field == "TotalLevels") return text(G::TotalLevels);
    if (field == "PlayLevel") return text(G::PlayLevel);
    if (field == "TakeToSs") return text(G::TakeToSs);
    if (field == "takeToMm") return text(G::takeToMm);
    if (field == "isWatchVideoLevel") return text(G::isWatchVideoLevel);
    if (field == "levelComplete") return text(G::levelComplete);
    if (field == "levelFailed") return text(G::levelFailed);
    if (field == "currentRobot") return text(G::currentRobot);
    if (field == "reasonOfFailure") return text(G::reasonOfFailure);
    if (field == "isShowingWarning") return text(G::isShowingWarning);
    if (field == "gameStartTime") return text(G::gameStartTime);
    if (field == "difference") return TimeSpanText::format(G::difference);
    if (field == "adjustTimer") return text(G::adjustTimer);
    throw std::invalid_argument("unknown state field '" + field + "'");
}

void ScriptRunner::print_state() {
    for (const char* field : kStateFields) out_ << "state " << field << " " << state_value(field) << "\n";
    out_.flush();
}

void ScriptRunner::print_prefs() {
    for (const auto& [key, value] : engine::Prefs::store().values()) {
        out_ << "pref " << key << " " << pref_text(value) << "\n";
    }
    out_.flush();
}

void ScriptRunner::print_screen() {
    engine::Scene& scene = loaded_scene(game_);
    // Several screen markers can be present at once; only the first name in this order is printed.
    // With gameplay and main-menu both there, the output is "screen gameplay". A screen whose name
    // is not listed prints nothing, while dialogs below are all printed.
    static constexpr const char* kPriority[] = {"gameplay",  "robot-selection", "level-selection",
                                                "main-menu", "splash",          "ads-demo"};
    auto markers = scene.find_components<ScreenMarker>();
    for (const char* name : kPriority) {
        bool shown = false;
        for (ScreenMarker* m : markers) {
            shown = shown || (m->kind == ScreenMarker::Kind::Screen && m->name == name);
        }
        if (shown) {
            out_ << "screen " << name << "\n";
            break;
        }
    }
    for (ScreenMarker* m : markers) {
        if (m->kind == ScreenMarker::Kind::Dialog) out_ << "dialog " << m->name << "\n";
    }
    out_.flush();
}

void ScriptRunner::print_buttons() {
    for (engine::Button* button : loaded_scene(game_).find_components<engine::Button>()) {
        // The same conditions as in pressable, so the list holds what click would accept. A button
        // with several bindings gets one line for each.
        if (!button->is_active_and_enabled() || !button->interactable) continue;
        for (const auto& b : button->bindings()) {
            out_ << "button " << b.name << (b.arg.empty() ? "" : " " + b.arg) << "\n";
        }
    }
    out_.flush();
}

void ScriptRunner::expect(const Words& w) {
    // Unmet expectations throw runtime_error and malformed ones invalid_argument; run reports both
    // alike.
    auto fail = [](const std::string& what) { throw std::runtime_error("expected " + what); };
    if (w.size() == 3 && (w[1] == "active" || w[1] == "inactive")) {
        engine::GameObject* o = loaded_scene(game_).find(w[2]);
        // A missing object fails `expect inactive` too, so a mistyped path cannot pass as hidden.
        if (o == nullptr) throw std::runtime_error("there is no object " + w[2]);
        bool active = o->active_in_hierarchy();
        if (active != (w[1] == "active")) fail(w[2] + " to be " + w[1]);
        return;
    }
    if (w.size() == 4 && w[1] == "pref") {
        const auto& values = engine::Prefs::store().values();
        auto it = values.find(w[2]);
        // `expect pref KEY (absent)` therefore checks that a key is not stored.
        std::string actual = it == values.end() ? "(absent)" : pref_text(it->second);
        // Compared as text, not as numbers: a float pref of 0.5 does not match "0.50". The value
        // is a single word, since one with spaces gives too many words for this form.
        if (actual != w[3]) fail("pref " + w[2] + " " + w[3] + ", found " + actual);
        return;
    }
    if (w.size() == 4 && w[1] == "state") {
        std::string actual = state_value(w[2]);
        if (actual != w[3]) fail("state " + w[2] + " " + w[3] + ", found " + actual);
        return;
    }
    if (w.size() == 3 && w[1] == "log") {
        // An empty text would be found in any line, so it is refused.
        if (w[2].empty()) throw std::invalid_argument("usage: expect log TEXT");
        // The match and everything before it are used up; later lines stay for the next
        // expectation, so lines written in one frame can be checked one after the other.
        auto& lines = *recent_log_;
        auto match = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(w[2]) != std::string::npos;
        });
        if (match == lines.end()) {
            // A failed search uses up the whole buffer.
            lines.clear();
            fail("a log line containing '" + w[2] + "'");
        }
        // With lines A, B and C held, expecting B removes A and B and leaves C; expecting A after
        // that fails.
        lines.erase(lines.begin(), match + 1);
        return;
    }
    throw std::invalid_argument(
        "usage: expect active PATH | inactive PATH | pref KEY VALUE | state FIELD VALUE | log TEXT");
}

}  // namespace velmaro
