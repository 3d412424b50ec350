#pragma once
// Bullet's dynamics world, made to step the same whatever order its pairs came and went in,
// and to leave out of its box pass what the physics world refreshed already.

#include <array>
#include <vector>

#include "engine/physics/BulletHeaders.hpp"

namespace engine {

// The solver visits contacts in the order of the dispatcher's manifolds, which is the order in
// which pairs happened to be made and dropped. Put in a fixed order (by the ids of the two
// objects, then by the parts touching) before each solve, the same world steps the same
// however many unrelated pairs (triggers, queries) came and went in between.
class OrderedWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void solveConstraints(btContactSolverInfo& info) override;

    // As Bullet's, but each island is named after its first object rather than after whichever
    // object the order of the pairs made its root: the island's id decides where its contacts
    // come in the solver's sort.
    void calculateSimulationIslands() override;

    // Bullet's pass over the boxes of awake objects, leaving out those refreshed already.
    void updateAabbs() override;
    // `o` cannot move before the next step and its box is up to date: marked with the
    // coming pass in the object's third user index, which nothing else uses.
    void refreshed(btCollisionObject& o) { o.setUserIndex3(pass_); }

private:
    using Key = std::array<long long, 6>;

    static long long id_of(const btCollisionObject* o);
    static Key key_of(const btPersistentManifold* m);
    void order_manifolds();
    void name_islands_after_first(btUnionFind& sets);

    struct Keyed {
        Key key;
        int position;  // in the dispatcher's list before sorting
        btPersistentManifold* manifold;
    };
    std::vector<Keyed> keyed_;
    int pass_ = 0;
    std::vector<int> root_, first_;  // per union-find element, for naming islands
};

}  // namespace engine
