// Colliders and bodies entering and leaving the world, and colliders moving between bodies.

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/character_joint.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_pose.hpp"
#include "platform/physics/rigidbody.hpp"

#include <algorithm>
#include <stdexcept>

namespace hc {

namespace {

void watch(Transform& t) {
    if (!t.watched())
        t.set_watched(true);
}

float usable_mass(const Rigidbody& rb) {
    return std::isfinite(rb.mass) && rb.mass > 0 ? rb.mass : 1.0f;
}

} // namespace

Rigidbody* Physics::find_home(const Collider& c, const Rigidbody* skip) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (const auto& comp : t->game_object().components())
            if (Rigidbody* rb = as_body(*comp); rb && rb != skip && rb->live_.id)
                return rb;
    return nullptr;
}

namespace {

// The pose of `t` in the frame of its ancestor `body`, from the local poses between them (as
// the transforms compose their world poses). Unlike the difference of two world poses it does
// not depend on where the body stands: a body that moved or turned does not make its parts
// look moved by a rounding error, which would rebuild its shape every step.
Pose pose_below(const Transform& body, const Transform& t) {
    if (&t == &body)
        return Pose{};
    const Transform& parent = *t.parent();
    const Pose above = pose_below(body, parent);
    return {above.position + above.rotation * scale(parent.lossy_scale(), t.local_position()),
            (above.rotation * t.local_rotation()).normalized()};
}

} // namespace

Pose Physics::collider_pose(const Collider& c) const {
    const Rigidbody* b = c.live_.body;
    if (!b)
        return object_pose(c.transform());
    if (&b->game_object() == &c.game_object())
        return Pose{};
    if (c.transform().is_child_of(b->transform()))
        return pose_below(b->transform(), c.transform());
    return compose(inverse(object_pose(b->transform())), object_pose(c.transform()));
}

void Physics::add_collider(Collider& c) {
    if (c.live_.id)
        return;
    // A scene file's table is in place before its first collider forms a pair.
    sync_layer_collisions();
    Collider::Live& l = c.live_;
    l.physics = this;
    l.body = find_home(c, nullptr);
    l.scale = c.transform().lossy_scale();
    l.layer = c.game_object().layer();
    l.pose = collider_pose(c);
    ColliderDesc d;
    d.shape = scaled_shape(c.shape(), l.scale);
    d.pose = l.pose;
    d.body = l.body ? l.body->live_.id : BodyId{};
    d.is_trigger = c.is_trigger;
    d.layer = l.layer;
    l.slot = colliders_.add(&c);
    d.user = colliders_.user(l.slot);
    try {
        l.id = world_.create_collider(d);
    } catch (const std::invalid_argument& e) {
        log::error(c.game_object().path() + ": " + e.what());
        colliders_.remove(l.slot);
        l = {};
        return;
    }
    if (l.body)
        l.body->live_.attached.push_back(&c);
    watch(c.transform());
}

void Physics::remove_collider(Collider& c) {
    Collider::Live& l = c.live_;
    if (!l.id)
        return;
    if (Rigidbody* b = l.body)
        std::erase(b->live_.attached, &c);
    world_.destroy_collider(l.id);
    colliders_.remove(l.slot);
    l = {};
}

void Physics::attach(Collider& c, Rigidbody* body) {
    Collider::Live& l = c.live_;
    if (!l.id || l.body == body)
        return;
    if (l.body)
        std::erase(l.body->live_.attached, &c);
    l.body = body;
    l.pose = collider_pose(c);
    world_.set_collider_body(l.id, body ? body->live_.id : BodyId{}, l.pose);
    if (body)
        body->live_.attached.push_back(&c);
}

void Physics::refresh_shape(Collider& c) {
    Collider::Live& l = c.live_;
    if (!l.id)
        return;
    l.scale = c.transform().lossy_scale();
    try {
        world_.set_collider_shape(l.id, scaled_shape(c.shape(), l.scale));
    } catch (const std::invalid_argument& e) {
        log::error(c.game_object().path() + ": " + e.what());
    }
}

void Physics::add_body(Rigidbody& rb) {
    if (rb.live_.id)
        return;
    sync_layer_collisions();
    BodyDesc d;
    d.pose = object_pose(rb.transform());
    d.mass = usable_mass(rb);
    d.drag = std::isfinite(rb.drag) ? rb.drag : 0;
    d.angular_drag = std::isfinite(rb.angular_drag) ? rb.angular_drag : 0.05f;
    d.use_gravity = rb.use_gravity;
    d.kinematic = rb.is_kinematic;
    d.freeze = static_cast<std::uint8_t>(rb.constraints & (freeze_position | freeze_rotation));
    Rigidbody::Live& l = rb.live_;
    l.physics = this;
    l.slot = bodies_.add(&rb);
    d.user = bodies_.user(l.slot);
    try {
        l.id = world_.create_body(d);
    } catch (const std::invalid_argument& e) {
        log::error(rb.game_object().path() + ": " + e.what());
        bodies_.remove(l.slot);
        l = {};
        return;
    }
    l.mass = rb.mass;
    l.drag = rb.drag;
    l.angular_drag = rb.angular_drag;
    l.use_gravity = rb.use_gravity;
    l.is_kinematic = rb.is_kinematic;
    l.constraints = rb.constraints;
    l.listed = static_cast<std::int32_t>(live_bodies_.size());
    live_bodies_.push_back(&rb);
    watch(rb.transform());
    adopt(rb.game_object(), rb);
    if (!pending_joints_.empty())
        retry_joints();
}

void Physics::adopt(GameObject& o, Rigidbody& body) {
    if (!o.active_in_hierarchy())
        return;
    const auto& comps = o.components();
    for (const auto& comp : comps)
        if (Rigidbody* rb = as_body(*comp); rb && rb != &body && rb->live_.id)
            return; // that object's colliders belong to its own (first) body
    for (const auto& comp : comps)
        if (Collider* c = as_collider(*comp); c && c->live_.id)
            attach(*c, &body);
    for (Transform* child : o.transform().children())
        adopt(child->game_object(), body);
}

void Physics::remove_body(Rigidbody& rb) {
    Rigidbody::Live& l = rb.live_;
    if (!l.id)
        return;
    // Its joints wait for it to come back.
    while (!l.joints.empty()) {
        CharacterJoint& j = *l.joints.back();
        unmake_joint(j);
        j.live_.pending = true;
        pending_joints_.push_back(&j);
    }
    std::vector<Collider*> attached = std::move(l.attached);
    l.attached.clear();
    // Colliders leaving with the object go out of the world with the body; others move to the
    // next body up or become static.
    const bool leaving = !rb.game_object().active_in_hierarchy();
    for (Collider* c : attached) {
        if (leaving)
            remove_collider(*c);
        else
            attach(*c, find_home(*c, &rb));
    }
    world_.destroy_body(l.id);
    bodies_.remove(l.slot);
    if (l.listed >= 0) {
        Rigidbody* last = live_bodies_.back();
        live_bodies_[static_cast<std::size_t>(l.listed)] = last;
        last->live_.listed = l.listed;
        live_bodies_.pop_back();
    }
    l = {};
}

} // namespace hc
