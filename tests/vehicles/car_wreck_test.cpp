// Car damage: the smoke and the explosion a frame later, crashes between cars, into buildings
// and props, the blast on what stands around, the seated player thrown out, the wreck cleared
// and the car re-used (a police car removed), and a wreck frozen by the pause.

#include "car_scene.hpp"
#include "platform/core/time.hpp"
#include "state/game_state.hpp"

namespace hc::test {

using CarWreck = CarScene;

// A car starts with 100 health. Smoke comes at 10 and the explosion at 0, and the two are handled
// in separate frames even if one loss crosses both marks.
TEST_F(CarWreck, SmokeAtTenAndTheExplosionOneFrameLaterWhenBothAreCrossedTogether) {
    load({}, car_json("Car", "AI_Cars", {0, 0.5f, 0}) + ",");
    world.frames(1);
    GameObject& smoke = object("/Car/Smoke");
    // 100 - 89 = 11, one point above the smoke mark; the loss of 1 below lands exactly on 10,
    // which already counts.
    car().lose_health(89);
    world.frames(1);
    EXPECT_FALSE(smoke.active_self()) << "at 11 the car is still whole";
    car().lose_health(1);
    world.frames(1);
    EXPECT_TRUE(smoke.active_self());
    EXPECT_EQ(count_events("explosion"), 0);

    load({}, car_json("Car", "AI_Cars", {0, 0.5f, 0}) + ",");
    world.frames(1);
    // A loss greater than the health left is cut off at 0 and passes both marks at once. The first
    // frame after it may show smoke only, and the second brings the explosion.
    car().lose_health(250);
    EXPECT_EQ(car().Car_health, 0) << "health stops at 0";
    world.frames(1);
    EXPECT_TRUE(object("/Car/Smoke").active_self());
    EXPECT_FALSE(car().exploded());
    world.frames(1);
    EXPECT_TRUE(car().exploded());
    EXPECT_TRUE(object("/Car/Wreck").active_self());
    EXPECT_FALSE(object("/Car/Body").active_self());
    EXPECT_FALSE(object("/Car/Wreck/Piece").get_component<Rigidbody>()->kinematic())
        << "the wreck falls apart";
    // Health is at 0 already, so another loss must not start a second explosion or report one.
    car().lose_health(10);
    world.frames(3);
    EXPECT_EQ(count_events("explosion"), 1) << "a wreck explodes once";
}

TEST_F(CarWreck, CrashesCostTheOtherCarOrThisOneAndPropsGoFreeForNothing) {
    struct Case {
        bool player_drives;
        const char* other; // "Other" (a car), "Police", "Wall" or "Crate"
        float speed;
        float this_health, other_health;
    };
    // With the player driving, a crash costs the other car 5; with anyone else it costs 10, police
    // cars included. A building takes 10 from the car that hit it, whoever drives, and a prop
    // takes nothing. At 0.5 the crash is too slow to count.
    const Case cases[] = {
        {true, "Other", 5, 100, 95},      {false, "Other", 5, 100, 90},
        {false, "Police", 5, 100, 90},    {true, "Wall", 5, 90, 100},
        {false, "Wall", 5, 90, 100},      {true, "Crate", 5, 100, 100},
        {false, "Other", 0.5f, 100, 100}, // cars resting against each other
    };
    for (const Case& c : cases) {
        load({}, car_json("Car", "AI_Cars", {0, 0.5f, 0}) + "," +
                     car_json("Other", "AI_Cars", {0, 0.5f, 10}) + "," +
                     car_json("Police", "Five_Star", {10, 0.5f, 10}) + "," +
                     R"({"name": "Wall", "tag": "Buildings", "position": [30, 2, 0],
                         "components": [{"type": "BoxCollider", "fields": {"size": [1, 4, 10]}}]},
                        {"name": "Stall", "position": [-30, 0, 0], "children": [)" +
                     body_json("Crate", "props", {-30, 0.5f, 0}, true) + "]},");
        world.frames(1);
        car().check_player = c.player_drives;
        // A car is struck at its shell, two levels below the root that carries the script, so the
        // handler must climb from the collider to find the car it damages.
        const std::string other =
            std::string(c.other) == "Other" || std::string(c.other) == "Police"
                ? "/" + std::string(c.other) + "/Body/Shell"
            : std::string(c.other) == "Wall" ? "/Wall"
                                             : "/Stall/Crate";
        // Calls the collision handler directly, so the distances between the objects do not matter
        // and just one side of the crash is handled.
        crash("Car", other, c.speed);
        const std::string what = std::string(c.other) + (c.player_drives ? " by the player" : "");
        EXPECT_EQ(car().Car_health, c.this_health) << what;
        // For the wall and the crate, Other serves as the bystander whose health must stay at 100.
        const std::string hit = std::string(c.other) == "Police" ? "Police" : "Other";
        EXPECT_EQ(car(hit).Car_health, c.other_health) << what;
    }
    // The last prop case: knocked loose from its stall, its body no longer kinematic.
    load({}, car_json("Car", "AI_Cars", {0, 0.5f, 0}) + "," + R"({"name": "Stall", "children": [)" +
                 body_json("Crate", "props", {-30, 0.5f, 0}, true) + "]},");
    world.frames(1);
    car().check_player = true;
    crash("Car", "/Stall/Crate", 5);
    // Looked up by name, because the crate has left the stall and its old path no longer leads to
    // it.
    EXPECT_EQ(world.scene().find("Crate")->transform().parent(), nullptr);
    EXPECT_FALSE(world.scene().find("Crate")->get_component<Rigidbody>()->kinematic());
}

// Real physics this time, so both cars get the collision. Each handler takes 10 from the other
// car, as in the table above, and both end at 90. The shells are 4 m long and their centres 6 m
// apart, so the gap of 2 m closes in a third of a second at 6 m/s.
TEST_F(CarWreck, TwoCarsDrivenIntoEachOtherLoseTenEach) {
    load({}, car_json("Car", "AI_Cars", {0, 0.5f, 0}) + "," +
                 car_json("Other", "AI_Cars", {0, 0.5f, 6}) + ",");
    world.frames(1);
    object("/Car").get_component<Rigidbody>()->set_velocity({0, 0, 6});
    world.seconds(0.5);
    EXPECT_EQ(car().Car_health, 90);
    EXPECT_EQ(car("Other").Car_health, 90);
}

TEST_F(CarWreck, TheBlastHurtsPeopleWithinFifteenAndPushesTrafficButNotPolice) {
    // Characters stand along x from the car at the origin; capsules are 0.3 thick, so one
    // whose centre is 15.2 away still reaches into the blast.
    const std::string placed = "\"mission_enemy\": true,"; // not sent to a pool
    // Edge at 15.2 reaches in to 14.9 and is hit, while Far at 15.5 ends at 15.2, outside the
    // radius of 15. Their health of 20 makes a hit deadly.
    load({Person{.name = "Near", .position = {5, 0, 0}, .fields = placed, .health = 20},
          Person{.name = "Edge", .position = {15.2f, 0, 0}, .fields = placed, .health = 20},
          Person{.name = "Far", .position = {15.5f, 0, 0}, .fields = placed, .health = 20}},
         car_json("Car", "AI_Cars", {0, 0.5f, 0}) + "," +
             body_json("Crate", "props", {0, 0.5f, 4}) + "," +
             body_json("Traffic", "AI_Cars", {-4, 0.5f, 0}) + "," +
             body_json("Cop", "Five_Star", {0, 0.5f, -4}) + ",");
    world.frames(1);
    car().Explode();
    world.frames(2);
    for (const auto& [name, hit] : {std::pair{"Near", true}, {"Edge", true}, {"Far", false}}) {
        EXPECT_EQ(health(name).health <= 0, hit) << name;
        // Asks whether a person was ever laid down, so the answer holds even if he has been stood
        // up since.
        EXPECT_EQ(ragdolls().ever[&object(std::string("/") + name)], hit) << name;
    }
    // None of the three bodies had any speed or gravity before the blast, so any speed now is its
    // push. Traffic and Cop are equal but for the tag and the place, which shows that the tag
    // decides.
    auto speed = [this](const char* path) {
        return object(path).get_component<Rigidbody>()->velocity().magnitude();
    };
    EXPECT_GT(speed("/Traffic"), 0) << "traffic is pushed away";
    EXPECT_EQ(speed("/Cop"), 0) << "police cars are left alone";
    EXPECT_EQ(speed("/Crate"), 0) << "so is a body that is no character";
    EXPECT_EQ(count_events("explosion"), 1);
}

TEST_F(CarWreck, ThePlayerInTheBlastFallsAndStandsAgainOnlyIfHeSurvives) {
    for (const float before : {150.0f, 100.0f}) {
        load({}, car_json("Car", "AI_Cars", {0, 0.5f, 24}) + ",");
        world.frames(1);
        hero().health.player_health = before;
        car().Explode();
        // The blast costs 100: 150 leaves 50 and the player stands up again, while 100 leaves 0
        // and he stays down. It all happens within the Explode call, as no frame runs before the
        // checks.
        const bool survives = before > 100;
        EXPECT_EQ(hero().health.player_health, survives ? before - 100 : 0) << before;
        EXPECT_TRUE(ragdolls().ever[&object("/Hero")]) << before;
        EXPECT_EQ(ragdolls().ragdolled(object("/Hero")), !survives) << before;
    }
}

TEST_F(CarWreck, TheSeatedPlayerIsThrownOutAfterAFifthOfASecondAtFullSpeed) {
    load({}, car_json("Car", "AI_Cars", {0, 0.5f, 30}) + ",");
    world.frames(1);
    GameObject& player = object("/Hero");
    Player_Tps_Controller& p = hero();
    // Being a child of the seat is what puts him in the car. The 250 health lets him survive the
    // 100 he loses on being thrown out, which leaves 150.
    player.transform().set_parent(&object("/Car/Seat").transform());
    p.health.player_health = 250;
    car().check_player = true;
    Time& clock = world.scene().mutable_time();
    clock.set_time_scale(0.25f); // the player's flash run
    car().lose_health(100);
    // Two frames for the loss of the full 100: smoke in the first, explosion in the second.
    world.frames(2);
    ASSERT_TRUE(car().exploded());
    EXPECT_EQ(p.health.player_health, 250) << "the blast spares whoever sits in the car";
    // 0.2 s of game time at a quarter of the speed: 0.8 s of frames.
    world.seconds(0.7);
    EXPECT_NE(player.transform().parent(), nullptr);
    // Together with the 0.7 s before, this makes 0.85 s and passes the 0.8 s mark. The throw also
    // sets the time scale back to 1, so the slowed clock does not outlast the car.
    world.seconds(0.15);
    EXPECT_EQ(player.transform().parent(), nullptr);
    EXPECT_EQ(clock.time_scale(), 1);
    EXPECT_EQ(p.health.player_health, 150);
    EXPECT_FALSE(ragdolls().ragdolled(player));
    EXPECT_FALSE(object("/Car/Smoke").active_self());
}

TEST_F(CarWreck, TheWreckIsClearedFiveSecondsLaterAndTheCarComesBackWhole) {
    load({}, car_json("Car", "AI_Cars", {0, 0.5f, 0}) + "," +
                 car_json("Cop", "Five_Star", {40, 0.5f, 0}) + ",");
    world.frames(1);
    // Marks the second car for removal instead of re-use. Both cars explode in the same frame, so
    // one wait covers both endings.
    car("Cop").police_car = true;
    car().Explode();
    car("Cop").Explode();
    // The two waits bracket the moment of clearing: at 5.1 s the wreck must still be there, and at
    // 5.3 s it must be gone.
    world.seconds(5.1);
    EXPECT_TRUE(object("/Car").active_self());
    world.seconds(0.2);
    EXPECT_FALSE(object("/Car").active_self()) << "back to the pool";
    EXPECT_EQ(world.scene().find("Cop"), nullptr) << "a police car is removed";
    EXPECT_EQ(count_events("car_wrecked"), 2);
    GameObject& piece = object("/Car/Wreck/Piece");
    // The piece fell loose during the five seconds. It must be back at its place in the layout,
    // (0, 1, 1), and kinematic again, or the next explosion would start from scattered parts.
    EXPECT_LT((piece.transform().local_position() - Vec3{0, 1, 1}).magnitude(), 1e-4f);
    EXPECT_TRUE(piece.get_component<Rigidbody>()->kinematic());

    // Activating the car is how the pool hands it out again. That alone must restore full health,
    // show the body and hide the wreck.
    object("/Car").set_active(true);
    world.frames(1);
    EXPECT_EQ(car().Car_health, 100);
    EXPECT_FALSE(car().exploded());
    EXPECT_TRUE(object("/Car/Body").active_self());
    EXPECT_FALSE(object("/Car/Wreck").active_self());
}

TEST_F(CarWreck, AWreckStaysPutThroughThePause) {
    load({}, car_json("Car", "AI_Cars", {0, 0.5f, 0}) + ",");
    world.frames(1);
    car().Explode();
    // The flag is static and outlives the scene, so it has to be set back to false or it would
    // pause the tests that follow.
    Pause_functionality::pause = true;
    world.frames(2);
    Pause_functionality::pause = false;
    // These frames let the resume take effect. It must leave the wreck's body kinematic and not
    // release it as it would a moving car.
    world.frames(2);
    EXPECT_TRUE(object("/Car").get_component<Rigidbody>()->kinematic())
        << "with its colliders gone it would fall through the ground";
}

} // namespace hc::test
