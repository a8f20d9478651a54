// The population manager: its caps by quality level, placement on car and walking nodes, the
// police brought by the wanted level.

#include "game_services/game_service.hpp"
#include "game_services/population_limits.hpp"
#include "npc_world.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"

#include <cmath>

namespace hc::test {
namespace {

struct CapCase {
    std::int32_t quality, own, limit, total;
    bool placed;
};

TEST(AiManagerCaps, TheBoundsCountTheKindAndAllTogether) {
    const CapCase cases[] = {
        {0, 5, 5, 5, true},                          // the kind's bound admits as many as it names
        {0, 6, 5, 6, false},                         // one more does not
        {0, 3, 10, 15, true},                        // best quality: all together below 16
        {0, 3, 10, 16, false}, {1, 3, 10, 10, true}, // any other quality: 10 at most
        {1, 3, 10, 11, false}, {3, 3, 10, 11, false},
    };
    for (const CapCase& c : cases) {
        AI_Manager::quality_level = c.quality;
        EXPECT_EQ(AI_Manager::within_caps(c.own, c.limit, c.total), c.placed)
            << "quality " << c.quality << " own " << c.own << " limit " << c.limit << " total "
            << c.total;
    }
    AI_Manager::quality_level = 0;
}

// A manager at the origin with the given fields, its pools made from the templates.
std::string manager_json(const std::string& fields) {
    return R"({"name": "Manager", "components": [{"type": "AI_Manager", "fields": {)" + fields +
           R"(}}]},)";
}

const std::string kCarTemplates = R"(
    {"name": "Car", "id": "car", "tag": "AI_Cars", "position": [0, 0, -300],
     "components": [{"type": "BoxCollider", "fields": {"size": [2, 1.5, 4]}}]},)";

const std::string kRoad = R"(
    {"name": "Road", "components": [{"type": "Path_maker"}], "children": [
        {"name": "Near", "layer": "Water", "position": [0, 0.5, 10],
         "components": [{"type": "BoxCollider", "fields": {"is_trigger": true}}]},
        {"name": "Far", "layer": "Water", "position": [0, 0.5, 24.5],
         "components": [{"type": "BoxCollider", "fields": {"is_trigger": true}}]}]},)";

TEST_F(NpcTest, CarsGoToNodesBeyondTheDrawnDistanceAndTheirPoolWaitsInactive) {
    load({}, kRoad + manager_json(R"("total_cars_pool_spawned": 3, "cars": 10,
        "cars_ai": ["#car"], "radius_for_creating_ai_cars": 25, "radius_avoid_near_obstacle": 1,
        "mask_for_forward_path": 16, "mask_for_backward_path": 16, "mask_for_near_cars": 1024)"),
         kCarTemplates);
    world.frames(1);
    AI_Manager& m = *object("/Manager").get_component<AI_Manager>();
    ASSERT_EQ(m.all_cars_spawned.size(), 3u);
    world.frames(1);
    // The first forward pass: the node 10 m away lies inside the drawn 20..24 m and is skipped.
    int placed = 0;
    for (const Ref<GameObject>& car : m.all_cars_spawned)
        if (car->active_self()) {
            ++placed;
            EXPECT_EQ(car->transform().position(), (Vec3{0, 0.5f, 24.5f}));
        }
    EXPECT_EQ(placed, 1);
    EXPECT_TRUE(AI_Manager::once);
}

TEST_F(NpcTest, APooledWalkerIsPlacedOnAVisibleNodeAndWalksOnFromIt) {
    Person t{"Walker", "Enemy_Civilian", "Civilian_AI"};
    t.fields = R"("TP_character_ai": {"m_GroundCheckDistance": 0.3},)";
    t.limbs = false;
    std::string walker = person_json(t);
    walker.insert(1, R"("id": "walker", )");
    load({}, manager_json(R"("total_human_pool_spawned": 2, "human": 10, "humans_ai": ["#walker"],
        "radius_for_creating_ai_humans": 60, "radius_avoid_near_human": 0.5,
        "mask_for_humanai_path": 65536, "mask_for_near_human": 1024)"),
         walker + ",");
    world.frames(2);
    AI_Manager& m = *object("/Manager").get_component<AI_Manager>();
    ASSERT_EQ(m.all_ai_characters_spawned.size(), 2u);
    // The first pass ran while the fresh copies were still active (they go to the pool in
    // their own start-up); the next one, a second later, places one out of view.
    world.seconds(1.1);
    int active = 0;
    for (const Ref<GameObject>& w : m.all_ai_characters_spawned) {
        if (!w->active_self())
            continue;
        ++active;
        const EnemySubscribe& e = *w->get_component<EnemySubscribe>();
        EXPECT_EQ(e.path_ref.get(), &object("/Path").transform());
        // Placed on its node, it walks on to the next one at once.
        const int node = static_cast<int>(std::lround(w->transform().position().x / 10));
        const bool forward = e.ai_behaviour_wandering == AI_Behaviour_Wander::Wandering_forward;
        EXPECT_EQ(e.currentnode, forward ? (node + 1) % 5 : (node + 4) % 5) << "node " << node;
    }
    EXPECT_EQ(active, 1) << "one placement per pass";
    EXPECT_EQ(EnemySubscribe::radius_to_destroy_human, 60);
}

TEST_F(NpcTest, FiveStarsBringSoldiersAndFewerBringOfficers) {
    Person cop{"Officer", "Enemy_Police", "Police_AI"};
    cop.limbs = false;
    std::string officer = person_json(cop);
    officer.insert(1, R"("id": "officer", )");
    Person army{"Soldier", "Enemy_Army", "Army_AI"};
    army.limbs = false;
    std::string soldier = person_json(army);
    soldier.insert(1, R"("id": "soldier", )");
    load({}, manager_json(R"("Police_human": 2, "police_humans_ai": ["#officer", "#soldier"],
        "radius_avoid_near_human": 0.5, "mask_for_near_human": 1024)"),
         officer + "," + soldier + ",");
    world.frames(2);
    AI_Manager& m = *object("/Manager").get_component<AI_Manager>();
    ASSERT_EQ(m.all_ai_police_characters_spawned.size(), 2u);
    Transform& node = object("/Path/N2").transform();

    AI_Manager::police_star = five_star_police::fifth_star;
    m.Create_police_man_intelligently(node);
    GameObject& brought = *m.all_ai_police_characters_spawned[1];
    EXPECT_TRUE(brought.compare_tag("Enemy_Army"));
    EXPECT_TRUE(brought.active_self());
    EXPECT_FALSE(m.all_ai_police_characters_spawned[0]->active_self());
    const EnemySubscribe& e = *brought.get_component<EnemySubscribe>();
    EXPECT_EQ(e.ai_behaviour_action, AI_Behaviour_Actions::Melee_Fight_and_shooting);
    EXPECT_EQ(e.target.get(), &object("/Hero").transform());
    EXPECT_TRUE(e.can_shoot_big_guns);

    AI_Manager::police_star = five_star_police::third_star;
    brought.set_active(false);
    m.traffic_police_counter = 0;
    m.Create_police_man_intelligently(node);
    EXPECT_TRUE(m.all_ai_police_characters_spawned[0]->active_self());
    EXPECT_FALSE(brought.active_self()) << "no soldier below five stars";
}

} // namespace
} // namespace hc::test

namespace hc::test {
namespace {

// The quality presets write the population limits through their service; the running manager
// takes them at once.
TEST_F(NpcTest, QualityPresetsSetTheRunningManagersLimits) {
    load({}, kRoad + manager_json(R"("cars": 10, "human": 10)"), kCarTemplates);
    world.frames(1);
    AI_Manager& m = *object("/Manager").get_component<AI_Manager>();
    game_service<PopulationLimits>(world.scene()).set_population_limits(2, {5, 5, 60, 35});
    EXPECT_EQ(AI_Manager::quality_level, 2);
    EXPECT_EQ(m.cars, 5);
    EXPECT_EQ(m.human, 5);
    EXPECT_EQ(m.radius_for_creating_ai_cars, 60);
    EXPECT_EQ(m.radius_for_creating_ai_humans, 35);
    AI_Manager::quality_level = 0;
}

} // namespace
} // namespace hc::test

namespace hc::test {
namespace {

// From three stars a police car now and then on a road node out of the camera's view and away
// from the player; as many in the city as the level allows (3, 5, 6), and a removed one frees
// its place.
TEST_F(NpcTest, ThreeStarsAndMoreBringPoliceCarsUpToTheLevelsNumber) {
    const std::string cop_car = R"(
        {"name": "Cop car", "id": "cop_car", "tag": "Five_Star", "position": [0, 0, -300]},)";
    const std::string road = R"(
        {"name": "Road", "components": [{"type": "Path_maker"}], "children": [
            {"name": "Ahead", "layer": "Water", "position": [0, 0.5, 60],
             "components": [{"type": "BoxCollider", "fields": {"is_trigger": true}}]},
            {"name": "Behind", "layer": "Water", "position": [0, 0.5, -50],
             "components": [{"type": "BoxCollider", "fields": {"is_trigger": true}}]}]},)";
    load({},
         manager_json(R"("police_cars_ai": ["#cop_car"], "mask_for_forward_path": 16,
            "mask_for_backward_path": 0, "mask_for_near_cars": 1024)") +
             road,
         cop_car);
    world.frames(2);
    AI_Manager& m = *object("/Manager").get_component<AI_Manager>();
    AI_Manager::police_star = five_star_police::secnd_star;
    m.bring_police_car();
    EXPECT_EQ(m.live_police_cars(), 0) << "not below three stars";

    AI_Manager::police_star = five_star_police::third_star;
    m.bring_police_car();
    ASSERT_EQ(m.live_police_cars(), 1);
    EXPECT_NEAR(m.cop_car->transform().position().z, -50, 1e-3) << "out of view";
    m.bring_police_car();
    EXPECT_EQ(m.live_police_cars(), 1) << "the next comes 8 s later";

    Transform& node = object("/Road/Behind").transform();
    for (int i = 0; i < 4; ++i)
        m.Create_police_cars_smartly(node);
    EXPECT_EQ(m.live_police_cars(), 3) << "three at three stars";
    world.scene().destroy(*m.cop_car);
    world.frames(1);
    m.Create_police_cars_smartly(node);
    EXPECT_EQ(m.live_police_cars(), 3) << "a removed car frees its place";
    AI_Manager::police_star = five_star_police::fifth_star;
    for (int i = 0; i < 4; ++i)
        m.Create_police_cars_smartly(node);
    EXPECT_EQ(m.live_police_cars(), 6);
}

} // namespace
} // namespace hc::test

namespace hc::test {
namespace {

// Once the stars are gone the hunt is over: a soldier the police chain brought stands where
// the camera sees him, and goes back to the pool once it does not.
TEST_F(NpcTest, AtZeroStarsThoseBroughtForTheStarsStandAndLeaveOutOfSight) {
    Person army{"Soldier", "Enemy_Army", "Army_AI"};
    army.limbs = false;
    std::string soldier = person_json(army);
    soldier.insert(1, R"("id": "soldier", )");
    load({}, manager_json(R"("Police_human": 1, "police_humans_ai": ["#soldier"],
        "radius_avoid_near_human": 0.5, "mask_for_near_human": 1024)"),
         soldier + ",");
    world.frames(2);
    AI_Manager& m = *object("/Manager").get_component<AI_Manager>();
    ASSERT_EQ(m.all_ai_police_characters_spawned.size(), 1u);
    Transform& camera = object("/Cam").transform();
    camera.look_at(object("/Path/N2").transform().position());

    AI_Manager::police_star = five_star_police::fifth_star;
    m.Create_police_man_intelligently(object("/Path/N2").transform());
    GameObject& brought = *m.all_ai_police_characters_spawned[0];
    ASSERT_TRUE(brought.active_self());
    const Vec3 hero = object("/Hero").transform().position();
    world.frames(30);
    const float chased = distance(brought.transform().position(), hero);

    AI_Manager::police_star = five_star_police::zero_star;
    world.frames(30);
    EXPECT_TRUE(brought.active_self()) << "seen by the camera";
    EXPECT_NEAR(distance(brought.transform().position(), hero), chased, 0.3f) << "he stands";

    camera.look_at(camera.position() - Vec3{0, 0, 10});
    world.frames(2);
    EXPECT_FALSE(brought.active_self()) << "back in the pool";
}

} // namespace
} // namespace hc::test
