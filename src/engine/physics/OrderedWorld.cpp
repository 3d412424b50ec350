/*
 * Gives Bullet's islands and contact manifolds an order that follows from the objects and not from
 * the history of their pairs. Within a step the islands are named first, then the manifolds are
 * sorted just before Bullet's own solve reads them; both passes reuse member vectors as scratch.
 * The box pass shares a pass number with refreshed(), which marks the objects it may skip.
 */
#include "engine/physics/OrderedWorld.hpp"

#include <algorithm>
#include <limits>
#include <tuple>

namespace engine {

void OrderedWorld::solveConstraints(btContactSolverInfo& info) {
    order_manifolds();
    btDiscreteDynamicsWorld::solveConstraints(info);
}

void OrderedWorld::calculateSimulationIslands() {
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    islands.updateActivationState(getCollisionWorld(), getCollisionWorld()->getDispatcher());
    btUnionFind& sets = islands.getUnionFind();
    // Static and kinematic objects join nothing, so two piles resting on one floor stay two
    // islands.
    auto joins = [&](const btCollisionObject* a, const btCollisionObject* b) {
        if (a != nullptr && b != nullptr && !a->isStaticOrKinematicObject() &&
            !b->isStaticOrKinematicObject())
            sets.unite(a->getIslandTag(), b->getIslandTag());
    };
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        joins(m_predictiveManifolds[i]->getBody0(), m_predictiveManifolds[i]->getBody1());
    }
    for (int i = 0; i < m_constraints.size(); ++i) {
        btTypedConstraint* c = m_constraints[i];
        if (c->isEnabled()) joins(&c->getRigidBodyA(), &c->getRigidBodyB());
    }
    name_islands_after_first(sets);
    islands.storeIslandActivationState(getCollisionWorld());
}

void OrderedWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        // The mark goes stale by itself once `pass_` moves on, so nothing has to clear it.
        if (o->getUserIndex3() == pass_) continue;
        updateSingleAabb(o);
    }
    // The next pass's mark; never Bullet's -1 that every object starts with.
    pass_ = pass_ == std::numeric_limits<int>::max() ? 0 : pass_ + 1;
}

// An object without an id of its own is keyed by its broadphase id, raised by 2^40 so that it
// cannot meet an id from the int range.
long long OrderedWorld::id_of(const btCollisionObject* o) {
    return o->getUserIndex2() >= 0 ? o->getUserIndex2()
                                   : (1ll << 40) + o->getBroadphaseHandle()->m_uniqueId;
}

// The smaller id goes first and the part indices swap with it, so the key is the same whichever
// object Bullet lists as body 0: ids 9 and 4 give 4, 9, then index 1 before index 0. A manifold
// with no contacts keeps -1 in the last four places.
OrderedWorld::Key OrderedWorld::key_of(const btPersistentManifold* m) {
    long long a = id_of(m->getBody0()), b = id_of(m->getBody1());
    Key key{std::min(a, b), std::max(a, b), -1, -1, -1, -1};
    if (m->getNumContacts() > 0) {
        const btManifoldPoint& p = m->getContactPoint(0);
        key[2] = a < b ? p.m_index0 : p.m_index1;
        key[3] = a < b ? p.m_index1 : p.m_index0;
        key[4] = a < b ? p.m_partId0 : p.m_partId1;
        key[5] = a < b ? p.m_partId1 : p.m_partId0;
    }
    return key;
}

void OrderedWorld::order_manifolds() {
    btDispatcher& d = *getDispatcher();
    const int count = d.getNumManifolds();
    if (count < 2) return;
    btPersistentManifold** manifolds = d.getInternalManifoldPointer();
    keyed_.clear();
    for (int i = 0; i < count; ++i) keyed_.push_back({key_of(manifolds[i]), i, manifolds[i]});
    // Equal keys keep their order (as a stable sort would, without its buffer). Last
    // step's order mostly holds, new pairs aside, so check before sorting.
    const auto before = [](const Keyed& x, const Keyed& y) {
        return std::tie(x.key, x.position) < std::tie(y.key, y.position);
    };
    if (!std::is_sorted(keyed_.begin(), keyed_.end(), before)) {
        std::sort(keyed_.begin(), keyed_.end(), before);
    }
    for (int i = 0; i < count; ++i) {
        manifolds[i] = keyed_[static_cast<std::size_t>(i)].manifold;
        manifolds[i]->m_index1a = i;  // where the dispatcher looks for it when it goes
    }
}

// With elements 1 and 3 joined under root 3, `first_[3]` becomes 1 and both are renamed 1. The
// renaming waits for a second loop because find() still follows the old links in the first.
void OrderedWorld::name_islands_after_first(btUnionFind& sets) {
    const int n = sets.getNumElements();
    root_.resize(static_cast<std::size_t>(n));  // reused: no allocation in a steady step
    first_.assign(static_cast<std::size_t>(n), n);
    for (int i = 0; i < n; ++i) {
        root_[static_cast<std::size_t>(i)] = sets.find(i);
        int& f = first_[static_cast<std::size_t>(root_[static_cast<std::size_t>(i)])];
        f = std::min(f, i);
    }
    for (int i = 0; i < n; ++i) {
        sets.getElement(i).m_id =
            first_[static_cast<std::size_t>(root_[static_cast<std::size_t>(i)])];
    }
}

}  // namespace engine
