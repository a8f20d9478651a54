/*
 * Gives value types for vectors, rotations, colours and boxes, with cheap arithmetic inline and
 * the longer algorithms declared here and defined in math.cpp. Rotations are built by the Quat
 * factories as unit quaternions, joined with one operator* and applied to a Vec3 by the other.
 * Nothing here keeps state between calls; the smooth_damp functions leave their velocity with the
 * caller.
 */
#pragma once
// Vectors, rotations and the small numeric helpers game code shares.
// Axes: x right, y up, z forward; angles in degrees; Euler order z, then x, then y.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hc {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    // Approximate: squared distance below 1e-10.
    constexpr bool operator==(Vec3 o) const { return (*this - o).sqr_magnitude() < 1e-10f; }

    constexpr float sqr_magnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqr_magnitude()); }
    // A length of 1e-5 or less, or NaN, yields the zero vector instead of a division; angle_axis,
    // from_to and look_rotation test for that zero and fall back to identity.
    Vec3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vec3{};
    }
    bool finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};
constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).magnitude();
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}
// The normal need not be unit length, since the projection is divided by its squared length; a
// near-zero normal returns v unchanged.
Vec3 project_on_plane(Vec3 v, Vec3 normal);
// Unsigned angle in degrees between two directions.
float angle(Vec3 from, Vec3 to);
// Positive when cross(from, to) points along axis: forward to right about up is +90, right to
// forward is -90.
float signed_angle(Vec3 from, Vec3 to, Vec3 axis);
Vec3 move_towards(Vec3 current, Vec3 target, float max_delta);
Vec3 rotate_towards(Vec3 current, Vec3 target, float max_radians, float max_magnitude);
Vec3 slerp(Vec3 a, Vec3 b, float t);
// Pass the same velocity back on each step, as it is both read and rewritten; it becomes zero when
// the output would pass the target and is stopped there.
Vec3 smooth_damp(Vec3 current, Vec3 target, Vec3& velocity, float smooth_time, float dt,
                 float max_speed = INFINITY);

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {}; }
    static Quat angle_axis(float degrees, Vec3 axis);
    // Rotation of z degrees about z, then x about x, then y about y.
    static Quat euler(float x_deg, float y_deg, float z_deg);
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
    static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat from_to(Vec3 from, Vec3 to);

    // The right operand acts first: (a * b) * v equals a * (b * v) for unit quaternions, which is
    // why euler multiplies y * x * z to turn about z first.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Needs a unit quaternion. For 90 degrees about up, (0, 0.707, 0, 0.707), forward gives t =
    // (1.414, 0, 0), and the sum (0, 0, 1) + (1, 0, 0) + (0, 0, -1) is right.
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    // Approximate: |dot| above 1 - 1e-6.
    bool operator==(Quat o) const;

    // This is the conjugate, which undoes the rotation only at unit length; normalise a quaternion
    // that has drifted first.
    constexpr Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    // Euler angles in degrees, each in [0, 360).
    Vec3 euler_angles() const;
    bool finite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }
};
constexpr float dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// Degrees in [0, 180]: q and -q are the same rotation, so the sign of the relative w is dropped.
float angle(Quat a, Quat b);
Quat slerp(Quat a, Quat b, float t);
Quat rotate_towards(Quat from, Quat to, float max_degrees);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// An axis-aligned box in world space.
struct Bounds {
    Vec3 min{}, max{};
    constexpr Vec3 center() const { return 0.5f * (min + max); }
    constexpr Vec3 size() const { return max - min; }
    constexpr Vec3 extents() const { return 0.5f * (max - min); }
    constexpr bool contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
    constexpr Vec3 closest_point(Vec3 p) const {
        auto c = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
        return {c(p.x, min.x, max.x), c(p.y, min.y, max.y), c(p.z, min.z, max.z)};
    }
};

// Scalar helpers.
constexpr float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
constexpr float lerpf(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
// Equal ends give 0 rather than a division by zero. The ends may be in falling order: a = 10, b =
// 0, v = 2.5 gives 0.75.
constexpr float inverse_lerp(float a, float b, float v) {
    return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}
float smooth_step(float from, float to, float t);
float move_towards(float current, float target, float max_delta);
// Shortest difference between two angles in degrees, in [-180, 180].
float delta_angle(float current, float target);
// Takes the shorter way round and does not wrap the result: from 350 towards 10, a step of 15
// gives 365, while a step of 30 returns the target, 10.
float move_towards_angle(float current, float target, float max_delta);
float lerp_angle(float a, float b, float t);
// Uses floor, so negative input wraps upwards: -30 with length 360 gives 330. A length of zero or
// less gives 0.
float repeat(float t, float length);
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt,
                  float max_speed = INFINITY);
float smooth_damp_angle(float current, float target, float& velocity, float smooth_time, float dt,
                        float max_speed = INFINITY);

// Saturating 32-bit arithmetic for money, prices and counters.
constexpr std::int32_t sat_add(std::int32_t a, std::int32_t b) {
    // Widened before adding, so the sum cannot overflow ahead of the clamp: INT32_MAX + 1 stays
    // INT32_MAX.
    std::int64_t s = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
}
constexpr std::int32_t sat_sub(std::int32_t a, std::int32_t b) {
    std::int64_t s = std::int64_t{a} - b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
}
constexpr std::int32_t sat_mul(std::int32_t a, std::int32_t b) {
    std::int64_t s = std::int64_t{a} * b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
}

} // namespace hc
