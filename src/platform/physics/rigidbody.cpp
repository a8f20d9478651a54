/*
 * Keeps a body's settings on the component and forwards motion, forces and pose to the physics
 * world while the body is in it. Enabling hands the component to the scene's Physics service and
 * disabling takes it out again. Property setters write the public field and its copy in live_,
 * then call the world if live_.id is set. Without a body, forces and velocities are dropped and
 * motion getters give zero, while pose getters fall back to the transform.
 */
#include "platform/physics/rigidbody.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"

#include <cmath>

namespace hc {

Rigidbody::~Rigidbody() {
    // Reached with the body still in the world only when the scene is torn down without
    // lifecycle calls: take everything out without looking at other objects.
    if (Physics* p = live_.physics; p && live_.id) {
        // A copy, so the loop stays valid if remove_collider changes live_.attached. Colliders go
        // first because destroying a world body leaves its colliders behind as static ones.
        std::vector<Collider*> attached = live_.attached;
        for (Collider* c : attached)
            p->remove_collider(*c);
        p->remove_body(*this);
    }
}

// Reports the first bad field, or an empty string when all pass. `c` must really be a Rigidbody,
// as the cast is unchecked.
std::string Rigidbody::validate(const Component& c) {
    const auto& rb = static_cast<const Rigidbody&>(c);
    // NaN compares false with everything, so `<= 0` alone would let it through.
    if (!std::isfinite(rb.mass) || rb.mass <= 0)
        return "mass: a finite number above 0";
    if (!std::isfinite(rb.drag) || rb.drag < 0)
        return "drag: a finite number >= 0";
    if (!std::isfinite(rb.angular_drag) || rb.angular_drag < 0)
        return "angular_drag: a finite number >= 0";
    if (rb.constraints < 0 || rb.constraints > (freeze_position | freeze_rotation))
        return "constraints: freeze bits between 0 and 63";
    return {};
}

void Rigidbody::on_enable() {
    // A scene without a Physics service leaves the component out of the world, and its setters
    // then only update fields.
    if (Physics* p = scene().service<Physics>())
        p->add_body(*this);
}

void Rigidbody::on_disable() {
    // Uses the Physics kept in live_ instead of asking the scene again; does nothing when there is
    // none.
    if (Physics* p = live_.physics)
        p->remove_body(*this);
}

// ---- motion ---------------------------------------------------------------------------------

Vec3 Rigidbody::velocity() const {
    // A set id implies that live_.physics is set too; the methods below rely on this and test only
    // the id.
    return live_.id ? live_.physics->world_.velocity(live_.id) : Vec3{};
}

void Rigidbody::set_velocity(Vec3 v) {
    if (live_.id)
        live_.physics->world_.set_velocity(live_.id, v);
}

Vec3 Rigidbody::angular_velocity() const {
    return live_.id ? live_.physics->world_.angular_velocity(live_.id) : Vec3{};
}

Vec3 Rigidbody::get_point_velocity(Vec3 world_point) const {
    return live_.id ? live_.physics->world_.point_velocity(live_.id, world_point) : Vec3{};
}

void Rigidbody::set_angular_velocity(Vec3 w) {
    if (live_.id)
        live_.physics->world_.set_angular_velocity(live_.id, w);
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) {
    if (live_.id)
        live_.physics->world_.add_force(live_.id, force, mode);
}

void Rigidbody::add_relative_force(Vec3 force, ForceMode mode) {
    // The world takes forces in world axes, so the body's rotation is applied first: with the body
    // turned 180° about y, (0, 0, 5) becomes (0, 0, -5).
    if (live_.id)
        live_.physics->world_.add_force(live_.id, rotation() * force, mode);
}

void Rigidbody::add_force_at_position(Vec3 force, Vec3 point, ForceMode mode) {
    if (live_.id)
        live_.physics->world_.add_force_at(live_.id, force, point, mode);
}

void Rigidbody::add_torque(Vec3 torque, ForceMode mode) {
    if (live_.id)
        live_.physics->world_.add_torque(live_.id, torque, mode);
}

void Rigidbody::add_relative_torque(Vec3 torque, ForceMode mode) {
    if (live_.id)
        live_.physics->world_.add_torque(live_.id, rotation() * torque, mode);
}

void Rigidbody::add_explosion_force(float force, Vec3 centre, float radius, float upwards,
                                    ForceMode mode) {
    if (live_.id)
        live_.physics->world_.add_explosion_force(live_.id, force, centre, radius, upwards, mode);
}

// ---- properties -----------------------------------------------------------------------------

void Rigidbody::set_kinematic(bool on) {
    is_kinematic = on;
    live_.is_kinematic = on;
    if (live_.id)
        live_.physics->world_.set_kinematic(live_.id, on);
}

void Rigidbody::set_gravity(bool on) {
    use_gravity = on;
    live_.use_gravity = on;
    if (live_.id)
        live_.physics->world_.set_use_gravity(live_.id, on);
}

void Rigidbody::set_mass(float kg) {
    // Stops bad values before the world's set_mass, which would throw. With live_.mass at 5,
    // set_mass(0) logs an error and leaves mass at 5.
    if (!std::isfinite(kg) || kg <= 0) {
        log::error(game_object().path() + ": a body's mass must be a finite number above 0");
        mass = live_.mass; // a bad direct write is undone too
        return;
    }
    mass = kg;
    live_.mass = kg;
    if (live_.id)
        live_.physics->world_.set_mass(live_.id, kg);
}

void Rigidbody::set_drag(float d) {
    // Zero is allowed here, unlike for mass. A bad value is dropped without a log message and the
    // field returns to the last accepted drag.
    if (!std::isfinite(d) || d < 0) {
        drag = live_.drag;
        return;
    }
    drag = d;
    live_.drag = d;
    // The world sets both drags in one call. The other one comes from live_, so an unchecked
    // direct write to angular_drag is not passed along.
    if (live_.id)
        live_.physics->world_.set_drag(live_.id, drag, live_.angular_drag);
}

void Rigidbody::set_angular_drag(float d) {
    if (!std::isfinite(d) || d < 0) {
        angular_drag = live_.angular_drag;
        return;
    }
    angular_drag = d;
    live_.angular_drag = d;
    if (live_.id)
        live_.physics->world_.set_drag(live_.id, live_.drag, angular_drag);
}

void Rigidbody::set_constraints(std::uint8_t flags) {
    // Bits outside the six freeze flags are dropped, not rejected: 255 becomes 63, the largest
    // value validate() accepts.
    flags &= freeze_position | freeze_rotation;
    constraints = flags;
    live_.constraints = flags;
    if (live_.id)
        live_.physics->world_.set_freeze(live_.id, flags);
}

Vec3 Rigidbody::center_of_mass() const {
    return live_.id ? live_.physics->world_.center_of_mass(live_.id) : Vec3{};
}

void Rigidbody::set_center_of_mass(Vec3 local) {
    // The component keeps no copy of this, so a centre set while the body is out of the world is
    // lost.
    if (live_.id)
        live_.physics->world_.set_center_of_mass(live_.id, local);
}

void Rigidbody::reset_center_of_mass() {
    if (live_.id)
        live_.physics->world_.reset_center_of_mass(live_.id);
}

Vec3 Rigidbody::world_center_of_mass() const {
    // Without a body there is no computed centre, so the object's own position stands in.
    return live_.id ? live_.physics->world_.world_center_of_mass(live_.id) : transform().position();
}

// ---- pose -----------------------------------------------------------------------------------

void Rigidbody::move_position(Vec3 p) {
    if (!p.finite())
        return;
    // A dynamic body is teleported and its transform set to match. set_body_pose needs a whole
    // pose, so the current rotation is passed back in unchanged.
    if (live_.id && !is_kinematic)
        live_.physics->world_.set_body_pose(live_.id, {p, rotation()});
    // A kinematic body follows its transform at the next step, sweeping what is in the way.
    transform().set_position(p);
}

void Rigidbody::move_rotation(Quat r) {
    if (!r.finite())
        return;
    // Same split as move_position, with the body's position kept.
    if (live_.id && !is_kinematic)
        live_.physics->world_.set_body_pose(live_.id, {position(), r});
    transform().set_rotation(r);
}

Vec3 Rigidbody::position() const {
    return live_.id ? live_.physics->world_.body_pose(live_.id).position : transform().position();
}

Quat Rigidbody::rotation() const {
    return live_.id ? live_.physics->world_.body_pose(live_.id).rotation : transform().rotation();
}

void Rigidbody::wake_up() {
    if (live_.id)
        live_.physics->world_.wake_up(live_.id);
}

bool Rigidbody::is_sleeping() const {
    // A body out of the world counts as not sleeping.
    return live_.id && live_.physics->world_.sleeping(live_.id);
}

} // namespace hc
