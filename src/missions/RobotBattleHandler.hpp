#pragma once
// The robot battle of the arena: an opening cutscene, then waves of enemy robots; each wave
// sets the kill target.

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Template.hpp"

namespace velmaro {

class RobotBattleHandler : public engine::Component {
public:
    static inline engine::Event<int> SetEnemiesToKill;
    static inline engine::Event<> ShowLevelObjective;

    // Draws of one enemy's spawn point before it takes any point.
    static constexpr int kMaxDraws = 64;

    engine::Template enemyPrefab;
    std::vector<engine::Ref<engine::GameObject>> spawnPositions;
    int minimumEnemiesToSpawn = 2;
    int maximumEnemiesToSpawn = 5;
    std::vector<int> lastSpawnPosition;  // the previous wave's points
    int numberOfEnemiesToSpawn = 0;
    std::vector<int> newPositions;  // this wave's points, one per enemy
    bool positionMatched = false;
    int lastEnemiesCount = 1;  // valid entries of lastSpawnPosition
    engine::Ref<engine::GameObject> cutScene;
    float group2ActiveTime = 0.0f;
    float cutSceneLength = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> group2Objects;
    engine::Ref<engine::GameObject> liveEnvironment;
    engine::Ref<engine::GameObject> traffic;

    void start() override;

    void SelectSpawnPositions();
    void SpawnEnemy();
    // Bound in scene data: a new wave.
    void ManageEnemies();

private:
    int draw_free_point();
    bool used_last_wave(int index) const;
    engine::Sequence opening();
};

}  // namespace velmaro
