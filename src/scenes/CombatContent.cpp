/*
 * Tallies and looks up combat records by linear scan; the pointers handed out point into the
 * content's own vectors, so changing those vectors can leave them dangling.
 */
#include "scenes/CombatContent.hpp"

#include <limits>

namespace velmaro {

int LevelCombat::counted(const std::vector<EnemyKind>& kinds) const {
    // The largest int stands for no limit, so adding to this result would overflow.
    if (spawner) return std::numeric_limits<int>::max();
    int n = static_cast<int>(aircraft.size());
    for (const EnemyPlacement& e : enemies) {
        for (const EnemyKind& k : kinds) {
            // A placement whose id matches no kind adds nothing.
            if (k.id == e.enemy && !k.ragdoll) ++n;
        }
    }
    return n;
}

const EnemyKind* CombatContent::find_enemy(const std::string& id) const {
    for (const EnemyKind& k : enemies) {
        if (k.id == id) return &k;
    }
    return nullptr;
}

bool LevelCombat::fields_anything() const {
    return !enemies.empty() || spawner || meteorZone || !props.empty() || !aircraft.empty();
}

const LevelCombat* CombatContent::level(int index) const {
    for (const LevelCombat& l : levels) {
        if (l.level == index) return &l;
    }
    return nullptr;
}

}  // namespace velmaro
