#pragma once
// The physics world's pair cache, for its sources only.

#include "engine/physics/BulletHeaders.hpp"

namespace engine {

// The broadphase offers every overlapping pair again at each step; one it already holds passed
// the pair filter when it was made, and whatever the filter reads (layers, hooks, tags, bodies)
// takes the objects out and back in when it changes, so it is found without asking again.
class KnownPairsFirst final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
};

}  // namespace engine
