/*
 * Plays the arena's opening on timers, then produces waves on request. A wave is made in two steps
 * that share newPositions and numberOfEnemiesToSpawn: selection picks the points and announces the
 * count, then spawning places one robot at each chosen point. The points of one wave are
 * remembered so that the next wave can avoid them.
 */
#include "missions/RobotBattleHandler.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "level/HudGroups.hpp"

namespace velmaro {

using hud::set_active;

void RobotBattleHandler::start() { start_sequence(opening()); }

engine::Sequence RobotBattleHandler::opening() {
    set_active(liveEnvironment, false);
    set_active(traffic, false);
    co_await engine::wait(group2ActiveTime);

    for (const auto& o : group2Objects) set_active(o, true);
    co_await engine::wait(cutSceneLength);

    // The first wave is sent while the cutscene is still active, before the live environment
    // returns.
    ManageEnemies();
    set_active(cutScene, false);
    ShowLevelObjective.raise();
    set_active(liveEnvironment, true);
    set_active(traffic, true);
}

void RobotBattleHandler::ManageEnemies() {
    // Selection must run first: it fills the points that SpawnEnemy reads, and its listeners get
    // the kill target before the robots are created.
    SelectSpawnPositions();
    SpawnEnemy();
}

void RobotBattleHandler::SelectSpawnPositions() {
    numberOfEnemiesToSpawn = engine::Random::range(minimumEnemiesToSpawn, maximumEnemiesToSpawn);
    // Equal bounds give exactly that many.
    if (maximumEnemiesToSpawn <= minimumEnemiesToSpawn)
        numberOfEnemiesToSpawn = minimumEnemiesToSpawn;
    numberOfEnemiesToSpawn = std::max(numberOfEnemiesToSpawn, 0);
    // With no points there is nothing to draw from, so the wave is announced with a count of 0.
    if (spawnPositions.empty()) numberOfEnemiesToSpawn = 0;
    if (newPositions.size() < static_cast<std::size_t>(numberOfEnemiesToSpawn)) {
        newPositions.resize(static_cast<std::size_t>(numberOfEnemiesToSpawn), 0);
    }
    for (int i = 0; i < numberOfEnemiesToSpawn; ++i) {
        newPositions[static_cast<std::size_t>(i)] = draw_free_point();
    }
    if (lastSpawnPosition.size() < static_cast<std::size_t>(numberOfEnemiesToSpawn)) {
        lastSpawnPosition.resize(static_cast<std::size_t>(numberOfEnemiesToSpawn), 0);
    }
    // Copied only after all draws are done, because draw_free_point compares against the previous
    // wave's points until then.
    std::copy_n(newPositions.begin(), numberOfEnemiesToSpawn, lastSpawnPosition.begin());
    lastEnemiesCount = numberOfEnemiesToSpawn;
    SetEnemiesToKill.raise(numberOfEnemiesToSpawn);
}

// Draws until a point the previous wave did not use comes up. When every point was used
// (the scene holds too few), the draw would never end: after a bounded number of tries the
// first free point is taken, or the last draw when there is none, and the fault is logged.
int RobotBattleHandler::draw_free_point() {
    const int count = static_cast<int>(spawnPositions.size());
    int index = engine::Random::range(0, count);
    positionMatched = used_last_wave(index);
    // The draw above counts as the first try, so at most kMaxDraws random draws are made before
    // the ordered search.
    for (int tries = 1; positionMatched; ++tries) {
        if (tries >= kMaxDraws) {
            for (int i = 0; i < count; ++i) {
                if (!used_last_wave(i)) return i;
            }
            engine::Log::write("RobotBattleHandler: every spawn point was used by the last wave");
            return index;
        }
        index = engine::Random::range(0, count);
        positionMatched = used_last_wave(index);
    }
    return index;
}

bool RobotBattleHandler::used_last_wave(int index) const {
    // The list never shrinks, so entries past lastEnemiesCount are left from older waves: after
    // waves of 5 and then 2, only the first two count. Before the first wave the list may be
    // shorter than the count, hence the minimum.
    const int valid = std::min(lastEnemiesCount, static_cast<int>(lastSpawnPosition.size()));
    for (int i = 0; i < valid; ++i) {
        if (lastSpawnPosition[static_cast<std::size_t>(i)] == index) return true;
    }
    return false;
}

void RobotBattleHandler::SpawnEnemy() {
    if (!enemyPrefab) return;
    for (int i = 0; i < numberOfEnemiesToSpawn; ++i) {
        const int point = newPositions[static_cast<std::size_t>(i)];
        engine::GameObject* at = spawnPositions[static_cast<std::size_t>(point)].get();
        if (at == nullptr) continue;
        scene().instantiate(enemyPrefab, at->transform().position(), at->transform().rotation());
    }
}

}  // namespace velmaro
