/*
 * Turns a script line into checked words and, for wait and frames, a frame count. parse cuts the
 * comment, splits on whitespace, checks the command name and then the arguments it can judge
 * alone; the other commands' arguments are left to the runner. No state is kept between lines.
 */
#include "headless/ScriptParser.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "engine/core/FloatText.hpp"

namespace velmaro {

namespace {

// A new command needs an entry here and a branch in ScriptRunner::execute; with only one of the
// two it is refused as unknown.
constexpr std::string_view kCommands[] = {"wait",   "frames",     "click",  "press", "release",
                                          "axis",   "key",        "slider", "ads",   "print",
                                          "expect", "screenshot", "view",   "quit"};

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Everything after the first `skip` words, as written (for log texts with spaces).
std::string rest(const std::string& line, std::size_t skip) {
    // For "expect log jet  ready" with skip 2, `at` moves to 6, then 10; the text starts at 11 and
    // keeps its double space.
    std::size_t at = 0;
    for (std::size_t i = 0; i < skip; ++i) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
        if (at == std::string::npos) return {};
    }
    std::size_t begin = line.find_first_not_of(" \t", at);
    if (begin == std::string::npos) return {};
    std::size_t end = line.find_last_not_of(" \t\r");
    return line.substr(begin, end - begin + 1);
}

}  // namespace

std::optional<ScriptCommand> ScriptParser::parse(const std::string& text, int fps) {
    std::string line = text;
    // Cut before anything else, so an expected log text cannot contain '#'.
    if (std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    ScriptCommand command{split(line)};
    std::vector<std::string>& w = command.words;
    if (w.empty()) return std::nullopt;
    if (std::find(std::begin(kCommands), std::end(kCommands), w[0]) == std::end(kCommands)) {
        throw std::invalid_argument("unknown command '" + w[0] + "'");
    }
    if (w[0] == "quit" && w.size() > 1) throw std::invalid_argument("quit takes no arguments");
    // A bare "expect log" gets an empty third word, which the runner rejects with its usage
    // message.
    if (w[0] == "expect" && w.size() >= 2 && w[1] == "log") w = {"expect", "log", rest(line, 2)};
    if (w[0] == "wait") command.frames = wait_frames(w, fps);
    if (w[0] == "frames") command.frames = frame_count(w);
    return command;
}

double ScriptParser::number(const std::string& word, const char* what) {
    const std::optional<double> value = engine::FloatText::read_double(word);
    // Infinity and NaN are refused here, so the range checks in the callers can rely on ordinary
    // comparisons.
    if (!value || !std::isfinite(*value)) {
        throw std::invalid_argument(std::string(what) + " must be a number, not '" + word + "'");
    }
    return *value;
}

long ScriptParser::wait_frames(const std::vector<std::string>& w, int fps) {
    if (w.size() != 2) throw std::invalid_argument("usage: wait SECONDS");
    const double seconds = number(w[1], "SECONDS");
    if (seconds < 0) throw std::invalid_argument("SECONDS must not be negative");
    if (seconds > kLongestWaitSeconds) {
        throw std::invalid_argument("SECONDS must be at most 86400 (one simulated day)");
    }
    // Rounded to the nearest frame: at 60 fps, 0.5 s is 30 frames, 0.01 s is 1 and 0.008 s is 0.
    return std::lround(seconds * fps);
}

long ScriptParser::frame_count(const std::vector<std::string>& w) {
    if (w.size() != 2) throw std::invalid_argument("usage: frames N");
    const double n = number(w[1], "N");
    if (n < 0 || n != std::floor(n)) throw std::invalid_argument("N must be a whole number");
    // Checked before the cast, so the value fits in a long.
    if (n > static_cast<double>(kMostFrames)) {
        throw std::invalid_argument("N must be at most 10000000");
    }
    return static_cast<long>(n);
}

}  // namespace velmaro
