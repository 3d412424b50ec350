#pragma once
// The arena's end: counts the kills of each wave the battle sends and, after a short break,
// sends the next wave, or opens the exit pad once the last wave is cleared.

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "missions/RobotBattleHandler.hpp"

namespace velmaro {

class ArenaWaveKeeper : public engine::Component {
public:
    engine::Ref<RobotBattleHandler> battle;
    int wavesToClear = 5;
    float waveBreak = 3.0f;  // seconds
    engine::Ref<engine::GameObject> exitPad;

    int wavesCleared() const { return cleared_; }

    void on_enable() override;
    void on_disable() override;

private:
    void wave_started(int count);
    void enemy_killed();
    void wave_cleared();
    engine::Sequence after_break();

    int target_ = 0;
    int kills_ = 0;
    bool waveLive_ = false;
    int cleared_ = 0;
    std::vector<engine::Subscription> subs_;
};

}  // namespace velmaro
