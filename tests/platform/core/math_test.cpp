#include "platform/core/math.hpp"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace hc {
namespace {

// Expected values below are worked out by hand in the comments; float results are compared
// with a tolerance a few float steps wide.
constexpr float kTol = 1e-4f;
constexpr float kS45 = 0.70710678f; // sin 45 = cos 45

void expect_vec(Vec3 actual, Vec3 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// ---- Scalars -------------------------------------------------------------------------------

struct ScalarCase {
    const char* what;
    float actual;
    float expected;
};

TEST(MathScalar, HelpersMatchHandComputedValues) {
    const ScalarCase cases[] = {
        // Hermite ease e(t) = 3t^2 - 2t^3 applied as from + (to - from) * e(t).
        {"smooth_step midpoint", smooth_step(0, 10, 0.5f), 5.0f},
        // e(0.25) = 0.1875 - 0.03125 = 0.15625
        {"smooth_step quarter", smooth_step(0, 10, 0.25f), 1.5625f},
        // e(0.75) = 1.6875 - 0.84375 = 0.84375; 10 - 10 * 0.84375
        {"smooth_step falling", smooth_step(10, 0, 0.75f), 1.5625f},
        {"smooth_step clamps below", smooth_step(2, 4, -1), 2.0f},
        {"smooth_step clamps above", smooth_step(2, 4, 2), 4.0f},
        // e(0.1) = 0.03 - 0.002 = 0.028: a steering value at 0.5 heading for -1 moves 0.042.
        {"smooth_step steering", smooth_step(0.5f, -1, 0.1f), 0.458f},

        {"move_towards step", move_towards(0, 10, 3), 3.0f},
        {"move_towards arrives", move_towards(0, 10, 30), 10.0f},
        {"move_towards downwards", move_towards(5, -5, 2), 3.0f},
        {"move_towards negative step backs off", move_towards(0, 10, -2), -2.0f},

        {"repeat above", repeat(370, 360), 10.0f},
        {"repeat negative", repeat(-10, 360), 350.0f},
        {"repeat exact multiple", repeat(7.5f, 2.5f), 0.0f},
        {"repeat negative fraction", repeat(-0.5f, 1), 0.5f},
        {"repeat zero length", repeat(5, 0), 0.0f},

        // Shortest difference, in (-180, 180].
        {"delta_angle across zero down", delta_angle(10, 350), -20.0f},
        {"delta_angle across zero up", delta_angle(350, 10), 20.0f},
        {"delta_angle half turn", delta_angle(0, 180), 180.0f},
        {"delta_angle minus half turn", delta_angle(0, -180), 180.0f},
        {"delta_angle extra turns", delta_angle(720, 30), 30.0f},
        {"delta_angle over half", delta_angle(0, 190), -170.0f},
        {"delta_angle negative inputs", delta_angle(170, -170), 20.0f},

        // 350 + 20 * 0.5, not the long way down to 180.
        {"lerp_angle across zero", lerp_angle(350, 10, 0.5f), 360.0f},
        {"lerp_angle back across zero", lerp_angle(10, 350, 0.5f), 0.0f},
        {"lerp_angle clamps t", lerp_angle(0, 90, 2), 90.0f},

        {"move_towards_angle step across zero", move_towards_angle(350, 10, 5), 355.0f},
        {"move_towards_angle arrives at target", move_towards_angle(350, 10, 30), 10.0f},
        {"move_towards_angle step down", move_towards_angle(10, 300, 15), -5.0f},

        {"lerpf clamps", lerpf(1, 3, 1.5f), 3.0f},
        {"inverse_lerp", inverse_lerp(2, 6, 5), 0.75f},
        {"inverse_lerp empty range", inverse_lerp(2, 2, 5), 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.actual, c.expected, kTol) << c.what;
}

TEST(MathScalar, SaturatingArithmeticClampsAtTheLimits) {
    struct Case {
        std::int32_t actual, expected;
    };
    const Case cases[] = {
        {sat_add(INT32_MAX, 1), INT32_MAX},
        {sat_add(INT32_MIN, -1), INT32_MIN},
        {sat_add(2'000'000'000, 2'000'000'000), INT32_MAX},
        {sat_add(-5, 3), -2},
        {sat_sub(INT32_MIN, 1), INT32_MIN},
        {sat_sub(0, INT32_MIN), INT32_MAX},
        {sat_sub(10, 15), -5},
        {sat_mul(65536, 65536), INT32_MAX},
        {sat_mul(-65536, 65536), INT32_MIN},
        {sat_mul(-3, 7), -21},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

// ---- Critically damped smoothing -----------------------------------------------------------

// smooth_time 1, dt 0.1: omega = 2, x = 0.2,
// decay = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008) = 1 / 1.22108 = 0.81894716.
constexpr float kDecay = 0.81894716f;

TEST(MathSmoothDamp, OneStepMatchesTheHandDerivation) {
    // 0 -> 10 from rest: change = -10, temp = (0 + 2 * -10) * 0.1 = -2,
    // velocity = (0 - 2 * -2) * decay = 4 * decay, output = 10 + (-10 - 2) * decay.
    float v = 0;
    EXPECT_NEAR(smooth_damp(0, 10, v, 1, 0.1f), 10 - 12 * kDecay, kTol); // 0.172634
    EXPECT_NEAR(v, 4 * kDecay, kTol);                                    // 3.275789

    // max_speed 2 caps the change at 2 * 1: change = -2, target' = 2, temp = -0.4,
    // velocity = 0.8 * decay, output = 2 - 2.4 * decay.
    v = 0;
    EXPECT_NEAR(smooth_damp(0, 10, v, 1, 0.1f, 2), 2 - 2.4f * kDecay, kTol); // 0.034527
    EXPECT_NEAR(v, 0.8f * kDecay, kTol);

    // The same move along (0.6, 0, 0.8) * 10: every component scales by the direction.
    Vec3 vv{};
    Vec3 out = smooth_damp(Vec3{}, Vec3{6, 0, 8}, vv, 1, 0.1f);
    expect_vec(out, Vec3{0.6f, 0, 0.8f} * (10 - 12 * kDecay));
    expect_vec(vv, Vec3{0.6f, 0, 0.8f} * (4 * kDecay));
    // The vector limit caps the length of the change (2), not each axis to 2.
    vv = {};
    out = smooth_damp(Vec3{}, Vec3{6, 0, 8}, vv, 1, 0.1f, 2);
    expect_vec(out, Vec3{0.6f, 0, 0.8f} * (2 - 2.4f * kDecay));
}

TEST(MathSmoothDamp, FollowsTheCriticallyDampedCurve) {
    // Exact solution from rest: x(t) = 10 - 10 (1 + omega t) e^(-omega t); with smooth time
    // 0.5 (omega 4) at t = 0.5: 10 - 10 * 3 * e^-2 = 5.939942. The stepper's rational decay
    // approximates e^-x, so it lands within a few hundredths.
    float x = 0;
    float v = 0;
    for (int i = 0; i < 30; ++i)
        x = smooth_damp(x, 10, v, 0.5f, 1.0f / 60);
    EXPECT_NEAR(x, 5.939942f, 0.03f);
}

TEST(MathSmoothDamp, NeverOvershootsAndSettles) {
    // Fast approach: the step would pass the target, so it stops on it with zero speed.
    float v = 100;
    EXPECT_EQ(smooth_damp(9.99f, 10, v, 1, 0.1f), 10.0f);
    EXPECT_EQ(v, 0.0f);
    Vec3 vv{0, 0, 100};
    EXPECT_EQ(smooth_damp(Vec3{0, 0, 9.99f}, Vec3{0, 0, 10}, vv, 1, 0.1f), (Vec3{0, 0, 10}));
    EXPECT_EQ(vv, Vec3::zero());

    // A long run from either side stays on its side and converges.
    for (float start : {-20.0f, 40.0f}) {
        float x = start;
        v = 0;
        for (int i = 0; i < 600; ++i) {
            x = smooth_damp(x, 10, v, 0.3f, 1.0f / 60);
            ASSERT_TRUE(start < 10 ? x <= 10 : x >= 10) << "frame " << i;
        }
        EXPECT_NEAR(x, 10, 1e-3f) << start;
    }
}

TEST(MathSmoothDamp, SpeedLimitHoldsOverALongChase) {
    // A chase of 20 m at 5 m/s, frame by frame for 20 s: no frame covers more than 5/60 m, the
    // scalar never turns back, and both arrive (about 4 s of travel plus the easing).
    for (float smooth_time : {0.1f, 0.5f, 2.0f}) {
        float x = 0;
        float v = 0;
        Vec3 p{};
        Vec3 pv{};
        for (int i = 0; i < 1200; ++i) {
            const float next = smooth_damp(x, 20, v, smooth_time, 1.0f / 60, 5);
            const Vec3 next_p = smooth_damp(p, Vec3{12, 0, 16}, pv, smooth_time, 1.0f / 60, 5);
            ASSERT_LE((next - x) * 60, 5 + 1e-3f) << smooth_time << " frame " << i;
            ASSERT_GE(next, x) << smooth_time << " frame " << i;
            ASSERT_LE((next_p - p).magnitude() * 60, 5 + 1e-3f) << smooth_time << " frame " << i;
            x = next;
            p = next_p;
        }
        EXPECT_NEAR(x, 20, 1e-2f) << smooth_time;
        EXPECT_LT(distance(p, Vec3{12, 0, 16}), 1e-2f) << smooth_time;
    }
}

TEST(MathSmoothDamp, ZeroFrameTimeAndTinySmoothTimeStayFinite) {
    // dt = 0: x = 0, decay = 1, temp = 0 -> no movement, speed kept.
    float v = 1.5f;
    EXPECT_EQ(smooth_damp(3, 10, v, 1, 0), 3.0f);
    EXPECT_EQ(v, 1.5f);
    // Already on target with no speed: stays, speed 0, nothing divides by dt.
    v = 0;
    EXPECT_EQ(smooth_damp(10, 10, v, 1, 0), 10.0f);
    EXPECT_EQ(v, 0.0f);
    // A zero smooth time is raised to 1e-4: one frame all but arrives.
    v = 0;
    float x = smooth_damp(0, 10, v, 0, 1.0f / 60);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(v));
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    // A negative speed limit acts as 0 rather than an inverted clamp.
    v = 0;
    EXPECT_EQ(smooth_damp(0, 10, v, 1, 0.1f, -5), 0.0f);
}

TEST(MathSmoothDamp, AnglesTakeTheShorterWay) {
    // 350 -> 10 is +20 degrees: the same step as 0 -> 20 shifted by 350:
    // temp = -4, output = 370 - 24 * decay, velocity = 8 * decay (positive: turning up).
    float v = 0;
    EXPECT_NEAR(smooth_damp_angle(350, 10, v, 1, 0.1f), 370 - 24 * kDecay, 1e-3f); // 350.3453
    EXPECT_NEAR(v, 8 * kDecay, kTol);
    // 10 -> 350 is -20 degrees.
    v = 0;
    EXPECT_NEAR(smooth_damp_angle(10, 350, v, 1, 0.1f), -10 + 24 * kDecay, 1e-3f); // 9.6547
    EXPECT_LT(v, 0);
}

// ---- Vectors -------------------------------------------------------------------------------

TEST(MathVector, EqualityIsWithinASquaredDistanceOf1e10) {
    // 5e-6 apart: squared 2.5e-11, equal; 2e-5 apart: squared 4e-10, different.
    EXPECT_EQ((Vec3{1, 2, 3}), (Vec3{1, 2, 3.000005f}));
    EXPECT_NE((Vec3{1, 2, 3}), (Vec3{1, 2, 3.00002f}));
    EXPECT_EQ(Vec3{}.normalized(), Vec3::zero());
}

TEST(MathVector, AnglesAndProjections) {
    const ScalarCase angles[] = {
        {"right angle", angle(Vec3::right(), Vec3::up()), 90},
        {"45 degrees", angle(Vec3::right(), Vec3{1, 1, 0}), 45},
        {"opposite, different lengths", angle(Vec3::right(), Vec3{-2, 0, 0}), 180},
        {"same direction", angle(Vec3{0, 3, 0}, Vec3{0, 0.5f, 0}), 0},
        {"zero vector", angle(Vec3{}, Vec3::right()), 0},
        // Positive yaw turns forward towards right (euler(0, 90, 0) * forward = right), so
        // right -> forward about up is -90 and forward -> right is +90.
        {"signed right to forward", signed_angle(Vec3::right(), Vec3::forward(), Vec3::up()), -90},
        {"signed forward to right", signed_angle(Vec3::forward(), Vec3::right(), Vec3::up()), 90},
        {"signed about down", signed_angle(Vec3::forward(), Vec3::right(), Vec3::down()), -90},
    };
    for (const auto& c : angles)
        EXPECT_NEAR(c.actual, c.expected, 1e-3f) << c.what;

    expect_vec(project_on_plane({1, 2, 3}, Vec3::up()), {1, 0, 3});
    expect_vec(project_on_plane({1, 2, 3}, {0, 2, 0}), {1, 0, 3}); // normal need not be unit
    // (2,0,0) on the plane of (1,1,0): 2 - (1,1,0) * 2/2 = (1,-1,0).
    expect_vec(project_on_plane({2, 0, 0}, {1, 1, 0}), {1, -1, 0});
    expect_vec(project_on_plane({1, 2, 3}, {}), {1, 2, 3});
}

TEST(MathVector, MoveTowards) {
    // (3,4,0) is 5 away: a step of 1 goes a fifth of the way.
    expect_vec(move_towards(Vec3{}, {3, 4, 0}, 1), {0.6f, 0.8f, 0});
    EXPECT_EQ(move_towards(Vec3{}, {3, 4, 0}, 5), (Vec3{3, 4, 0}));
    EXPECT_EQ(move_towards(Vec3{}, {3, 4, 0}, 50), (Vec3{3, 4, 0}));
    EXPECT_EQ(move_towards(Vec3{1, 1, 1}, {1, 1, 1}, 0), (Vec3{1, 1, 1}));
}

TEST(MathVector, RotateTowardsTurnsAndStretchesByAtMostTheSteps) {
    // Right (length 1) to forward * 2 by pi/4 and 0.5: direction (cos 45, 0, sin 45),
    // length 1.5 -> (1.06066, 0, 1.06066).
    expect_vec(rotate_towards(Vec3::right(), {0, 0, 2}, kPi / 4, 0.5f), Vec3{kS45, 0, kS45} * 1.5f);
    // Enough of both: exactly the target.
    EXPECT_EQ(rotate_towards(Vec3::right(), {0, 0, 2}, 10, 10), (Vec3{0, 0, 2}));
    // Turning only: the length stays 1 while the angle closes by 30 degrees.
    Vec3 turned = rotate_towards(Vec3::right(), {0, 0, 2}, kPi / 6, 0);
    expect_vec(turned, {0.8660254f, 0, 0.5f});
    // Opposite directions: a quarter turn leaves a unit vector perpendicular to both.
    Vec3 side = rotate_towards(Vec3::right(), Vec3::left(), kPi / 2, 0);
    EXPECT_NEAR(side.magnitude(), 1, kTol);
    EXPECT_NEAR(dot(side, Vec3::right()), 0, kTol);
    // From zero there is no direction: it moves by the magnitude step.
    expect_vec(rotate_towards(Vec3{}, {0, 0, 2}, 1, 0.5f), {0, 0, 0.5f});
}

TEST(MathVector, SlerpInterpolatesDirectionAndLength) {
    expect_vec(slerp(Vec3::right(), Vec3::forward(), 0.5f), {kS45, 0, kS45});
    // A third of 90 degrees: (cos 30, 0, sin 30).
    expect_vec(slerp(Vec3::right(), Vec3::forward(), 1.0f / 3), {0.8660254f, 0, 0.5f});
    // Lengths 2 and 4 blend to 3 along the 45 degree direction: 3 * 0.7071 = 2.12132.
    expect_vec(slerp(Vec3{2, 0, 0}, Vec3{0, 0, 4}, 0.5f), {2.1213203f, 0, 2.1213203f});
    EXPECT_EQ(slerp(Vec3::right(), Vec3::forward(), 2), Vec3::forward());
    EXPECT_EQ(slerp(Vec3::right(), Vec3::forward(), -1), Vec3::right());
    // Opposite directions still give a unit vector halfway round.
    Vec3 mid = slerp(Vec3::right(), Vec3::left(), 0.5f);
    EXPECT_NEAR(mid.magnitude(), 1, kTol);
    EXPECT_NEAR(dot(mid, Vec3::right()), 0, kTol);
}

// ---- Rotations -----------------------------------------------------------------------------

TEST(MathQuat, EulerAxesAndOrder) {
    struct Case {
        const char* what;
        Quat q;
        Vec3 in;
        Vec3 expected;
    };
    // Standard rotation matrices: yaw +90 takes forward to right, pitch +90 takes forward to
    // down, roll +90 takes right to up. The composite cases only pass in the z, x, y order:
    // euler(90, 90, 0) * right: x leaves right alone, y takes it to back (0,0,-1); the other
    // order would give up. euler(90, 0, 90) * right: z takes it to up, x then to forward.
    const Case cases[] = {
        {"yaw", Quat::euler(0, 90, 0), Vec3::forward(), Vec3::right()},
        {"pitch", Quat::euler(90, 0, 0), Vec3::forward(), Vec3::down()},
        {"roll", Quat::euler(0, 0, 90), Vec3::right(), Vec3::up()},
        {"x then y", Quat::euler(90, 90, 0), Vec3::right(), Vec3::back()},
        {"z then x", Quat::euler(90, 0, 90), Vec3::right(), Vec3::forward()},
        {"yaw 180", Quat::euler(0, 180, 0), Vec3{1, 2, 3}, Vec3{-1, 2, -3}},
        {"vector overload", Quat::euler(Vec3{0, -90, 0}), Vec3::forward(), Vec3::left()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.q * c.in, c.expected) << c.what;

    // angle_axis(90, up) = (0, sin 45, 0, cos 45), whatever the axis length.
    Quat q = Quat::angle_axis(90, Vec3{0, 2, 0});
    EXPECT_NEAR(q.y, kS45, 1e-6f);
    EXPECT_NEAR(q.w, kS45, 1e-6f);
    EXPECT_EQ(Quat::angle_axis(90, Vec3{}), Quat::identity());
    EXPECT_EQ(q.inverse() * (q * Vec3{1, 2, 3}), (Vec3{1, 2, 3}));
}

TEST(MathQuat, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vec3 in;
        Vec3 expected;
    };
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 200, -45}, {330, 200, 315}},
        {{10, -10, 370}, {10, 350, 10}},
        {{89.9f, 10, 20}, {89.9f, 10, 20}},
        {{-89.9f, 300, 5}, {270.1f, 300, 5}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, -0.00001f, 0}, {0, 0, 0}}, // just below 360 after wrapping rounds to 360: reads 0
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Vec3 e = Quat::euler(c.in).euler_angles();
        std::string where = "from (" + std::to_string(c.in.x) + ", " + std::to_string(c.in.y) +
                            ", " + std::to_string(c.in.z) + ")";
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_FALSE(std::signbit(a)) << where; // no -0 to print or compare oddly
            EXPECT_GE(a, 0.0f) << where;
            EXPECT_LT(a, 360.0f) << where;
        }
        Vec3 d{delta_angle(c.expected.x, e.x), delta_angle(c.expected.y, e.y),
               delta_angle(c.expected.z, e.z)};
        EXPECT_LT(d.magnitude(), 0.01f)
            << where << " got (" << e.x << ", " << e.y << ", " << e.z << ")";
    }
    // At the poles only y - z (looking down: y + z) is defined; z reads 0 and the rotation
    // is kept.
    for (Vec3 pole : {Vec3{90, 30, 20}, Vec3{-90, 30, 20}, Vec3{90, 0, 0}}) {
        Quat q = Quat::euler(pole);
        Vec3 e = q.euler_angles();
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_EQ(Quat::euler(e), q) << pole.x;
    }
}

TEST(MathQuat, LookRotation) {
    struct Case {
        const char* what;
        Vec3 forward, up;
        Quat expected;
    };
    // euler(45, 0, 0) * forward = (0, -sin 45, cos 45): pitching down looks along (0,-1,1).
    // With up = right the y axis is rolled onto +x: roll -90 (Rz(-90) * up = right).
    const Case cases[] = {
        {"forward", Vec3::forward(), Vec3::up(), Quat::identity()},
        {"longer forward", Vec3{0, 0, 5}, Vec3::up(), Quat::identity()},
        {"right", Vec3::right(), Vec3::up(), Quat::euler(0, 90, 0)},
        {"back", Vec3::back(), Vec3::up(), Quat::euler(0, 180, 0)},
        {"down 45", Vec3{0, -1, 1}, Vec3::up(), Quat::euler(45, 0, 0)},
        {"rolled", Vec3::forward(), Vec3::right(), Quat::euler(0, 0, -90)},
        {"zero forward", Vec3{}, Vec3::up(), Quat::identity()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quat::look_rotation(c.forward, c.up), c.expected) << c.what;

    // A general direction: +z lands on it and the new y stays on the up side.
    Vec3 dir = Vec3{1, 2, -3}.normalized();
    Quat q = Quat::look_rotation(dir);
    EXPECT_EQ(q * Vec3::forward(), dir);
    EXPECT_GT((q * Vec3::up()).y, 0);
    EXPECT_NEAR(dot(q * Vec3::right(), Vec3::up()), 0, kTol); // no roll

    // Looking straight up (forward along up) still aims +z there, with no NaN.
    Quat up = Quat::look_rotation(Vec3::up());
    EXPECT_TRUE(up.finite());
    EXPECT_EQ(up * Vec3::forward(), Vec3::up());
}

TEST(MathQuat, FromTo) {
    struct Case {
        Vec3 from, to;
    };
    const Case cases[] = {
        {Vec3::right(), Vec3::up()},     {Vec3::forward(), Vec3{1, 1, 1}},
        {Vec3::right(), Vec3{-2, 0, 0}}, // opposite: a half turn about some perpendicular axis
        {Vec3::up(), Vec3::down()},      {Vec3{0, 0, 3}, Vec3{0, 0, 1}},
    };
    for (const auto& c : cases) {
        Quat q = Quat::from_to(c.from, c.to);
        EXPECT_EQ(q * c.from.normalized(), c.to.normalized())
            << c.to.x << " " << c.to.y << " " << c.to.z;
    }
    // Right to up is the quarter turn about z.
    EXPECT_EQ(Quat::from_to(Vec3::right(), Vec3::up()), Quat::angle_axis(90, Vec3::forward()));
    EXPECT_EQ(Quat::from_to(Vec3{}, Vec3::up()), Quat::identity());
}

TEST(MathQuat, EqualityAndAngle) {
    Quat q = Quat::euler(10, 20, 30);
    // q and -q are the same rotation.
    EXPECT_EQ(q, (Quat{-q.x, -q.y, -q.z, -q.w}));
    // |dot| = cos(half angle): 0.1 degrees gives 1 - 3.8e-7 (equal), 0.2 gives 1 - 1.5e-6.
    EXPECT_EQ(Quat::identity(), Quat::angle_axis(0.1f, Vec3::up()));
    EXPECT_NE(Quat::identity(), Quat::angle_axis(0.2f, Vec3::up()));

    const ScalarCase cases[] = {
        {"quarter turn", angle(Quat::identity(), Quat::euler(0, 90, 0)), 90},
        {"across zero", angle(Quat::euler(0, 10, 0), Quat::euler(0, 350, 0)), 20},
        {"negated is the same", angle(q, Quat{-q.x, -q.y, -q.z, -q.w}), 0},
        {"half turn", angle(Quat::identity(), Quat::euler(180, 0, 0)), 180},
        // Small angles stay accurate rather than collapsing to 0.
        {"hundredth of a degree", angle(Quat::identity(), Quat::angle_axis(0.01f, Vec3::up())),
         0.01f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.actual, c.expected, 1e-3f) << c.what;
}

TEST(MathQuat, SlerpAndRotateTowards) {
    Quat yaw90 = Quat::angle_axis(90, Vec3::up());
    EXPECT_EQ(slerp(Quat::identity(), yaw90, 0.5f), Quat::angle_axis(45, Vec3::up()));
    // The negated target is the same rotation: still the 45 degree midpoint, not 135.
    EXPECT_EQ(slerp(Quat::identity(), Quat{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w}, 0.5f),
              Quat::angle_axis(45, Vec3::up()));
    // 10 and 350 meet at 0 the short way.
    EXPECT_EQ(slerp(Quat::euler(0, 10, 0), Quat::euler(0, 350, 0), 0.5f), Quat::identity());
    EXPECT_EQ(slerp(Quat::identity(), yaw90, 3), yaw90);
    EXPECT_EQ(slerp(yaw90, yaw90, 0.3f), yaw90);

    Quat step = rotate_towards(Quat::identity(), yaw90, 30);
    EXPECT_EQ(step, Quat::angle_axis(30, Vec3::up()));
    EXPECT_NEAR(angle(Quat::identity(), step), 30, 1e-3f);
    // 90 degrees at 30 per step: there after three steps.
    Quat q = Quat::identity();
    int steps = 0;
    while (q != yaw90 && steps < 10) {
        q = rotate_towards(q, yaw90, 30);
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    // A step covering the rest returns the target itself, so a caller's loop ends.
    Quat last = rotate_towards(Quat::angle_axis(80, Vec3::up()), yaw90, 10.5f);
    EXPECT_TRUE(last.x == yaw90.x && last.y == yaw90.y && last.z == yaw90.z && last.w == yaw90.w);
    EXPECT_EQ(rotate_towards(Quat::identity(), yaw90, 0), Quat::identity());
}

} // namespace
} // namespace hc
