#pragma once
// Reads one line of a script into the command it names, before anything of it runs: the
// command must exist, and waits and frame counts must be numbers the run can count out.
// What is wrong is thrown as std::invalid_argument; the runner adds the line.

#include <optional>
#include <string>
#include <vector>

namespace velmaro {

struct ScriptCommand {
    std::vector<std::string> words;  // `expect log` keeps its text, spaces and all, as words[2]
    long frames = 0;                 // what `wait` and `frames` advance
};

class ScriptParser {
public:
    // One simulated day: longer plays are several waits, each shown in the log.
    static constexpr double kLongestWaitSeconds = 86'400.0;
    static constexpr long kMostFrames = 10'000'000;

    // nullopt for a blank or comment line.
    static std::optional<ScriptCommand> parse(const std::string& line, int fps);
    // A finite number written in full, or std::invalid_argument naming `what`.
    static double number(const std::string& word, const char* what);

private:
    static long wait_frames(const std::vector<std::string>& words, int fps);
    static long frame_count(const std::vector<std::string>& words);
};

}  // namespace velmaro
