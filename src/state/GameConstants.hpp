#pragma once
// The session state shared by every screen. It lives as long as the process: reloading the
// main scene never resets it, only a restart of the application does.

#include <chrono>
#include <cstdint>

namespace velmaro {

class GameConstants {
public:
    // A span of time counted in 100-nanosecond ticks, the unit of the stored date-time text.
    using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    static inline int currentLevel = 0;
    static inline const int TotalLevels = 11;
    static inline bool PlayLevel = false;
    static inline bool TakeToSs = false;
    static inline bool takeToMm = false;
    static inline bool isWatchVideoLevel = false;
    static inline bool levelComplete = false;
    static inline bool levelFailed = false;
    static inline int currentRobot = 0;
    static inline int reasonOfFailure = 0;
    static inline bool isShowingWarning = false;
    static inline std::int64_t gameStartTime = 0;
    static inline TimeSpan difference{0};
    static inline bool adjustTimer = false;

    // Levels 0, 4, 6 and 9 are played in the ground car and the flying car.
    static bool is_vehicle_level(int level) {
        return level == 0 || level == 4 || level == 6 || level == 9;
    }
    static bool is_contract_level(int level) { return level > TotalLevels; }
    // The running level is over: won or lost, its end dialog open.
    static bool level_ended() { return levelComplete || levelFailed; }
    // Back to the values of a fresh start of the application (tests only).
    static void reset();
};

}  // namespace velmaro
