// The player bot's win rate per level over a range of seeds, for each of the bot's profiles
// in content/autoplay.json (the seasoned player, a slowed one and a newcomer), in one table.
// Levels are played in parallel worker processes, one level and profile each; in the
// WebAssembly build, which cannot fork, one after another in this process.
//
//   autoplay_winrate [FIRST LAST] [--workers N] [--levels I,J,...] [--profiles A,B,...]
//   (seeds 1 to 20, 4 workers, every level and every profile by default; levels by index)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "autoplay/AutoplaySession.hpp"
#include "engine/core/Log.hpp"
#include "scenes/ContentLoader.hpp"

namespace {

using velmaro::AutoplaySession;
using velmaro::LevelOutcome;

// One worker plays a job over the whole seed range, so four levels and two profiles make eight
// jobs however many seeds there are.
struct Job {
    int level = 0;
    std::string profile;
};

// "2,3,5" gives three items. A trailing comma adds nothing, but two commas in a row leave an empty
// item between them.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> items;
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');) items.push_back(item);
    return items;
}

// One level over the seeds, its outcomes as "level result seconds" lines.
std::string play(const Job& job, std::uint64_t first, std::uint64_t last) {
    engine::Log::set_stream(nullptr);
    velmaro::GameOptions options;
    options.content_dir = velmaro::ContentLoader::default_directory();
    const velmaro::HumanLimits limits =
        velmaro::HumanLimits::load(options.content_dir, job.profile);
    // The session needs a stream to write to; this one is never read, so its text stays out of the
    // table on stdout.
    std::ostringstream quiet;
    AutoplaySession session(options, limits, quiet);
    std::ostringstream lines;
    for (std::uint64_t seed = first; seed <= last; ++seed) {
        const LevelOutcome o = session.play_level(job.level, seed);
        // collect() reads these fields back in the same order, with the result as its enum number.
        // Seconds go through the stream's default six significant digits, so 1234.567 arrives as
        // 1234.57.
        lines << o.level << " " << static_cast<int>(o.result) << " " << o.seconds << "\n";
    }
    return lines.str();
}

// Appends, so the levels of one profile gather in one vector. Reading stops at the first
// incomplete line, and empty text adds nothing: a worker that died before writing leaves its runs
// out of the rates instead of counting them as losses.
void collect(const std::string& lines, std::vector<LevelOutcome>& into) {
    std::istringstream in(lines);
    int level = 0;
    int result = 0;
    float seconds = 0.0f;
    while (in >> level >> result >> seconds) {
        LevelOutcome o;
        o.level = level;
        o.result = static_cast<LevelOutcome::Result>(result);
        o.seconds = seconds;
        into.push_back(o);
    }
}

// The outcomes of every job, by profile.
std::map<std::string, std::vector<LevelOutcome>> run_all(const std::vector<Job>& jobs,
                                                         std::uint64_t first, std::uint64_t last,
                                                         [[maybe_unused]] int workers) {
    std::map<std::string, std::vector<LevelOutcome>> outcomes;
#if defined(__EMSCRIPTEN__)
    for (const Job& job : jobs) collect(play(job, first, last), outcomes[job.profile]);
#else
    // Process, read end of its pipe and profile, in the order the workers were started.
    std::vector<std::tuple<pid_t, FILE*, std::string>> running;
    auto reap = [&] {
        // Copied out by value, because the erase below destroys the tuple.
        auto [pid, pipe, profile] = running.front();
        running.erase(running.begin());
        std::string lines;
        char buffer[4096];
        // Reads to end of file before waiting for the process: a worker with more output than the
        // pipe holds blocks in its write until someone reads, so waiting first could hang both
        // sides.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            lines.append(buffer, n);
        }
        collect(lines, outcomes[profile]);
        std::fclose(pipe);
        waitpid(pid, nullptr, 0);
    };
    for (const Job& job : jobs) {
        // With every slot taken, waits for the oldest worker, not the first to finish; a long job
        // at the front delays the next start.
        if (static_cast<int>(running.size()) >= workers) reap();
        int fds[2];
        if (pipe(fds) != 0) return outcomes;
        std::cout.flush();
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string lines = play(job, first, last);
            if (write(fds[1], lines.data(), lines.size()) < 0) std::perror("write");
            close(fds[1]);
            // Leaves without running the exit handlers and static destructors inherited from the
            // parent.
            _exit(0);
        }
        // The parent must drop its copy of the write end, or the read in reap would never see end
        // of file. It also keeps workers forked later from inheriting it.
        close(fds[1]);
        // The FILE takes over the descriptor, so the fclose in reap closes it too.
        running.emplace_back(pid, fdopen(fds[0], "r"), job.profile);
    }
    while (!running.empty()) reap();
#endif
    return outcomes;
}

struct Rate {
    int won = 0;
    int runs = 0;
    float seconds = 0.0f;  // of the runs won
};

// One row per level as the player numbers it, a win rate per profile and, for the first
// profile, the mean game seconds of the runs won.
std::string table(const std::vector<std::string>& profiles,
                  std::map<std::string, std::vector<LevelOutcome>>& outcomes,
                  const std::vector<std::string>& titles) {
    // Ordered by level index, which gives the table its row order whatever order the jobs ended
    // in.
    std::map<int, std::map<std::string, Rate>> rates;
    for (const std::string& profile : profiles) {
        for (const LevelOutcome& o : outcomes[profile]) {
            Rate& r = rates[o.level][profile];
            ++r.runs;
            if (o.result != LevelOutcome::Result::Won) continue;
            ++r.won;
            r.seconds += o.seconds;
        }
    }
    std::ostringstream t;
    t << "| level |";
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        t << " " << profiles[i] << " |" << (i == 0 ? " mean s |" : "");
    }
    t << "\n|---|";
    // The first profile spans two columns, rate and mean, here as in the header and the rows; two
    // profiles make four columns with the level.
    for (std::size_t i = 0; i < profiles.size(); ++i) t << (i == 0 ? "---|---|" : "---|");
    t << "\n" << std::fixed << std::setprecision(0);
    for (auto& [level, by_profile] : rates) {
        // Indexes count from 0, so index 2 is shown as level 3, while --levels takes the 2.
        t << "| " << level + 1;
        if (level < static_cast<int>(titles.size())) t << " " << titles[level];
        t << " |";
        for (std::size_t i = 0; i < profiles.size(); ++i) {
            const Rate& r = by_profile[profiles[i]];
            // No runs for this pair: blank cells keep the columns aligned and avoid dividing by
            // zero.
            if (r.runs == 0) {
                t << (i == 0 ? "  |  |" : "  |");
                continue;
            }
            // 13 wins in 20 runs print as 65 %.
            t << " " << 100.0f * static_cast<float>(r.won) / static_cast<float>(r.runs) << " % |";
            if (i > 0) continue;
            const float mean = r.won > 0 ? r.seconds / static_cast<float>(r.won) : 0.0f;
            t << " " << mean << " |";
        }
        t << "\n";
    }
    return t.str();
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t first = 1;
    std::uint64_t last = 20;
    int workers = 4;
    std::vector<int> only;
    const auto content_dir = velmaro::ContentLoader::default_directory();
    std::vector<std::string> profiles = velmaro::HumanLimits::profile_names(content_dir);
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--workers" && i + 1 < args.size()) {
            // At least one, since with 0 run_all would reap from an empty list before its first
            // fork.
            workers = std::max(1, std::stoi(args[++i]));
        } else if (args[i] == "--levels" && i + 1 < args.size()) {
            for (const std::string& item : split(args[++i])) only.push_back(std::stoi(item));
        } else if (args[i] == "--profiles" && i + 1 < args.size()) {
            profiles = split(args[++i]);
            try {
                // Loaded only to check the names, so that a bad one ends the program here and not
                // inside a worker.
                for (const std::string& p : profiles) velmaro::HumanLimits::load(content_dir, p);
            } catch (const std::invalid_argument& e) {
                std::cerr << "autoplay_winrate: " << e.what() << "\n";
                return 2;
            }
        } else if (i + 1 < args.size()) {
            // Takes two arguments at once: "5 24" plays twenty seeds, both ends included. A lone
            // last argument is passed over.
            first = std::stoull(args[i]);
            last = std::stoull(args[++i]);
        }
    }
    std::vector<Job> jobs;
    for (const std::string& profile : profiles) {
        for (int level = 0; level < AutoplaySession::kAllLevels; ++level) {
            // An index outside the range matches no level and adds no job.
            if (only.empty() || std::find(only.begin(), only.end(), level) != only.end()) {
                jobs.push_back({level, profile});
            }
        }
    }
    std::vector<std::string> titles;
    for (const auto& level : velmaro::ContentLoader::load(content_dir).levels) {
        titles.push_back(level.title);
    }
    auto outcomes = run_all(jobs, first, last, workers);
    std::cout << "Win rates over seeds " << first << " to " << last << " per profile:\n"
              << table(profiles, outcomes, titles);
    return 0;
}
