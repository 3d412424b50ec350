#pragma once
// Names of the most used preference keys; each constant's value is its own name.

namespace velmaro {

class MyPlayerPrefs {
public:
    static constexpr const char* musicValue = "musicValue";
    static constexpr const char* fxValue = "fxValue";
    static constexpr const char* LevelsUnlocked = "LevelsUnlocked";
    static constexpr const char* coins = "coins";
    static constexpr const char* RobotSelectionFirstTime = "RobotSelectionFirstTime";
    static constexpr const char* robot1 = "robot1";
    static constexpr const char* robot2 = "robot2";
    static constexpr const char* robot3 = "robot3";
};

}  // namespace velmaro
