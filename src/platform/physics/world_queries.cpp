// Ray casts, sphere casts and sphere overlaps against layer masks.

#include "platform/physics/world_state.hpp"

#include <algorithm>
#include <btBulletDynamicsCommon.h>

namespace hc {

namespace {

using Impl = PhysicsWorld::Impl;

// A checked query: dir has unit length and length is already cut to the world's reach. Bullet
// reports hits as fractions of from..to, so fraction times length is the distance.
struct Ray {
    Vec3 origin{};
    Vec3 dir{};
    float length = 0;
    btVector3 from, to;
};

// Fills the ray and returns true, or returns false for input that cannot be cast. An infinite
// max_distance is accepted and cut below; a distance of 0 passes too.
bool prepare(const Impl& w, Vec3 origin, Vec3 direction, float max_distance, Ray& ray) {
    if (!origin.finite() || !direction.finite() || std::isnan(max_distance) || max_distance < 0)
        return false;
    const float len = direction.magnitude();
    // Too short a direction cannot be normalised. The negated comparison also turns away NaN.
    if (!(len > 1e-12f))
        return false;
    // An unlimited query reaches just past the world bounds.
    const Vec3 middle = (w.desc.bounds_min + w.desc.bounds_max) * 0.5f;
    // The distance to the middle is added so that a start far from it can still cross the world:
    // an origin 300 m from the middle gets 300 m more.
    const float reach = w.query_reach + distance(origin, middle);
    ray.origin = origin;
    ray.dir = direction / len;
    ray.length = std::min(max_distance, reach);
    ray.from = to_bt(origin);
    ray.to = to_bt(origin + ray.dir * ray.length);
    return true;
}

// The generation must match as well as the slot, so an outdated id does not hide a newer body that
// has taken over the same slot.
bool body_ignored(const Impl& w, int body_slot, const QueryFilter& f) {
    return body_slot > 0 && f.ignore_body.index == static_cast<std::uint32_t>(body_slot) &&
           w.bodies[static_cast<std::size_t>(body_slot)].generation == f.ignore_body.generation;
}

// First cut on a whole object: its layers, whether it is a trigger, the ignored body.
bool object_passes(const Impl& w, const btCollisionObject* o, const QueryFilter& f) {
    if (body_ignored(w, o->getUserIndex2(), f))
        return false;
    if (const int slot = o->getUserIndex(); slot > 0) {
        // The object is one collider here, so its layer and trigger flag settle the matter.
        const ColliderRec& c = w.colliders[static_cast<std::size_t>(slot)];
        return ((f.layer_mask >> c.layer) & 1u) != 0 &&
               !(c.trigger && f.triggers == QueryTriggers::ignore);
    }
    // A body passes if it shares any layer bit with the mask. Bits 0110 pass a mask of 0100, yet a
    // collider of that body on layer 1 must still be refused, which passing_collider does once the
    // child is known.
    return (w.bodies[static_cast<std::size_t>(o->getUserIndex2())].layer_bits & f.layer_mask) != 0;
}

// The collider a result came from, or 0 when its layer is filtered out.
std::uint32_t passing_collider(const Impl& w, const btCollisionObject* o, int child,
                               const QueryFilter& f) {
    const std::uint32_t slot = w.collider_of(o, child);
    if (slot == 0 || ((f.layer_mask >> w.colliders[slot].layer) & 1u) == 0)
        return 0;
    return slot;
}

// A collider without a body leaves the body fields of the hit at their defaults.
RaycastHit make_hit(const Impl& w, std::uint32_t slot, Vec3 point, Vec3 normal, float dist) {
    const ColliderRec& c = w.colliders[slot];
    RaycastHit h;
    h.point = point;
    h.normal = normal;
    h.distance = dist;
    h.collider = w.collider_id(slot);
    h.collider_user = c.user;
    if (c.body) {
        h.body = w.body_id(c.body);
        h.body_user = w.bodies[c.body].user;
    }
    return h;
}

// Works in two ways: with no list it keeps the closest hit in best, with a list it appends each
// accepted hit, unsorted. It holds references to the world, filter and ray, which must outlive it.
class RayQuery : public btCollisionWorld::RayResultCallback {
public:
    RayQuery(const Impl& w, const QueryFilter& f, const Ray& ray, std::vector<RaycastHit>* all)
        : w_(w), f_(f), ray_(ray), all_(all) {}

    // Bullet asks this for each candidate of the broad phase. For a box the answer comes with a
    // side effect: the hit is recorded at once, and false keeps Bullet from testing the same box
    // again and reporting it twice.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!object_passes(w_, o, f_))
            return false;
        // Static and trigger boxes (most of a city) are met with a slab test here, which is
        // several times cheaper than Bullet's general convex ray test; the rest go to Bullet.
        if (o->getUserIndex() > 0 &&
            o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const_cast<RayQuery*>(this)->ray_box(*o);
            return false;
        }
        return true;
    }

    // Takes hits from both Bullet and ray_box. The returned fraction is the limit beyond which
    // Bullet may skip further hits.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        const btCollisionObject* o = r.m_collisionObject;
        // For a compound shape Bullet puts the child's index in m_triangleIndex. Without shape
        // info -1 is passed on, which collider_of accepts only where no child has to be picked.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const std::uint32_t slot = passing_collider(w_, o, child, f_);
        // A refused hit leaves the limit as it was, so it cannot hide a collider behind it.
        if (slot == 0)
            return m_closestHitFraction;
        if (!all_ && r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        const btVector3 n = normal_in_world
                                ? r.m_hitNormalLocal
                                : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const float dist = static_cast<float>(r.m_hitFraction) * ray_.length;
        const RaycastHit h = make_hit(w_, slot, ray_.origin + ray_.dir * dist, to_vec(n), dist);
        // The base class's hasHit() looks at this pointer, and raycast relies on it.
        m_collisionObject = o;
        // When collecting, the closest fraction stays at its initial 1, so a near hit does not cut
        // off the ones behind it.
        if (all_) {
            all_->push_back(h);
        } else {
            best = h;
            m_closestHitFraction = r.m_hitFraction;
        }
        return m_closestHitFraction;
    }

    RaycastHit best;

private:
    // The ray against a box in the box's frame: the entry point of the slabs, if the ray starts
    // outside the box and enters it within its length.
    void ray_box(const btCollisionObject& o) {
        const btTransform& t = o.getWorldTransform();
        const btVector3 from = t.invXform(ray_.from);
        // The direction keeps the full length of the ray, so the slab values below are fractions
        // of the ray like Bullet's own. The transpose of a rotation is its inverse.
        const btVector3 d = t.getBasis().transpose() * (ray_.to - ray_.from);
        const btVector3 h =
            static_cast<const btBoxShape*>(o.getCollisionShape())->getHalfExtentsWithMargin();
        // Example: half extent 1, start at x = -5, ray of 10 along x. The slab is entered at 0.4
        // and left at 0.6, so the hit is at fraction 0.4, a distance of 4, with normal -x.
        btScalar enter = -1, leave = 1;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            // The ray runs parallel to this pair of faces: it either misses outright or the slab
            // sets no limit. Dividing by d[i] would be useless here.
            if (std::abs(d[i]) < btScalar(1e-12)) {
                if (from[i] < -h[i] || from[i] > h[i])
                    return;
                continue;
            }
            btScalar a = (-h[i] - from[i]) / d[i], b = (h[i] - from[i]) / d[i];
            if (a > b)
                std::swap(a, b);
            // The slab entered last holds the face that is hit, so its axis is kept for the
            // normal.
            if (a > enter) {
                enter = a;
                axis = i;
            }
            leave = std::min(leave, b);
            // One slab is left before another is entered, so the ray passes the box by.
            if (enter > leave)
                return;
        }
        if (axis < 0 || enter <= 0 || enter > 1)
            return; // inside from the start, or not reached
        btVector3 n(0, 0, 0);
        // The face that is hit looks against the ray: moving towards +x meets the -x face.
        n[axis] = d[axis] > 0 ? -1 : 1;
        btCollisionWorld::LocalRayResult r(&o, nullptr, t.getBasis() * n, enter);
        // Goes through the common path, so boxes follow the same layer and closest-hit rules. The
        // normal has already been turned into world space, hence true.
        addSingleResult(r, true);
    }

    const Impl& w_;
    const QueryFilter& f_;
    const Ray& ray_;
    std::vector<RaycastHit>* all_;
};

// Keeps the closest hit of a moving sphere. Filtering is in two stages as for rays: whole objects
// first, then the collider that was hit.
class SweepQuery : public btCollisionWorld::ConvexResultCallback {
public:
    SweepQuery(const Impl& w, const QueryFilter& f, const Ray& ray) : w_(w), f_(f), ray_(ray) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return object_passes(w_, static_cast<const btCollisionObject*>(proxy->m_clientObject), f_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normal_in_world) override {
        // A sphere that starts touching a collider does not see it.
        if (r.m_hitFraction <= 0 || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        const btCollisionObject* o = r.m_hitCollisionObject;
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const std::uint32_t slot = passing_collider(w_, o, child, f_);
        if (slot == 0)
            return m_closestHitFraction;
        const btVector3 n = normal_in_world
                                ? r.m_hitNormalLocal
                                : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // This is how far the sphere's centre travels, not the distance to the contact point: a
        // sphere of radius 0.5 sent straight at a wall 3 m away gives 2.5.
        const float dist = static_cast<float>(r.m_hitFraction) * ray_.length;
        // Despite its name, m_hitPointLocal is in world space for Bullet's sweeps, so it is not
        // transformed.
        best = make_hit(w_, slot, to_vec(r.m_hitPointLocal), to_vec(n), dist);
        found = true;
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }

    RaycastHit best;
    bool found = false;

private:
    const Impl& w_;
    const QueryFilter& f_;
    const Ray& ray_;
};

// Gathers the objects whose bounding boxes meet the query's; filters and exact distances come
// later. Returning true lets the search go on.
class Collector : public btBroadphaseAabbCallback {
public:
    explicit Collector(std::vector<const btCollisionObject*>& out) : out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<const btCollisionObject*>& out_;
};

// Distance from a point to the surface of a shape placed at t; 0 inside.
float surface_distance(const btCollisionShape& shape, const btTransform& t, const btVector3& p) {
    // In the shape's own frame boxes and capsules line up with the axes.
    const btVector3 q = t.invXform(p);
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        // Only the excess beyond each half extent counts. With half extents of 1 the point (4, 5,
        // 0) leaves (3, 4, 0), a distance of 5.
        const btVector3 out(std::max<btScalar>(0, std::abs(q.x()) - h.x()),
                            std::max<btScalar>(0, std::abs(q.y()) - h.y()),
                            std::max<btScalar>(0, std::abs(q.z()) - h.z()));
        return static_cast<float>(out.length());
    }
    case SPHERE_SHAPE_PROXYTYPE:
        return static_cast<float>(std::max<btScalar>(
            0, q.length() - static_cast<const btSphereShape&>(shape).getRadius()));
    case CAPSULE_SHAPE_PROXYTYPE: {
        // A capsule is a segment with a radius; the half height covers the segment without the
        // caps. With half height 1 and radius 0.5, a point 3 up the axis is nearest to the
        // segment's end at 1, so the distance is 2 - 0.5 = 1.5.
        const auto& cap = static_cast<const btCapsuleShape&>(shape);
        const int axis = cap.getUpAxis();
        const btScalar hh = cap.getHalfHeight();
        btVector3 core(0, 0, 0);
        core[axis] = std::clamp(q[axis], -hh, hh);
        return static_cast<float>(std::max<btScalar>(0, (q - core).length() - cap.getRadius()));
    }
    default:
        // Other shapes count as distance 0, so overlap_sphere accepts them on the coarse test
        // alone.
        return 0;
    }
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                const QueryFilter& filter) const {
    Ray ray;
    if (!prepare(*impl_, origin, direction, max_distance, ray))
        return std::nullopt;
    RayQuery q(*impl_, filter, ray, nullptr);
    impl_->world->rayTest(ray.from, ray.to, q);
    if (!q.hasHit())
        return std::nullopt;
    return q.best;
}

std::size_t PhysicsWorld::raycast_all(Vec3 origin, Vec3 direction, float max_distance,
                                      std::vector<RaycastHit>& out,
                                      const QueryFilter& filter) const {
    // Cleared before the input is checked, so a refused query leaves an empty list and not old
    // hits.
    out.clear();
    Ray ray;
    if (!prepare(*impl_, origin, direction, max_distance, ray))
        return 0;
    RayQuery q(*impl_, filter, ray, &out);
    impl_->world->rayTest(ray.from, ray.to, q);
    // Bullet does not report hits in order of distance. Equal distances are ordered by collider
    // index.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider.index < b.collider.index;
    });
    return out.size();
}

std::optional<RaycastHit> PhysicsWorld::sphere_cast(Vec3 origin, float radius, Vec3 direction,
                                                    float max_distance,
                                                    const QueryFilter& filter) const {
    // Unlike a ray cast, a length of 0 is refused here, as there is no path to sweep. A radius of
    // 0 is allowed.
    Ray ray;
    if (!std::isfinite(radius) || radius < 0 ||
        !prepare(*impl_, origin, direction, max_distance, ray) || ray.length <= 0)
        return std::nullopt;
    const btSphereShape sphere(radius);
    SweepQuery q(*impl_, filter, ray);
    const btTransform from(btQuaternion::getIdentity(), ray.from);
    const btTransform to(btQuaternion::getIdentity(), ray.to);
    impl_->world->convexSweepTest(&sphere, from, to, q);
    if (!q.found)
        return std::nullopt;
    return q.best;
}

std::size_t PhysicsWorld::overlap_sphere(Vec3 centre, float radius, std::vector<OverlapHit>& out,
                                         const QueryFilter& filter) const {
    out.clear();
    if (!centre.finite() || !std::isfinite(radius) || radius < 0)
        return 0;
    const Impl& w = *impl_;
    // The buffer belongs to the world and is reused between calls, although this method is const.
    // Two overlap queries on one world must therefore not run at the same time.
    auto& found = w.scratch_objects;
    found.clear();
    const btVector3 c = to_bt(centre);
    const btVector3 r(radius, radius, radius);
    Collector collect(found);
    // Searches the cube around the sphere, so objects near its corners are found too; the distance
    // test in consider drops those out of reach.
    w.broadphase->aabbTest(c - r, c + r, collect);

    auto consider = [&](std::uint32_t slot, const btCollisionShape& shape, const btTransform& t) {
        const float d = surface_distance(shape, t, c);
        // Just touching the sphere still counts, and a centre inside a shape gives distance 0.
        if (d > radius)
            return;
        const ColliderRec& rec = w.colliders[slot];
        OverlapHit h;
        h.collider = w.collider_id(slot);
        h.collider_user = rec.user;
        if (rec.body) {
            h.body = w.body_id(rec.body);
            h.body_user = w.bodies[rec.body].user;
        }
        h.distance = d;
        out.push_back(h);
    };
    for (const btCollisionObject* o : found) {
        if (!object_passes(w, o, filter))
            continue;
        if (const int slot = o->getUserIndex(); slot > 0) {
            consider(static_cast<std::uint32_t>(slot), *o->getCollisionShape(),
                     o->getWorldTransform());
            continue;
        }
        const BodyRec& b = w.bodies[static_cast<std::size_t>(o->getUserIndex2())];
        const btTransform& bt = o->getWorldTransform();
        // A body without a compound has one shape placed at the body's own transform. Its layer is
        // still checked by itself, because object_passes looked only at the body's combined bits.
        if (!b.compound) {
            if (!b.children.empty() &&
                ((filter.layer_mask >> w.colliders[b.children[0]].layer) & 1u) != 0)
                consider(b.children[0], *o->getCollisionShape(), bt);
            continue;
        }
        // Each child is measured by itself, so one body can give several hits. This needs the
        // compound's children and b.children in the same order. A child's transform is relative to
        // the body, hence the product with bt.
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
            const std::uint32_t slot = b.children[static_cast<std::size_t>(i)];
            if (((filter.layer_mask >> w.colliders[slot].layer) & 1u) != 0)
                consider(slot, *b.compound->getChildShape(i),
                         bt * b.compound->getChildTransform(i));
        }
    }
    // Ties are common here, since all shapes around the centre have distance 0; the collider index
    // then sets the order.
    std::sort(out.begin(), out.end(), [](const OverlapHit& a, const OverlapHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider.index < b.collider.index;
    });
    return out.size();
}

} // namespace hc
