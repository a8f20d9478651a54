#pragma once
// Value types of the physics world: handles, creation descriptions, query results and the
// events a step buffers. Units: metres, kilograms, seconds, radians for angular values.

#include "platform/core/math.hpp"

#include <cstdint>
#include <limits>

namespace hc {

// Handles are an index and a generation; zero means none. A handle whose target was destroyed
// is stale: the world checks it on every call and ignores it.
struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const BodyId&) const = default;
};

struct ColliderId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const ColliderId&) const = default;
};

struct JointId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const JointId&) const = default;
};

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
// Layer 2 is the "ignore ray casts" layer: the default query mask leaves it out.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

struct Pose {
    Vec3 position{};
    Quat rotation{};
};

enum class ShapeKind : std::uint8_t { box, sphere, capsule };
enum class Axis : std::uint8_t { x, y, z };

// How add_force / add_torque interpret their vector.
enum class ForceMode : std::uint8_t {
    force,           // N (N m), applied over the next step
    acceleration,    // m/s² (rad/s²), applied over the next step, mass ignored
    impulse,         // N s (N m s), applied at once
    velocity_change, // m/s (rad/s), applied at once, mass ignored
};

// Per-axis freezing, in world axes.
enum FreezeFlags : std::uint8_t {
    freeze_none = 0,
    freeze_position_x = 1 << 0,
    freeze_position_y = 1 << 1,
    freeze_position_z = 1 << 2,
    freeze_rotation_x = 1 << 3,
    freeze_rotation_y = 1 << 4,
    freeze_rotation_z = 1 << 5,
    freeze_position = freeze_position_x | freeze_position_y | freeze_position_z,
    freeze_rotation = freeze_rotation_x | freeze_rotation_y | freeze_rotation_z,
};

struct WorldDesc {
    Vec3 gravity{0, -9.81f, 0}; // m/s²
    // A dynamic body whose centre of mass leaves this box is taken out of the simulation and
    // reported by left_bounds(). Unlimited queries end at the box's diagonal.
    Vec3 bounds_min{-20000, -2000, -20000};
    Vec3 bounds_max{20000, 5000, 20000};
    // Parts a step is cut into while joints act on awake bodies (1..16): limbs knocked about
    // by contacts would otherwise overshoot their limits by what they turn in one step.
    int joint_substeps = 4;
};

struct BodyDesc {
    Pose pose;               // world pose of the object that carries the body
    float mass = 1;          // kg, finite and above zero
    Vec3 velocity{};         // m/s, of the centre of mass
    Vec3 angular_velocity{}; // rad/s, world axes
    float drag = 0;          // 1/s: speed falls by drag × dt each step
    float angular_drag = 0.05f;
    float max_angular_speed = 7; // rad/s
    bool use_gravity = true;
    bool kinematic = false; // moved only by set_body_pose; infinite mass in contacts
    bool can_sleep = true;  // an idle body stops being simulated until something wakes it
    std::uint8_t freeze = freeze_none; // FreezeFlags
    bool enabled = true;
    std::uint64_t user = 0;
};

struct ShapeDesc {
    ShapeKind kind = ShapeKind::box;
    Vec3 size{1, 1, 1};       // box: edge lengths, m
    float radius = 0.5f;      // sphere and capsule, m
    float height = 2;         // capsule: total length including both caps, m (at least 2 × radius)
    Axis direction = Axis::y; // capsule axis in the collider's frame
    Vec3 center{};            // shape centre in the collider's frame, m
};

// A ball joint with cone and twist limits between a body (a limb) and the body it hangs from,
// or the world. The joint frame sits at `anchor` with its x axis along `axis` (the twist axis)
// and its z axis along `swing_axis` made perpendicular to it. Angles are relative to the rest
// pose: the bodies' relative pose when the joint is first made, unless `rest` gives the joint
// frame in the connected body's object frame (the world's frame without a connected body).
struct JointDesc {
    BodyId body;      // the limb
    BodyId connected; // none: the world
    Vec3 anchor{};    // m, in the body's object frame
    Vec3 axis{1, 0, 0};
    Vec3 swing_axis{0, 1, 0};
    // Radians. Twist about the axis within [low_twist, high_twist] (each within ±π); the axis
    // swings within an elliptical cone of half-angles swing1 (about the swing axis) and swing2
    // (about the third axis), each in [0, π).
    float low_twist = -0.35f;
    float high_twist = 1.2f;
    float swing1 = 0.7f;
    float swing2 = 0.7f;
    bool collide_connected = false; // whether the two bodies still meet each other
    bool has_rest = false;
    Pose rest;
    std::uint64_t user = 0;
};

struct ColliderDesc {
    ShapeDesc shape;
    // The collider's frame: the world pose for a static collider, the pose relative to the
    // body's object when `body` is set.
    Pose pose;
    BodyId body;
    bool is_trigger = false;
    bool enabled = true;
    int layer = 0; // 0..31
    std::uint64_t user = 0;
};

enum class QueryTriggers : std::uint8_t { collide, ignore };

struct QueryFilter {
    std::uint32_t layer_mask = kDefaultRaycastLayers;
    QueryTriggers triggers = QueryTriggers::collide;
    BodyId ignore_body; // colliders of this body are skipped
};

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0; // along the ray (for a sphere cast: how far the sphere travelled)
    ColliderId collider;
    BodyId body; // none for a static collider
    std::uint64_t collider_user = 0;
    std::uint64_t body_user = 0;
};

struct OverlapHit {
    ColliderId collider;
    BodyId body;
    std::uint64_t collider_user = 0;
    std::uint64_t body_user = 0;
    float distance = 0; // from the query centre to the collider's surface, 0 when inside
};

enum class EventPhase : std::uint8_t { begin, end };

// A collider started or stopped overlapping a trigger. When both are triggers, `trigger` is
// the one with the lower handle index.
struct TriggerEvent {
    EventPhase phase = EventPhase::begin;
    ColliderId trigger, other;
    BodyId trigger_body, other_body;
    std::uint64_t trigger_user = 0, other_user = 0;
    std::uint64_t trigger_body_user = 0, other_body_user = 0;
};

struct ContactPoint {
    Vec3 point{};         // midway between the two surfaces
    Vec3 normal{};        // unit, from b towards a
    float separation = 0; // negative when penetrating
};

// Two solid colliders started (begin) or stopped (end) touching. At least one belongs to a
// dynamic body. The points of a begin event are in contact_points(event).
struct ContactEvent {
    EventPhase phase = EventPhase::begin;
    ColliderId a, b;
    BodyId body_a, body_b;
    std::uint64_t a_user = 0, b_user = 0;
    std::uint64_t body_a_user = 0, body_b_user = 0;
    Vec3 relative_velocity{}; // velocity of b minus velocity of a before the step, m/s
    std::uint32_t first_point = 0;
    std::uint32_t point_count = 0;
};

} // namespace hc
