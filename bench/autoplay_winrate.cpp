// The player bot's win rate per level over a range of seeds: with its default human limits
// (every level should be won at least 80 % of the time), and for the shooting levels with a
// bot twice as slow to react and twice as inaccurate (which should lose some of them).
// Levels are played in parallel worker processes, one level each.
//
//   autoplay_winrate [FIRST LAST] [--workers N] [--levels I,J,...]
//   (seeds 1 to 20, 4 workers and every level by default; levels by index)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay/AutoplaySession.hpp"
#include "engine/core/Log.hpp"
#include "scenes/ContentLoader.hpp"

namespace {

using velmaro::AutoplaySession;
using velmaro::LevelOutcome;

// Shooting levels: the story levels won by kills, and the arena.
const std::vector<int> kShootingLevels = {0, 3, 5, 8, 10, 17};

struct Job {
    int level = 0;
    bool slow = false;
};

// One level over the seeds, its outcomes as "level result seconds" lines on `fd`.
void play(const Job& job, std::uint64_t first, std::uint64_t last, int fd) {
    engine::Log::set_stream(nullptr);
    velmaro::GameOptions options;
    options.content_dir = velmaro::ContentLoader::default_directory();
    velmaro::HumanLimits limits = velmaro::HumanLimits::load(options.content_dir);
    if (job.slow) limits = limits.scaled(2.0f, 2.0f);
    std::ostringstream quiet;
    AutoplaySession session(options, limits, quiet);
    std::ostringstream lines;
    for (std::uint64_t seed = first; seed <= last; ++seed) {
        const LevelOutcome o = session.play_level(job.level, seed);
        lines << o.level << " " << static_cast<int>(o.result) << " " << o.seconds << "\n";
    }
    const std::string text = lines.str();
    if (write(fd, text.data(), text.size()) < 0) std::perror("write");
}

std::vector<LevelOutcome> run_all(const std::vector<Job>& jobs, std::uint64_t first,
                                  std::uint64_t last, int workers) {
    std::vector<LevelOutcome> outcomes;
    std::vector<std::pair<pid_t, FILE*>> running;
    auto reap = [&] {
        auto [pid, pipe] = running.front();
        running.erase(running.begin());
        int level = 0;
        int result = 0;
        float seconds = 0.0f;
        while (std::fscanf(pipe, "%d %d %f", &level, &result, &seconds) == 3) {
            LevelOutcome o;
            o.level = level;
            o.result = static_cast<LevelOutcome::Result>(result);
            o.seconds = seconds;
            outcomes.push_back(o);
        }
        std::fclose(pipe);
        waitpid(pid, nullptr, 0);
    };
    for (const Job& job : jobs) {
        if (static_cast<int>(running.size()) >= workers) reap();
        int fds[2];
        if (pipe(fds) != 0) return outcomes;
        std::cout.flush();
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            play(job, first, last, fds[1]);
            close(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        running.emplace_back(pid, fdopen(fds[0], "r"));
    }
    while (!running.empty()) reap();
    return outcomes;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t first = 1;
    std::uint64_t last = 20;
    int workers = 4;
    std::vector<int> only;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--workers" && i + 1 < args.size()) {
            workers = std::max(1, std::stoi(args[++i]));
        } else if (args[i] == "--levels" && i + 1 < args.size()) {
            std::istringstream list(args[++i]);
            for (std::string item; std::getline(list, item, ',');) only.push_back(std::stoi(item));
        } else if (i + 1 < args.size()) {
            first = std::stoull(args[i]);
            last = std::stoull(args[++i]);
        }
    }
    auto wanted = [&](int level) {
        return only.empty() || std::find(only.begin(), only.end(), level) != only.end();
    };
    std::vector<Job> normal;
    for (int level = 0; level < AutoplaySession::kAllLevels; ++level) {
        if (wanted(level)) normal.push_back({level, false});
    }
    std::vector<Job> slow;
    for (int level : kShootingLevels) {
        if (wanted(level)) slow.push_back({level, true});
    }

    std::cout << "Win rates over seeds " << first << " to " << last << ", default limits:\n"
              << AutoplaySession::win_rates(run_all(normal, first, last, workers)) << "\n";
    std::cout << "Shooting levels with reaction 0.5 s and twice the aim error:\n"
              << AutoplaySession::win_rates(run_all(slow, first, last, workers));
    return 0;
}
