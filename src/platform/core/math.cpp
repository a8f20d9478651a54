#include "platform/core/math.hpp"

namespace hc {

Vec3 project_on_plane(Vec3 v, Vec3 normal) {
    const float sq = normal.sqr_magnitude();
    if (sq < 1e-12f)
        return v;
    return v - normal * (dot(v, normal) / sq);
}

float angle(Vec3 from, Vec3 to) {
    const float denom = std::sqrt(from.sqr_magnitude() * to.sqr_magnitude());
    if (denom < 1e-15f)
        return 0;
    return std::acos(std::clamp(dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float signed_angle(Vec3 from, Vec3 to, Vec3 axis) {
    const float a = angle(from, to);
    return dot(axis, cross(from, to)) < 0 ? -a : a;
}

Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
    const Vec3 d = target - current;
    const float dist = d.magnitude();
    if (dist <= max_delta || dist == 0)
        return target;
    return current + d / dist * max_delta;
}

Vec3 slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    const float ma = a.magnitude(), mb = b.magnitude();
    if (ma < 1e-6f || mb < 1e-6f)
        return lerp(a, b, t);
    const Vec3 na = a / ma, nb = b / mb;
    const float d = std::clamp(dot(na, nb), -1.0f, 1.0f);
    const float theta = std::acos(d) * t;
    Vec3 rel = nb - na * d;
    if (rel.sqr_magnitude() < 1e-12f) {
        if (d > 0)
            return lerp(a, b, t);
        // Opposite directions: turn about any perpendicular axis.
        rel = std::fabs(na.x) < 0.9f ? cross(na, Vec3::right()) : cross(na, Vec3::up());
    }
    rel = rel.normalized();
    return (na * std::cos(theta) + rel * std::sin(theta)) * lerpf(ma, mb, t);
}

Vec3 rotate_towards(Vec3 current, Vec3 target, float max_radians, float max_magnitude) {
    const float mc = current.magnitude(), mt = target.magnitude();
    if (mc < 1e-6f || mt < 1e-6f)
        return move_towards(current, target, max_magnitude);
    const float total = angle(current, target) * kDeg2Rad;
    const float mag = move_towards(mc, mt, max_magnitude);
    if (total <= max_radians || total < 1e-7f)
        return target / mt * mag;
    return slerp(current / mc, target / mt, max_radians / total).normalized() * mag;
}

Vec3 smooth_damp(Vec3 current, Vec3 target, Vec3& velocity, float smooth_time, float dt,
                 float max_speed) {
    return {smooth_damp(current.x, target.x, velocity.x, smooth_time, dt, max_speed),
            smooth_damp(current.y, target.y, velocity.y, smooth_time, dt, max_speed),
            smooth_damp(current.z, target.z, velocity.z, smooth_time, dt, max_speed)};
}

Quat Quat::angle_axis(float degrees, Vec3 axis) {
    const Vec3 n = axis.normalized();
    if (n.sqr_magnitude() < 1e-12f)
        return identity();
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float x_deg, float y_deg, float z_deg) {
    return angle_axis(y_deg, Vec3::up()) * angle_axis(x_deg, Vec3::right()) *
           angle_axis(z_deg, Vec3::forward());
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqr_magnitude() < 1e-12f)
        return identity();
    Vec3 r = cross(up, f);
    if (r.sqr_magnitude() < 1e-12f)
        r = cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::forward(), f);
    r = r.normalized();
    const Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::from_to(Vec3 from, Vec3 to) {
    const Vec3 a = from.normalized(), b = to.normalized();
    if (a.sqr_magnitude() < 1e-12f || b.sqr_magnitude() < 1e-12f)
        return identity();
    const float d = dot(a, b);
    if (d < -0.999999f) {
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.sqr_magnitude() < 1e-6f)
            axis = cross(Vec3::up(), a);
        return angle_axis(180, axis);
    }
    const Vec3 c = cross(a, b);
    return Quat{c.x, c.y, c.z, 1 + d}.normalized();
}

bool Quat::operator==(Quat o) const {
    return std::fabs(dot(*this, o)) > 1 - 1e-6f;
}

Quat Quat::normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f)
        return identity();
    return {x / m, y / m, z / m, w / m};
}

Vec3 Quat::euler_angles() const {
    // Inverse of q = qy * qx * qz: read the angles off the rotation matrix.
    const Quat q = normalized();
    const float sx = 2 * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    if (std::fabs(sx) > 0.99999f) {
        ex = std::copysign(90.0f, sx);
        ey = std::atan2(-2 * (q.x * q.z - q.w * q.y), 1 - 2 * (q.y * q.y + q.z * q.z)) * kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sx) * kRad2Deg;
        ey = std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y)) * kRad2Deg;
        ez = std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z)) * kRad2Deg;
    }
    auto wrap = [](float a) {
        a = std::fmod(a, 360.0f);
        if (a < 0)
            a += 360.0f;
        return a >= 360.0f ? 0.0f : a;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

float angle(Quat a, Quat b) {
    const float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    return d > 1 - 1e-6f ? 0.0f : 2 * std::acos(d) * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
    const float total = angle(from, to);
    if (total == 0)
        return to;
    return slerp(from, to, std::min(1.0f, max_degrees / total));
}

float smooth_step(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1 - t);
}

float move_towards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta)
        return target;
    return current + (target > current ? max_delta : -max_delta);
}

float repeat(float t, float length) {
    if (length == 0)
        return 0;
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float delta_angle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}

float move_towards_angle(float current, float target, float max_delta) {
    const float d = delta_angle(current, target);
    if (-max_delta < d && d < max_delta)
        return target;
    return move_towards(current, current + d, max_delta);
}

float lerp_angle(float a, float b, float t) {
    return a + delta_angle(a, b) * clamp01(t);
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt,
                  float max_speed) {
    smooth_time = std::max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original_target = target;
    const float max_change = max_speed * smooth_time;
    change = std::clamp(change, -max_change, max_change);
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // No overshoot past the original target.
    if ((original_target - current > 0.0f) == (out > original_target)) {
        out = original_target;
        velocity = dt > 0 ? (out - original_target) / dt : 0.0f;
    }
    return out;
}

float smooth_damp_angle(float current, float target, float& velocity, float smooth_time, float dt,
                        float max_speed) {
    target = current + delta_angle(current, target);
    return smooth_damp(current, target, velocity, smooth_time, dt, max_speed);
}

} // namespace hc
