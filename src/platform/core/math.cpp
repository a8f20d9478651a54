#include "platform/core/math.hpp"

namespace hc {

namespace {

// Below this squared length a vector has no usable direction.
constexpr float kDirectionEpsilonSqr = 1e-15f;
// Shortest smoothing time the dampers accept, so omega stays finite.
constexpr float kMinSmoothTime = 1e-4f;

// Any unit vector perpendicular to the unit vector n.
Vec3 any_perpendicular(Vec3 n) {
    Vec3 other = std::abs(n.x) < 0.9f ? Vec3::right() : Vec3::up();
    return cross(n, other).normalized();
}

// Turns unit direction a by `radians` in the plane it shares with unit direction b, towards b.
// Opposite or equal directions turn about an arbitrary perpendicular axis.
Vec3 turn_towards(Vec3 a, Vec3 b, float radians) {
    Vec3 side = b - a * dot(a, b);
    if (side.sqr_magnitude() < kDirectionEpsilonSqr)
        side = any_perpendicular(a);
    else
        side = side.normalized();
    return a * std::cos(radians) + side * std::sin(radians);
}

// Angle in radians between two unit vectors.
float unit_angle(Vec3 a, Vec3 b) {
    return std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
}

Quat slerp_unclamped(Quat a, Quat b, float t) {
    float d = dot(a, b);
    if (d < 0) { // the shorter way round
        b = Quat{-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa;
    float wb;
    if (d > 0.9995f) { // nearly equal: a linear blend is exact enough and avoids 0/0
        wa = 1 - t;
        wb = t;
    } else {
        float theta = std::acos(std::min(d, 1.0f));
        float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}
        .normalized();
}

// Wraps degrees into [0, 360) without yielding 360 after rounding to float, or -0.
float wrap_degrees(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0)
        r += 360.0;
    float f = static_cast<float>(r) + 0.0f;
    return f >= 360.0f ? 0.0f : f;
}

} // namespace

// ---- Vectors -------------------------------------------------------------------------------

Vec3 project_on_plane(Vec3 v, Vec3 normal) {
    float n2 = normal.sqr_magnitude();
    if (n2 < kDirectionEpsilonSqr)
        return v;
    return v - normal * (dot(v, normal) / n2);
}

float angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(from.sqr_magnitude() * to.sqr_magnitude());
    if (denom < kDirectionEpsilonSqr)
        return 0.0f;
    return std::acos(std::clamp(dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float signed_angle(Vec3 from, Vec3 to, Vec3 axis) {
    float a = angle(from, to);
    return dot(axis, cross(from, to)) < 0 ? -a : a;
}

Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
    Vec3 to = target - current;
    float d2 = to.sqr_magnitude();
    if (d2 == 0 || (max_delta >= 0 && d2 <= max_delta * max_delta))
        return target;
    return current + to * (max_delta / std::sqrt(d2));
}

Vec3 rotate_towards(Vec3 current, Vec3 target, float max_radians, float max_magnitude) {
    float len_a = current.magnitude();
    float len_b = target.magnitude();
    if (len_a * len_a < kDirectionEpsilonSqr || len_b * len_b < kDirectionEpsilonSqr)
        return move_towards(current, target, max_magnitude);
    Vec3 a = current / len_a;
    Vec3 b = target / len_b;
    float full = unit_angle(a, b);
    // A negative step turns away, but never past the opposite direction.
    float step = std::clamp(max_radians, full - kPi, full);
    Vec3 dir = step == full ? b : turn_towards(a, b, step);
    return dir * move_towards(len_a, len_b, max_magnitude);
}

Vec3 slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    float len_a = a.magnitude();
    float len_b = b.magnitude();
    if (len_a * len_a < kDirectionEpsilonSqr || len_b * len_b < kDirectionEpsilonSqr)
        return lerp(a, b, t);
    Vec3 da = a / len_a;
    Vec3 db = b / len_b;
    Vec3 dir = t == 1.0f ? db : turn_towards(da, db, unit_angle(da, db) * t);
    return dir * (len_a + (len_b - len_a) * t);
}

Vec3 smooth_damp(Vec3 current, Vec3 target, Vec3& velocity, float smooth_time, float dt,
                 float max_speed) {
    smooth_time = std::max(kMinSmoothTime, smooth_time);
    float omega = 2.0f / smooth_time;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 original_to = target;

    // The speed limit caps the length of the change, not each axis on its own.
    float max_change = std::max(max_speed, 0.0f) * smooth_time;
    float c2 = change.sqr_magnitude();
    if (c2 > max_change * max_change)
        change = change * (max_change / std::sqrt(c2));
    target = current - change;

    Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * decay;
    Vec3 output = target + (change + temp) * decay;

    // Passing the target means it was reached: stop there rather than swing back.
    if (dot(original_to - current, output - original_to) > 0) {
        output = original_to;
        velocity = Vec3::zero();
    }
    return output;
}

// ---- Rotations -----------------------------------------------------------------------------

Quat Quat::angle_axis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n.sqr_magnitude() == 0)
        return identity();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float x_deg, float y_deg, float z_deg) {
    float hx = x_deg * kDeg2Rad * 0.5f;
    float hy = y_deg * kDeg2Rad * 0.5f;
    float hz = z_deg * kDeg2Rad * 0.5f;
    Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Quat Quat::from_to(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized();
    Vec3 b = to.normalized();
    if (a.sqr_magnitude() == 0 || b.sqr_magnitude() == 0)
        return identity();
    float d = dot(a, b);
    if (d < -0.999999f) { // opposite: half a turn about any perpendicular axis
        Vec3 axis = any_perpendicular(a);
        return {axis.x, axis.y, axis.z, 0};
    }
    Vec3 c = cross(a, b);
    return Quat{c.x, c.y, c.z, 1 + d}.normalized();
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    Vec3 z = forward.normalized();
    if (z.sqr_magnitude() == 0)
        return identity();
    Vec3 x = cross(up, z);
    if (x.sqr_magnitude() < 1e-12f) // up along forward (or zero): the shortest turn onto forward
        return from_to(Vec3::forward(), z);
    x = x.normalized();
    Vec3 y = cross(z, x);

    // The rotation matrix has columns x, y, z; convert it on its largest diagonal term.
    float trace = x.x + y.y + z.z;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    } else if (x.x > y.y && x.x > z.z) {
        float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    } else if (y.y > z.z) {
        float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    } else {
        float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return q.normalized();
}

bool Quat::operator==(Quat o) const {
    return std::abs(dot(*this, o)) > 1.0f - 1e-6f;
}

Quat Quat::normalized() const {
    float m = std::sqrt(dot(*this, *this));
    if (m < 1e-12f || !std::isfinite(m))
        return identity();
    return {x / m, y / m, z / m, w / m};
}

Vec3 Quat::euler_angles() const {
    // Read the matrix of R = Ry * Rx * Rz in double: the poles need the extra precision.
    Quat q = normalized();
    double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    double m00 = 1 - 2 * (qy * qy + qz * qz);
    double m02 = 2 * (qx * qz + qw * qy);
    double m10 = 2 * (qx * qy + qw * qz);
    double m11 = 1 - 2 * (qx * qx + qz * qz);
    double m12 = 2 * (qy * qz - qw * qx);
    double m20 = 2 * (qx * qz - qw * qy);
    double m22 = 1 - 2 * (qx * qx + qy * qy);

    // m12 = -sin x, and the column (m02, m22) has length cos x.
    double cos_x = std::sqrt(m02 * m02 + m22 * m22);
    double ex = std::atan2(-m12, cos_x);
    double ey;
    double ez;
    // Near a pole y and z come from ever smaller terms (float error / cos x); below 1e-3 the
    // pole reading, which keeps z at 0 and is off by about cos x squared, is the better answer.
    if (cos_x > 1e-3) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    constexpr double to_deg = 180.0 / 3.14159265358979323846;
    return {wrap_degrees(ex * to_deg), wrap_degrees(ey * to_deg), wrap_degrees(ez * to_deg)};
}

float angle(Quat a, Quat b) {
    // From the relative rotation: atan2 keeps small angles exact where acos of a dot would not.
    Quat r = a.inverse() * b;
    float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(v, std::abs(r.w)) * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) {
    return slerp_unclamped(a, b, clamp01(t));
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
    float full = angle(from, to);
    if (full == 0 || max_degrees >= full)
        return to;
    return slerp_unclamped(from, to, max_degrees / full);
}

// ---- Scalars -------------------------------------------------------------------------------

float smooth_step(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float move_towards(float current, float target, float max_delta) {
    if (std::abs(target - current) <= max_delta)
        return target;
    return current + (target > current ? max_delta : -max_delta);
}

float repeat(float t, float length) {
    if (!(length > 0))
        return 0.0f;
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float delta_angle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float move_towards_angle(float current, float target, float max_delta) {
    float d = delta_angle(current, target);
    if (-max_delta < d && d < max_delta)
        return target;
    return move_towards(current, current + d, max_delta);
}

float lerp_angle(float a, float b, float t) {
    return a + delta_angle(a, b) * clamp01(t);
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt,
                  float max_speed) {
    smooth_time = std::max(kMinSmoothTime, smooth_time);
    float omega = 2.0f / smooth_time;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original_to = target;

    float max_change = std::max(max_speed, 0.0f) * smooth_time;
    change = std::min(std::max(change, -max_change), max_change);
    target = current - change;

    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Passing the target means it was reached: stop there rather than swing back. The test is
    // the same product as for vectors, so sitting on the target with some speed either way
    // behaves alike.
    if ((original_to - current) * (output - original_to) > 0) {
        output = original_to;
        velocity = 0;
    }
    return output;
}

float smooth_damp_angle(float current, float target, float& velocity, float smooth_time, float dt,
                        float max_speed) {
    target = current + delta_angle(current, target);
    return smooth_damp(current, target, velocity, smooth_time, dt, max_speed);
}

} // namespace hc
