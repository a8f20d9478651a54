// Bodies: creation, the shape made of their colliders, mass properties and motion.

#include "platform/physics/world_state.hpp"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <stdexcept>

namespace hc {

namespace {

// Zero is refused along with negative, infinite and NaN values because Bullet reads zero mass as
// an immovable body. Kinematic bodies get their zero in apply_mass, while the record keeps the
// real mass.
void check_mass(float kg) {
    if (!std::isfinite(kg) || kg <= 0)
        throw std::invalid_argument("body mass must be a finite number above zero, not " +
                                    std::to_string(kg));
}

bool finite(const Pose& p) {
    return p.position.finite() && p.rotation.finite();
}

// Turns three freeze bits into a multiplier per axis: a set bit gives 0, a clear one 1. Flags 5
// (binary 101) with first_bit 0 give (0, 1, 0), so only y stays free.
btVector3 axis_factors(std::uint8_t flags, int first_bit) {
    auto f = [&](int axis) { return (flags >> (first_bit + axis)) & 1u ? 0.0f : 1.0f; };
    return {f(0), f(1), f(2)};
}

} // namespace

// ---- Impl: bodies ----

BodyId PhysicsWorld::Impl::add_body(const BodyDesc& d) {
    // Both checks come before a slot is taken, so a refused description leaves the tables as they
    // were.
    check_mass(d.mass);
    if (!finite(d.pose) || !d.velocity.finite() || !d.angular_velocity.finite())
        throw std::invalid_argument("body pose and velocities must be finite");
    std::uint32_t slot;
    if (!free_bodies.empty()) {
        slot = free_bodies.back();
        free_bodies.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(bodies.size());
        bodies.emplace_back();
    }
    BodyRec& b = bodies[slot];
    // The generation outlives the reset of the record. remove_body raised it, so an id handed out
    // for the slot's former body does not match the new one.
    const std::uint32_t generation = b.generation;
    b = BodyRec{};
    b.generation = generation;
    b.live = true;
    b.mass = d.mass;
    b.drag = std::max(0.0f, d.drag);
    b.angular_drag = std::max(0.0f, d.angular_drag);
    b.max_angular_speed = std::max(0.0f, d.max_angular_speed);
    b.kinematic = d.kinematic;
    b.use_gravity = d.use_gravity;
    b.can_sleep = d.can_sleep;
    b.freeze = d.freeze;
    b.enabled = d.enabled;
    b.user = d.user;
    b.compound = std::make_unique<btCompoundShape>();
    // Mass zero and the empty compound are placeholders that let the Bullet body exist;
    // rebuild_body below gives it the real shape, mass and inertia.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.compound.get());
    b.rb = std::make_unique<btRigidBody>(info);
    // User index 0 marks a body, since a collider's own object carries the collider's slot there.
    // wake_around tells them apart by it and then finds the body through user index 2.
    b.rb->setUserIndex(0);
    b.rb->setUserIndex2(static_cast<int>(slot));
    // Without this flag addRigidBody would overwrite the body's gravity with the world's, undoing
    // what apply_gravity chose for a body with gravity off.
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setDamping(0, 0); // drag is applied by the step itself
    b.rb->setSleepingThresholds(0.1f, 0.1f);
    // Comes before place_body, which needs the offset it computes, and before the velocities,
    // which need the freeze factors it sets.
    rebuild_body(slot);
    place_body(slot, d.pose, true);
    const btVector3 lf = b.rb->getLinearFactor(), af = b.rb->getAngularFactor();
    // Multiplying by the factors stops a body from starting with motion on a frozen axis: velocity
    // (3, 2, 0) with y frozen becomes (3, 0, 0).
    b.rb->setLinearVelocity(to_bt(d.velocity) * lf);
    b.rb->setAngularVelocity(to_bt(d.angular_velocity) * af);
    if (b.enabled)
        body_to_world(slot, true);
    ++live_bodies;
    return body_id(slot);
}

void PhysicsWorld::Impl::remove_body(std::uint32_t slot) {
    // Joints go first, while the Bullet body they refer to still exists. The loop relies on
    // remove_joint taking the joint off this list.
    while (!bodies[slot].joints.empty())
        remove_joint(bodies[slot].joints.back().index);
    BodyRec& b = bodies[slot];
    body_to_world(slot, false);
    // Read while the Bullet body exists; the colliders need it below to find their place in the
    // world.
    const Pose obj = object_pose(b);
    std::vector<ColliderId> attached = std::move(b.colliders);
    b.colliders.clear();
    for (ColliderId id : attached) {
        ColliderRec& c = colliders[id.index];
        // The colliders outlive the body and become static ones where they stand, so their pose
        // changes from body-relative to world. With an unrotated body at (10, 0, 0), a collider at
        // (1, 0, 0) ends at (11, 0, 0).
        c.pose = compose(obj, c.pose);
        c.body = 0;
        sync_object(id.index);
    }
    // The Bullet body is freed before the compound because it may still point at it.
    b.rb.reset();
    b.compound.reset();
    b.children.clear();
    b.live = false;
    // Makes the ids still held for this body stale before the slot can be reused.
    ++b.generation;
    free_bodies.push_back(slot);
    --live_bodies;
}

// Derives everything that depends on the body's colliders anew: shape, layer bits, centre of mass,
// offset, mass and inertia. Bullet's transform sits at the centre of mass, not at the object's
// origin, so the object's pose is saved first and the body is placed again from it at the end.
void PhysicsWorld::Impl::rebuild_body(std::uint32_t slot) {
    BodyRec& b = bodies[slot];
    btRigidBody& rb = *b.rb;
    // Must be read before the offset changes. If the offset goes from (0, 0, 0) to (0, 1, 0),
    // Bullet's transform rises by one while the object stays put.
    const Pose obj = object_pose(b);
    const bool was_in = b.in_world;
    if (was_in) {
        // The body is out of the world while its shape is swapped, which drops the pairs and
        // contacts cached for the old shape. It also lets the body return under new layer bits.
        world->removeRigidBody(&rb);
        b.in_world = false;
    }

    b.children.clear();
    b.layer_bits = 0;
    float volume = 0;
    Vec3 weighted{}, centres{};
    for (ColliderId id : b.colliders) {
        const ColliderRec& c = colliders[id.index];
        // Triggers and disabled colliders add neither shape, mass nor layer to the body. Triggers
        // have objects of their own, kept by sync_object.
        if (!c.enabled || c.trigger)
            continue;
        b.children.push_back(id.index);
        b.layer_bits |= 1u << c.layer;
        const Vec3 centre = shape_frame(c).position;
        const float v = shape_volume(c.shape);
        volume += v;
        weighted += centre * v;
        centres += centre;
    }
    // A centre set by hand is kept. Otherwise each collider counts by its volume: volume 1 at x =
    // 0 and volume 3 at x = 4 give 12 / 4 = 3. If all volumes are zero, as a size of zero allows,
    // the plain average of the centres avoids a division by zero.
    if (!b.com_set) {
        if (volume > 0)
            b.com = weighted / volume;
        else if (!b.children.empty())
            b.com = centres / static_cast<float>(b.children.size());
        else
            b.com = {};
    }

    // A single collider is the body's shape itself; anything else is a compound around the
    // centre of mass.
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    // With one collider the computed centre of mass is the shape's own centre, so the collider's
    // frame can serve as the offset. A centre set by hand may lie elsewhere, and only a compound
    // can hold the shape away from it. The former compound lives in `old` until the method
    // returns, after the body has been given its new shape.
    if (b.children.size() == 1 && !b.com_set) {
        const ColliderRec& c = colliders[b.children[0]];
        b.offset = shape_frame(c);
        rb.setCollisionShape(c.bt_shape.get());
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        // Children are stored relative to the centre of mass: a collider at (0, 2, 0) with the
        // centre at (0, 0.5, 0) is added at (0, 1.5, 0).
        const Pose shift{-b.com, Quat{}};
        for (std::uint32_t cs : b.children) {
            const ColliderRec& c = colliders[cs];
            b.compound->addChildShape(to_bt(compose(shift, shape_frame(c))), c.bt_shape.get());
        }
        // Has no rotation, so a compound body's axes are those of the object.
        b.offset = Pose{b.com, Quat{}};
        rb.setCollisionShape(b.compound.get());
    }
    // Needs the children and the shape chosen above, and must precede apply_gravity, because
    // Bullet turns gravity into a force using the current mass.
    apply_mass(b);
    apply_freeze(b);
    apply_gravity(b);
    place_body(slot, obj, true);
    // The centre of mass may have moved, and the joint frames are held relative to it.
    for (JointId id : b.joints)
        place_joint_frames(joints[id.index]);
    if (was_in) {
        // Put back without touching the simulated list or the triggers.
        world->addRigidBody(&rb, static_cast<int>(b.layer_bits),
                            static_cast<int>(collides_with(b.layer_bits)));
        // A rebuild wakes a sleeping body and restarts its sleep timer, so callers avoid it when
        // nothing has changed. Kinematic bodies and those that may not sleep are kept active for
        // good.
        rb.forceActivationState(b.kinematic || !b.can_sleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        rb.setDeactivationTime(0);
        b.in_world = true;
        world->updateSingleAabb(&rb);
    }
}

// Gives Bullet the mass, inertia and kinematic flag that fit the record. A null compound means the
// body uses its single collider's shape directly, so rebuild_body must have chosen the shape
// first.
void PhysicsWorld::Impl::apply_mass(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        // setMassProps marks a body of zero mass as static; that flag has to give way to the
        // kinematic one, or Bullet would not treat the body as moving.
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.updateInertiaTensor();
        return;
    }
    btVector3 inertia(0, 0, 0);
    if (b.children.empty()) {
        // A unit cube's inertia is m × (1 + 1) / 12 = m / 6, so 6 kg gives 1 on each axis. Left at
        // zero, the inertia would make a body without colliders impossible to turn.
        inertia.setValue(b.mass / 6, b.mass / 6, b.mass / 6); // a unit cube
    } else if (!b.compound) {
        colliders[b.children[0]].bt_shape->calculateLocalInertia(b.mass, inertia);
    } else {
        // Each part's tensor, turned into the body frame and moved to the centre of mass; the
        // body keeps the diagonal.
        float volume = 0;
        for (std::uint32_t cs : b.children)
            volume += shape_volume(colliders[cs].shape);
        const float n = static_cast<float>(b.children.size());
        btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
            const auto cs = b.children[static_cast<std::size_t>(i)];
            // The mass is shared by volume: in an 8 kg body, parts of volume 1 and 3 get 2 kg and
            // 6 kg. If no part has volume, they share it equally.
            const float share = volume > 0 ? shape_volume(colliders[cs].shape) / volume : 1.0f / n;
            const float m = b.mass * share;
            btVector3 local;
            b.compound->getChildShape(i)->calculateLocalInertia(m, local);
            const btTransform& t = b.compound->getChildTransform(i);
            const btMatrix3x3 r = t.getBasis();
            // r.scaled(local) multiplies the columns of r, so the product is R × diagonal × Rᵀ,
            // the part's inertia seen along the body's axes.
            btMatrix3x3 part = r.scaled(local) * r.transpose();
            const btVector3 d = t.getOrigin();
            const btScalar dd = d.dot(d);
            // The parallel axis rule adds m × (d·d on the diagonal − d dᵀ). For 3 kg at d = (0, 2,
            // 0) this adds 12 about x and z, and nothing about y, the axis the part lies on.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    part[row][col] += m * ((row == col ? dd : 0) - d[row] * d[col]);
            for (int row = 0; row < 3; ++row)
                sum[row] += part[row];
        }
        inertia.setValue(sum[0][0], sum[1][1], sum[2][2]);
    }
    rb.setMassProps(b.mass, inertia);
    // The body may have been kinematic until now, so the flags are cleared for it to be simulated
    // as dynamic.
    rb.setCollisionFlags(rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                    btCollisionObject::CF_STATIC_OBJECT));
    // Refreshes the world-space inverse inertia; until then torques would still act through the
    // old values.
    rb.updateInertiaTensor();
}

void PhysicsWorld::Impl::apply_gravity(BodyRec& b) {
    // Kinematic bodies get zero gravity. setGravity multiplies by the mass the body has at this
    // moment, so this runs after apply_mass when the mass or the kinematic state changes.
    const bool on = b.use_gravity && !b.kinematic;
    b.rb->setGravity(on ? to_bt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::apply_freeze(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    const btVector3 lf = axis_factors(b.freeze, 0), af = axis_factors(b.freeze, 3);
    rb.setLinearFactor(lf);
    rb.setAngularFactor(af);
    // The factors limit later forces and impulses, not the speed the body already has, so motion
    // along a newly frozen axis is removed here.
    rb.setLinearVelocity(rb.getLinearVelocity() * lf);
    rb.setAngularVelocity(rb.getAngularVelocity() * af);
}

// Puts the body into the simulation or takes it out, and brings its triggers and joints along.
// Asking for the present state does nothing.
void PhysicsWorld::Impl::body_to_world(std::uint32_t slot, bool on) {
    BodyRec& b = bodies[slot];
    if (b.in_world == on)
        return;
    btRigidBody& rb = *b.rb;
    if (on) {
        world->addRigidBody(&rb, static_cast<int>(b.layer_bits),
                            static_cast<int>(collides_with(b.layer_bits)));
        rb.forceActivationState(b.kinematic || !b.can_sleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        rb.setDeactivationTime(0);
    } else {
        world->removeRigidBody(&rb);
    }
    // Set before the triggers are synced, because sync_object reads it to decide whether a body's
    // trigger belongs in the world.
    b.in_world = on;
    set_simulated(slot, on);
    for (ColliderId id : b.colliders)
        if (colliders[id.index].trigger)
            sync_object(id.index);
    sync_body_joints(b);
}

// Keeps `simulated` dense, with each member's position held in its sim_slot (−1 when absent), so
// adding and removing need no search. The order of the list is not kept.
void PhysicsWorld::Impl::set_simulated(std::uint32_t slot, bool on) {
    BodyRec& b = bodies[slot];
    if (on && b.sim_slot < 0) {
        b.sim_slot = static_cast<std::int32_t>(simulated.size());
        simulated.push_back(slot);
    } else if (!on && b.sim_slot >= 0) {
        const std::uint32_t last = simulated.back();
        // The last entry fills the gap: removing slot 7 from [7, 4, 9] gives [9, 4] and sets body
        // 9's sim_slot to 0. If the body is itself the last, it is written over itself, which is
        // why its −1 is set afterwards.
        simulated[static_cast<std::size_t>(b.sim_slot)] = last;
        bodies[last].sim_slot = b.sim_slot;
        simulated.pop_back();
        b.sim_slot = -1;
    }
}

Pose PhysicsWorld::Impl::object_pose(const BodyRec& b) const {
    // Undoes place_body: Bullet's transform is object × offset, so the object is transform ×
    // inverse offset. An unrotated body at y = 3 with its centre of mass at y = 0.5 has its object
    // at y = 2.5.
    return compose(to_pose(b.rb->getWorldTransform()), inverse(b.offset));
}

// Places the body so that the object stands at `obj`. With `teleport` off the interpolation
// transform stays at the old place, and Bullet takes a kinematic body's velocity from the gap
// between the two; this is how a moved body pushes others.
void PhysicsWorld::Impl::place_body(std::uint32_t slot, const Pose& obj, bool teleport) {
    BodyRec& b = bodies[slot];
    btRigidBody& rb = *b.rb;
    const btTransform t = to_bt(compose(obj, b.offset));
    rb.setWorldTransform(t);
    if (teleport)
        rb.setInterpolationWorldTransform(t);
    if (b.in_world) {
        world->updateSingleAabb(&rb);
        // A sleeping dynamic body would otherwise hang where it was put; kinematic ones are kept
        // active already.
        if (!b.kinematic)
            rb.activate(true);
    }
    sync_body_triggers(b);
}

void PhysicsWorld::Impl::sync_body_triggers(const BodyRec& b) {
    bool any = false;
    // A first pass looks for a trigger that is in the world, so bodies without one skip computing
    // the object's pose.
    for (ColliderId id : b.colliders)
        any = any || colliders[id.index].object_in_world;
    if (!any)
        return;
    const Pose obj = object_pose(b);
    for (ColliderId id : b.colliders) {
        ColliderRec& c = colliders[id.index];
        if (!c.object_in_world)
            continue;
        const btTransform t = to_bt(compose(obj, shape_frame(c)));
        c.object->setWorldTransform(t);
        c.object->setInterpolationWorldTransform(t);
        world->updateSingleAabb(c.object.get());
    }
}

// ---- Public: bodies ----

BodyId PhysicsWorld::create_body(const BodyDesc& desc) {
    return impl_->add_body(desc);
}

void PhysicsWorld::destroy_body(BodyId id) {
    if (impl_->body(id))
        impl_->remove_body(id.index);
}

bool PhysicsWorld::valid(BodyId id) const {
    return impl_->body(id) != nullptr;
}

void PhysicsWorld::set_body_enabled(BodyId id, bool on) {
    BodyRec* b = impl_->body(id);
    if (!b || b->enabled == on)
        return;
    b->enabled = on;
    if (on) {
        // A body that is enabled again starts at rest, without its former speed or forces added
        // while it was out.
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        b->rb->clearForces();
    } else {
        for (ColliderId c : b->colliders)
            impl_->forget_pairs(c.index);
    }
    impl_->body_to_world(id.index, on);
}

bool PhysicsWorld::body_enabled(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->enabled;
}

Pose PhysicsWorld::body_pose(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? impl_->object_pose(*b) : Pose{};
}

void PhysicsWorld::set_body_pose(BodyId id, const Pose& pose) {
    if (impl_->body(id) && finite(pose))
        impl_->place_body(id.index, {pose.position, unit(pose.rotation)}, true);
}

void PhysicsWorld::move_kinematic(BodyId id, const Pose& pose) {
    const BodyRec* b = impl_->body(id);
    // Only a kinematic body keeps its old interpolation transform and so gains a velocity from the
    // move; a dynamic one is teleported.
    if (b && finite(pose))
        impl_->place_body(id.index, {pose.position, unit(pose.rotation)}, !b->kinematic);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? to_vec(b->rb->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::set_velocity(BodyId id, Vec3 v) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic || !v.finite())
        return;
    // Setting a velocity bypasses Bullet's factors, so they are applied by hand to keep frozen
    // axes still.
    b->rb->setLinearVelocity(to_bt(v) * b->rb->getLinearFactor());
    b->rb->activate(true);
}

Vec3 PhysicsWorld::angular_velocity(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? to_vec(b->rb->getAngularVelocity()) : Vec3{};
}

Vec3 PhysicsWorld::point_velocity(BodyId id, Vec3 point) const {
    const BodyRec* b = impl_->body(id);
    if (!b || !point.finite())
        return {};
    const btRigidBody& rb = *b->rb;
    // Despite its name the call takes an offset from the centre of mass in world axes, and returns
    // v + ω × r. Spinning at (0, 0, 2) with no linear speed, a point at offset (1, 0, 0) moves at
    // (0, 2, 0).
    return to_vec(rb.getVelocityInLocalPoint(to_bt(point) - rb.getCenterOfMassPosition()));
}

void PhysicsWorld::set_angular_velocity(BodyId id, Vec3 w) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic || !w.finite())
        return;
    b->rb->setAngularVelocity(to_bt(w) * b->rb->getAngularFactor());
    b->rb->activate(true);
}

// Force and acceleration gather in Bullet and act during the step; impulse and velocity change
// alter the speed at once. For a 2 kg body, an impulse of 10 adds a speed of 5 and a velocity
// change of 10 adds 10.
void PhysicsWorld::add_force(BodyId id, Vec3 force, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic || !force.finite())
        return;
    btRigidBody& rb = *b->rb;
    const btVector3 f = to_bt(force);
    switch (mode) {
    case ForceMode::force:
        rb.applyCentralForce(f);
        break;
    case ForceMode::acceleration:
        // Bullet divides by the mass later, so multiplying here makes the result independent of
        // it.
        rb.applyCentralForce(f * b->mass);
        break;
    case ForceMode::impulse:
        rb.applyCentralImpulse(f);
        break;
    case ForceMode::velocity_change:
        rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
        break;
    }
    rb.activate(true);
}

void PhysicsWorld::add_force_at(BodyId id, Vec3 force, Vec3 point, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic || !force.finite() || !point.finite())
        return;
    btRigidBody& rb = *b->rb;
    // The lever arm from the centre of mass; an off-centre push also turns the body.
    const btVector3 rel = to_bt(point) - rb.getCenterOfMassPosition();
    const btVector3 f = to_bt(force);
    switch (mode) {
    case ForceMode::force:
        rb.applyForce(f, rel);
        break;
    case ForceMode::acceleration:
        // Scaling by mass cancels it for the linear part only; how fast the body turns still
        // depends on its inertia.
        rb.applyForce(f * b->mass, rel);
        break;
    case ForceMode::impulse:
        rb.applyImpulse(f, rel);
        break;
    case ForceMode::velocity_change:
        rb.applyImpulse(f * b->mass, rel);
        break;
    }
    rb.activate(true);
}

void PhysicsWorld::add_torque(BodyId id, Vec3 torque, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic || !torque.finite())
        return;
    btRigidBody& rb = *b->rb;
    const btVector3 t = to_bt(torque);
    // Acceleration and velocity change ignore the inertia: turn them into torques.
    auto inertia_times = [&](const btVector3& v) {
        // Bullet stores the inverse inertia, where zero means an axis that cannot be turned. Such
        // an axis yields zero torque instead of a division by zero.
        const btVector3 inv = rb.getInvInertiaDiagLocal();
        const btVector3 diag(inv.x() != 0 ? 1 / inv.x() : 0, inv.y() != 0 ? 1 / inv.y() : 0,
                             inv.z() != 0 ? 1 / inv.z() : 0);
        const btMatrix3x3& r = rb.getWorldTransform().getBasis();
        // The inertia is diagonal only in the body's axes, so the vector is turned into them,
        // scaled and turned back. With inertia 2 about x and no rotation, an acceleration of 3
        // becomes a torque of 6, which Bullet divides by 2 again.
        return r * (diag * (r.transpose() * v));
    };
    switch (mode) {
    case ForceMode::force:
        rb.applyTorque(t);
        break;
    case ForceMode::acceleration:
        rb.applyTorque(inertia_times(t));
        break;
    case ForceMode::impulse:
        rb.applyTorqueImpulse(t);
        break;
    case ForceMode::velocity_change:
        rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
        break;
    }
    rb.activate(true);
}

void PhysicsWorld::add_explosion_force(BodyId id, float force, Vec3 centre, float radius,
                                       float upwards_modifier, ForceMode mode) {
    const BodyRec* b = impl_->body(id);
    if (!b || b->kinematic || !std::isfinite(force) || !centre.finite() || !std::isfinite(radius) ||
        !std::isfinite(upwards_modifier) || radius <= 0)
        return;
    const Vec3 com = to_vec(b->rb->getCenterOfMassPosition());
    // Measured to the centre of mass, not to the nearest surface. The push fades linearly: force
    // 100 and radius 10 give 60 at distance 4, and nothing from distance 10 on.
    const float d = distance(com, centre);
    if (d >= radius)
        return;
    // Lowering the source tilts the push upwards without changing its strength, which uses the
    // true distance. With the body 4 to the side and a modifier of 4, it points up at 45 degrees.
    // A body exactly at the lowered source is pushed straight up.
    Vec3 dir = com - (centre - Vec3{0, upwards_modifier, 0});
    dir = dir.sqr_magnitude() > 1e-12f ? dir / dir.magnitude() : Vec3::up();
    add_force(id, dir * (force * (1 - d / radius)), mode);
}

float PhysicsWorld::mass(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->mass : 0;
}

void PhysicsWorld::set_mass(BodyId id, float kg) {
    // Checked before the handle, so a bad mass throws even for a stale id.
    check_mass(kg);
    BodyRec* b = impl_->body(id);
    if (!b)
        return;
    b->mass = kg;
    // For a kinematic body Bullet's mass stays zero; the new value waits in the record until the
    // body turns dynamic.
    impl_->apply_mass(*b);
    impl_->apply_gravity(*b);
}

bool PhysicsWorld::kinematic(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->kinematic;
}

void PhysicsWorld::set_kinematic(BodyId id, bool on) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic == on)
        return;
    // Bullet keeps kinematic and dynamic bodies in different lists: take the body out and
    // put it back. Its overlaps are found again by the next step, so no event is lost.
    const bool was_in = b->in_world;
    impl_->body_to_world(id.index, false);
    b->kinematic = on;
    // Speeds and forces from the former mode are dropped, so a switched body starts at rest.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->clearForces();
    impl_->apply_mass(*b);
    impl_->apply_gravity(*b);
    const btTransform t = b->rb->getWorldTransform();
    // Closes any gap between the two transforms, which Bullet would otherwise read as movement of
    // a body that has just become kinematic.
    b->rb->setInterpolationWorldTransform(t);
    impl_->body_to_world(id.index, was_in);
}

bool PhysicsWorld::use_gravity(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->use_gravity;
}

void PhysicsWorld::set_use_gravity(BodyId id, bool on) {
    BodyRec* b = impl_->body(id);
    if (!b || b->use_gravity == on)
        return;
    b->use_gravity = on;
    impl_->apply_gravity(*b);
    // A sleeping body would not notice that its gravity changed.
    if (b->in_world && !b->kinematic)
        b->rb->activate(true);
}

std::uint8_t PhysicsWorld::freeze(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->freeze : 0;
}

void PhysicsWorld::set_freeze(BodyId id, std::uint8_t flags) {
    BodyRec* b = impl_->body(id);
    if (!b)
        return;
    b->freeze = flags;
    impl_->apply_freeze(*b);
}

void PhysicsWorld::set_drag(BodyId id, float drag, float angular_drag) {
    BodyRec* b = impl_->body(id);
    // One bad value rejects both; negative drag is raised to zero.
    if (!b || !std::isfinite(drag) || !std::isfinite(angular_drag))
        return;
    b->drag = std::max(0.0f, drag);
    b->angular_drag = std::max(0.0f, angular_drag);
}

float PhysicsWorld::drag(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->drag : 0;
}

float PhysicsWorld::angular_drag(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->angular_drag : 0;
}

Vec3 PhysicsWorld::center_of_mass(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->com : Vec3{};
}

Vec3 PhysicsWorld::world_center_of_mass(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? to_vec(b->rb->getCenterOfMassPosition()) : Vec3{};
}

void PhysicsWorld::set_center_of_mass(BodyId id, Vec3 local) {
    BodyRec* b = impl_->body(id);
    if (!b || !local.finite())
        return;
    // Set before the rebuild, which would otherwise compute a centre from the colliders and
    // overwrite this one.
    b->com_set = true;
    b->com = local;
    impl_->rebuild_body(id.index);
}

void PhysicsWorld::reset_center_of_mass(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (!b || !b->com_set)
        return;
    b->com_set = false;
    impl_->rebuild_body(id.index);
}

bool PhysicsWorld::sleeping(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    // A body outside the world reports false, not asleep.
    return b && b->in_world && !b->rb->isActive();
}

void PhysicsWorld::wake_up(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (b && b->in_world)
        b->rb->activate(true);
}

std::uint64_t PhysicsWorld::body_user(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->user : 0;
}

std::span<const ColliderId> PhysicsWorld::body_colliders(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    // The span looks into the body's own list, so attaching or removing colliders can invalidate
    // it; copy it before such changes.
    return b ? std::span<const ColliderId>(b->colliders) : std::span<const ColliderId>();
}

} // namespace hc
