// Taking and leaving cars and riding bikes: the Drive button's sequence (the walk to the door, the
// turn, the door, the driver pulled out, the seat), its cancelling, the exit and the timed return
// to walking, the blast exit, and mounting and dismounting a bike. The car is reached through a
// fake of the car-seat service over a small car object in the scene.

#include "control_world.hpp"
#include "game_services/car_seats.hpp"
#include "platform/kits/bike_camera.hpp"
#include "platform/kits/bike_controller.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace hc::test {
namespace {

// Writes a vector as a JSON array for splicing into the scene text: {-2, 0, 0} becomes
// "[-2.000000, 0.000000, 0.000000]".
std::string vec(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           "]";
}

// The car under /Car: its seat trigger's second child is the door point; the driver, if any,
// sits as a child of the seat.
class FakeCarSeats final : public CarSeats {
public:
    // Keeps a reference to the test's own list, so entries from this fake and from the other fakes
    // stand in one sequence. The list must outlive the service.
    explicit FakeCarSeats(std::vector<std::string>& calls) : calls_(calls) {}
    // Builds the answer from the hierarchy on each call, so a driver who has been detached or
    // switched off is gone from the next answer. A trigger with no parent, or one under anything
    // not named "Car", is no car seat.
    std::optional<CarSeat> seat_of(GameObject& trigger) override {
        Transform* car = trigger.transform().parent();
        if (!car || car->game_object().name() != "Car")
            return std::nullopt;
        CarSeat s;
        s.car = &car->game_object();
        s.seat = car->find("Seat");
        s.door = car->find("Shell/Door");
        // Index 1 is the second child. With fewer children door_point stays unset, which is how
        // the test of a car without a door point gets its case.
        if (trigger.transform().child_count() > 1)
            s.door_point = &trigger.transform().child(1);
        // The driver is looked for only when there is a seat, and counts only while active.
        if (Transform* d = s.seat ? s.seat->find("Driver") : nullptr;
            d && d->game_object().active_self())
            s.driver = &d->game_object();
        return s;
    }
    // The cast drops the fraction, so an input of 0.5 is recorded as 0.
    void set_drive_input(GameObject& car, float forward) override {
        calls_.push_back("input " + car.name() + " " + std::to_string(static_cast<int>(forward)));
    }
    void set_player_drives(GameObject& car) override { calls_.push_back("drives " + car.name()); }
    void hold_for_player(GameObject& car) override { calls_.push_back("hold " + car.name()); }
    // Repeats that follow each other directly are folded into one entry, so a call made every
    // frame does not flood the list. If something else is recorded in between, the next call is
    // written again.
    void brake_when_player_gets_out(GameObject& car) override {
        if (calls_.empty() || calls_.back() != "brake " + car.name())
            calls_.push_back("brake " + car.name());
    }
    // Folded in the same way. Any such entry means the driver was moved towards the door point, so
    // a test can look for its absence.
    void driver_leaving(GameObject& driver) override {
        if (calls_.empty() || calls_.back() != "leaving " + driver.name())
            calls_.push_back("leaving " + driver.name());
    }
    // Detaches the driver from the seat, which makes him a root object: tests find him at /Driver
    // afterwards, and seat_of no longer reports him.
    void driver_evicted(GameObject& driver, GameObject& player) override {
        calls_.push_back("evicted " + driver.name() + " by " + player.name());
        driver.transform().set_parent(nullptr);
    }

private:
    std::vector<std::string>& calls_;
};

// The player stands at the origin; the car's door point is `door_point` (local to the car's seat
// trigger, which sits at the car's origin).
std::string car_objects(Vec3 door_point, bool driver, bool door_point_child = true) {
    // The driver sits at the seat's own origin, so pulling him out to the door point is a real
    // move unless a test places him elsewhere.
    const std::string driver_json =
        driver ? R"(, "children": [{"name": "Driver", "tag": "Enemy_Civilian",
                                    "position": [0, 0, 0]}])"
               : "";
    // "Inner" is there to take index 0 and put the door point at index 1, where seat_of looks.
    // Without the door point both children are left out.
    const std::string points =
        door_point_child
            ? R"(, "children": [{"name": "Inner"}, {"name": "Door point", "position": )" +
                  vec(door_point) + "}]"
            : "";
    // The car stands at x = 2 with a trigger radius of 3, so the player at the origin is inside
    // the trigger from the start. The default door point, -2 from the trigger, falls at world x =
    // 0, right where he stands. The bike waits at z = 30, kinematic and without gravity, so that
    // it stays put until ridden.
    return R"(,
    {"name": "Car", "id": "car", "position": [2, 0, 0], "children": [
        {"name": "Trigger", "tag": "car_sit_trigger",
         "components": [{"type": "SphereCollider", "fields": {"is_trigger": true, "radius": 3}}])" +
           points + R"(},
        {"name": "Seat", "position": [0.5, 0.5, 0])" +
           driver_json + R"(},
        {"name": "Shell", "children": [{"name": "Door", "position": [-0.8, 0.8, 0]}]}]},
    {"name": "Near bullets", "id": "near_bullets"},
    {"name": "DriveUi", "id": "drive_ui", "active": false,
     "children": [{"name": "ExitCar", "id": "exit_btn", "active": false}]},
    {"name": "WalkUi", "id": "walk_ui"},
    {"name": "BikeUi", "id": "bike_ui", "active": false},
    {"name": "BikeCam", "id": "bike_cam", "active": false, "components": [{"type": "BikeCamera"}]},
    {"name": "Bike", "id": "bike", "position": [0, 0, 30], "components": [
        {"type": "Rigidbody", "fields": {"use_gravity": false, "is_kinematic": true}},
        {"type": "BikeController", "fields": {"this_Bike": 0, "driver": "#rider"}}],
     "children": [{"name": "Rider", "id": "rider", "active": false}]},
    {"name": "Body", "id": "body"})";
}

// Each "#id" must match an id in car_objects. Bikes has one entry, which makes 0 the valid bike
// number.
const std::string kVehicleFields = R"(, "car_exit_btn": "#exit_btn",
    "near_bullet_sound": "#near_bullets", "drive_car_ui": "#drive_ui",
    "player_control_ui": "#walk_ui", "bike_ui": "#bike_ui", "Bikes": ["#bike"],
    "bike_camera": "#bike_cam", "MyMesh": "#body")";

// Drives the controller through its car sequence one stage at a time. The door events are called
// by hand, and between them frames run until a controller flag shows that the stage is over.
// start_at_car() must come first, as it registers the fake seats, starts the scene and stores the
// player whom the other helpers use.
class VehicleTest : public ControlTest {
protected:
    // The player at the origin; the car's door point `door_point` metres from the trigger.
    void start_at_car(Vec3 door_point = {-2, 0, 0}, bool driver = true,
                      bool door_point_child = true) {
        // Registered before start() so that the service is already there when the scene's objects
        // come up.
        scene().add_service<CarSeats>(std::make_unique<FakeCarSeats>(calls));
        start(kVehicleFields, car_objects(door_point, driver, door_point_child));
        world().frames(2); // the seat trigger shows the Drive button
        hero_ = &object("/Player");
    }
    // The player, kept from the start: seated or riding he is no longer at /Player.
    GameObject& hero() { return *hero_; }
    // Dereferences the component without a check, so it needs a started scene whose player has the
    // controller.
    Player_Tps_Controller& pc() { return *hero_->get_component<Player_Tps_Controller>(); }
    Transform& door() { return object("/Car/Shell/Door").transform(); }
    Transform& seat() { return object("/Car/Seat").transform(); }
    Transform& me() { return hero().transform(); }
    // Matches a whole entry anywhere in the list; it says nothing about order or how often the
    // call was made.
    bool has(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Runs frames until `done` or `limit` frames have passed; true when done.
    template <class F> bool frames_until(F done, int limit = 600) {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // last test after the loop lets a condition met by the final frame count.
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            world().frames(1);
        }
        return done();
    }
    // Drive pressed with the player at the door: turned, the door open, seated, the door shut.
    void take_the_car() {
        // Each wait ends on the flag of its own stage: walking is locked once he has turned to the
        // door, the smoothness flag falls when the door has finished opening, and the camera
        // switches when he is seated. A failed ASSERT_TRUE leaves this helper but not the calling
        // test, so later failures there may only follow from it.
        pc().drive_car();
        ASSERT_TRUE(frames_until([&] { return Player_Tps_Controller::not_allowed_to_walk; }));
        pc().door_open_event();
        ASSERT_TRUE(frames_until([&] { return !pc().vehicle.car_door_open_smoothness; }));
        pc().door_roll_event();
        ASSERT_TRUE(frames_until([&] { return Player_Tps_Controller::switch_camera_towards_car; }));
    }

private:
    GameObject* hero_ = nullptr;
};

class EnterTest : public VehicleTest, public ::testing::WithParamInterface<bool> {};

// The same checks run with and without a driver, because the player must end up seated either way;
// what differs is the eviction.
TEST_P(EnterTest, EnteringPullsADriverOutAndSeatsThePlayerWithOrWithoutOne) {
    {
        const bool driver = GetParam();
        start_at_car({-2, 0, 0}, driver);
        ASSERT_TRUE(active("/drive_btn"));
        take_the_car();
        Player_Tps_Controller& p = pc();
        EXPECT_TRUE(has("hold Car"));
        EXPECT_TRUE(has("drives Car"));
        EXPECT_EQ(me().parent(), &seat());
        EXPECT_TRUE(me().position() == seat().position());
        // A default Quat is no rotation, so the door has to swing back completely.
        EXPECT_TRUE(door().local_rotation() == Quat{}) << "shut behind him";
        EXPECT_TRUE(hero().get_component<Rigidbody>()->kinematic());
        EXPECT_FALSE(hero().get_component<CapsuleCollider>()->enabled());
        EXPECT_TRUE(active("/DriveUi"));
        EXPECT_TRUE(active("/DriveUi/ExitCar"));
        EXPECT_FALSE(active("/WalkUi"));
        EXPECT_FALSE(active("/Near bullets"));
        EXPECT_EQ(p.vehicle_ridden(), &object("/Car"));
        // Comparing with the parameter checks both directions: the eviction must be recorded with
        // a driver and must not be without one.
        EXPECT_EQ(has("evicted Driver by Player"), driver);
        EXPECT_EQ(has("hurt Driver 10"), driver);
        if (driver) {
            EXPECT_EQ(fakes.ragdoll_switches, std::vector<std::string>{"Driver on"});
            // He is looked up at the root because the eviction took him out of the seat.
            EXPECT_TRUE(object("/Driver").transform().position() ==
                        object("/Car/Trigger/Door point").transform().position())
                << "slid out to the door point";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Driver, EnterTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "with" : "without"; });

TEST_F(VehicleTest, ADriverAlreadyAtTheDoorPointIsEvictedAtOnce) {
    start_at_car();
    Transform& driver = object("/Car/Seat/Driver").transform();
    // Leaves the slide no distance to cover, so the eviction has to come without a "leaving" entry
    // before it.
    driver.set_position(object("/Car/Trigger/Door point").transform().position());
    pc().drive_car();
    ASSERT_TRUE(frames_until([&] { return Player_Tps_Controller::not_allowed_to_walk; }));
    pc().door_open_event();
    // The door stands fully open at a 45 degree yaw. One more frame is then enough for the
    // eviction.
    ASSERT_TRUE(frames_until([&] { return door().local_rotation() == Quat::euler(0, 45, 0); }));
    world().frames(1);
    EXPECT_TRUE(has("evicted Driver by Player"));
    EXPECT_FALSE(has("leaving Driver")) << "never slid";
}

// Both sides of the point of no return: the stick cancels while he walks, but is ignored once
// walking is locked.
TEST_F(VehicleTest, TheMoveStickCancelsTheWalkToTheDoorButNotOnceTheDoorOpens) {
    // Far from the door point: no navigation mesh here, so he stays on his way to it.
    start_at_car({-10, 0, 0});
    // The door point is at 2 - 10 = -8 on x, eight units from the player, so five frames later he
    // is still on his way.
    pc().drive_car();
    world().frames(5);
    ASSERT_TRUE(pc().vehicle.go_towards_car_door);
    input().set_joystick("Move", true, 0, 1);
    world().frames(1);
    EXPECT_FALSE(pc().vehicle.Drive);
    EXPECT_FALSE(pc().vehicle.go_towards_car_door);
    EXPECT_EQ(me().parent(), nullptr);
    EXPECT_TRUE(hero().get_component<CapsuleCollider>()->enabled()) << "walking again";
    // Released before the second half, as a stick still held could cancel the new walk as well.
    input().set_joystick("Move", false, 0, 0);

    // Starts again with the door point at the player's feet, which also renews the stored player
    // pointer.
    start_at_car();
    pc().drive_car();
    ASSERT_TRUE(frames_until([&] { return Player_Tps_Controller::not_allowed_to_walk; }));
    input().set_joystick("Move", true, 0, 1);
    world().frames(2);
    EXPECT_TRUE(pc().vehicle.Drive) << "turned to the door: the sequence runs on";
}

// No frame runs between the press and the checks, so drive_car() itself must end the flight and
// begin the sequence.
TEST_F(VehicleTest, TakingACarWhileFlyingLandsFirst) {
    start_at_car();
    pc().fly_click();
    ASSERT_TRUE(Player_Tps_Controller::isflying);
    pc().drive_car();
    EXPECT_FALSE(Player_Tps_Controller::isflying);
    EXPECT_TRUE(pc().vehicle.Drive);
}

// Getting out has a fixed order: Exit_car(), out_of_car(), the move to the door point,
// out_car_door_close(), and then Drive falls. Each wait below holds the next call back until its
// stage is done.
TEST_F(VehicleTest, LeavingRestoresWalkingAndTheDriveButtonWaitsForTheSeatToBeReentered) {
    start_at_car();
    take_the_car();
    pc().Exit_car();
    // isenter stays set while the trigger still surrounds the player and keeps the Drive button
    // from coming back at once.
    EXPECT_TRUE(pc().vehicle.isenter);
    EXPECT_FALSE(active("/DriveUi/ExitCar"));
    pc().out_of_car();
    EXPECT_TRUE(active("/WalkUi"));
    EXPECT_FALSE(active("/DriveUi"));
    const Transform& point = object("/Car/Trigger/Door point").transform();
    ASSERT_TRUE(frames_until([&] { return !pc().vehicle.get_out_of_car; }));
    EXPECT_TRUE(me().position() == point.position()) << "stepped out to the door point";
    EXPECT_TRUE(has("brake Car"));
    pc().out_car_door_close();
    ASSERT_TRUE(frames_until([&] { return !pc().vehicle.Drive; }));
    EXPECT_EQ(me().parent(), nullptr);
    EXPECT_FALSE(Player_Tps_Controller::not_allowed_to_walk);
    EXPECT_FALSE(Player_Tps_Controller::switch_camera_towards_car);
    EXPECT_EQ(pc().vehicle_ridden(), nullptr);
    world().seconds(3.5); // Reset_Player has run its course
    EXPECT_TRUE(hero().get_component<ThirdPersonCharacter>()->enabled());
    EXPECT_TRUE(hero().get_component<CapsuleCollider>()->enabled());
    EXPECT_FALSE(hero().get_component<Rigidbody>()->kinematic());

    // Still in the seat trigger: no Drive button until it is left and entered again.
    EXPECT_FALSE(active("/drive_btn"));
    // Moving the car away takes the trigger off the player without touching him; the frames let
    // the exit be noticed and isenter clear.
    object("/Car").transform().set_position({40, 0, 0});
    world().frames(3);
    EXPECT_FALSE(pc().vehicle.isenter);
    object("/Car").transform().set_position({2, 0, 0});
    world().frames(3);
    EXPECT_TRUE(active("/drive_btn"));
    // Emptied because "drives Car" from the first ride would otherwise satisfy the last check.
    calls.clear();
    take_the_car();
    EXPECT_TRUE(has("drives Car")) << "re-entered";
}

// Neither out_of_car() nor out_car_door_close() is called, so the timed reset started by
// Exit_car() has to do the whole job alone.
TEST_F(VehicleTest, ResetPlayerGivesTheWalkingCharacterBackEvenWithoutTheExitAnimation) {
    start_at_car();
    take_the_car();
    pc().Exit_car();
    // Stops a little after the reset's first step at 1 s. The next wait brings the total to 3.4 s,
    // when the walking components must be back.
    world().seconds(1.2);
    EXPECT_EQ(me().parent(), nullptr) << "out of the car's hierarchy after 1 s";
    EXPECT_EQ(pc().vehicle.object_that_hit.get(), nullptr);
    world().seconds(2.2);
    EXPECT_TRUE(hero().get_component<ThirdPersonCharacter>()->enabled());
    EXPECT_FALSE(hero().get_component<Rigidbody>()->kinematic());
    EXPECT_FALSE(active("/DriveUi"));
    EXPECT_TRUE(active("/WalkUi"));
}

// No frame runs after the blast call, so everything checked here must be restored inside it,
// without the timed steps of a normal exit.
TEST_F(VehicleTest, TheBlastThrowsThePlayerOutAtOnce) {
    start_at_car();
    take_the_car();
    pc().player_things_recover_after_blast();
    Player_Tps_Controller& p = pc();
    EXPECT_FALSE(p.vehicle.Drive);
    EXPECT_FALSE(Player_Tps_Controller::not_allowed_to_walk);
    EXPECT_FALSE(Player_Tps_Controller::switch_camera_towards_car);
    EXPECT_EQ(me().parent(), nullptr);
    EXPECT_TRUE(hero().get_component<CapsuleCollider>()->enabled());
    EXPECT_TRUE(active("/Near bullets"));
    EXPECT_TRUE(active("/WalkUi"));
    EXPECT_FALSE(active("/DriveUi"));
    // Turning the up vector by the player's rotation gives y = 1 only if he has no pitch or roll,
    // whatever his heading.
    const Vec3 up = me().rotation() * Vec3::up();
    EXPECT_NEAR(up.y, 1.0f, 1e-5f) << "upright, only the heading kept";
    EXPECT_EQ(rig().Target().get(), &me());
}

// Mended faults: a second press, a car gone midway and a car without a door point.
TEST_F(VehicleTest, ASecondPressDoesNotRestartTheSequence) {
    start_at_car();
    pc().drive_car();
    ASSERT_TRUE(frames_until([&] { return Player_Tps_Controller::not_allowed_to_walk; }));
    pc().door_open_event();
    // A few frames leave the door partly open, so the second press falls in the middle of a stage.
    // A restart would set go_towards_car_door again.
    world().frames(3);
    pc().drive_car();
    EXPECT_FALSE(pc().vehicle.go_towards_car_door);
    EXPECT_TRUE(pc().vehicle.car_door_open_smoothness);
}

// The car wrecked midway: the body that holds its door goes.
class WreckedTest : public VehicleTest, public ::testing::WithParamInterface<bool> {};

// The car is lost either on the way in or on the way out, and both must end alike: no sequence, no
// lock, no parent and a working collider.
TEST_P(WreckedTest, ACarWreckedMidwayLeavesThePlayerWalking) {
    const bool getting_out = GetParam();
    // For the walking case the door point is far off, so he cannot arrive before the car is
    // wrecked. For getting out it is close, as he must first be seated.
    start_at_car(getting_out ? Vec3{-2, 0, 0} : Vec3{-10, 0, 0});
    if (getting_out) {
        take_the_car();
        pc().Exit_car();
        pc().out_of_car();
    } else {
        pc().drive_car();
    }
    world().frames(2);
    // The door is a child of Shell, so switching Shell off takes the door with it while the
    // trigger, seat and door point remain.
    object("/Car/Shell").set_active(false);
    // Walking, he reaches the door point only now.
    object("/Car/Trigger/Door point").transform().set_position(me().position());
    world().frames(3);
    EXPECT_FALSE(pc().vehicle.Drive);
    EXPECT_FALSE(Player_Tps_Controller::not_allowed_to_walk);
    EXPECT_EQ(me().parent(), nullptr);
    EXPECT_TRUE(hero().get_component<CapsuleCollider>()->enabled());
}

INSTANTIATE_TEST_SUITE_P(When, WreckedTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "getting_out" : "walking"; });

// The trigger is built without children, so the seat is found but its door point is unset. The
// press must leave him walking and name the trigger in the log.
TEST_F(VehicleTest, ACarWithoutADoorPointIsRefusedWithAClearLog) {
    start_at_car({-2, 0, 0}, true, false);
    pc().drive_car();
    world().frames(2);
    EXPECT_FALSE(pc().vehicle.Drive);
    EXPECT_TRUE(world().log().contains("Drive: the seat trigger Trigger has no door point"));
    EXPECT_TRUE(hero().get_component<CapsuleCollider>()->enabled());
}

// Mounting and dismounting are checked as mirror images, right after each call and with no frame
// in between, so the bike has not moved when positions are compared.
TEST_F(VehicleTest, RidingABikeHandsItTheControlsAndGettingOffGivesThemBack) {
    start_at_car();
    Player_Tps_Controller& p = pc();
    // An index into Bikes, set before drive_bike() so that it picks the one bike in the scene.
    p.vehicle.bike_number = 0;
    p.drive_bike();
    BikeController& bike = *object("/Bike").get_component<BikeController>();
    EXPECT_TRUE(p.vehicle.Biking);
    EXPECT_TRUE(bike.activeControl);
    EXPECT_TRUE(bike.enabled());
    EXPECT_TRUE(active("/Bike/Rider"));
    // The scene starts the bike kinematic, so riding must hand it over to physics.
    EXPECT_FALSE(object("/Bike").get_component<Rigidbody>()->kinematic());
    EXPECT_EQ(me().parent(), &object("/Bike").transform());
    EXPECT_TRUE(me().position() == object("/Bike").transform().position());
    EXPECT_FALSE(active("/Body"));
    EXPECT_TRUE(active("/BikeCam"));
    EXPECT_TRUE(active("/BikeUi"));
    EXPECT_FALSE(active("/WalkUi"));
    EXPECT_FALSE(cam().enabled());
    EXPECT_EQ(object("/BikeCam").get_component<BikeCamera>()->target.get(),
              &object("/Bike").transform());
    EXPECT_EQ(p.vehicle_ridden(), &object("/Bike"));

    // While he rides, a Drive press must be ignored, or both sequences would claim the player's
    // parent and controls.
    p.drive_car(); // no car sequence from the saddle
    EXPECT_FALSE(p.vehicle.Drive);

    p.exit_bike();
    EXPECT_FALSE(p.vehicle.Biking);
    EXPECT_FALSE(bike.activeControl);
    EXPECT_FALSE(bike.enabled());
    EXPECT_FALSE(active("/Bike/Rider"));
    EXPECT_EQ(me().parent(), nullptr);
    // He is set down one unit to the side and one ahead on the world axes: a bike at (0, 0, 30)
    // puts him at (1, 0, 31).
    const Vec3 beside = object("/Bike").transform().position() + Vec3{1, 0, 1};
    EXPECT_TRUE(me().position() == beside);
    EXPECT_TRUE(active("/Body"));
    EXPECT_TRUE(cam().enabled());
    EXPECT_FALSE(active("/BikeCam"));
    EXPECT_TRUE(active("/WalkUi"));
    EXPECT_FALSE(hero().get_component<Rigidbody>()->kinematic());
    EXPECT_EQ(p.vehicle_ridden(), nullptr);
}

} // namespace
} // namespace hc::test
