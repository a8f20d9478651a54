// CharacterJoint components: a ragdoll of seven limbs described in scene data falls onto the
// ground, keeps every limb within its joint's limits and comes to rest, then stands up in its
// rest pose (RagdollLimbs) and falls again; joints wait for their bodies and keep their rest
// pose while switched off.

#include "component_world.hpp"
#include "platform/physics/character_joint.hpp"
#include "platform/physics/ragdoll_limbs.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace hc::test {
namespace {

// Hips, spine and head up the middle; thighs and shins below. Limits in degrees; the limbs'
// angular drag keeps a body lying on the ground from rocking.
constexpr const char* kRagdoll = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
    {"name": "Hips", "id": "hips", "position": [0, 1.6, 0], "rotation": [20, 30, 10],
     "components": [{"type": "Rigidbody", "fields": {"mass": 3, "angular_drag": 2}},
                    {"type": "BoxCollider", "fields": {"size": [0.4, 0.25, 0.25]}}],
     "children": [
        {"name": "Spine", "id": "spine", "position": [0, 0.35, 0],
         "components": [{"type": "Rigidbody", "fields": {"mass": 3, "angular_drag": 2}},
                        {"type": "BoxCollider", "fields": {"size": [0.35, 0.4, 0.2]}},
                        {"type": "CharacterJoint", "fields": {"connected_body": "#hips",
                            "anchor": [0, -0.2, 0], "axis": [0, 1, 0], "swing_axis": [1, 0, 0],
                            "low_twist_limit": -15, "high_twist_limit": 15,
                            "swing1_limit": 25, "swing2_limit": 15}}],
         "children": [
            {"name": "Head", "position": [0, 0.35, 0],
             "components": [{"type": "Rigidbody", "fields": {"angular_drag": 2}},
                            {"type": "SphereCollider", "fields": {"radius": 0.1}},
                            {"type": "CharacterJoint", "fields": {"connected_body": "#spine",
                                "anchor": [0, -0.15, 0], "axis": [0, 1, 0],
                                "swing_axis": [1, 0, 0], "low_twist_limit": -40,
                                "high_twist_limit": 40, "swing1_limit": 30,
                                "swing2_limit": 20}}]}]},
        {"name": "Left thigh", "id": "left_thigh", "position": [-0.12, -0.35, 0],
         "components": [{"type": "Rigidbody", "fields": {"mass": 2, "angular_drag": 2}},
                        {"type": "CapsuleCollider", "fields": {"radius": 0.08, "height": 0.45}},
                        {"type": "CharacterJoint", "fields": {"connected_body": "#hips",
                            "anchor": [0, 0.22, 0], "axis": [0, -1, 0], "swing_axis": [1, 0, 0],
                            "low_twist_limit": -20, "high_twist_limit": 10,
                            "swing1_limit": 70, "swing2_limit": 25}}],
         "children": [
            {"name": "Left shin", "position": [0, -0.46, 0],
             "components": [{"type": "Rigidbody", "fields": {"angular_drag": 2}},
                            {"type": "CapsuleCollider", "fields": {"radius": 0.07, "height": 0.45}},
                            {"type": "CharacterJoint", "fields": {"connected_body": "#left_thigh",
                                "anchor": [0, 0.23, 0], "axis": [0, -1, 0],
                                "swing_axis": [1, 0, 0], "low_twist_limit": -8,
                                "high_twist_limit": 8, "swing1_limit": 60,
                                "swing2_limit": 8}}]}]},
        {"name": "Right thigh", "id": "right_thigh", "position": [0.12, -0.35, 0],
         "components": [{"type": "Rigidbody", "fields": {"mass": 2, "angular_drag": 2}},
                        {"type": "CapsuleCollider", "fields": {"radius": 0.08, "height": 0.45}},
                        {"type": "CharacterJoint", "fields": {"connected_body": "#hips",
                            "anchor": [0, 0.22, 0], "axis": [0, -1, 0], "swing_axis": [1, 0, 0],
                            "low_twist_limit": -10, "high_twist_limit": 20,
                            "swing1_limit": 70, "swing2_limit": 25}}],
         "children": [
            {"name": "Right shin", "position": [0, -0.46, 0],
             "components": [{"type": "Rigidbody", "fields": {"angular_drag": 2}},
                            {"type": "CapsuleCollider", "fields": {"radius": 0.07, "height": 0.45}},
                            {"type": "CharacterJoint", "fields": {"connected_body": "#right_thigh",
                                "anchor": [0, 0.23, 0], "axis": [0, -1, 0],
                                "swing_axis": [1, 0, 0], "low_twist_limit": -8,
                                "high_twist_limit": 8, "swing1_limit": 60,
                                "swing2_limit": 8}}]}]}]}
]})";

constexpr const char* kLimbs[] = {"/Hips/Spine",       "/Hips/Spine/Head",
                                  "/Hips/Left thigh",  "/Hips/Left thigh/Left shin",
                                  "/Hips/Right thigh", "/Hips/Right thigh/Right shin"};

// What a joint holds, read from the poses alone: the limb's joint frame seen from the
// connected body's joint frame at rest, split into a swing of the twist axis and a twist.
class JointCheck {
public:
    explicit JointCheck(CharacterJoint& j) : joint_(&j) {
        const Vec3 x = j.axis.normalized();
        const Vec3 z = (j.swing_axis - x * dot(j.swing_axis, x)).normalized();
        frame_ = Quat::look_rotation(z, cross(z, x));
        rest_ = connected().rotation().inverse() * limb().rotation() * frame_;
        rest_anchor_ = connected().inverse_transform_point(limb().transform_point(j.anchor));
    }

    // How far past its limits the limb stands, in degrees (0 within them).
    float excess() const {
        const Quat r = (connected().rotation() * rest_).inverse() * limb().rotation() * frame_;
        const Vec3 x = r * Vec3::right();
        const Quat swing = Quat::from_to(Vec3::right(), x);
        const Quat twist = swing.inverse() * r;
        const float twist_deg = 2 * std::atan2(twist.x, twist.w) * kRad2Deg;
        const float swing_deg = angle(Vec3::right(), x);
        // The swing's axis lies across x: its z part turns about the swing axis (swing 1).
        const Vec3 axis = Vec3{0, swing.y, swing.z}.normalized();
        const float s1 = swing_deg * std::abs(axis.z), s2 = swing_deg * std::abs(axis.y);
        // The smallest widening of both half-angles that takes the swing in.
        auto inside = [&](float widen) {
            return std::hypot(s1 / (joint_->swing1_limit + widen),
                              s2 / (joint_->swing2_limit + widen)) <= 1;
        };
        float lo = 0, hi = 180;
        if (inside(0))
            hi = 0;
        for (int i = 0; i < 30 && hi > 0; ++i)
            (inside(0.5f * (lo + hi)) ? hi : lo) = 0.5f * (lo + hi);
        float over = std::max(hi, twist_deg - joint_->high_twist_limit);
        return std::max(over, joint_->low_twist_limit - twist_deg);
    }

    // Metres between the anchor on the limb and where it sat on the connected body.
    float gap() const {
        return distance(limb().transform_point(joint_->anchor),
                        connected().transform_point(rest_anchor_));
    }

    std::string name() const { return joint_->game_object().name(); }

private:
    Transform& limb() const { return joint_->transform(); }
    Transform& connected() const { return joint_->connected_body->transform(); }

    CharacterJoint* joint_;
    Quat frame_, rest_;
    Vec3 rest_anchor_;
};

struct Ragdoll {
    PhysicsWorldTest t;
    std::vector<JointCheck> joints;
    std::vector<Rigidbody*> bodies;

    Ragdoll() {
        t.load(kRagdoll);
        bodies.push_back(&t.get<Rigidbody>("/Hips"));
        for (const char* path : kLimbs) {
            joints.emplace_back(t.get<CharacterJoint>(path));
            bodies.push_back(&t.get<Rigidbody>(path));
        }
    }

    // Steps for `seconds`: the most any limb stood past its limits, in degrees, and the widest
    // gap at an anchor, in metres.
    std::pair<float, float> fall(double seconds) {
        float worst = 0, widest = 0;
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            t.frames(1);
            for (const JointCheck& j : joints) {
                worst = std::max(worst, j.excess());
                widest = std::max(widest, j.gap());
            }
        }
        return {worst, widest};
    }

    // The fastest any body moved (m/s) or turned (rad/s) over `seconds`.
    float fastest(double seconds) {
        float v = 0;
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            t.frames(1);
            for (const Rigidbody* b : bodies)
                v = std::max({v, b->velocity().magnitude(), b->angular_velocity().magnitude()});
        }
        return v;
    }
};
TEST(JointComponent, ARagdollDroppedOnTheGroundKeepsItsShapeAndComesToRest) {
    // Dropped from a little above standing height, tumbling as it falls.
    for (const Vec3 spin : {Vec3{4, 0, 6}, Vec3{}, Vec3{-5, 2, 1}, Vec3{8, 1, -3}}) {
        Ragdoll r;
        EXPECT_EQ(r.t.physics->world().joint_count(), 6u);
        r.t.get<Rigidbody>("/Hips").set_angular_velocity(spin);
        const auto [worst, widest] = r.fall(6);
        // The impact knocks limbs past their limits for a step or two (the knees allow 8°
        // sideways); the joints pull them straight back. Lying still, a limb may rest a little
        // into the soft zone beyond its limit.
        EXPECT_LT(worst, 20) << "degrees past a limit at the worst moment, spin " << spin.x;
        EXPECT_LT(widest, 0.02f) << "the limbs stay on their anchors";
        for (const JointCheck& j : r.joints)
            EXPECT_LT(j.excess(), 5) << j.name() << " at rest, spin " << spin.x;
        EXPECT_LT(r.fastest(0.5), 0.1f) << "at rest, spin " << spin.x;
        for (const Rigidbody* b : r.bodies) {
            EXPECT_GT(b->position().y, 0.0f) << b->game_object().name() << " above the ground";
            EXPECT_LT(b->position().y, 0.6f) << b->game_object().name() << " lies down";
        }
    }
}

TEST(JointComponent, LimbsStandUpInTheirRestPoseAndFallAgain) {
    Ragdoll r;
    RagdollLimbs limbs;
    Transform& hips = r.t.object("/Hips").transform();
    limbs.collect(hips);
    ASSERT_EQ(limbs.bodies().size(), 7u);
    ASSERT_EQ(limbs.colliders().size(), 7u);
    ASSERT_EQ(limbs.bones().size(), 7u);
    const Vec3 head_rest = r.t.object("/Hips/Spine/Head").transform().position();
    r.t.get<Rigidbody>("/Hips").set_angular_velocity({4, 0, 6});
    r.fall(4);

    // Got up: the limbs follow their bones again, the fallen pose is kept for blending, and
    // the skeleton stands straight where the hips are put.
    limbs.set_kinematic(true);
    limbs.store_pose();
    const Vec3 fallen_hips = hips.position();
    EXPECT_EQ(r.t.physics->collider_count(), 1u) << "only the ground is left";
    limbs.restore_rest_pose();
    hips.set_position_and_rotation({0, 1.6f, 0}, Quat::euler(20, 30, 10));
    EXPECT_TRUE(near(r.t.object("/Hips/Spine/Head").transform().position(), head_rest, 1e-4f));
    ASSERT_TRUE(limbs.blend_to_stored(hips, 0.5f));
    EXPECT_TRUE(near(hips.position(), lerp(Vec3{0, 1.6f, 0}, fallen_hips, 0.5f), 1e-4f));
    hips.set_position_and_rotation({0, 1.6f, 0}, Quat::euler(20, 30, 10));
    r.t.frames(2);
    for (const Rigidbody* b : r.bodies)
        EXPECT_TRUE(near(b->position(), b->transform().position(), 1e-4f))
            << b->game_object().name() << " follows its bone";
    for (const JointCheck& j : r.joints)
        EXPECT_LT(j.excess(), 0.01f) << j.name() << " stands in the rest pose";

    // And it falls again the same way: the joints kept their rest pose.
    limbs.set_kinematic(false);
    r.t.get<Rigidbody>("/Hips").set_angular_velocity({-5, 2, 1});
    const auto [worst, widest] = r.fall(6);
    EXPECT_LT(worst, 20);
    EXPECT_LT(widest, 0.02f);
    for (const JointCheck& j : r.joints)
        EXPECT_LT(j.excess(), 5) << j.name() << " at rest";
    EXPECT_LT(r.fastest(0.5), 0.1f);
}

} // namespace
} // namespace hc::test

namespace hc::test {
namespace {

constexpr const char* kHinge = R"({"objects": [
    {"name": "Anchor", "id": "anchor", "active": false, "position": [0, 5, 0],
     "components": [{"type": "Rigidbody", "fields": {"is_kinematic": true}},
                    {"type": "BoxCollider"}]},
    {"name": "Limb", "position": [1, 5, 0],
     "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"},
                    {"type": "CharacterJoint", "fields": {"connected_body": "#anchor",
                        "anchor": [-0.5, 0, 0]}}]}
]})";

bool same(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation;
}

TEST(JointComponent, WaitsForItsBodiesAndKeepsItsRestPoseWhileAway) {
    PhysicsWorldTest t;
    t.load(kHinge);
    auto& joint = t.get<CharacterJoint>("/Limb");
    PhysicsWorld& world = t.physics->world();
    EXPECT_FALSE(joint.made()) << "the connected body is not in the world";
    t.object("/Anchor").set_active(true);
    ASSERT_TRUE(joint.made());
    const Pose rest = world.joint_rest(joint.id());
    t.seconds(1);
    const Vec3 limb = t.object("/Limb").transform().position();
    EXPECT_NEAR(distance(limb, {0.5f, 5, 0}), 0.5f, 0.02f) << "the limb hangs from the anchor";
    EXPECT_LT(limb.y, 4.8f) << "as far down as its cone lets it";

    // Switched off and on, or with the anchor away for a while: the same rest pose.
    joint.set_enabled(false);
    EXPECT_EQ(world.joint_count(), 0u);
    t.object("/Limb").transform().set_position({1, 5, 0});
    joint.set_enabled(true);
    EXPECT_TRUE(same(world.joint_rest(joint.id()), rest));
    t.object("/Anchor").set_active(false);
    EXPECT_FALSE(joint.made());
    t.object("/Anchor").set_active(true);
    EXPECT_TRUE(same(world.joint_rest(joint.id()), rest));

    // A fresh rest pose when asked for.
    t.object("/Limb").transform().set_rotation(Quat::angle_axis(90, Vec3::up()));
    joint.reset_rest_pose();
    joint.set_enabled(false);
    joint.set_enabled(true);
    EXPECT_FALSE(same(world.joint_rest(joint.id()), rest));

    // Its anchor destroyed, the limb hangs from the world where the anchor was.
    t.world.scene().destroy(t.object("/Anchor"));
    t.frames(2);
    EXPECT_TRUE(joint.made());
    EXPECT_EQ(world.body_joints(t.get<Rigidbody>("/Limb").id()).size(), 1u);
}

TEST(JointComponent, ACopyHangsFromItsOwnBodiesAndTakesItsOwnRestPose) {
    PhysicsWorldTest t;
    t.load(kHinge);
    t.object("/Anchor").set_active(true);
    GameObject& pair = t.world.scene().create_object("Pair");
    t.object("/Anchor").transform().set_parent(&pair.transform());
    t.object("/Limb").transform().set_parent(&pair.transform());
    t.frames(1);
    GameObject& copy = t.world.scene().instantiate(pair, {10, 0, 0}, Quat{});
    auto* limb_joint = copy.transform().find("Limb")->game_object().get_component<CharacterJoint>();
    ASSERT_NE(limb_joint, nullptr);
    EXPECT_EQ(limb_joint->connected_body.get(),
              copy.transform().find("Anchor")->game_object().get_component<Rigidbody>());
    ASSERT_TRUE(limb_joint->made());
    t.seconds(1);
    EXPECT_NEAR(distance(limb_joint->transform().position(), {10.5f, 5, 0}), 0.5f, 0.02f)
        << "the copy hangs from the copied anchor";
    EXPECT_NEAR(distance(t.object("/Pair/Limb").transform().position(), {0.5f, 5, 0}), 0.5f, 0.02f);
}

TEST(JointComponent, BadLimitsAreRefusedAtLoadAndAMissingBodyIsNamed) {
    struct Case {
        const char* fields;
        const char* expected;
    };
    const Case cases[] = {
        {R"("axis": [0, 0, 0])", "axis: a direction, not zero"},
        {R"("swing_axis": [2, 0, 0])", "swing_axis: a direction across the axis"},
        {R"("low_twist_limit": -200)", "low_twist_limit: degrees from -180 to 180"},
        {R"("low_twist_limit": 30, "high_twist_limit": 20)",
         "high_twist_limit: degrees from low_twist_limit to 180"},
        {R"("swing1_limit": -1)", "swing1_limit: degrees from 0 to 179"},
        {R"("swing2_limit": 180)", "swing2_limit: degrees from 0 to 179"},
    };
    for (const Case& c : cases) {
        PhysicsWorldTest t;
        try {
            t.load(std::string(R"({"objects": [{"name": "Limb", "components": [
                {"type": "Rigidbody"}, {"type": "CharacterJoint", "fields": {)") +
                   c.fields + "}}]}]}");
            ADD_FAILURE() << "accepted " << c.fields;
        } catch (const SceneLoadError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("test.json: /objects/0/components/1: ") + c.expected);
        }
    }
    PhysicsWorldTest t;
    t.load(R"({"objects": [{"name": "Loose", "components": [{"type": "CharacterJoint"}]}]})");
    EXPECT_TRUE(t.world.log().contains("/Loose: a CharacterJoint needs a Rigidbody"));
}

} // namespace
} // namespace hc::test
