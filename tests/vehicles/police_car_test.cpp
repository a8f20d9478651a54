// Police cars: the hunt (full drive, steering at the player, braking for him), the officer
// getting out once the car stands near him, and the end of the hunt at zero stars and when the
// player is revived.

#include "car_scene.hpp"
#include "npc/enemy_subscribe.hpp"
#include "platform/physics/capsule_collider.hpp"

namespace hc::test {
namespace {

class PoliceCar : public CarScene {
protected:
    // A police car at `at` with an officer template in its driver list; the player stands at
    // (0, 0, 30) and the camera at (0, 2, -10) looks along +z.
    void load_cop(Vec3 at) {
        std::string officer = person_json(
            {.name = "Officer", .tag = "Enemy_Police", .kind = "Police_AI", .limbs = false});
        officer.insert(1, R"("id": "officer", )");
        load({}, car_json("Cop", "Five_Star", at, R"("Drivers": ["#officer"])") + ",",
             officer + ",");
        car("Cop").police_car = true;
        wanted().level = 3;
        world.frames(1);
    }
    GameObject* officer() {
        Transform* seat = &object("/Cop/Seat").transform();
        return seat->child_count() > 0 ? &seat->child(0).game_object() : car("Cop").Driver.get();
    }
};

TEST_F(PoliceCar, ItDrivesAtThePlayerOnFullPowerAndBrakesForHim) {
    load_cop({10, 0.5f, 0});
    main_car_ai_script& cop = car("Cop");
    ASSERT_NE(officer(), nullptr);
    EXPECT_EQ(officer()->transform().parent(), &object("/Cop/Seat").transform())
        << "seated from the start";
    EXPECT_EQ(object("/Cop/Body/Shell").layer(), world.scene().layer_from_name("five_star_cop"));
    // Turned away from the player: he is to its left, so it steers left.
    object("/Cop").transform().set_rotation(Quat{});
    cop.inputX = 0;
    world.frames(3);
    EXPECT_EQ(cop.inputY, 1);
    EXPECT_EQ(cop.horsepower, 90);
    EXPECT_LT(cop.inputX, 0);
    cop.BrakeApply();
    world.frames(1);
    EXPECT_EQ(cop.inputY, 0);
}

TEST_F(PoliceCar, StoppedNearThePlayerItsOfficerStepsOutAndFights) {
    load_cop({4, 0.5f, 30});
    GameObject* o = officer();
    ASSERT_NE(o, nullptr);
    world.seconds(2);
    main_car_ai_script& cop = car("Cop");
    EXPECT_TRUE(cop.isbrake);
    EXPECT_TRUE(cop.not_more_police);
    EXPECT_EQ(o->transform().parent(), nullptr) << "out of the car";
    EXPECT_TRUE(object("/Cop/Door").transform().local_rotation() == Quat::euler(0, 45, 0));
    const EnemySubscribe* e = o->get_component<EnemySubscribe>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->types_of_ai, AI_Types::Police_AI);
    EXPECT_EQ(e->ai_behaviour_action, AI_Behaviour_Actions::Melee_Fight_and_shooting);
    EXPECT_TRUE(o->get_component<CapsuleCollider>()->enabled());
    EXPECT_FALSE(o->get_component<Rigidbody>()->kinematic());
}

TEST_F(PoliceCar, TheHuntEndsAtZeroStarsOutOfSightAndWhenThePlayerIsRevived) {
    struct Case {
        Vec3 at;
        int stars;
        bool revived;
        bool stays;
    };
    const Case cases[] = {
        {{0, 0.5f, -30}, 0, false, false}, // behind the camera
        {{0, 0.5f, 60}, 0, false, true},   // in view: it stops, and leaves later
        {{0, 0.5f, -30}, 3, false, true},  // still wanted: the hunt goes on
        {{0, 0.5f, 60}, 3, true, false},
    };
    for (const Case& c : cases) {
        load_cop(c.at);
        wanted().level = c.stars;
        Player_Tps_Controller::retrieve_now = c.revived;
        world.frames(2);
        Player_Tps_Controller::retrieve_now = false;
        EXPECT_EQ(world.scene().find("Cop") != nullptr, c.stays)
            << c.at.z << " at " << c.stars << " stars";
    }
}

} // namespace
} // namespace hc::test
