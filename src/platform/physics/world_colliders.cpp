// Colliders: shapes, static placement, attachment to bodies, triggers and layers.

#include "platform/physics/world_state.hpp"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace hc {

namespace {

bool finite(const Pose& p) {
    return p.position.finite() && p.rotation.finite();
}

// Zero passes, so flat or point-like shapes are allowed; NaN and infinity do not.
bool usable(float v) {
    return std::isfinite(v) && v >= 0;
}

std::string describe(const ShapeDesc& s) {
    char text[160];
    switch (s.kind) {
    case ShapeKind::box:
        std::snprintf(text, sizeof text, "box size (%g, %g, %g)", double(s.size.x),
                      double(s.size.y), double(s.size.z));
        break;
    case ShapeKind::sphere:
        std::snprintf(text, sizeof text, "sphere radius %g", double(s.radius));
        break;
    case ShapeKind::capsule:
        std::snprintf(text, sizeof text, "capsule radius %g height %g", double(s.radius),
                      double(s.height));
        break;
    }
    return text;
}

// Exact: a set that changes nothing must leave the body, its contacts and its sleep alone.
bool same_shape(const ShapeDesc& a, const ShapeDesc& b) {
    const auto same = [](Vec3 u, Vec3 v) { return u.x == v.x && u.y == v.y && u.z == v.z; };
    return a.kind == b.kind && same(a.size, b.size) && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction && same(a.center, b.center);
}

// Bullet rounds box corners by the margin; small boxes get a smaller one so they keep their
// size.
constexpr float kBoxMargin = 0.04f;

// Gathers the objects whose bounds meet the tested box. Returning true keeps the search going, and
// the matches are handled after it ends.
class BroadphaseCollector : public btBroadphaseAabbCallback {
public:
    explicit BroadphaseCollector(std::vector<const btCollisionObject*>& out) : out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<const btCollisionObject*>& out_;
};

} // namespace

// Only the centre and the sizes that the kind uses are tested, so a sphere with a NaN height
// passes. Throws on a bad value; zero is accepted.
void check_shape(const ShapeDesc& s) {
    bool ok = s.center.finite();
    switch (s.kind) {
    case ShapeKind::box:
        ok = ok && usable(s.size.x) && usable(s.size.y) && usable(s.size.z);
        break;
    case ShapeKind::sphere:
        ok = ok && usable(s.radius);
        break;
    case ShapeKind::capsule:
        ok = ok && usable(s.radius) && usable(s.height);
        break;
    }
    if (!ok)
        throw std::invalid_argument("collider size must be finite and not negative: " +
                                    describe(s) + (s.center.finite() ? "" : ", centre not finite"));
}

std::unique_ptr<btCollisionShape> make_shape(const ShapeDesc& s) {
    switch (s.kind) {
    case ShapeKind::box: {
        const btVector3 half = to_bt(s.size) * 0.5f;
        auto box = std::make_unique<btBoxShape>(half);
        const float smallest = std::min({half.x(), half.y(), half.z()});
        // A unit cube keeps the full 0.04 margin, because a quarter of its half size is 0.125. A
        // plate 0.1 thick has a half size of 0.05 and gets 0.0125.
        box->setMargin(std::min(kBoxMargin, 0.25f * smallest));
        return box;
    }
    case ShapeKind::sphere:
        return std::make_unique<btSphereShape>(s.radius);
    case ShapeKind::capsule: {
        // Bullet's capsule height leaves out the round caps: radius 0.5 and height 2 give a
        // straight part of 1. A height below twice the radius gives 0, which leaves a sphere.
        const float straight = std::max(0.0f, s.height - 2 * s.radius);
        switch (s.direction) {
        case Axis::x:
            return std::make_unique<btCapsuleShapeX>(s.radius, straight);
        case Axis::y:
            return std::make_unique<btCapsuleShape>(s.radius, straight);
        case Axis::z:
            return std::make_unique<btCapsuleShapeZ>(s.radius, straight);
        }
    }
    }
    return std::make_unique<btSphereShape>(s.radius);
}

// Serves as the weight of a collider in its body's centre of mass and inertia. For a capsule of
// radius 1 and height 4 the straight part is 2, so the volume is π × (2 + 4/3), about 10.47.
float shape_volume(const ShapeDesc& s) {
    switch (s.kind) {
    case ShapeKind::box:
        return s.size.x * s.size.y * s.size.z;
    case ShapeKind::sphere:
        return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    case ShapeKind::capsule: {
        const float straight = std::max(0.0f, s.height - 2 * s.radius);
        return kPi * s.radius * s.radius * (straight + 4.0f / 3.0f * s.radius);
    }
    }
    return 0;
}

// ---- Impl: colliders ----

ColliderId PhysicsWorld::Impl::add_collider(const ColliderDesc& d) {
    // All checks come before a slot is taken, so a throw here leaves the tables unchanged.
    check_shape(d.shape);
    check_layer(d.layer);
    if (!finite(d.pose))
        throw std::invalid_argument("collider pose must be finite");
    if (d.body && !body(d.body))
        throw std::invalid_argument("collider body handle is stale");
    std::uint32_t slot;
    if (!free_colliders.empty()) {
        slot = free_colliders.back();
        free_colliders.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(colliders.size());
        colliders.emplace_back();
    }
    ColliderRec& c = colliders[slot];
    // Kept across the reset, so ids of the slot's former collider stay stale.
    const std::uint32_t generation = c.generation;
    c = ColliderRec{};
    c.generation = generation;
    c.live = true;
    c.shape = d.shape;
    c.pose = {d.pose.position, unit(d.pose.rotation)};
    c.trigger = d.is_trigger;
    c.enabled = d.enabled;
    c.layer = d.layer;
    c.user = d.user;
    c.bt_shape = make_shape(d.shape);
    // A solid collider on a body has no collision object of its own, so its shape carries the slot
    // that leads back to the record.
    c.bt_shape->setUserIndex(static_cast<int>(slot));
    c.bt_shape->setUserPointer(this);
    ++live_colliders;
    const ColliderId id = collider_id(slot);
    if (d.body)
        attach(slot, d.body.index, c.pose);
    else
        sync_object(slot);
    return id;
}

void PhysicsWorld::Impl::remove_collider(std::uint32_t slot) {
    // Done while the record is still live and attached.
    forget_pairs(slot);
    ColliderRec& c = colliders[slot];
    // Makes sync_object below only take the object out and not put it back.
    c.enabled = false;
    if (const std::uint32_t old = c.body; old != 0) {
        auto& list = bodies[old].colliders;
        list.erase(std::remove(list.begin(), list.end(), collider_id(slot)), list.end());
        c.body = 0;
        // Gives the body a shape without this collider before bt_shape is freed. A trigger is not
        // part of the body's shape, so no rebuild is needed.
        if (!c.trigger)
            rebuild_body(old);
    }
    sync_object(slot);
    // The object points at the shape, so it is freed first.
    c.object.reset();
    c.bt_shape.reset();
    c.live = false;
    ++c.generation;
    free_colliders.push_back(slot);
    --live_colliders;
}

Pose PhysicsWorld::Impl::collider_world_frame(const ColliderRec& c) const {
    // The pose is relative to the body's object when there is one, and a world pose otherwise.
    return c.body ? compose(object_pose(bodies[c.body]), shape_frame(c)) : shape_frame(c);
}

// Makes the collider's own Bullet object match its record. Static colliders and triggers have one;
// a solid collider on a body is part of the body's shape and has none. Callers run it after any
// change of shape, layer, body, trigger or enabled state.
void PhysicsWorld::Impl::sync_object(std::uint32_t slot) {
    ColliderRec& c = colliders[slot];
    const bool own_object = c.trigger || c.body == 0;
    const bool want = c.live && c.enabled && own_object && (c.body == 0 || bodies[c.body].in_world);
    // The object leaves even if it is wanted again, so that it returns with its new shape, layer
    // and flags and without old pairs.
    object_out(c);
    if (!want)
        return;
    if (!c.object)
        c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.bt_shape.get());
    o.setUserIndex(static_cast<int>(slot));
    o.setUserIndex2(static_cast<int>(c.body));
    int flags =
        c.body == 0 ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    const btTransform t = to_bt(collider_world_frame(c));
    o.setWorldTransform(t);
    o.setInterpolationWorldTransform(t);
    // Each layer is one bit: layer 3 gives group 8. The mask holds the layers it may meet.
    const int group = static_cast<int>(1u << c.layer);
    const int mask = static_cast<int>(layer_masks[static_cast<std::size_t>(c.layer)]);
    c.object_in_world = true;
    if (c.body != 0) {
        // A body's triggers follow it and stay awake.
        world->addCollisionObject(&o, group, mask);
        o.forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    // Static colliders sleep, so pairs between them and sleeping bodies are not refreshed.
    o.forceActivationState(ISLAND_SLEEPING);
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(t, lo, hi);
    // Static colliders enter the broadphase directly and stay off the world's object list, so its
    // loops over objects do not visit them. broadphase_only records this, because object_out must
    // remove them by the same route.
    o.setBroadphaseHandle(broadphase->createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o,
                                                  group, mask, dispatcher.get()));
    c.broadphase_only = true;
    if (!simulated.empty())
        wake_around(lo, hi);
}

void PhysicsWorld::Impl::object_out(ColliderRec& c) {
    if (!c.object_in_world)
        return;
    // The Bullet object itself is kept for sync_object to reuse.
    c.object_in_world = false;
    btCollisionObject& o = *c.object;
    if (!c.broadphase_only) {
        world->removeCollisionObject(&o);
        return;
    }
    c.broadphase_only = false;
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    // Pairs and their cached contacts refer to the proxy, so they are cleared before it is
    // destroyed. The handle is then nulled, as it would point at freed memory.
    broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
    broadphase->destroyProxy(proxy, dispatcher.get());
    o.setBroadphaseHandle(nullptr);
}

// Moves a collider to another body, or makes it static when body_slot is 0, in which case `pose`
// is a world pose. Slot 0 stands for no body throughout.
void PhysicsWorld::Impl::attach(std::uint32_t slot, std::uint32_t body_slot, const Pose& pose) {
    ColliderRec& c = colliders[slot];
    const std::uint32_t old = c.body;
    if (old != 0) {
        auto& list = bodies[old].colliders;
        // Also done when the body stays the same, since the id is added again below and would
        // otherwise be listed twice.
        list.erase(std::remove(list.begin(), list.end(), collider_id(slot)), list.end());
    }
    c.body = body_slot;
    c.pose = pose;
    // The old body must let go of the shape. If it is also the new body, the rebuild below covers
    // it.
    if (old != 0 && old != body_slot && !c.trigger)
        rebuild_body(old);
    if (body_slot != 0) {
        bodies[body_slot].colliders.push_back(collider_id(slot));
        if (!c.trigger)
            rebuild_body(body_slot);
    }
    sync_object(slot);
}

// Wakes the dynamic bodies whose bounds meet the box. Overlapping bounds are enough, so a body
// that is near but not touching may wake too.
void PhysicsWorld::Impl::wake_around(const btVector3& lo, const btVector3& hi) {
    auto& found = scratch_objects;
    found.clear();
    BroadphaseCollector collect(found);
    broadphase->aabbTest(lo, hi, collect);
    for (const btCollisionObject* o : found)
        if (o->getUserIndex() == 0 && o->getUserIndex2() > 0) {
            BodyRec& b = bodies[static_cast<std::size_t>(o->getUserIndex2())];
            if (!b.kinematic)
                b.rb->activate(true);
        }
}

// ---- Public: colliders ----

ColliderId PhysicsWorld::create_collider(const ColliderDesc& desc) {
    return impl_->add_collider(desc);
}

void PhysicsWorld::destroy_collider(ColliderId id) {
    if (impl_->collider(id))
        impl_->remove_collider(id.index);
}

bool PhysicsWorld::valid(ColliderId id) const {
    return impl_->collider(id) != nullptr;
}

void PhysicsWorld::set_collider_enabled(ColliderId id, bool on) {
    ColliderRec* c = impl_->collider(id);
    if (!c || c->enabled == on)
        return;
    c->enabled = on;
    // Only switching off drops the recorded pairs.
    if (!on)
        impl_->forget_pairs(id.index);
    // A solid collider changes its body's shape and mass distribution; a trigger only needs its
    // own object synced.
    if (c->body != 0 && !c->trigger)
        impl_->rebuild_body(c->body);
    impl_->sync_object(id.index);
}

bool PhysicsWorld::collider_enabled(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c && c->enabled;
}

void PhysicsWorld::set_collider_shape(ColliderId id, const ShapeDesc& shape) {
    // Runs before the handle is looked up, so a bad shape throws even for a stale id.
    check_shape(shape);
    ColliderRec* c = impl_->collider(id);
    if (!c || same_shape(c->shape, shape))
        return;
    // The old shape lives until nothing in Bullet points at it any more.
    std::unique_ptr<btCollisionShape> old = std::move(c->bt_shape);
    c->shape = shape;
    c->bt_shape = make_shape(shape);
    c->bt_shape->setUserIndex(static_cast<int>(id.index));
    c->bt_shape->setUserPointer(impl_.get());
    if (c->body != 0 && !c->trigger)
        impl_->rebuild_body(c->body);
    impl_->sync_object(id.index);
}

const ShapeDesc& PhysicsWorld::collider_shape(ColliderId id) const {
    // Shared by all calls with a stale id, so that a reference can still be returned.
    static const ShapeDesc none{};
    const ColliderRec* c = impl_->collider(id);
    return c ? c->shape : none;
}

void PhysicsWorld::set_collider_pose(ColliderId id, const Pose& pose) {
    ColliderRec* c = impl_->collider(id);
    if (!c || !finite(pose))
        return;
    c->pose = {pose.position, unit(pose.rotation)};
    if (c->body != 0) {
        // Moving a trigger only moves its object. Moving a solid collider shifts the body's centre
        // of mass and inertia, so the body is rebuilt.
        if (c->trigger)
            impl_->sync_body_triggers(impl_->bodies[c->body]);
        else
            impl_->rebuild_body(c->body);
        return;
    }
    if (!c->object_in_world)
        return;
    // A static collider moves in place: new transform, new bounds, and bodies resting
    // against its old or new place wake up.
    btCollisionObject& o = *c->object;
    btVector3 lo0, hi0, lo1, hi1;
    // Taken before the move, then joined with the new bounds: a floor moved from x 0..1 to 5..6
    // wakes bodies over 0..6, including any between the two places.
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo0, hi0);
    const btTransform t = to_bt(shape_frame(*c));
    o.setWorldTransform(t);
    o.setInterpolationWorldTransform(t);
    impl_->world->updateSingleAabb(&o);
    if (!impl_->simulated.empty()) {
        o.getCollisionShape()->getAabb(t, lo1, hi1);
        lo0.setMin(lo1);
        hi0.setMax(hi1);
        impl_->wake_around(lo0, hi0);
    }
}

Pose PhysicsWorld::collider_pose(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? c->pose : Pose{};
}

void PhysicsWorld::set_collider_body(ColliderId id, BodyId body, const Pose& pose) {
    ColliderRec* c = impl_->collider(id);
    // An empty handle detaches the collider; a stale one leaves everything as it was.
    if (!c || !finite(pose) || (body && !impl_->body(body)))
        return;
    impl_->attach(id.index, body ? body.index : 0, {pose.position, unit(pose.rotation)});
}

BodyId PhysicsWorld::collider_body(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c && c->body ? impl_->body_id(c->body) : BodyId{};
}

void PhysicsWorld::set_trigger(ColliderId id, bool on) {
    ColliderRec* c = impl_->collider(id);
    if (!c || c->trigger == on)
        return;
    // Overlaps and contacts are different relations, so pairs recorded under the old kind are
    // dropped before it changes.
    impl_->forget_pairs(id.index);
    c->trigger = on;
    // Needed in both directions: the collider either joins the body's solid shape or leaves it.
    if (c->body != 0)
        impl_->rebuild_body(c->body);
    impl_->sync_object(id.index);
}

bool PhysicsWorld::is_trigger(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c && c->trigger;
}

void PhysicsWorld::set_collider_layer(ColliderId id, int layer) {
    check_layer(layer);
    ColliderRec* c = impl_->collider(id);
    if (!c || c->layer == layer)
        return;
    c->layer = layer;
    // The body's group and mask combine the layers of its solid colliders, so they must be
    // gathered anew.
    if (c->body != 0 && !c->trigger)
        impl_->rebuild_body(c->body);
    impl_->sync_object(id.index);
}

int PhysicsWorld::collider_layer(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? c->layer : 0;
}

std::uint64_t PhysicsWorld::collider_user(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? c->user : 0;
}

} // namespace hc
