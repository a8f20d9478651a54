#pragma once
// Internal to the physics module: the state behind PhysicsWorld, shared by its source files.
// Bullet types are only declared here; each source file that touches them includes Bullet.

#include "platform/physics/physics_world.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class btBoxShape;
class btConeTwistConstraint;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btVector3;
class btQuaternion;
class btTransform;

namespace hc {

class LayerFilter;
class TriggerSphereBox;

struct ColliderRec {
    std::uint32_t generation = 1;
    bool live = false;
    ShapeDesc shape;
    Pose pose;              // world pose when static, relative to the body's object otherwise
    std::uint32_t body = 0; // body slot, 0 when static
    bool trigger = false;
    bool enabled = true;
    int layer = 0;
    std::uint64_t user = 0;
    std::unique_ptr<btCollisionShape> bt_shape;
    // Static colliders and triggers are objects of their own; solids of a body are part of
    // the body's shape.
    std::unique_ptr<btCollisionObject> object;
    bool object_in_world = false;
    // Static objects live in the broadphase alone, never in the dynamics world's object list,
    // so none of Bullet's per-step passes over that list touches them.
    bool broadphase_only = false;
};

struct BodyRec {
    std::uint32_t generation = 1;
    bool live = false;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound; // null while one collider is the whole shape
    std::vector<ColliderId> colliders;         // attached, creation order
    std::vector<std::uint32_t> children;       // shape child index -> collider slot
    Pose offset;                               // body (centre of mass) frame in the object frame
    Vec3 com{};                                // centre of mass in the object frame
    bool com_set = false;
    float mass = 1;
    float drag = 0;
    float angular_drag = 0.05f;
    float max_angular_speed = 7;
    bool kinematic = false;
    bool use_gravity = true;
    bool can_sleep = true;
    bool enabled = true;
    bool in_world = false;
    bool was_active = false; // awake when the last step began
    std::uint8_t freeze = 0;
    std::uint32_t layer_bits = 0; // union of the layers of its solid colliders
    std::uint64_t user = 0;
    Vec3 pre_velocity{};         // velocity when the last step began
    std::int32_t sim_slot = -1;  // index in Impl::simulated
    std::vector<JointId> joints; // as the limb or as the connected body
};

struct JointRec {
    std::uint32_t generation = 1;
    bool live = false;
    std::uint32_t body = 0;      // body slot of the limb
    std::uint32_t connected = 0; // body slot, 0 for the world
    Pose frame;                  // joint frame in the limb's object frame
    Pose rest;                   // joint frame at rest in the connected object's (or world) frame
    float twist_centre = 0;      // radians: the middle of the twist range
    bool collide_connected = false;
    bool in_world = false;
    std::int32_t acting_slot = -1; // index in Impl::acting_joints
    std::uint64_t user = 0;
    std::unique_ptr<btConeTwistConstraint> constraint;
};

// One overlap seen after a step, kept to tell begins from ends.
struct PairRecord {
    std::uint64_t key = 0; // lower collider slot << 32 | higher slot
    bool trigger = false;
};

struct Touch {
    std::uint64_t key = 0;
    std::uint32_t manifold = 0;
    std::uint32_t point = 0;
    std::uint32_t lo_on_first = 1; // the lower slot is the manifold's first object
};

struct PhysicsWorld::Impl {
    explicit Impl(const WorldDesc& desc);
    ~Impl();

    WorldDesc desc;
    Vec3 gravity{};
    std::array<std::uint32_t, kLayerCount> layer_masks{};
    float query_reach = 0; // length of an unlimited query

    std::unique_ptr<LayerFilter> filter; // outlives the broadphase that calls it
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<TriggerSphereBox> sphere_box, box_sphere; // outlive the dispatcher
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<ColliderRec> colliders; // slot 0 unused
    std::vector<std::uint32_t> free_colliders;
    std::size_t live_colliders = 0;
    std::vector<BodyRec> bodies; // slot 0 unused
    std::vector<std::uint32_t> free_bodies;
    std::size_t live_bodies = 0;
    std::vector<std::uint32_t> simulated; // enabled bodies, in no order

    std::vector<JointRec> joints; // slot 0 unused
    std::vector<std::uint32_t> free_joints;
    std::size_t live_joints = 0;
    std::vector<std::uint32_t> acting_joints; // joint slots in the world, in no order

    // Results of the last step.
    std::vector<TriggerEvent> trigger_events;
    std::vector<ContactEvent> contact_events;
    std::vector<ContactPoint> contact_points;
    std::vector<BodyId> moved;
    std::vector<BodyId> left_bounds;
    std::vector<PairRecord> pairs; // sorted by key
    std::vector<PairRecord> next_pairs;
    std::vector<Touch> touches;

    // Query scratch.
    mutable std::vector<const btCollisionObject*> scratch_objects;

    ColliderRec* collider(ColliderId id);
    JointRec* joint(JointId id);
    const JointRec* joint(JointId id) const;
    const ColliderRec* collider(ColliderId id) const;
    BodyRec* body(BodyId id);
    const BodyRec* body(BodyId id) const;
    ColliderId collider_id(std::uint32_t slot) const { return {slot, colliders[slot].generation}; }
    BodyId body_id(std::uint32_t slot) const { return {slot, bodies[slot].generation}; }

    // Bodies (world_bodies.cpp).
    BodyId add_body(const BodyDesc& d);
    void remove_body(std::uint32_t slot);
    void rebuild_body(std::uint32_t slot);
    void apply_mass(BodyRec& b);
    void apply_gravity(BodyRec& b);
    void apply_freeze(BodyRec& b);
    void body_to_world(std::uint32_t slot, bool on);
    Pose object_pose(const BodyRec& b) const;
    void place_body(std::uint32_t slot, const Pose& object_pose, bool teleport);
    void sync_body_triggers(const BodyRec& b);
    void set_simulated(std::uint32_t slot, bool on);

    // Colliders (world_colliders.cpp).
    ColliderId add_collider(const ColliderDesc& d);
    void remove_collider(std::uint32_t slot);
    void sync_object(std::uint32_t slot);
    void object_out(ColliderRec& c);
    void attach(std::uint32_t slot, std::uint32_t body_slot, const Pose& pose);
    Pose collider_world_frame(const ColliderRec& c) const;
    void wake_around(const btVector3& lo, const btVector3& hi);

    // Joints (world_joints.cpp).
    void remove_joint(std::uint32_t slot);
    // Puts the joint in or out of the world as its bodies stand; after a body changed.
    void sync_joint(std::uint32_t slot);
    void sync_body_joints(const BodyRec& b);
    // Whether an acting joint holds a body that is awake.
    bool joints_awake() const;
    // Hands the joint's frames to Bullet, relative to the bodies' centres of mass.
    void place_joint_frames(JointRec& j);

    // Events (world_events.cpp).
    void collect_events();
    void forget_pairs(std::uint32_t collider_slot);
    std::uint32_t collider_of(const btCollisionObject* o, int child) const;

    // Filtering.
    std::uint32_t collides_with(std::uint32_t layer_bits) const;
    void refilter_all();
};

// Validation shared by creation and resizing; throws std::invalid_argument.
void check_shape(const ShapeDesc& s);
void check_layer(int layer);
std::unique_ptr<btCollisionShape> make_shape(const ShapeDesc& s);
float shape_volume(const ShapeDesc& s);

// Conversions. Templates so that this header needs no Bullet definitions; they are
// instantiated only where Bullet is included.
template <class V = btVector3> V to_bt(Vec3 v) {
    return V(v.x, v.y, v.z);
}
template <class Q = btQuaternion> Q to_bt(Quat q) {
    return Q(q.x, q.y, q.z, q.w);
}
// The parts' types are parameters too, so the calls stay unchecked until instantiated (clang
// checks calls that depend on nothing at once, where Bullet's types are incomplete).
template <class T = btTransform, class Q = btQuaternion, class V = btVector3>
T to_bt(const Pose& p) {
    return T(to_bt<Q>(p.rotation), to_bt<V>(p.position));
}
template <class V> Vec3 to_vec(const V& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
template <class Q> Quat to_quat(const Q& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
            static_cast<float>(q.w())};
}
template <class T> Pose to_pose(const T& t) {
    return {to_vec(t.getOrigin()), to_quat(t.getRotation())};
}

inline Quat unit(Quat q) {
    const float n = std::sqrt(dot(q, q));
    return n > 1e-12f ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : Quat{};
}
inline Pose compose(const Pose& a, const Pose& b) {
    return {a.position + a.rotation * b.position, unit(a.rotation * b.rotation)};
}
inline Pose inverse(const Pose& p) {
    Quat r = p.rotation.inverse();
    return {r * -p.position, r};
}
// The shape's own frame (collider frame moved by the shape centre).
inline Pose shape_frame(const ColliderRec& c) {
    return compose(c.pose, Pose{c.shape.center, Quat{}});
}

} // namespace hc
