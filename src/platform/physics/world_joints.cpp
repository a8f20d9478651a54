// Joints: ball joints with cone and twist limits that hold the limbs of a ragdoll together.

#include "platform/physics/world_state.hpp"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <stdexcept>

namespace hc {

namespace {

// A limit eases in over a tenth of its span, which lets a body lying against its limits settle
// instead of rocking; what is left past a limit is corrected by this share per step.
constexpr float kSoftness = 0.9f, kBias = 0.3f, kRelaxation = 1.0f;

bool finite(float v) {
    return std::isfinite(v);
}

// The joint frame: x along the twist axis, z along the swing axis made perpendicular to it.
Quat joint_rotation(Vec3 axis, Vec3 swing_axis) {
    const Vec3 x = axis.normalized();
    const Vec3 z = (swing_axis - x * dot(swing_axis, x)).normalized();
    return Quat::look_rotation(z, cross(z, x));
}

void check(const JointDesc& d) {
    if (!d.anchor.finite() || !d.axis.finite() || !d.swing_axis.finite())
        throw std::invalid_argument("joint anchor and axes must be finite");
    if (d.axis.sqr_magnitude() < 1e-12f)
        throw std::invalid_argument("joint axis must not be zero");
    const Vec3 x = d.axis.normalized();
    if ((d.swing_axis - x * dot(d.swing_axis, x)).sqr_magnitude() < 1e-10f)
        throw std::invalid_argument("joint swing axis must not be zero or along the axis");
    if (!finite(d.low_twist) || !finite(d.high_twist) || d.low_twist < -kPi || d.high_twist > kPi ||
        d.low_twist > d.high_twist)
        throw std::invalid_argument("joint twist limits must be in -pi..pi, low <= high");
    if (!finite(d.swing1) || !finite(d.swing2) || d.swing1 < 0 || d.swing2 < 0 || d.swing1 >= kPi ||
        d.swing2 >= kPi)
        throw std::invalid_argument("joint swing limits must be in 0..pi");
    if (d.has_rest && !(d.rest.position.finite() && d.rest.rotation.finite()))
        throw std::invalid_argument("joint rest frame must be finite");
}

} // namespace

// ---- Impl: joints ----

JointRec* PhysicsWorld::Impl::joint(JointId id) {
    if (id.index == 0 || id.index >= joints.size())
        return nullptr;
    JointRec& j = joints[id.index];
    return j.live && j.generation == id.generation ? &j : nullptr;
}

const JointRec* PhysicsWorld::Impl::joint(JointId id) const {
    return const_cast<Impl*>(this)->joint(id);
}

void PhysicsWorld::Impl::place_joint_frames(JointRec& j) {
    // Bullet holds frames relative to each body's centre of mass; the fixed body stands at the
    // world's origin.
    const Pose twisted =
        compose(j.rest, Pose{{}, Quat::angle_axis(j.twist_centre * kRad2Deg, Vec3::right())});
    const Pose a = j.connected ? compose(inverse(bodies[j.connected].offset), twisted) : twisted;
    const Pose b = compose(inverse(bodies[j.body].offset), j.frame);
    j.constraint->setFrames(to_bt(a), to_bt(b));
}

void PhysicsWorld::Impl::sync_joint(std::uint32_t slot) {
    JointRec& j = joints[slot];
    const BodyRec& limb = bodies[j.body];
    const BodyRec* other = j.connected ? &bodies[j.connected] : nullptr;
    const bool active = limb.in_world && (!other || other->in_world) &&
                        (!limb.kinematic || (other && !other->kinematic));
    if (active == j.in_world)
        return;
    if (active) {
        world->addConstraint(j.constraint.get(), !j.collide_connected);
        limb.rb->activate(true);
        if (other)
            other->rb->activate(true);
        j.acting_slot = static_cast<std::int32_t>(acting_joints.size());
        acting_joints.push_back(slot);
    } else {
        world->removeConstraint(j.constraint.get());
        const std::uint32_t last = acting_joints.back();
        acting_joints[static_cast<std::size_t>(j.acting_slot)] = last;
        joints[last].acting_slot = j.acting_slot;
        acting_joints.pop_back();
        j.acting_slot = -1;
    }
    j.in_world = active;
}

bool PhysicsWorld::Impl::joints_awake() const {
    for (std::uint32_t slot : acting_joints) {
        const JointRec& j = joints[slot];
        if (bodies[j.body].rb->isActive() || (j.connected && bodies[j.connected].rb->isActive()))
            return true;
    }
    return false;
}

void PhysicsWorld::Impl::sync_body_joints(const BodyRec& b) {
    for (JointId id : b.joints)
        sync_joint(id.index);
}

void PhysicsWorld::Impl::remove_joint(std::uint32_t slot) {
    JointRec& j = joints[slot];
    if (j.in_world) {
        BodyRec& limb = bodies[j.body];
        const bool was = limb.in_world;
        limb.in_world = false; // takes the joint out
        sync_joint(slot);
        limb.in_world = was;
    }
    const JointId id = {slot, j.generation};
    std::erase(bodies[j.body].joints, id);
    if (j.connected)
        std::erase(bodies[j.connected].joints, id);
    j.constraint.reset();
    j.in_world = false;
    j.live = false;
    ++j.generation;
    free_joints.push_back(slot);
    --live_joints;
}

// ---- Public: joints ----

JointId PhysicsWorld::create_joint(const JointDesc& d) {
    Impl& w = *impl_;
    BodyRec* limb = w.body(d.body);
    if (!limb)
        throw std::invalid_argument("joint body is not a body of this world");
    BodyRec* other = nullptr;
    if (d.connected) {
        other = w.body(d.connected);
        if (!other)
            throw std::invalid_argument("joint connected body is not a body of this world");
        if (other == limb)
            throw std::invalid_argument("a joint cannot connect a body to itself");
    }
    check(d);

    std::uint32_t slot;
    if (!w.free_joints.empty()) {
        slot = w.free_joints.back();
        w.free_joints.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(w.joints.size());
        w.joints.emplace_back();
    }
    JointRec& j = w.joints[slot];
    const std::uint32_t generation = j.generation;
    j = JointRec{};
    j.generation = generation;
    j.live = true;
    j.body = d.body.index;
    j.connected = d.connected.index;
    j.collide_connected = d.collide_connected;
    j.user = d.user;
    j.frame = Pose{d.anchor, joint_rotation(d.axis, d.swing_axis)};
    if (d.has_rest) {
        j.rest = {d.rest.position, unit(d.rest.rotation)};
    } else {
        const Pose world_frame = compose(w.object_pose(*limb), j.frame);
        j.rest = other ? compose(inverse(w.object_pose(*other)), world_frame) : world_frame;
    }
    // Bullet's twist limit is symmetric: the connected frame is turned by the middle of the
    // range so that the range is centred on it. (Bullet reads the swing ellipse in the limb's
    // frame, which therefore stays as given.)
    j.twist_centre = 0.5f * (d.low_twist + d.high_twist);
    btRigidBody& a = other ? *other->rb : btTypedConstraint::getFixedBody();
    j.constraint = std::make_unique<btConeTwistConstraint>(a, *limb->rb, btTransform::getIdentity(),
                                                           btTransform::getIdentity());
    // Bullet holds a limb at the softness share of its span: widen the spans so that it holds
    // at the limits given.
    auto span = [](float limit) { return std::min(limit / kSoftness, kPi - 0.01f); };
    j.constraint->setLimit(span(d.swing1), span(d.swing2),
                           span(0.5f * (d.high_twist - d.low_twist)), kSoftness, kBias,
                           kRelaxation);
    w.place_joint_frames(j);

    const JointId id{slot, j.generation};
    limb->joints.push_back(id);
    if (other)
        other->joints.push_back(id);
    ++w.live_joints;
    w.sync_joint(slot);
    return id;
}

void PhysicsWorld::destroy_joint(JointId id) {
    if (impl_->joint(id))
        impl_->remove_joint(id.index);
}

bool PhysicsWorld::valid(JointId id) const {
    return impl_->joint(id) != nullptr;
}

Pose PhysicsWorld::joint_rest(JointId id) const {
    const JointRec* j = impl_->joint(id);
    return j ? j->rest : Pose{};
}

bool PhysicsWorld::joint_active(JointId id) const {
    const JointRec* j = impl_->joint(id);
    return j && j->in_world;
}

std::uint64_t PhysicsWorld::joint_user(JointId id) const {
    const JointRec* j = impl_->joint(id);
    return j ? j->user : 0;
}

std::span<const JointId> PhysicsWorld::body_joints(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? std::span<const JointId>(b->joints) : std::span<const JointId>();
}

std::size_t PhysicsWorld::joint_count() const {
    return impl_->live_joints;
}

} // namespace hc
