/*
 * Runs the arena as a loop of events: the battle's announced count starts a wave, kill events add
 * up to that count, and a timed sequence then asks the battle for more or shows the exit pad.
 */
#include "missions/ArenaWaveKeeper.hpp"

#include "combat/CharacterDamage.hpp"
#include "engine/core/Log.hpp"
#include "level/HudGroups.hpp"

namespace velmaro {

void ArenaWaveKeeper::on_enable() {
    subs_.push_back(
        RobotBattleHandler::SetEnemiesToKill.subscribe([this](int count) { wave_started(count); }));
    subs_.push_back(CharacterDamage::EnemyKilled.subscribe([this] { enemy_killed(); }));
}

void ArenaWaveKeeper::on_disable() { subs_.clear(); }

void ArenaWaveKeeper::wave_started(int count) {
    target_ = count;
    kills_ = 0;
    waveLive_ = true;
    // A wave of no robots is cleared as soon as it is sent.
    if (target_ <= 0) wave_cleared();
}

void ArenaWaveKeeper::enemy_killed() {
    // Kills that arrive during the break are dropped, so one wave cannot be cleared twice.
    if (!waveLive_) return;
    if (++kills_ >= target_) wave_cleared();
}

void ArenaWaveKeeper::wave_cleared() {
    waveLive_ = false;
    ++cleared_;
    engine::Log::write("ArenaWaveKeeper: wave " + std::to_string(cleared_) + " of " +
                       std::to_string(wavesToClear) + " cleared");
    start_sequence(after_break());
}

engine::Sequence ArenaWaveKeeper::after_break() {
    co_await engine::wait(waveBreak);
    if (cleared_ >= wavesToClear) {
        hud::set_active(exitPad, true);
        co_return;
    }
    // ManageEnemies raises SetEnemiesToKill, which comes back into wave_started and resets the
    // kill count.
    if (RobotBattleHandler* handler = battle.get()) handler->ManageEnemies();
}

}  // namespace velmaro
