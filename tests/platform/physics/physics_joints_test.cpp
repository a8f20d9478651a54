// Joints in the world: the cone and twist limits hold where they are set, the rest pose is the
// one the joint was made in (or the one handed back), and joints follow their bodies in and
// out of the world.

#include "platform/physics/physics_test_context.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

namespace hc::test {
namespace {

constexpr float kDeg = kPi / 180;

BodyDesc floating() {
    BodyDesc d;
    d.use_gravity = false;
    d.angular_drag = 0;
    d.can_sleep = false;
    return d;
}

// A 1 m box hanging from the world at its own centre, twist axis x, swing axis y.
struct Hanging {
    PhysicsTestContext ctx;
    BodyId limb;
    JointId joint;

    explicit Hanging(JointDesc d = limits()) {
        limb = ctx.create_box("Limb", {0, 5, 0}, {1, 0.4f, 0.4f}, floating());
        d.body = limb;
        joint = ctx.world.create_joint(d);
    }
    static JointDesc limits() {
        JointDesc d;
        d.low_twist = -20 * kDeg;
        d.high_twist = 60 * kDeg;
        d.swing1 = 40 * kDeg;
        d.swing2 = 25 * kDeg;
        return d;
    }
    // Pushes with a steady torque for a second and a half.
    void push(Vec3 torque) {
        for (int i = 0; i < 75; ++i) {
            ctx.world.add_torque(limb, torque, ForceMode::acceleration);
            ctx.step();
        }
    }
    Quat rotation() const { return ctx.world.body_pose(limb).rotation; }
};

// The limb's turn from rest split into twist about x and swing of the x axis about y and z.
struct Angles {
    float twist, swing_y, swing_z;
};
Angles angles(Quat q) {
    const Vec3 x = q * Vec3::right();
    const Quat swing = Quat::from_to(Vec3::right(), x);
    const Quat twist = swing.inverse() * q;
    return {2 * std::atan2(twist.x, twist.w) / kDeg, std::atan2(-x.z, x.x) / kDeg,
            std::atan2(x.y, x.x) / kDeg};
}

TEST(PhysicsJoints, LimitsHoldWhereTheyAreSet) {
    struct Case {
        const char* what;
        Vec3 torque;
        float Angles::*angle;
        float limit; // degrees
    };
    const Case cases[] = {
        {"twist forward stops at the high limit", {40, 0, 0}, &Angles::twist, 60},
        {"twist back stops at the low limit", {-40, 0, 0}, &Angles::twist, -20},
        {"swing about the swing axis", {0, 40, 0}, &Angles::swing_y, 40},
        {"swing the other way", {0, -40, 0}, &Angles::swing_y, -40},
        {"swing about the third axis", {0, 0, 40}, &Angles::swing_z, 25},
        {"and back", {0, 0, -40}, &Angles::swing_z, -25},
    };
    for (const Case& c : cases) {
        Hanging h;
        h.push(c.torque);
        const Angles a = angles(h.rotation());
        EXPECT_NEAR(a.*c.angle, c.limit, 3) << c.what;
        EXPECT_NEAR(h.ctx.position(h.limb).y, 5, 0.01f) << c.what << ": the anchor holds";
    }
}

TEST(PhysicsJoints, FreeWithinTheLimits) {
    Hanging h;
    h.ctx.world.set_angular_velocity(h.limb, {0.5f, 0, 0}); // 0.5 rad/s for half a second
    h.ctx.simulate(0.5f);
    EXPECT_NEAR(angles(h.rotation()).twist, 0.25f / kDeg, 0.5f);
    EXPECT_NEAR(h.ctx.world.angular_velocity(h.limb).x, 0.5f, 1e-3f) << "nothing resists";
}

TEST(PhysicsJoints, TheRestPoseIsTheOneTheJointWasMadeInOrTheOneHandedBack) {
    Hanging h;
    const Pose rest = h.ctx.world.joint_rest(h.joint);
    EXPECT_EQ(rest.position, (Vec3{0, 5, 0}));
    // Turned 90 degrees about the twist axis while the joint was away: a joint made now would
    // call this pose its rest; the one handed back pulls the limb into its old limits.
    h.ctx.world.destroy_joint(h.joint);
    h.ctx.world.set_body_pose(h.limb, {{0, 5, 0}, Quat::angle_axis(90, Vec3::right())});
    JointDesc d = Hanging::limits();
    d.body = h.limb;
    d.has_rest = true;
    d.rest = rest;
    h.joint = h.ctx.world.create_joint(d);
    h.ctx.simulate(2);
    // A joint that took the turned pose as its rest would leave the limb at 90 degrees.
    EXPECT_LT(angles(h.rotation()).twist, 63.0f);
    EXPECT_GT(angles(h.rotation()).twist, -23.0f);
}

TEST(PhysicsJoints, AnAnchorOffTheCentreHoldsThroughACentreOfMassChange) {
    PhysicsTestContext ctx;
    BodyDesc d;
    d.can_sleep = false;
    const BodyId upper = ctx.create_box("Upper", {0, 5, 0}, {0.4f, 1, 0.4f}, floating());
    const BodyId lower = ctx.create_box("Lower", {0, 4, 0}, {0.4f, 1, 0.4f}, d);
    JointDesc j;
    j.body = lower;
    j.connected = upper;
    j.anchor = {0, 0.5f, 0}; // the lower limb's top: the upper one's bottom
    j.axis = {0, -1, 0};
    j.swing_axis = {1, 0, 0};
    const JointId id = ctx.world.create_joint(j);
    ctx.world.add_force(lower, {3, 0, 0}, ForceMode::velocity_change);
    ctx.simulate(0.5f);
    ctx.world.set_center_of_mass(lower, {0, -0.4f, 0});
    ctx.simulate(1);
    const Pose top = ctx.world.body_pose(lower);
    const Vec3 anchor = top.position + top.rotation * Vec3{0, 0.5f, 0};
    const Pose up = ctx.world.body_pose(upper);
    EXPECT_LT(distance(anchor, up.position + up.rotation * Vec3{0, -0.5f, 0}), 0.02f);
    EXPECT_TRUE(ctx.world.joint_active(id));
    EXPECT_GT(ctx.world.velocity(upper).magnitude(), 0.01f) << "the lower limb pulls the upper";
}

TEST(PhysicsJoints, JointsFollowTheirBodiesInAndOutOfTheWorld) {
    PhysicsTestContext ctx;
    const BodyId a = ctx.create_box("A", {0, 5, 0});
    const BodyId b = ctx.create_box("B", {1, 5, 0});
    JointDesc d;
    d.body = b;
    d.connected = a;
    d.anchor = {-0.5f, 0, 0};
    const JointId id = ctx.world.create_joint(d);
    EXPECT_TRUE(ctx.world.joint_active(id));
    EXPECT_EQ(ctx.world.body_joints(a).size(), 1u);

    ctx.world.set_kinematic(a, true);
    EXPECT_TRUE(ctx.world.joint_active(id)) << "a dynamic limb still hangs from a kinematic body";
    ctx.world.set_kinematic(b, true);
    EXPECT_FALSE(ctx.world.joint_active(id)) << "nothing to move";
    ctx.world.set_kinematic(a, false);
    EXPECT_TRUE(ctx.world.joint_active(id));
    ctx.world.set_body_enabled(a, false);
    EXPECT_FALSE(ctx.world.joint_active(id));
    ctx.world.set_body_enabled(a, true);
    EXPECT_TRUE(ctx.world.joint_active(id));

    ctx.world.destroy_body(a);
    EXPECT_FALSE(ctx.world.valid(id)) << "destroying a body destroys its joints";
    EXPECT_EQ(ctx.world.joint_count(), 0u);
    EXPECT_TRUE(ctx.world.body_joints(b).empty());
    ctx.step(); // and the world steps on without it
}

TEST(PhysicsJoints, BadDescriptionsAreRefused) {
    PhysicsTestContext ctx;
    const BodyId a = ctx.create_box("A", {0, 5, 0});
    const BodyId gone = ctx.create_box("Gone", {3, 5, 0});
    ctx.world.destroy_body(gone);
    struct Case {
        const char* what;
        void (*change)(JointDesc&);
    };
    const Case cases[] = {
        {"no body", [](JointDesc& d) { d.body = {}; }},
        {"itself", [](JointDesc& d) { d.connected = d.body; }},
        {"zero axis", [](JointDesc& d) { d.axis = {}; }},
        {"swing along the axis",
         [](JointDesc& d) {
             d.swing_axis = {-2, 0, 0};
         }},
        {"low above high", [](JointDesc& d) { d.low_twist = 0.5f, d.high_twist = 0.4f; }},
        {"twist past a half turn", [](JointDesc& d) { d.high_twist = 4; }},
        {"negative swing", [](JointDesc& d) { d.swing1 = -0.1f; }},
        {"NaN swing", [](JointDesc& d) { d.swing2 = std::nanf(""); }},
        {"infinite anchor", [](JointDesc& d) { d.anchor.x = INFINITY; }},
    };
    for (const Case& c : cases) {
        JointDesc d;
        d.body = a;
        c.change(d);
        EXPECT_THROW(ctx.world.create_joint(d), std::invalid_argument) << c.what;
    }
    JointDesc stale;
    stale.body = a;
    stale.connected = gone;
    EXPECT_THROW(ctx.world.create_joint(stale), std::invalid_argument) << "a destroyed body";
    EXPECT_EQ(ctx.world.joint_count(), 0u);
}

} // namespace
} // namespace hc::test
