// Queries through the service: the world's results turned into components. Nothing is
// allocated per call once the output vectors (and the service's scratch) have grown.

#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"

namespace hc {

// A collider on a child of a body yields the body's transform, not the child's. Without a body,
// `collider` must be set, as make_hit() ensures.
Transform& Physics::Hit::transform() const {
    return rigidbody ? rigidbody->transform() : collider->transform();
}

// Turns the world's user values back into components. When the collider is no longer registered it
// returns false before touching `out`, so callers drop the hit instead of handing out a null
// collider.
bool Physics::make_hit(const RaycastHit& h, Hit& out) const {
    Collider* c = colliders_.find(h.collider_user);
    if (!c)
        return false;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    out.collider = c;
    // Assigned on both paths because raycast_all() reuses one Hit: a static collider listed after
    // a body's would otherwise keep that body.
    out.rigidbody = h.body_user ? bodies_.find(h.body_user) : nullptr;
    return true;
}

QueryFilter Physics::filter(std::uint32_t mask, QueryTriggers triggers, const Rigidbody* ignore) {
    // An empty BodyId has index 0, which means no body is skipped.
    return {mask, triggers, ignore ? ignore->id() : BodyId{}};
}

std::optional<Physics::Hit> Physics::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                             std::uint32_t layer_mask, QueryTriggers triggers,
                                             const Rigidbody* ignore) {
    sync_transforms();
    const auto h =
        world_.raycast(origin, direction, max_distance, filter(layer_mask, triggers, ignore));
    Hit out;
    // The order matters: `*h` is read only once `h` is known to hold a hit. An unresolved collider
    // counts as a miss; nothing farther along the ray is tried.
    if (!h || !make_hit(*h, out))
        return std::nullopt;
    return out;
}

std::size_t Physics::raycast_all(Vec3 origin, Vec3 direction, float max_distance,
                                 std::vector<Hit>& out, std::uint32_t layer_mask,
                                 QueryTriggers triggers, const Rigidbody* ignore) {
    sync_transforms();
    out.clear();
    // `ray_hits_` is scratch shared by calls on this object, so they must not overlap.
    world_.raycast_all(origin, direction, max_distance, ray_hits_,
                       filter(layer_mask, triggers, ignore));
    Hit hit;
    for (const RaycastHit& h : ray_hits_)
        if (make_hit(h, hit))
            out.push_back(hit);
    // Can be less than ray_hits_.size(): three hits with one unresolved give 2.
    return out.size();
}

std::optional<Physics::Hit> Physics::sphere_cast(Vec3 origin, float radius, Vec3 direction,
                                                 float max_distance, std::uint32_t layer_mask,
                                                 QueryTriggers triggers, const Rigidbody* ignore) {
    sync_transforms();
    const auto h = world_.sphere_cast(origin, radius, direction, max_distance,
                                      filter(layer_mask, triggers, ignore));
    Hit out;
    if (!h || !make_hit(*h, out))
        return std::nullopt;
    return out;
}

std::size_t Physics::overlap_sphere(Vec3 centre, float radius, std::vector<Collider*>& out,
                                    std::uint32_t layer_mask, QueryTriggers triggers) {
    sync_transforms();
    out.clear();
    world_.overlap_sphere(centre, radius, overlap_hits_, {layer_mask, triggers, {}});
    // Hits are not merged by body, so one with several overlapping colliders appears once for
    // each.
    for (const OverlapHit& h : overlap_hits_)
        if (Collider* c = colliders_.find(h.collider_user))
            out.push_back(c);
    return out.size();
}

} // namespace hc
