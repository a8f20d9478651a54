// The character mover and its stick input: move scaling, flight, camera-relative input, jumps,
// crouching under a ceiling, pausing and root motion.

#include "mover_world.hpp"
#include "player/player_tps_controller.hpp"
#include "state/game_state.hpp"

#include <cmath>

namespace hc {
namespace {

using P = Player_Tps_Controller;

// The flags are statics and so outlast each test's world. They are cleared on the way in and on
// the way out, so that flight, running or a pause set by one test never leaks into the next, even
// when an assertion ends the test early.
class Mover : public test::MoverTest {
protected:
    Mover() { clear_flags(); }
    ~Mover() override { clear_flags(); }
    static void clear_flags() {
        P::isflying = P::shoot_pressed = P::run_player = P::flash_mode = false;
        Pause_functionality::pause = false;
    }
    // Lets the body come to rest on the ground.
    void settle() { world.seconds(0.5); }
};

// One forward move of a given length and the forward amount it must give.
struct ScaleCase {
    float length;
    float forward; // m_ForwardAmount after one Move straight ahead
};

class MoveScaling : public Mover, public testing::WithParamInterface<ScaleCase> {};

// The stick component is left out of the scene, so nothing calls Move after the test does and the
// amounts read back are those of this single call.
TEST_P(MoveScaling, OnlyMovesLongerThanTwoAreNormalised) {
    load({.user_control = false});
    settle();
    // The hero is loaded without a rotation and faces +z, so a move along z is all forward and no
    // turn.
    mover().Move({0, 0, GetParam().length}, false, false);
    EXPECT_NEAR(mover().m_ForwardAmount, GetParam().forward, 1e-5f);
    EXPECT_NEAR(mover().m_TurnAmount, 0, 1e-5f);
}

// The limit is strict: 1.5 and 2 pass through unchanged, while 2.01 and 3 both shrink to length 1.
// A running stick gives a length of 2, which therefore has to survive.
INSTANTIATE_TEST_SUITE_P(Table, MoveScaling,
                         testing::Values(ScaleCase{1.5f, 1.5f}, ScaleCase{2, 2},
                                         ScaleCase{2.01f, 1}, ScaleCase{3, 1}));

// A NaN that reached the rotation would spread to the transform and stay there. The bad vector has
// to count as no move at all: forward amount exactly 0 and a finite rotation.
TEST_F(Mover, BrokenMoveVectorLeavesTheHeadingAlone) {
    load({.user_control = false});
    settle();
    mover().Move({NAN, 0, 1}, false, false);
    EXPECT_TRUE(hero().transform().rotation().finite());
    EXPECT_EQ(mover().m_ForwardAmount, 0);
}

TEST_F(Mover, TurnsTowardsTheMoveAtTheBlendedTurnSpeed) {
    load({.user_control = false});
    settle();
    mover().Move({1, 0, 0}, false, false); // a quarter turn to the right, standing
    EXPECT_NEAR(mover().m_TurnAmount, kPi / 2, 1e-5f);
    EXPECT_NEAR(mover().m_ForwardAmount, 0, 1e-5f);
    // Radians times the standing speed in degrees per second, over the last frame.
    const float expected = kPi / 2 * 180 * world.runtime().time().delta_time();
    // The product mixes radians with degrees per second on purpose: 1.571 * 180 is about 283
    // degrees per second, or about 4.7 degrees in a frame of 1/60 s. A cleanly converted angle
    // would fail here.
    EXPECT_NEAR(hero().transform().euler_angles().y, expected, 1e-3f);
}

// Two calls share one flight: the first while aiming, the second after the aim is dropped. Values
// that Move would normally overwrite are planted beforehand, so that a skipped step shows as an
// untouched value.
TEST_F(Mover, FlyingSkipsTheProbeHoversAndKeepsTheTurnWhileAiming) {
    load({.user_control = false, .hero_position = {0, 10, 0}});
    P::isflying = true;
    P::shoot_pressed = true;
    mover().m_TurnAmount = 0.7f;
    mover().m_GroundNormal = {1, 0, 0}; // a probe would overwrite it
    // A falling, drifting velocity, so that the hover check below has something to cancel.
    body().set_velocity({1, -5, 2});
    mover().Move({0, 0, 1}, false, false);
    EXPECT_FLOAT_EQ(mover().m_TurnAmount, 0.7f);
    EXPECT_FLOAT_EQ(mover().m_ForwardAmount, 1);
    EXPECT_TRUE(mover().m_GroundNormal == (Vec3{1, 0, 0}));

    // Not aiming: the flight branch hovers (grounded, no velocity) and takes the heading of
    // the move.
    P::shoot_pressed = false;
    // Equal x and z point 45 degrees to the right of +z, hence pi/4. The length of 1.41 is below
    // the limit of two, so the vector is not rescaled.
    mover().Move({1, 0, 1}, false, false);
    EXPECT_TRUE(mover().m_IsGrounded);
    EXPECT_TRUE(body().velocity() == Vec3{});
    EXPECT_TRUE(animator().get_bool("OnGround"));
    EXPECT_NEAR(mover().m_TurnAmount, kPi / 4, 1e-4f);
    // The sideways normal planted at the start is still there after both calls, which shows that
    // neither ran the ground probe.
    EXPECT_TRUE(mover().m_GroundNormal == (Vec3{1, 0, 0}));
}

// Ten metres up, the ground is out of the probe's reach. The normal then falls back to straight
// up, and root motion goes off so that the animation does not drive a falling body.
TEST_F(Mover, WalkingInTheAirIsNotGrounded) {
    load({.user_control = false, .hero_position = {0, 10, 0}});
    mover().Move({0, 0, 1}, false, false);
    EXPECT_FALSE(mover().m_IsGrounded);
    EXPECT_FALSE(animator().apply_root_motion);
    EXPECT_TRUE(mover().m_GroundNormal == Vec3::up());
}

// A stick position, with or without camera and run, and the world-space move it must become.
struct StickCase {
    const char* name;
    bool camera;
    bool run;
    float h, v;
    Vec3 expected; // m_Move with the camera looking along +x (its right is -z)
};

class Stick : public Mover, public testing::WithParamInterface<StickCase> {};

// Covers both sources of the axes: the camera's, and the world's when there is no camera. The move
// is read from the control's field, before the mover turns it into amounts.
TEST_P(Stick, MoveIsCameraRelative) {
    const StickCase& c = GetParam();
    load({.camera = c.camera, .camera_rotation = "[0, 90, 0]"});
    P::run_player = c.run;
    input().set_axis("Horizontal", c.h);
    input().set_axis("Vertical", c.v);
    // The stick is turned into a move in the physics step, so a few frames are run to be sure that
    // at least one step has seen the axes.
    world.frames(3);
    EXPECT_TRUE(control().m_Move == c.expected)
        << control().m_Move.x << " " << control().m_Move.y << " " << control().m_Move.z;
    // The log entry must appear without a camera and must stay away with one, so the comparison
    // checks both directions.
    EXPECT_EQ(world.log().contains("no main camera found"), !c.camera);
}

// With the camera along +x, running gives twice the sum of its forward and h times its right: h =
// 1 makes 2 * ((1, 0, 0) + (0, 0, -1)) = (2, 0, -2). The vertical axis drops out, so pulling back
// with v = -1 still runs forward.
INSTANTIATE_TEST_SUITE_P(
    Table, Stick,
    testing::Values(StickCase{"Forward", true, false, 0, 1, {1, 0, 0}},
                    StickCase{"Sideways", true, false, 1, 0, {0, 0, -1}},
                    // Running drives along the camera even with the stick only sideways.
                    StickCase{"RunSideways", true, true, 1, 0, {2, 0, -2}},
                    StickCase{"RunIgnoresVertical", true, true, 0, -1, {2, 0, 0}},
                    StickCase{"NoCameraWorldAxes", false, false, 0.5f, 1, {0.5f, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// At a pitch of 40 degrees the horizontal part of the view direction is only cos 40 = 0.77 long.
// It has to be flattened and brought back to length 1, or looking down would cost a quarter of the
// speed.
TEST_F(Mover, CameraPitchDoesNotSlowTheWalk) {
    load({.camera_rotation = "[40, 0, 0]"}); // looking down at the hero
    input().set_axis("Vertical", 1);
    world.frames(3);
    EXPECT_TRUE(control().m_CamForward == Vec3::forward());
    EXPECT_TRUE(control().m_Move == Vec3::forward());
}

// The crouch flag and animator state at the moment of the jump request, and whether it may
// succeed.
struct JumpCase {
    const char* name;
    bool crouch;
    const char* state;
    bool jumps;
};

class JumpGate : public Mover, public testing::WithParamInterface<JumpCase> {};

// A jump needs three things at once: ground contact, no crouch, and the animator in "Grounded".
// The hero stands on the ground in all the cases, so a refusal comes from one of the other two.
TEST_P(JumpGate, JumpsOnlyFromTheGroundedStatesStanding) {
    const JumpCase& c = GetParam();
    load({.user_control = false});
    settle();
    animator().play(c.state);
    world.frames(1);
    // Guards the set-up: had a transition left the state during the frame, a refused jump would
    // prove nothing.
    ASSERT_TRUE(animator().is_name(c.state));
    mover().Move({}, c.crouch, true);
    if (c.jumps) {
        // These are read straight after Move with no frame in between, so the take-off has to
        // clear the grounded flag itself instead of waiting for a later probe.
        EXPECT_FLOAT_EQ(body().velocity().y, 12);
        EXPECT_FALSE(mover().m_IsGrounded);
        EXPECT_FALSE(animator().apply_root_motion);
        EXPECT_FLOAT_EQ(mover().m_GroundCheckDistance, 0.3f);
    } else {
        // A resting body may carry a trace of vertical speed, so the bound is 0.5 and not zero,
        // still far below the 12 of a jump.
        EXPECT_LT(std::abs(body().velocity().y), 0.5f);
        EXPECT_TRUE(mover().m_IsGrounded);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, JumpGate,
                         testing::Values(JumpCase{"Standing", false, "Grounded", true},
                                         JumpCase{"Crouching", true, "Grounded", false},
                                         JumpCase{"OtherState", false, "Punch", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Plays a whole jump through the real path, from button to stick component to mover to physics,
// where the gate test above calls Move directly.
TEST_F(Mover, JumpButtonTakesOffKeepsHorizontalSpeedAndFallsUnderExtraGravity) {
    load({.character_fields = R"({"ground_layer": 1, "m_GroundCheckDistance": 0.5})"});
    settle();
    // The probe length from the scene is kept aside at the start, because a jump changes the
    // working one.
    EXPECT_FLOAT_EQ(mover().m_OrigGroundCheckDistance, 0.5f);
    body().set_velocity({1, 0, 0});
    input().press("Jump");
    float peak = 0;
    bool took_off = false;
    // Twice 9.81 slows 12 m/s to zero in 0.61 s, and the fall takes as long. The flight of about
    // 1.2 s fits into 120 frames with time left to settle.
    for (int f = 0; f < 120; ++f) {
        world.frames(1);
        if (f == 0)
            input().release("Jump");
        // Latched, because the hero is back on the ground when the loop ends and the final flag
        // alone could not tell a jump from none.
        took_off = took_off || !mover().m_IsGrounded;
        peak = std::max(peak, hero().transform().position().y);
    }
    EXPECT_TRUE(took_off);
    // 12 m/s up under twice the world's gravity: v² / 4g = 3.67 m (one jump, not two).
    EXPECT_NEAR(peak, 144 / (4 * 9.81f), 0.25f);
    EXPECT_GT(hero().transform().position().x, 0.8f); // kept the sideways speed in the air
    EXPECT_TRUE(mover().m_IsGrounded);
    EXPECT_TRUE(animator().is_name("Grounded"));
}

// Button presses last one frame, but the move is made in the physics step. The press has to be
// remembered in between, or a quick tap at a high frame rate would be lost.
TEST_F(Mover, JumpPressedInAFrameWithoutAPhysicsStepIsKept) {
    load();
    settle();
    world.scene().mutable_time().set_physics_step_base(0.05f); // a step every third frame
    world.frames(3);
    input().press("Jump");
    world.frames(1);
    // The button is up again before the next step runs, so the step can learn of the press only
    // from the stored request.
    input().release("Jump");
    world.frames(3);
    EXPECT_GT(body().velocity().y, 5);
    // The step that uses the request also clears it; otherwise one press would jump again on
    // landing.
    EXPECT_FALSE(control().m_Jump);
}

// Crouching changes the capsule, so standing up needs room for the full height. The calls follow
// each other with no frame between, so each result belongs to the Move just made.
TEST_F(Mover, StaysCrouchedUnderACeilingUntilTheWayUpClears) {
    load({.user_control = false});
    settle();
    mover().Move({}, true, false);
    EXPECT_TRUE(mover().m_Crouching);
    // Half of 1.8, with the centre halved as well from 0.9 to 0.45, so the bottom of the capsule
    // stays at the feet.
    EXPECT_FLOAT_EQ(capsule().height, 0.9f);
    EXPECT_TRUE(capsule().center == (Vec3{0, 0.45f, 0}));
    mover().Move({}, true, false); // holding crouch does not halve again
    EXPECT_FLOAT_EQ(capsule().height, 0.9f);
    EXPECT_TRUE(animator().get_bool("Crouch"));

    GameObject& ceiling = world.object("/Ceiling");
    // The slab spans 1.3 to 1.7 above the ground: clear of the crouched capsule, which ends at
    // 0.9, but in the way of the standing one at 1.8.
    ceiling.set_active(true);
    // Repeated because a crouch that is forced anew on each call must neither end nor halve the
    // height again to 0.45.
    for (int i = 0; i < 3; ++i) {
        mover().Move({}, false, false);
        EXPECT_TRUE(mover().m_Crouching);
        EXPECT_FLOAT_EQ(capsule().height, 0.9f);
    }
    ceiling.set_active(false);
    mover().Move({}, false, false);
    EXPECT_FALSE(mover().m_Crouching);
    // The full size comes back from the recorded shape, not from doubling the current one, so it
    // is exact.
    EXPECT_FLOAT_EQ(capsule().height, 1.8f);
    EXPECT_TRUE(capsule().center == (Vec3{0, 0.9f, 0}));

    // Standing under it already: the animator crouches, the capsule keeps its size.
    ceiling.set_active(true);
    mover().Move({}, false, false);
    EXPECT_TRUE(mover().m_Crouching);
    EXPECT_FLOAT_EQ(capsule().height, 1.8f);
}

// Which of the two holds is active; with neither, the hero is expected to move.
struct HoldCase {
    const char* name;
    bool paused;
    bool ragdolled;
};

class HeldStill : public Mover, public testing::WithParamInterface<HoldCase> {};

// The "Running" case is the counter-check: the same stick and button do move a free hero, so the
// still cases are not passing merely because the input is dead.
TEST_P(HeldStill, NothingMovesWhilePausedOrRagdolled) {
    const HoldCase& c = GetParam();
    // Set before loading, so the ragdoll state already holds in the first frame. The pause comes
    // after settling, when the body is at rest.
    fakes.ragdolled = c.ragdolled;
    load();
    settle();
    Pause_functionality::pause = c.paused;
    const Vec3 start = hero().transform().position();
    input().set_axis("Vertical", 1);
    input().press("Jump");
    world.seconds(1);
    const bool still = c.paused || c.ragdolled;
    EXPECT_EQ(distance(hero().transform().position(), start) < 0.01f, still);
    if (still) {
        // Stillness is not enough: a move or jump left stored during the hold would fire as soon
        // as it ended.
        EXPECT_TRUE(control().m_Move == Vec3{});
        EXPECT_FALSE(control().m_Jump);
        EXPECT_EQ(animator().get_float("Forward"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HeldStill,
                         testing::Values(HoldCase{"Running", false, false},
                                         HoldCase{"Paused", true, false},
                                         HoldCase{"Ragdolled", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The callback is called by hand after one animated frame, with the body's velocity set just
// before, so what it writes can be told from what it leaves alone.
TEST_F(Mover, RootMotionSetsHorizontalVelocityOnTheGroundOnly) {
    load({.user_control = false,
          .character_fields = R"({"ground_layer": 1, "m_MoveSpeedMultiplier": 1.5})"});
    settle();
    mover().Move({0, 0, 1}, false, false);
    // "Forward" scales the velocity of the "Grounded" state, so at 1 the animation advances at its
    // full 2 m/s.
    animator().set_float("Forward", 1);
    world.frames(1);
    const Vec3 delta = animator().delta_position();
    // With no animated movement the expected velocity would be zero and the comparison below would
    // prove nothing.
    ASSERT_GT(delta.z, 0.01f);
    body().set_velocity({0, -3, 0});
    mover().on_animator_move();
    const float dt = world.runtime().time().delta_time();
    // Movement per frame becomes speed: at 1/60 s, 0.0333 m * 1.5 / 0.0167 s = 3 m/s. The fall
    // speed of -3 has to pass through, or root motion would cancel gravity.
    EXPECT_NEAR(body().velocity().z, delta.z * 1.5f / dt, 1e-3f);
    EXPECT_NEAR(body().velocity().z, 3, 1e-2f); // 2 m/s of animation, 1.5 times
    EXPECT_FLOAT_EQ(body().velocity().y, -3);

    // In the air the velocity belongs to physics, so the same call must leave all three components
    // as they were.
    mover().m_IsGrounded = false;
    body().set_velocity({0, -3, 0});
    mover().on_animator_move();
    EXPECT_TRUE(body().velocity() == (Vec3{0, -3, 0}));
}

// Other code reaches the two components through their static pointers, so both must point at the
// loaded hero once the first frame has run.
TEST_F(Mover, StartRecordsTheStandingShapeAndFreezesRotation) {
    load();
    EXPECT_EQ(ThirdPersonCharacter::tp_character.get(), &mover());
    EXPECT_EQ(ThirdPersonUserControl::tp_usercontrol.get(), &control());
    EXPECT_FLOAT_EQ(mover().m_CapsuleHeight, 1.8f);
    // Masked, so that further constraints on the body would not matter; all the rotation bits have
    // to be set, or contacts could topple the capsule.
    EXPECT_EQ(body().get_constraints() & freeze_rotation, freeze_rotation);
    EXPECT_EQ(control().m_Character.get(), &mover());
}

} // namespace
} // namespace hc
