// Characters: temperament by kind, the attack reaction over the neighbourhood, path walking,
// combo timing, nearest targets.

#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "npc_world.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"

namespace hc::test {
namespace {

using Act = AI_Behaviour_Actions;

// Builds an armed mission enemy with two guns: a pistol of 6 bullets and 2 for its reload limit,
// then a big gun of 30 and 3. Tests tell which entry was loaded by these numbers. The argument
// `name` is moved from on the first line, so the JSON has to read `p.name`. The fragment ends in a
// comma because further members follow it.
Person mission(std::string name, std::string tag, std::string kind, Vec3 at = {}) {
    Person p{std::move(name), std::move(tag), std::move(kind), at};
    p.fields = R"("mission_enemy": true, "ai_shooting": [)" + pistol_entry(p.name, 6, 2) +
               R"(, {"Gun_object": "/)" + p.name + R"(/Spine/Pistol", "gun_bullets": 30,
                     "big_gun": true, "max_reload": 3}],)";
    return p;
}

// Temperament is drawn at random for civilians, gangsters and thugs, so sixteen of each are made.
// The checks inside the loop hold for whatever was drawn; the sums after it need every outcome to
// turn up at least once.
TEST_F(NpcTest, TemperamentFollowsTheKind) {
    std::vector<Person> people;
    for (int i = 0; i < 16; ++i) {
        const std::string n = std::to_string(i);
        people.push_back(mission("Civ" + n, "Enemy_Civilian", "Civilian_AI", {float(i), 0, 60}));
        people.push_back(mission("Gang" + n, "Enemy_Gangster", "Gangster_AI", {float(i), 0, 62}));
        people.push_back(mission("Thug" + n, "Enemy_Gangster", "Thugs_AI", {float(i), 0, 64}));
    }
    people.push_back(mission("Cop", "Enemy_Police", "Police_AI", {0, 0, 66}));
    people.push_back(mission("Soldier", "Enemy_Army", "Army_AI", {2, 0, 66}));
    people.push_back(mission("Driver", "Enemy_Police", "Sit_in_car", {4, 0, 66}));
    // Without the mission fields this one has no gun and no claim to stay, which makes it the
    // counterpart of the Cop below.
    people.push_back({"Walker", "Enemy_Civilian", "Civilian_AI", {6, 0, 66}});
    load(people);
    // Start-up runs in this frame. The draws, the loaded guns and the hiding checked below are its
    // results, so nothing can be read earlier.
    world.frames(1);

    int fighters = 0, runners = 0, gang_shooters = 0, thug_draws[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        const std::string n = std::to_string(i);
        const EnemySubscribe& civ = person("Civ" + n);
        // On two bools, "not equal" means exactly one is set: a civilian that neither fights nor
        // flees fails as well.
        EXPECT_NE(civ.can_fight, civ.run_away);
        EXPECT_FALSE(civ.can_shoot_short_guns || civ.can_shoot_big_guns);
        EXPECT_TRUE(civ.which_gun_animation_will_run.empty()) << "a civilian carries no gun";
        fighters += civ.can_fight;
        runners += civ.run_away;

        const EnemySubscribe& gang = person("Gang" + n);
        EXPECT_NE(gang.can_fight, gang.can_shoot_short_guns);
        EXPECT_FALSE(gang.run_away || gang.can_shoot_big_guns);
        EXPECT_EQ(gang.which_gun_animation_will_run, "Pistol") << "loaded whatever the draw";
        EXPECT_EQ(gang.selected_local_bullets, 6);
        gang_shooters += gang.can_shoot_short_guns;

        const EnemySubscribe& thug = person("Thug" + n);
        // The bools add up as 0 or 1, so a sum of 1 means one way of fighting and no more.
        EXPECT_EQ(thug.can_fight + thug.can_shoot_short_guns + thug.can_shoot_big_guns, 1);
        EXPECT_EQ(thug.selected_local_bullets, 30) << "a long gun";
        // Slot 0 counts fists, 1 short guns, 2 big guns. The last slot is the fallback, which is
        // right because the sum above has been checked to be 1.
        thug_draws[thug.can_fight ? 0 : thug.can_shoot_short_guns ? 1 : 2]++;
    }
    EXPECT_GT(fighters, 0);
    EXPECT_GT(runners, 0);
    EXPECT_GT(gang_shooters, 0);
    // The product is zero as soon as one slot is empty: draws of 9, 7 and 0 fail, while 5, 4 and 7
    // give 140.
    EXPECT_GT(thug_draws[0] * thug_draws[1] * thug_draws[2], 0);

    const EnemySubscribe& cop = person("Cop");
    EXPECT_TRUE(cop.can_shoot_short_guns);
    EXPECT_FALSE(cop.can_fight || cop.run_away || cop.can_shoot_big_guns);
    EXPECT_EQ(cop.selected_max_reload, 2);
    EXPECT_TRUE(object("/Cop").active_self()) << "mission enemies stay";

    const EnemySubscribe& soldier = person("Soldier");
    EXPECT_TRUE(soldier.can_shoot_big_guns);
    EXPECT_TRUE(soldier.start_method_has_passed);
    EXPECT_FALSE(object("/Soldier").active_self()) << "soldiers hide even as mission enemies";

    const EnemySubscribe& driver = person("Driver");
    EXPECT_EQ(driver.ai_behaviour_action, Act::Sit_Car);
    EXPECT_TRUE(driver.can_shoot_short_guns);
    EXPECT_TRUE(animator("Driver").get_bool("Sit_Idle_In_Car"));
    EXPECT_TRUE(object("/Driver").active_self());

    EXPECT_FALSE(object("/Walker").active_self()) << "a pooled walker waits inactive";
}

// One attack on Victim has to reach those near it, each reacting by its own temperament. Statue
// has the tag, layer and collider of a character but no behaviour, so the search also meets an
// object it has to pass over.
TEST_F(NpcTest, AnAttackAlertsTheNeighbourhoodAndTheCharacterItself) {
    load({mission("Victim", "Enemy_Civilian", "Civilian_AI", {0, 0, 10}),
          mission("Brave", "Enemy_Civilian", "Civilian_AI", {3, 0, 10}),
          mission("Thug", "Enemy_Gangster", "Thugs_AI", {-3, 0, 10}),
          mission("Far", "Enemy_Civilian", "Civilian_AI", {0, 0, 60})},
         R"({"name": "Statue", "tag": "Enemy_Civilian", "layer": "Enemy", "position": [1, 0, 10],
             "components": [{"type": "BoxCollider"}]},)");
    world.frames(1);
    EnemySubscribe& victim = person("Victim");
    // Temperaments are set by hand after the start-up frame, since the random draw made there
    // would overwrite earlier values.
    victim.run_away = true, victim.can_fight = false;
    EnemySubscribe& brave = person("Brave");
    brave.run_away = false, brave.can_fight = true;
    EnemySubscribe& thug = person("Thug");
    thug.can_fight = false, thug.can_shoot_short_guns = false, thug.can_shoot_big_guns = true;
    EnemySubscribe& far = person("Far");
    far.run_away = true, far.can_fight = false;
    // Taken just before the attack, so the difference below counts its shouts and no earlier
    // sound.
    const auto sounds_before = world.scene().service<ScriptedAudio>()->played_count();

    // The radius is 30. Brave and Thug stand 3 m from Victim, Far stands 50 m away (z 60 against
    // 10).
    game_service<CharacterDamage>(world.scene())
        .which_action_behaviour_should_perform_next(object("/Victim"), object("/Hero"), 30);
    EXPECT_EQ(victim.ai_behaviour_action, Act::Fear_and_run) << "the victim meets itself";
    EXPECT_EQ(brave.ai_behaviour_action, Act::Melee_Fight_and_shooting);
    EXPECT_EQ(brave.target.get(), &object("/Hero").transform());
    EXPECT_EQ(thug.ai_behaviour_action, Act::Melee_Fight_and_shooting);
    EXPECT_EQ(far.ai_behaviour_action, Act::Wander) << "beyond the radius";
    EXPECT_EQ(world.scene().service<ScriptedAudio>()->played_count() - sounds_before, 3u)
        << "one shout per alerted character";

    // Once per enabling: a second attack alerts nobody again.
    brave.ai_behaviour_action = Act::Wander;
    // Brave was put back to Wander by hand, so a repeated alert would show as a return to
    // Melee_Fight_and_shooting.
    victim.which_action_behaviour_should_perform_next(&object("/Hero"), 30);
    EXPECT_EQ(brave.ai_behaviour_action, Act::Wander);
}

TEST_F(NpcTest, PoliceAttackedWithoutFighterTargetsThePlayer) {
    load({mission("Cop", "Enemy_Police", "Police_AI", {0, 0, 10})});
    world.frames(1);
    // A null attacker is a valid argument here: the officer falls back to the player as its
    // target.
    person("Cop").which_action_behaviour_should_perform_next(nullptr, 30);
    EXPECT_EQ(person("Cop").ai_behaviour_action, Act::Melee_Fight_and_shooting);
    EXPECT_EQ(person("Cop").target.get(), &object("/Hero").transform());
}

// The path nodes lie 10 m apart along x, so A starts on node 4 and B on node 0, the two ends where
// a step has to wrap.
TEST_F(NpcTest, WalkersAlternateDirectionsAndWrapAroundThePath) {
    Person a{"A", "Enemy_Civilian", "Civilian_AI", {40, 0, 0}};
    a.fields = R"("path_ref": "/Path", "currentnode": 4,)";
    Person b{"B", "Enemy_Civilian", "Civilian_AI", {0, 0, 0}};
    b.fields = R"("path_ref": "/Path", "currentnode": 0,)";
    load({a, b});
    world.frames(1); // both start and go to the pool
    ASSERT_FALSE(object("/A").active_self());
    // The order of these two activations matters: the first walker gets the forward direction, the
    // second the backward one. Swapping them would swap the expectations below.
    object("/A").set_active(true);
    object("/B").set_active(true);
    EXPECT_EQ(person("A").ai_behaviour_wandering, AI_Behaviour_Wander::Wandering_forward);
    EXPECT_EQ(person("B").ai_behaviour_wandering, AI_Behaviour_Wander::Wandering_backward);
    // The next node is chosen in this frame, not on activation. Of five nodes, A goes from 4 to (4
    // + 1) % 5 = 0 and B from 0 to (0 + 4) % 5 = 4.
    world.frames(1);
    EXPECT_EQ(person("A").currentnode, 0) << "forward from the last node wraps to node 0";
    EXPECT_EQ(person("A").target.get(), &object("/Path/N0").transform());
    EXPECT_EQ(person("B").currentnode, 4) << "backward from node 0 wraps to the last node";
    EXPECT_EQ(person("B").target.get(), &object("/Path/N4").transform());
}

TEST_F(NpcTest, ANodeIndexPastThePathIsRefusedWithALogLine) {
    Person a{"A", "Enemy_Civilian", "Civilian_AI", {0, 0, 0}};
    // The path has nodes 0 to 4, so 9 can't be used as an index.
    a.fields = R"("path_ref": "/Path", "currentnode": 9,)";
    load({a});
    world.frames(1);
    object("/A").set_active(true);
    world.frames(1);
    EXPECT_TRUE(world.log().contains("node 9 is not among its 5 nodes"));
    EXPECT_EQ(person("A").currentnode, 1) << "node 0 stood for it, and A stands on node 0";
}

TEST_F(NpcTest, WalkersFarFromTheCameraReturnToThePool) {
    Person a{"A", "Enemy_Civilian", "Civilian_AI", {0, 0, 0}};
    a.fields = R"("path_ref": "/Path",)";
    load({a});
    world.frames(1);
    // A static value shared by all walkers, set before the activation so that the frames below
    // measure against it.
    EnemySubscribe::radius_to_destroy_human = 5;
    object("/A").set_active(true); // forward: far limit 35 from the camera, 10 m away
    // Two frames within the limit show that activation alone doesn't send the walker back; the
    // move that follows is then the cause.
    world.frames(2);
    EXPECT_TRUE(object("/A").active_self());
    object("/A").transform().set_position({0, 0, 40});
    world.frames(1);
    EXPECT_FALSE(object("/A").active_self());
}

// Follows one combo through its life: a pause is drawn, the combo's animator flag goes up when the
// pause ends, and about a second later another draw takes over.
TEST_F(NpcTest, BrawlerRequestsACombyAfterItsPauseAndReplacesItASecondLater) {
    Person p = mission("Brawler", "Enemy_Gangster", "Gangster_AI", {0, 0, 29.2f});
    load({p});
    world.frames(1);
    EnemySubscribe& brawler = person("Brawler");
    // A gangster may draw either fists or a gun, so the fighter is forced here.
    brawler.can_fight = true, brawler.can_shoot_short_guns = false;
    brawler.min_time_to_melee_attack = 1, brawler.max_time_to_melee_attack = 2;
    brawler.which_action_behaviour_should_perform_next(&object("/Hero"), 5);
    world.frames(1); // in reach: closes in and draws its first pause
    ASSERT_TRUE(brawler.go_near_to_target);
    const float pause = brawler.time_to_melee_attack;
    // The lower bound sits slightly under the minimum of 1, leaving room for time already taken
    // off the counter.
    EXPECT_GE(pause, 0.95f);
    EXPECT_LE(pause, 2.0f);
    // Copied because the field is overwritten by the next draw. The name doubles as the animator
    // flag looked up below.
    const std::string first = brawler.melee_combos_name;
    Animator& anim = animator("Brawler");
    EXPECT_TRUE(anim.get_bool("Melee_attack"));
    EXPECT_FALSE(anim.get_bool(first));
    world.seconds(pause + 0.05);
    EXPECT_TRUE(anim.get_bool(first)) << "requested once the pause is over";
    world.seconds(1.0);
    // The next draw may pick the same combo again, in which case its flag may stay up. The check
    // fails only when another combo is current and the old flag is still set.
    EXPECT_FALSE(anim.get_bool(first) && brawler.melee_combos_name != first)
        << "released when replaced";
    // Without a new draw the counter would stand near -1.05 by now: the 0.05 s and the 1.0 s
    // waited beyond the pause.
    EXPECT_GT(brawler.time_to_melee_attack, -1.0f) << "a new pause was drawn";
    EXPECT_EQ(anim.get_bool("has_short_guns"), false) << "a brawler shows no gun";
}

TEST_F(NpcTest, ClosestTargetSkipsItselfAndInactiveObjects) {
    load({mission("Cop", "Enemy_Police", "Police_AI", {0, 0, 0})},
         R"({"name": "Near", "tag": "Pickable", "active": false, "position": [1, 0, 0]},
            {"name": "Mid", "tag": "Pickable", "position": [3, 0, 0]},
            {"name": "Far", "tag": "Pickable", "position": [9, 0, 0]},)");
    world.frames(1);
    EnemySubscribe& cop = person("Cop");
    // From the origin the candidates are 1, 3 and 9 m away. The nearest is inactive, so the one at
    // 3 m wins.
    cop.FindClosestTarget("Pickable");
    EXPECT_EQ(cop.target.get(), &object("/Mid").transform());
    EXPECT_EQ(object("/Cop").get_component<NavMeshAgent>()->stopping_distance, 0.0f);
    // With no match the officer becomes its own target and the stopping distance goes from 0 to 5,
    // so callers get a valid target rather than null.
    cop.FindClosestTarget("Nothing");
    EXPECT_EQ(cop.target.get(), &object("/Cop").transform()) << "none: itself";
    EXPECT_EQ(object("/Cop").get_component<NavMeshAgent>()->stopping_distance, 5.0f);
}

} // namespace
} // namespace hc::test
