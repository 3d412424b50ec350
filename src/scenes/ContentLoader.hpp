#pragma once
// Loads the content folder and validates all of it before the game uses any of it: a bad
// file stops the start with a ContentError naming the file, the field and what is wrong,
// never with a crash or a half-started level.

#include <filesystem>

#include "scenes/Content.hpp"
#include "scenes/ContentError.hpp"

namespace velmaro {

class ContentLoader {
public:
    static constexpr const char* kCityFile = "city.json";
    static constexpr const char* kLevelsFile = "levels.json";
    static constexpr const char* kRobotsFile = "robots.json";
    static constexpr const char* kTuningFile = "tuning.json";
    static constexpr const char* kLinksFile = "links.json";
    static constexpr const char* kMenusFile = "menus.json";
    static constexpr const char* kCombatFile = "combat.json";
    static constexpr const char* kMissionsFile = "missions.json";
    static constexpr const char* kDirectoryVariable = "VELMARO_CONTENT";

    static Content load(const std::filesystem::path& dir);
    // $VELMARO_CONTENT when set, else the content folder of the source tree.
    static std::filesystem::path default_directory();
};

}  // namespace velmaro
