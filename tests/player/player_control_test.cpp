// The player's control routine: the action joystick's release, run and flash, the pause and
// the laser step, the spine aiming, the triggers, the menu button, sounds and rating.

#include "control_world.hpp"
#include "platform/physics/box_collider.hpp"
#include "player/touch_joystick_optimise.hpp"
#include "state/game_state.hpp"

#include <cmath>

namespace hc::test {
namespace {

// The pivot's home is stored as three separate floats in its parent's space, so it is to be
// compared with local positions.
Vec3 home_of(const Player_Tps_Controller& p) {
    return {p.first_pos_x, p.first_pos_y, p.first_pos_z};
}

// --- the action joystick's release -------------------------------------------------------------

struct ReleaseCase {
    // One way to let go of the joystick, with or without a gun, and how fast the pivot then goes
    // home.
    const char* name;
    bool gun;
    // Share of the pivot's distance from home left after one frame: with a gun the release
    // brings the pivot home twice per frame (its gun part and its common part), 10 % each time.
    float left_per_frame;
};

class ReleaseTest : public ControlTest, public ::testing::WithParamInterface<ReleaseCase> {};

// Follows the release frame by frame: the pivot shrinks its distance by a fixed factor, and the
// pressed flag must hold until the very frame in which it arrives.
TEST_P(ReleaseTest, PivotReturnsInTenPercentStepsAndOnlyThenPressedClears) {
    const ReleaseCase c = GetParam();
    start();
    Player_Tps_Controller& p = player();
    // The laser held keeps the pivot where the release leaves it (released, it snaps home).
    p.powers.laserbtn = true;
    // Far more than the laser can use up in the 300 frames allowed, so it cannot run dry and let
    // the pivot snap home halfway.
    p.stamina.player_stamina = 1e5f;
    p.stamina.default_saved_stamina = 100000;
    // Chosen before the press, because the press marks shooting only when a gun is selected.
    if (c.gun)
        p.selected.gun_name_selected = "Pistol";
    input().set_joystick("Rotate", true);
    world().frames(1);
    ASSERT_TRUE(p.action_joystick_pressed);
    EXPECT_TRUE(world().log().contains("pressed"));
    EXPECT_EQ(Player_Tps_Controller::shoot_pressed, c.gun);

    input().set_joystick("Rotate", false);
    const Vec3 home = home_of(p);
    // Two units away from home along z, the starting distance for the frame count worked out
    // below.
    pivot().set_local_position(home + Vec3{0, 0, 2});
    float before = 2;
    int frames = 0;
    // The cap ends the loop if the pivot never arrives; the frame count check then fails.
    while (frames < 300) {
        // Switched on again before each frame, so the checks below show that the release clears
        // the melee state in each of its frames and not just in the first.
        animator().set_bool("Melee_Combo2", true);
        p.melee.melee_attack = true;
        world().frames(1);
        ++frames;
        const float left = distance(pivot().local_position(), home);
        EXPECT_FALSE(animator().get_bool("Melee_Combo2")) << "frame " << frames;
        EXPECT_FALSE(p.melee.melee_attack) << "frame " << frames;
        // Close to home the ratio of two tiny distances is mostly rounding error, so it is no
        // longer compared.
        if (before > 1e-3f) {
            EXPECT_NEAR(left / before, c.left_per_frame, 1e-3f) << "frame " << frames;
        }
        const bool at_home = pivot().local_position() == home;
        // Position equality here has a small tolerance, so a pivot that shrinks by a factor still
        // arrives in the end.
        ASSERT_EQ(p.action_joystick_pressed, !at_home) << "frame " << frames;
        if (at_home)
            break;
        before = left;
    }
    // Home, the field of view was put exactly at its default; the laser step then zooms it.
    const float dt = scene().time().delta_time();
    // Two zooms run one after the other in the frame. At 1/60 s the first takes 65 to 62.92 and
    // the second takes that to 60.76; swapping them would give another value.
    EXPECT_FLOAT_EQ(cam().field_of_view, lerpf(lerpf(65, 40, dt * 5), 50, dt * 10));
    // 2 units down to the 1e-5 that counts as home, in whole frames.
    const int expected =
        static_cast<int>(std::ceil(std::log(1e-5 / 2) / std::log(c.left_per_frame)));
    // That makes 116 frames at 0.9 and 58 at 0.81. One frame of slack covers rounding near the
    // threshold.
    EXPECT_NEAR(frames, expected, 1);
    EXPECT_FALSE(Player_Tps_Controller::shoot_pressed);
    EXPECT_FALSE(p.gun_active_check);
    EXPECT_EQ(rig().smooth, 0.4f);

    // Released and home, the routine leaves the pivot alone.
    world().frames(1);
    // A further frame must not take the idle joystick for a new press.
    EXPECT_FALSE(p.action_joystick_pressed);
}

INSTANTIATE_TEST_SUITE_P(Release, ReleaseTest,
                         ::testing::Values(ReleaseCase{"without_gun", false, 0.9f},
                                           ReleaseCase{"with_gun", true, 0.81f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- movement modes ------------------------------------------------------------------------------

struct ModeCase {
    // The buttons held, then the flags, speeds and stamina expected after one frame.
    const char* name;
    bool run, flash;
    bool run_player, flash_mode;
    float move_multiplier, anim_multiplier, rig_speed;
    float stamina_after;
};

class ModeTest : public ControlTest, public ::testing::WithParamInterface<ModeCase> {};

// Presses the buttons for a single frame, compares the state with the table, then lets go and
// expects normal values after one more frame.
TEST_P(ModeTest, RunBeatsFlashAndEachDrainsOnce) {
    const ModeCase c = GetParam();
    start();
    // Switched off first, so finding it on afterwards shows that the flash turned it on.
    object("/Player/FlashHum").get_component<AudioSource>()->set_enabled(false);
    if (c.run)
        input().press("Run");
    if (c.flash)
        input().press("Flash");
    world().frames(1);
    const Player_Tps_Controller& p = player();
    EXPECT_EQ(Player_Tps_Controller::run_player, c.run_player);
    EXPECT_EQ(Player_Tps_Controller::flash_mode, c.flash_mode);
    EXPECT_EQ(enabled("/Player/FlashHum"), c.flash_mode);
    EXPECT_FLOAT_EQ(mover().m_MoveSpeedMultiplier, c.move_multiplier);
    EXPECT_FLOAT_EQ(mover().m_AnimSpeedMultiplier, c.anim_multiplier);
    EXPECT_FLOAT_EQ(rig().m_MoveSpeed, c.rig_speed);
    // Running or flashing costs 0.11 of the 100. Both buttons together still cost 0.11 and not
    // 0.22, because one branch is taken per frame. The normal row stays at 100, as the regain does
    // not go past the full amount.
    EXPECT_NEAR(p.stamina.player_stamina, c.stamina_after, 1e-4f);
    EXPECT_EQ(p.camer_zoom_back_optimized, c.run || c.flash);

    // Let go: the next normal frame restores speeds, sounds and the time scale.
    input().release("Run");
    input().release("Flash");
    // One frame has to undo everything; a speed left at 2 or a rig left at 50 would carry over
    // into walking.
    world().frames(1);
    EXPECT_FALSE(Player_Tps_Controller::run_player);
    EXPECT_FALSE(Player_Tps_Controller::flash_mode);
    EXPECT_FLOAT_EQ(mover().m_MoveSpeedMultiplier, 1);
    EXPECT_FLOAT_EQ(mover().m_AnimSpeedMultiplier, 1);
    EXPECT_FLOAT_EQ(rig().m_MoveSpeed, 3);
    EXPECT_FLOAT_EQ(scene().time().time_scale(), 1);
}

// Flash alone also counts as running, so both flags are true. With both buttons the row equals the
// plain run: flash mode stays off and so do its multipliers.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTest,
    ::testing::Values(ModeCase{"normal", false, false, false, false, 1, 1, 3, 100},
                      ModeCase{"run", true, false, true, false, 1.3f, 1, 3, 99.89f},
                      ModeCase{"flash", false, true, true, true, 2, 5, 50, 99.89f},
                      ModeCase{"run_and_flash", true, true, true, false, 1.3f, 1, 3, 99.89f}),
    [](const auto& info) { return std::string(info.param.name); });

// While the camera returns from the run zoom, only the run's own slow-down is undone.
TEST_F(ControlTest, EndingARunRestoresOnlyTheTimeScaleTheRunSet) {
    // The time scale is shared by several features, and each row sets up a different last writer
    // before the run ends.
    struct Case {
        const char* name;
        bool run_slowed;      // the run set 0.25 (as flash running does)
        float set_afterwards; // another time scale set since (0: none)
        float expected;
    };
    const Case cases[] = {{"run's own", true, 0, 1},
                          {"quick action since", true, 0.1f, 0.1f},
                          {"paused since", true, -1, 0},
                          {"quick action, no run slow-down", false, 0.1f, 0.1f}};
    // Each round loads the scene again with start() and ends by setting the clock back to 1, so no
    // row inherits the slow-down of the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        Player_Tps_Controller& p = player();
        input().press("Run");
        world().frames(1);
        // A plain run does not slow the clock here, so the slow-down is set by hand through the
        // player's own setter, which lets the player know that it came from the run.
        if (c.run_slowed)
            p.set_run_time_scale(0.25f);
        // The sign picks the later writer: positive stands for the quick action, which sets 0.1
        // itself, negative for a pause at 0, and zero for none.
        if (c.set_afterwards > 0)
            p.Instant_action(); // 0.1
        else if (c.set_afterwards < 0)
            world().runtime().mutable_time().set_time_scale(0);
        input().release("Run");
        world().frames(3);
        // The clock goes back to 1 only if it still shows the run's 0.25. A 0.1 or 0 set since
        // belongs to something else, and undoing it would end a quick action early or unfreeze a
        // paused game.
        EXPECT_FLOAT_EQ(scene().time().time_scale(), c.expected);
        world().runtime().mutable_time().set_time_scale(1);
    }
}

TEST_F(ControlTest, RunWithoutStaminaDoesNotRunAndShowsTheNotice) {
    start();
    Player_Tps_Controller& p = player();
    // Exactly empty, so the run is refused and the frame is handled as a normal one, which shows
    // the notice and also regains stamina.
    p.stamina.player_stamina = 0;
    input().press("Run");
    world().frames(1);
    EXPECT_FALSE(Player_Tps_Controller::run_player);
    EXPECT_FLOAT_EQ(mover().m_MoveSpeedMultiplier, 1);
    EXPECT_TRUE(active("/no_stamina"));
    // The regain of the same (normal) frame.
    EXPECT_NEAR(p.stamina.player_stamina, 0.09f, 1e-6f);
}

TEST_F(ControlTest, TrailsFollowFlightAndHideTheDriveButton) {
    start();
    // The button is shown beforehand, so its being hidden is the work of the flying frame.
    object("/drive_btn").set_active(true);
    Player_Tps_Controller::isflying = true;
    world().frames(1);
    for (const char* trail :
         {"/Player/TrailLH", "/Player/TrailRH", "/Player/TrailLF", "/Player/TrailRF"})
        EXPECT_TRUE(active(trail)) << trail;
    EXPECT_FALSE(active("/drive_btn"));
    Player_Tps_Controller::isflying = false;
    // One frame without flight is enough to switch all four trails off again.
    world().frames(1);
    for (const char* trail :
         {"/Player/TrailLH", "/Player/TrailRH", "/Player/TrailLF", "/Player/TrailRF"})
        EXPECT_FALSE(active(trail)) << trail;
}

// --- pause and laser -----------------------------------------------------------------------------

TEST_F(ControlTest, PausedPlayerIsFrozenButTheLaserStillFires) {
    // The pause freezes the body and skips the controls, while the laser step runs outside that
    // check. Run and laser are both requested in the same paused frame to show the difference.
    start();
    Player_Tps_Controller& p = player();
    Rigidbody& body = *object("/Player").get_component<Rigidbody>();
    Pause_functionality::pause = true;
    p.powers.laserbtn = true;
    input().press("Run");
    world().frames(1);
    EXPECT_FALSE(animator().enabled());
    EXPECT_TRUE(body.kinematic());
    // Marks that the freeze has been applied; it must be cleared on unpausing, or the next pause
    // could not be told from this one.
    EXPECT_TRUE(p.pause_once);
    EXPECT_FALSE(Player_Tps_Controller::run_player); // the control branches wait
    EXPECT_TRUE(active("/Player/Lazer"));
    EXPECT_TRUE(enabled("/Player/LaserHum"));
    EXPECT_NEAR(p.stamina.player_stamina, 100 - 0.26f, 1e-4f); // the laser's drain, no regain

    Pause_functionality::pause = false;
    p.powers.laserbtn = false;
    // Pause and laser end together, and one frame has to restore the animator and body and also
    // put out the beam and its sound.
    world().frames(1);
    EXPECT_TRUE(animator().enabled());
    EXPECT_FALSE(body.kinematic());
    EXPECT_FALSE(p.pause_once);
    EXPECT_FALSE(active("/Player/Lazer"));
    EXPECT_FALSE(enabled("/Player/LaserHum"));
}

TEST_F(ControlTest, UnpausingInACarKeepsTheBodyKinematic) {
    start();
    Player_Tps_Controller& p = player();
    // Set before the pause. Unpausing normally makes the body dynamic again, as the test above
    // shows, but a driver has to stay kinematic or physics would pull them away from the seat.
    p.vehicle.Drive = true;
    Pause_functionality::pause = true;
    world().frames(1);
    Pause_functionality::pause = false;
    world().frames(1);
    EXPECT_TRUE(animator().enabled());
    EXPECT_TRUE(object("/Player").get_component<Rigidbody>()->kinematic());
}

// The run and melee branches need the mover. Once it is gone they must be skipped as a whole,
// without taking the laser step with them.
TEST_F(ControlTest, WithoutAMoverTheControlsWaitButTheLaserFires) {
    start();
    Player_Tps_Controller& p = player();
    scene().destroy(mover());
    // Lets the destruction take effect before the buttons go down, so the next frame starts
    // without a mover.
    world().frames(1);
    input().press("Run");
    input().set_joystick("Rotate", true);
    p.powers.laserbtn = true;
    world().frames(1);
    EXPECT_FALSE(Player_Tps_Controller::run_player);
    EXPECT_FALSE(p.melee.melee_attack);
    EXPECT_TRUE(active("/Player/Lazer"));
    // The same cost as in the paused frame. A drain from running or a regain would show as another
    // number.
    EXPECT_NEAR(p.stamina.player_stamina, 100 - 0.26f, 1e-4f);
}

// The laser writes its pose into the fields for the selected weapon, and nothing puts the former
// values back afterwards. The test pins this down in three stages: firing, aiming after the laser,
// and selecting a gun.
TEST_F(ControlTest, LaserSpineOffsetsStayUntilAGunIsSelected) {
    start();
    Player_Tps_Controller& p = player();
    p.powers.laserbtn = true;
    world().frames(1);
    EXPECT_EQ(p.selected.offset_X_selected, 10);
    EXPECT_EQ(p.selected.offset_y_selected, -20);
    EXPECT_EQ(p.selected.offset_Z_selected, 30);
    EXPECT_TRUE(active("/Player/Lazer"));

    // Laser off, then aiming a gun: the laser's pose is still the one used.
    p.powers.laserbtn = false;
    world().frames(1);
    EXPECT_FALSE(active("/Player/Lazer"));
    p.selected.gun_name_selected = "Pistol";
    input().set_joystick("Rotate", true);
    world().frames(1);
    // While aiming, the offsets in use are taken from the selected ones, which still hold the
    // laser's 10, -20 and 30 because the name alone was changed.
    EXPECT_FLOAT_EQ(p.offset_x, 10);
    EXPECT_FLOAT_EQ(p.offset_y, -20);
    EXPECT_FLOAT_EQ(p.offset_z, 30);

    // Selecting the gun brings its own pose.
    p.Equipped_guns_for_instant_action("Pistol");
    // The new pose reaches the offsets in use one frame later, when the held joystick aims again.
    world().frames(1);
    EXPECT_FLOAT_EQ(p.offset_x, 1);
    EXPECT_FLOAT_EQ(p.offset_y, 2);
    EXPECT_FLOAT_EQ(p.offset_z, 3);
}

// --- spine aiming -----------------------------------------------------------------------------

struct AimCase {
    // How fast the player walks while aiming, and whether the body may turn with the spine.
    const char* name;
    float forward;
    bool body_turns;
};

class AimTest : public ControlTest, public ::testing::WithParamInterface<AimCase> {};

// Calls the aiming step directly with a spine, crosshair and body placed by hand, so no other part
// of the control routine changes the pose in between.
TEST_P(AimTest, SpineLooksAtTheCrosshairWithTheOffsetAndTheStandingBodyTurnsHalfway) {
    const AimCase c = GetParam();
    start(R"(, "offset_X_selected": 5, "offset_y_selected": 10, "offset_Z_selected": 0)",
          R"(, {"name": "Spine", "position": [0, 1.2, 0]})");
    Player_Tps_Controller& p = player();
    Transform& spine = object("/Spine").transform();
    p.spine = spine;
    const Vec3 target{10, 1.2f, 10};
    // At the height of the spine, so its view is level, and equally far along x and z, so the yaw
    // is 45 degrees.
    object("/Crosshair").transform().set_position(target);
    Transform& body = object("/Player").transform();
    body.set_rotation(Quat::identity());
    mover().m_ForwardAmount = c.forward;

    p.lock_rotation();
    // The offset is multiplied on the right and so turns the spine about its own axes after it has
    // been aimed. In the other order it would turn about the world's axes and miss the expected
    // pose.
    const Quat spine_expected =
        Quat::look_rotation(target - spine.position()) * Quat::euler(5, 10, 0);
    EXPECT_TRUE(spine.rotation() == spine_expected);
    if (c.body_turns) {
        const Quat looked = Quat::look_rotation(target - body.position());
        // The look starts at the body's own position and tilts when the target is higher. Going
        // halfway to the upright 45 degree turn halves that tilt and leaves the yaw at 45.
        const Quat expected = slerp(looked, Quat::euler(0, 45, 0), 0.5f);
        EXPECT_TRUE(body.rotation() == expected);
        EXPECT_NEAR(body.euler_angles().y, 45, 1e-3f);
    } else {
        // A walking body keeps its heading, since turning it would bend the path; the spine alone
        // follows the crosshair.
        EXPECT_TRUE(body.rotation() == Quat::identity());
    }

    // The release's upright pose keeps only the yaw.
    p.default_player_rot_pos();
    const Vec3 e = body.euler_angles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
}

// Standing is a forward amount of 0; 0.5 already counts as walking.
INSTANTIATE_TEST_SUITE_P(Aim, AimTest,
                         ::testing::Values(AimCase{"standing", 0, true},
                                           AimCase{"walking", 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- triggers --------------------------------------------------------------------------------

const std::string kSeats = R"(,
    {"name": "Car", "children": [{"name": "Seat", "tag": "car_sit_trigger", "position": [0, 1, 0],
        "components": [{"type": "BoxCollider", "fields": {"is_trigger": true}}]}]},
    {"name": "Bike", "components": [{"type": "BikeController", "fields": {"this_Bike": 3}}],
     "position": [0, 0, 40],
     "children": [{"name": "BikeSeat", "tag": "bike_sit_trigger", "position": [0, 1, 0],
        "components": [{"type": "BoxCollider", "fields": {"is_trigger": true}}]}]})";

// Goes through entering and leaving the seat's trigger by moving the car and not the player.
TEST_F(ControlTest, CarSeatShowsDriveAndLeavingItLogsExitEnter) {
    // Filled in before the scene starts, under the name of the car object, which is what the
    // player asks for.
    fakes.car_health["Car"] = 100;
    const std::vector<std::string>& asked = fakes.cars_asked;
    start("", kSeats + R"(, {"name": "CarBody", "components": [{"type": "Rigidbody"}]})");
    world().frames(3);
    Player_Tps_Controller& p = player();
    EXPECT_TRUE(active("/drive_btn"));
    // The object kept is the seat that carries the trigger, not the car above it.
    EXPECT_EQ(p.vehicle.object_that_hit.get(), &object("/Car/Seat"));

    // Set by hand to imitate an entry under way, so that leaving the trigger has something to
    // cancel.
    p.vehicle.isenter = true;
    // The seat is a child of the car and moves with it, which ends the overlap without touching
    // the player.
    object("/Car").transform().set_position({0, 0, 80});
    world().frames(3);
    EXPECT_TRUE(world().log().contains("Exit enter"));
    EXPECT_FALSE(active("/drive_btn"));
    EXPECT_FALSE(p.vehicle.isenter);
    // One question for the whole visit, under the car's name, although the overlap lasted for
    // several frames.
    EXPECT_EQ(asked, std::vector<std::string>{"Car"});
}

class BusySeatTest : public ControlTest, public ::testing::WithParamInterface<const char*> {};

// The parameter is the name of a field that is set to true in the scene. The player overlaps the
// car seat exactly as in the test above, so only that field can keep the button hidden.
TEST_P(BusySeatTest, NoDriveButtonWhileDrivingRidingOrEntering) {
    start(std::string(R"(, ")") + GetParam() + R"(": true)", kSeats);
    world().frames(3);
    EXPECT_FALSE(active("/drive_btn"));
}

INSTANTIATE_TEST_SUITE_P(Seats, BusySeatTest, ::testing::Values("Drive", "Biking", "isenter"));

// The bike starts 40 units away and is moved in, so the trigger is entered after the start and not
// during loading.
TEST_F(ControlTest, BikeSeatMakesItsBikeCurrentAndShowsRide) {
    start("", kSeats);
    object("/Bike").transform().set_position({0, 0, 0});
    world().frames(3);
    // The 3 is the bike's own number from the scene. It has to reach both the switcher and the
    // player, or riding could start on a different bike.
    EXPECT_EQ(scene().service<BikeSwitcher>()->current_bike(), 3);
    EXPECT_EQ(player().vehicle.bike_number, 3);
    EXPECT_TRUE(active("/ride_btn"));
    EXPECT_EQ(player().vehicle.object_that_hit.get(), &object("/Bike/BikeSeat"));

    object("/Bike").transform().set_position({0, 0, 80});
    world().frames(3);
    EXPECT_FALSE(active("/ride_btn"));
}

// The taxi overlaps the player from the start and is kinematic, so it neither falls nor gets
// pushed away before the trigger is noticed.
TEST_F(ControlTest, TrafficCarNextToThePlayerShowsKick) {
    start("", R"(, {"name": "Taxi", "tag": "AI_Cars", "position": [0, 1, 0.5], "components": [
        {"type": "Rigidbody", "fields": {"is_kinematic": true}},
        {"type": "BoxCollider", "fields": {"is_trigger": true}}]})");
    world().frames(3);
    const Player_Tps_Controller& p = player();
    EXPECT_TRUE(active("/kick_btn"));
    // The transform and the rigid body are both kept for the kick, and both must belong to the
    // same car.
    EXPECT_EQ(p.vehicle.trigger_object_hitting_car.get(), &object("/Taxi").transform());
    EXPECT_EQ(p.vehicle.cache_rigidbody_trigger_kick_car_object.get(),
              object("/Taxi").get_component<Rigidbody>());
}

// The balance before, the amount paid and the balance after, with the notice texts free or already
// in use.
struct MoneyCase {
    const char* name;
    std::int32_t before, pays, after;
    bool notices_busy;
};

class MoneyTest : public ControlTest, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(MoneyTest, CashPickupPaysSoundsAndIsDestroyed) {
    const MoneyCase c = GetParam();
    // Stored before the scene starts, so the player begins with this balance.
    prefs().set_int(Enum_save_var::score, c.before);
    start(R"(, "how_much_person_can_pay": )" + std::to_string(c.pays),
          R"(, {"name": "Money", "tag": "Money", "position": [0, 1, 0], "components": [
              {"type": "BoxCollider", "fields": {"is_trigger": true}}]})");
    // With both texts taken there is no place for the message, but the payment, the sound and the
    // removal must happen all the same.
    if (c.notices_busy) {
        object("/notice1").set_active(true);
        object("/notice2").set_active(true);
    }
    world().frames(3);
    EXPECT_EQ(prefs().get_int(Enum_save_var::score, 0), c.after);
    // Cash that stayed in the scene could be picked up again and pay twice.
    EXPECT_EQ(scene().find_path("/Money"), nullptr);
    EXPECT_EQ(object("/CashHud").get_component<Text>()->text, std::to_string(c.after));
    const auto played = sounds();
    EXPECT_NE(std::find(played.begin(), played.end(), "Voice:pickup"), played.end());
    // With the texts busy there is no new message to look for, so the notice is checked only in
    // the free case.
    if (!c.notices_busy) {
        EXPECT_TRUE(active("/notice1"));
        EXPECT_EQ(object("/notice1").get_component<Text>()->text,
                  "+" + std::to_string(c.pays) + "$");
    }
}

// In the last row 2147483600 + 250 would be 2147483850, above the 32-bit limit of 2147483647. The
// balance stops at the limit, where a plain addition would overflow.
INSTANTIATE_TEST_SUITE_P(Money, MoneyTest,
                         ::testing::Values(MoneyCase{"free_notice", 100, 250, 350, false},
                                           MoneyCase{"busy_notices", 100, 250, 350, true},
                                           MoneyCase{"saturates", 2147483600, 250, 2147483647,
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- menu, sounds, rating ---------------------------------------------------------------------

TEST_F(ControlTest, MenuButtonLoadsTheMenuOneSecondLaterWithThePauseCleared) {
    start();
    Pause_functionality::pause = true;
    // The button arrives as a message by name; the assertion stops the test if no method answers
    // to it.
    ASSERT_TRUE(player().call_message("menu"));
    // Just short of the second: the old scene is still loaded and the pause still holds, so the
    // game does not run on behind the fading menu button.
    world().seconds(0.9);
    EXPECT_EQ(scene().name(), "Test");
    EXPECT_TRUE(Pause_functionality::pause);
    // 1.1 s in all, past the delay. The pause flag is static and survives the change of scene, so
    // it has to be cleared or the next game would start frozen.
    world().seconds(0.2);
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_FALSE(Pause_functionality::pause);
}

// A message, whether the player is aiming, and the sound it must make, written as source and clip.
struct SoundCase {
    const char* message;
    bool aiming;
    const char* played; // "" when silent
};

// The plain step sounds fall silent while aiming, when the gun versions take over, so a step is
// not heard twice if both animations send their events.
TEST_F(ControlTest, AnimationEventsAndButtonsPlayTheirClipOnce) {
    const SoundCase cases[] = {
        {"Jump_Start_Sound", false, "Player:jump"},
        {"walksound", false, "Player:step1"},
        {"walksound", true, ""},
        {"walksound2", false, "Player:step2"},
        {"walksound2", true, ""},
        {"walksound_withgun", true, "Player:step1"},
        {"walksound_withgun2", true, "Player:step2"},
        {"click_sound_1", false, "Player:click1"},
        {"click_sound_2", false, "Player:click2"},
        {"click_sound_3", false, "Player:click3"},
    };
    start();
    Player_Tps_Controller& p = player();
    for (const SoundCase& c : cases) {
        p.gun_active_check = c.aiming;
        // The recorder keeps the sounds of earlier rows, so each row is judged by what it adds:
        // exactly one, or none.
        const std::size_t before = sounds().size();
        ASSERT_TRUE(p.call_message(c.message)) << c.message;
        const auto played = sounds();
        // Tests the first character, which is the terminator for a silent row.
        if (*c.played) {
            ASSERT_EQ(played.size(), before + 1) << c.message;
            EXPECT_EQ(played.back(), c.played) << c.message;
        } else {
            EXPECT_EQ(played.size(), before) << c.message;
        }
    }
}

TEST_F(ControlTest, RateUsOpensTheStorePage) {
    start();
    ScriptedDevice& device = *scene().service<ScriptedDevice>();
    device.store_page = "https://store.example/apps/test";
    ASSERT_TRUE(player().call_message("RateUs"));
    // The whole list is compared, so the page must be opened once and nothing else with it.
    EXPECT_EQ(device.opened(), std::vector<std::string>{"https://store.example/apps/test"});
}

// The flags are static and have to be written in each frame, both ways. The second frame swaps the
// sticks to show that a released one does not stay marked as touched.
TEST_F(ControlTest, JoystickFlagsDescribeTheCurrentFrame) {
    start();
    input().set_joystick("Move", true);
    world().frames(1);
    EXPECT_TRUE(Touch_joystick_optimise::move_joystick_touch);
    EXPECT_FALSE(Touch_joystick_optimise::action_joystick_touch);
    input().set_joystick("Move", false);
    input().set_joystick("Rotate", true);
    world().frames(1);
    EXPECT_FALSE(Touch_joystick_optimise::move_joystick_touch);
    EXPECT_TRUE(Touch_joystick_optimise::action_joystick_touch);
}

} // namespace
} // namespace hc::test
