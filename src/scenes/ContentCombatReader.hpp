#pragma once
// Reads content/combat.json: every enemy stands where a person could stand, every level that
// counts kills fields enough enemies that count, aircraft fly only in the vehicle levels and
// traffic keeps to the streets.

#include <vector>

#include "scenes/CombatContent.hpp"
#include "scenes/Content.hpp"
#include "scenes/ContentReader.hpp"

namespace velmaro {

class ContentCombatReader {
public:
    static CombatContent read(const ContentReader& root, const City& city,
                              const std::vector<LevelRecord>& levels);

private:
    static EnemyKind read_enemy(const ContentReader& r);
    static AircraftTuning read_aircraft(const ContentReader& r);
    static MissileAim read_aim(const ContentReader& r);
    static LevelCombat read_level(const ContentReader& r, const City& city,
                                  const std::vector<LevelRecord>& levels,
                                  const CombatContent& so_far);
    static void read_squad(const ContentReader& r, const City& city, const CombatContent& so_far,
                           LevelCombat& level);
    static TrafficRoute read_route(const ContentReader& r, const City& city);
    static void check_levels(const ContentReader& list, const CombatContent& combat,
                             const std::vector<LevelRecord>& levels);
};

}  // namespace velmaro
