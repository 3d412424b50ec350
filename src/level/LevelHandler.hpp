#pragma once
// The level configuration: one child group per level, its position among the siblings being
// the level index. When enabled it reads the current level's record and broadcasts it on a
// fixed timeline: type and targets at 2 s, weapons, the level's own objects and the start
// position just after 5 s, the objective at 10 s. The coordinator is its only listener.

#include <functional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "level/LevelModel.hpp"

namespace velmaro {

class LevelHandler : public engine::Component {
public:
    // Callback types of the class-wide events.
    using LevelType = std::function<void(int)>;
    using PickingUpPosition = std::function<void(MarkerRef)>;
    using EnemiesToKill = std::function<void(int)>;
    using RobotWeapons = std::function<void()>;
    using StartPosition = std::function<void(MarkerRef)>;
    using LevelObjectiveText = std::function<void(const std::string&)>;

    // 1 shooting, 2 rescue, 3 dual; once per flag set, in that order.
    static inline engine::Event<int> SetLevelType;
    static inline engine::Event<MarkerRef> SetPickUpPosition;
    static inline engine::Event<int> SetEnemiesToKill;
    static inline engine::Event<> ShowWeaponary;
    static inline engine::Event<MarkerRef> SetStartPosition;
    static inline engine::Event<const std::string&> SetLevelObjectiveText;

    static constexpr float kTypeAndTargetsDelay = 2.0f;
    static constexpr float kLevelSetUpDelay = 5.0f;
    static constexpr float kObjectiveDelay = 10.0f;

    engine::Ref<LevelModel> levelModel;
    int currentLevel = 0;
    bool isShootingLevel = false;
    bool isRescueLevel = false;
    bool isDualLevel = false;
    std::string objectiveText;
    MarkerRef startPosition;
    MarkerRef pickUpPosition;
    int criminalsToKill = 0;

    void on_enable() override;

    // Sends the objective again; each call reopens the objective dialog.
    void SetObjectiveText();

private:
    LevelModel* record_of_current_level() const;
    void copy_record(const LevelModel& record);
    engine::Sequence TypeAndTargets();
    engine::Sequence Objective();
    engine::Sequence LevelSetUp();
};

}  // namespace velmaro
