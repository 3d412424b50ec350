/*
 * Looks a pair up before adding it, so only pairs not yet held reach Bullet's filtered add.
 */
#include "engine/physics/KnownPairsFirst.hpp"

namespace engine {

btBroadphasePair* KnownPairsFirst::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    if (btBroadphasePair* known = findPair(a, b)) return known;
    return btHashedOverlappingPairCache::addOverlappingPair(a, b);
}

}  // namespace engine
