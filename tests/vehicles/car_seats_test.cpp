// The car seats the player takes: what a car tells of its seat, door, door point and driver, and
// the driver pulled out through the door, who flees or fights by his kind and stands on his feet.

#include "game_services/car_damage.hpp"
#include "game_services/car_seats.hpp"
#include "game_services/game_service.hpp"
#include "npc/enemy_subscribe.hpp"
#include "npc/npc_types.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "vehicle_world.hpp"
#include "vehicles/main_car_ai_script.hpp"

namespace hc::test {
namespace {

// The driver begins in the seated state that an eviction must undo: kinematic body, capsule and
// agent disabled, type Sit_in_car. His tag is the part that varies. The trigger has two children,
// and the door point is the second, so a lookup that took the first would return Inner.
std::string seat_scene(const std::string& driver_tag) {
    return R"({"objects": [
        {"name": "Hero", "tag": "Player"},
        {"name": "Car", "components": [
            {"type": "Rigidbody", "fields": {"use_gravity": false}},
            {"type": "main_car_ai_script", "fields": {"mission_car": true,
                "car_sit_transform": "#seat", "car_door": "#door", "car_Trigger": "#trigger"}}],
         "children": [
            {"name": "Seat", "id": "seat", "children": [
                {"name": "Driver", "tag": ")" +
           driver_tag + R"(", "components": [
                    {"type": "Rigidbody", "fields": {"is_kinematic": true}},
                    {"type": "CapsuleCollider", "enabled": false},
                    {"type": "NavMeshAgent", "enabled": false},
                    {"type": "EnemySubscribe", "fields": {"types_of_ai": "Sit_in_car"}}]}]},
            {"name": "Door", "id": "door"},
            {"name": "Trigger", "id": "trigger", "tag": "car_sit_trigger",
             "children": [{"name": "Inner"}, {"name": "Door point", "position": [-2, 0, 0]}]}]}]})";
}

class CarSeatsTest : public VehicleWorld {
protected:
    CarSeatsTest() {
        // The constructor runs for each test, but a static local is initialised once in the
        // process, so the types are registered a single time.
        static const bool registered = [] {
            register_npc_types();
            register_navigation_types();
            return true;
        }();
        (void)registered;
    }
    // Loads the scene and puts the driver in his seat by hand. The driver pointer is fetched again
    // on each load, because the eviction test loads a new scene for each case.
    void load(const std::string& tag) {
        world.load(seat_scene(tag));
        frames(1);
        driver = &object("/Car/Seat/Driver");
        component<main_car_ai_script>("/Car").Driver = *driver;
        // Seated as a placed car seats him.
        driver->get_component<EnemySubscribe>()->ai_behaviour_action =
            AI_Behaviour_Actions::Sit_Car;
    }
    CarSeats& seats() { return game_service<CarSeats>(world.scene()); }
    GameObject* driver = nullptr;
};

TEST_F(CarSeatsTest, ACarTellsItsSeatDoorDoorPointAndSeatedDriver) {
    load("Enemy_Civilian");
    // The question is put to the trigger and not to the car, so the service has to find the car
    // above the object it is given. The hero below has no such parent and yields an empty result.
    const std::optional<CarSeat> seat = seats().seat_of(object("/Car/Trigger"));
    // The optional must hold a value before the lines below dereference it.
    ASSERT_TRUE(seat);
    EXPECT_EQ(seat->car, &object("/Car"));
    EXPECT_EQ(seat->seat, &transform("/Car/Seat"));
    EXPECT_EQ(seat->door, &transform("/Car/Door"));
    EXPECT_EQ(seat->door_point, &transform("/Car/Trigger/Door point"));
    EXPECT_EQ(seat->driver, driver);
    EXPECT_FALSE(seats().seat_of(object("/Hero"))) << "no car above it";

    // Eviction has to clear the driver that the car reports, while the seat itself is still found,
    // as the next line dereferences the new result.
    seats().driver_evicted(*driver, object("/Hero"));
    EXPECT_EQ(seats().seat_of(object("/Car/Trigger"))->driver, nullptr)
        << "a driver who got out is not pulled back to the door";
}

TEST_F(CarSeatsTest, ADriverPulledOutFleesOrFightsByHisTagAndStandsOnHisFeet) {
    struct Case {
        const char* tag;
        AI_Types kind;
        AI_Behaviour_Actions action;
    };
    // The scene gives the same type to each driver, so any difference in the outcome comes from
    // the tag. A civilian runs and the three armed kinds fight. An unknown tag keeps both the type
    // and the action of a seated man.
    const Case cases[] = {
        {"Enemy_Civilian", AI_Types::Civilian_AI, AI_Behaviour_Actions::Fear_and_run},
        {"Enemy_Police", AI_Types::Police_AI, AI_Behaviour_Actions::Melee_Fight_and_shooting},
        {"Enemy_Gangster", AI_Types::Gangster_AI, AI_Behaviour_Actions::Melee_Fight_and_shooting},
        {"Enemy_Army", AI_Types::Army_AI, AI_Behaviour_Actions::Melee_Fight_and_shooting},
        {"Untagged", AI_Types::Sit_in_car, AI_Behaviour_Actions::Sit_Car},
    };
    for (const Case& c : cases) {
        load(c.tag);
        seats().driver_evicted(*driver, object("/Hero"));
        const EnemySubscribe& e = *driver->get_component<EnemySubscribe>();
        EXPECT_EQ(e.types_of_ai, c.kind) << c.tag;
        EXPECT_EQ(e.ai_behaviour_action, c.action) << c.tag;
        // The target is the one who pulled him out, and it is set even for the untagged driver,
        // whose behaviour did not change.
        EXPECT_EQ(e.target.get(), &object("/Hero").transform()) << c.tag;
        // He must leave the car's hierarchy, or he would be carried along when the car drives off.
        EXPECT_EQ(driver->transform().parent(), nullptr) << c.tag;
        // The next three checks reverse the seated state of the scene one by one: the capsule
        // collides again, physics moves the body and the agent can find paths.
        EXPECT_TRUE(driver->get_component<CapsuleCollider>()->enabled()) << c.tag;
        EXPECT_FALSE(driver->get_component<Rigidbody>()->kinematic()) << c.tag;
        EXPECT_TRUE(driver->get_component<NavMeshAgent>()->enabled()) << c.tag;
    }
}

TEST_F(CarSeatsTest, TheCarsDriverForTheKnockedDownIsThePlayerOnlyWhileHeDrives) {
    load("Enemy_Civilian");
    main_car_ai_script& car = component<main_car_ai_script>("/Car");
    // Naming the player as driver is not enough; the first query still returns null. The answer
    // changes once check_player is set as well. Both queries pass the door, a child of the car, so
    // the service must look upwards here too.
    car.Player_Driver = object("/Hero");
    EXPECT_EQ(game_service<CarDamage>(world.scene()).driver(object("/Car/Door")), nullptr);
    car.check_player = true;
    EXPECT_EQ(game_service<CarDamage>(world.scene()).driver(object("/Car/Door")), &object("/Hero"));
}

// Goes through the calls in the order of a player getting in: the car is held on its brake, the
// drive input is set to zero, and then the car is handed over, which shows as check_player.
TEST_F(CarSeatsTest, TheCarWaitsForThePlayerWalkingToItsDoor) {
    load("Enemy_Civilian");
    main_car_ai_script& car = component<main_car_ai_script>("/Car");
    seats().hold_for_player(object("/Car"));
    EXPECT_TRUE(car.isbrake);
    seats().set_drive_input(object("/Car"), 0);
    seats().set_player_drives(object("/Car"));
    EXPECT_TRUE(car.check_player);
}

} // namespace
} // namespace hc::test
