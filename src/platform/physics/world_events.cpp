// Trigger and contact events: after each step the touching pairs are read from Bullet's
// contact manifolds and compared with the pairs of the step before.

#include "platform/physics/world_state.hpp"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <limits>

namespace hc {

namespace {

// A new pair needs real contact (up to this gap, m); it then lasts as long as Bullet keeps
// any contact point for it, which stops pairs from flickering at rest.
constexpr float kBeginGap = 0.001f;

// The order of the arguments does not matter: slots (7, 3) and (3, 7) both give 3 in the upper
// half and 7 in the lower. Sorting by key therefore sorts by the lower slot first, then the
// higher.
std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
    if (a > b)
        std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
}
std::uint32_t lo_slot(std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32);
}
std::uint32_t hi_slot(std::uint64_t key) {
    return static_cast<std::uint32_t>(key);
}

} // namespace

// Slot 0 means "no collider". An object with a positive user index is a single collider; otherwise
// its second user index names a body, and the child index picks one of that body's colliders.
std::uint32_t PhysicsWorld::Impl::collider_of(const btCollisionObject* o, int child) const {
    if (o->getUserIndex() > 0)
        return static_cast<std::uint32_t>(o->getUserIndex());
    const int body_slot = o->getUserIndex2();
    if (body_slot <= 0)
        return 0;
    const BodyRec& b = bodies[static_cast<std::size_t>(body_slot)];
    if (b.children.empty())
        return 0;
    // Without a compound the body's shape is its first collider's, so the child index is ignored.
    if (!b.compound)
        return b.children[0];
    if (child < 0 || static_cast<std::size_t>(child) >= b.children.size())
        return 0;
    return b.children[static_cast<std::size_t>(child)];
}

// Drops the pairs silently, with no end event. Erasing keeps the rest in key order, which the
// merge in collect_events relies on. A forgotten pair that still touches counts as new at the next
// collection.
void PhysicsWorld::Impl::forget_pairs(std::uint32_t slot) {
    std::erase_if(pairs, [slot](const PairRecord& p) {
        return lo_slot(p.key) == slot || hi_slot(p.key) == slot;
    });
}

// Merges two lists sorted by key, this step's touches and the pairs of the last step. Events and
// points are appended to their lists, which are not cleared here.
void PhysicsWorld::Impl::collect_events() {
    touches.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* pm = dispatcher->getManifoldByIndexInternal(m);
        const int n = pm->getNumContacts();
        for (int p = 0; p < n; ++p) {
            const btManifoldPoint& pt = pm->getContactPoint(p);
            // Looked up for each point, not each manifold: with compound bodies one manifold can
            // hold points of several collider pairs.
            const std::uint32_t c0 = collider_of(pm->getBody0(), pt.m_index0);
            const std::uint32_t c1 = collider_of(pm->getBody1(), pt.m_index1);
            if (c0 == 0 || c1 == 0 || c0 == c1)
                continue;
            // Stores indices into the dispatcher's manifolds, so a touch is good only until those
            // change. The last field tells whether the lower slot is on the manifold's first
            // object.
            touches.push_back({pair_key(c0, c1), static_cast<std::uint32_t>(m),
                               static_cast<std::uint32_t>(p), c0 < c1 ? 1u : 0u});
        }
    }
    // Brings the points of a pair together, even from different manifolds. The manifold and point
    // indices break ties, so no two touches compare equal.
    std::sort(touches.begin(), touches.end(), [](const Touch& a, const Touch& b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.manifold != b.manifold)
            return a.manifold < b.manifold;
        return a.point < b.point;
    });

    auto point_of = [&](const Touch& t) -> const btManifoldPoint& {
        return dispatcher->getManifoldByIndexInternal(static_cast<int>(t.manifold))
            ->getContactPoint(static_cast<int>(t.point));
    };
    auto body_of = [&](std::uint32_t collider_slot) {
        const std::uint32_t b = colliders[collider_slot].body;
        return b ? body_id(b) : BodyId{};
    };
    auto body_user = [&](std::uint32_t collider_slot) {
        const std::uint32_t b = colliders[collider_slot].body;
        return b ? bodies[b].user : std::uint64_t{0};
    };
    auto velocity_of = [&](std::uint32_t collider_slot) {
        const std::uint32_t b = colliders[collider_slot].body;
        return b ? bodies[b].pre_velocity : Vec3{};
    };
    auto emit = [&](std::uint64_t key, bool trigger, EventPhase phase, const Touch* first,
                    const Touch* last) {
        const std::uint32_t lo = lo_slot(key), hi = hi_slot(key);
        // The trigger comes first in the event; if both are triggers, the lower slot does.
        if (trigger) {
            const bool lo_is_trigger = colliders[lo].trigger;
            const std::uint32_t t = lo_is_trigger ? lo : hi, o = lo_is_trigger ? hi : lo;
            trigger_events.push_back({phase, collider_id(t), collider_id(o), body_of(t), body_of(o),
                                      colliders[t].user, colliders[o].user, body_user(t),
                                      body_user(o)});
            return;
        }
        ContactEvent e{phase,        collider_id(lo),    collider_id(hi),    body_of(lo),
                       body_of(hi),  colliders[lo].user, colliders[hi].user, body_user(lo),
                       body_user(hi)};
        // Points of an event are a range in the shared contact_points list. An end event adds
        // none, so its count is 0.
        e.first_point = static_cast<std::uint32_t>(contact_points.size());
        if (phase == EventPhase::begin) {
            e.relative_velocity = velocity_of(hi) - velocity_of(lo);
            for (const Touch* t = first; t != last; ++t) {
                const btManifoldPoint& pt = point_of(*t);
                // Bullet's normal points from the manifold's second object to its first.
                const Vec3 n = to_vec(pt.m_normalWorldOnB);
                // The point lies midway between the two surfaces, and the normal is flipped where
                // needed so that it runs from the higher slot to the lower.
                contact_points.push_back(
                    {(to_vec(pt.getPositionWorldOnA()) + to_vec(pt.getPositionWorldOnB())) * 0.5f,
                     t->lo_on_first ? n : -n, static_cast<float>(pt.getDistance())});
            }
        }
        e.point_count = static_cast<std::uint32_t>(contact_points.size()) - e.first_point;
        contact_events.push_back(e);
    };

    next_pairs.clear();
    std::size_t old = 0;
    // With old pairs A, B, D and touches of B and C, A ends, B goes on, C begins and D ends.
    for (std::size_t i = 0; i < touches.size();) {
        const std::uint64_t key = touches[i].key;
        std::size_t j = i;
        float gap = std::numeric_limits<float>::max();
        while (j < touches.size() && touches[j].key == key) {
            gap = std::min(gap, static_cast<float>(point_of(touches[j]).getDistance()));
            ++j;
        }
        // Old pairs with smaller keys were passed over by the touches, so they have ended.
        while (old < pairs.size() && pairs[old].key < key) {
            emit(pairs[old].key, pairs[old].trigger, EventPhase::end, nullptr, nullptr);
            ++old;
        }
        const bool was = old < pairs.size() && pairs[old].key == key;
        const bool trigger = colliders[lo_slot(key)].trigger || colliders[hi_slot(key)].trigger;
        // A known pair goes on without a gap test or an event. It keeps the trigger flag it began
        // with, so its end goes to the same list as its begin.
        if (was) {
            next_pairs.push_back(pairs[old]);
            ++old;
        } else if (gap <= kBeginGap) {
            // A pair with a gap of 0.004 is not recorded and is tested afresh next step; once the
            // gap is 0.0005 it begins.
            next_pairs.push_back({key, trigger});
            emit(key, trigger, EventPhase::begin, touches.data() + i, touches.data() + j);
        }
        i = j;
    }
    for (; old < pairs.size(); ++old)
        emit(pairs[old].key, pairs[old].trigger, EventPhase::end, nullptr, nullptr);
    // Groups were visited in ascending key order, so the new list is already sorted for the next
    // merge. Swapping keeps both buffers for reuse.
    pairs.swap(next_pairs);
}

} // namespace hc
