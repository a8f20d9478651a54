// Hand-to-hand fighting: every blow on the characters in reach of its limb, knock-outs (also
// one that kills), the throw and its push, slow motion and what may cut it short, the target
// lock and turn per combo, the "Combo" request, the lunge of a swing and the super kick.

#include "melee_world.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/render/particle_system.hpp"
#include "player/camera_shake_effect_action.hpp"

#include <algorithm>
#include <cmath>

namespace hc::test {
namespace {

using Strings = std::vector<std::string>;

// --- the blows ---------------------------------------------------------------------------------

enum class Ko { none, thrown, down };

struct BlowCase {
    const char* handler;
    Vec3 limb;
    const char* impact; // the impact clip
    const char* state;  // played on the struck character
    int damage;
    bool shake;
    bool root; // the collider's root object is struck, not the collider's own
    Ko ko;
    bool wide; // a touch test of 0.2 rather than 0.15
};

class Blows : public MeleeTest, public ::testing::WithParamInterface<BlowCase> {};

// Three characters beside the limb, 0.10, 0.12 and 0.18 from it: every blow strikes the first
// two, the wide ones the third as well. Each capsule sits on a child with its own animator, so
// the root rows and the others strike different objects.
TEST_P(Blows, EveryBlowStrikesEachCharacterInReachOfItsLimb) {
    const BlowCase c = GetParam();
    const float out = c.limb.x < 0 ? -1.0f : 1.0f;
    const auto at_limb = [&](std::string name, Vec3 at) {
        CharacterDesc s{std::move(name), at};
        s.capsule_y = c.limb.y;
        s.height = 0.6f;
        s.body_on_child = true;
        return character(s);
    };
    fight(at_limb("Thug A", {c.limb.x, 0, c.limb.z + 0.35f}) +
          at_limb("Thug B", {c.limb.x + out * 0.37f, 0, c.limb.z}) +
          at_limb("Thug C", {c.limb.x - out * 0.43f, 0, c.limb.z}));
    std::vector<std::string> roots{"Thug A", "Thug B"};
    if (c.wide)
        roots.push_back("Thug C");
    const auto struck_name = [&](const std::string& root) {
        return c.root ? root : root + " body";
    };
    const auto struck_path = [&](const std::string& root) {
        return c.root ? "/" + root : "/" + root + "/" + root + " body";
    };
    for (const char* root : {"Thug A", "Thug B", "Thug C"}) {
        fakes.character_health[root] = 100;
        fakes.character_health[std::string(root) + " body"] = 100;
    }

    ASSERT_TRUE(player().call_message(c.handler));

    Strings calls_expected, sounds_expected, events_expected;
    for (const std::string& root : roots) {
        const std::string who = struck_name(root);
        calls_expected.push_back("blow " + who + " " + std::to_string(c.damage));
        calls_expected.push_back("react " + who + " to Player 30");
        if (c.ko == Ko::thrown) {
            calls_expected.push_back("death " + who);
            calls_expected.push_back("finished " + who);
        }
        if (c.ko != Ko::none)
            calls_expected.push_back("police");
        sounds_expected.push_back(std::string("Player:") + c.impact);
        if (c.ko != Ko::none)
            sounds_expected.push_back("Player:slowmo");
        events_expected.push_back("blow who=Enemy_Gangster blow=" + std::string(c.handler) +
                                  " amount=" + std::to_string(c.damage));
        if (c.ko != Ko::none)
            events_expected.push_back("knockout who=Enemy_Gangster blow=" + std::string(c.handler) +
                                      (c.ko == Ko::thrown ? " thrown=true" : " thrown=false"));
    }
    EXPECT_EQ(calls, calls_expected);
    EXPECT_EQ(sounds(), sounds_expected);
    EXPECT_EQ(events.lines, events_expected);
    EXPECT_EQ(object("/Pivot/Cam").get_component<camera_shake_effect_action>()->shaking(), c.shake);
    const auto* blood = object("/Player/Blood").get_component<ParticleSystem>();
    EXPECT_TRUE(blood->is_playing());
    EXPECT_EQ(blood->transform().position(), c.limb);
    EXPECT_FLOAT_EQ(time_scale(), c.ko == Ko::none ? 1.0f : 0.1f);

    world().frames(1);
    for (const char* root : {"Thug A", "Thug B", "Thug C"}) {
        SCOPED_TRACE(root);
        const bool struck = std::find(roots.begin(), roots.end(), root) != roots.end();
        const std::string path = struck_path(root);
        EXPECT_EQ(animator_of(path).current_state_name(), struck ? c.state : "Idle");
        // The other animator of the character stays as it was.
        const std::string other = c.root ? path + "/" + root + " body" : "/" + std::string(root);
        EXPECT_EQ(animator_of(other).current_state_name(), "Idle");
        if (!struck)
            continue;
        const Transform& t = object(path).transform();
        const Vec3 to_player = (player().transform().position() - t.position()).normalized();
        EXPECT_GT(dot(t.forward(), to_player), 0.999f) << "faces the player";
        // Knock-outs switch the capsule off, so the body can fly or fall.
        const auto* capsule =
            object("/" + std::string(root) + "/" + root + " body").get_component<CapsuleCollider>();
        EXPECT_EQ(capsule->enabled(), c.ko == Ko::none);
        if (c.ko == Ko::down) {
            EXPECT_EQ(animator_of(path).get_integer("Health"), 100 - c.damage);
        }
    }
}

constexpr Ko none = Ko::none, thrown = Ko::thrown, down = Ko::down;
const auto L = kLeftHand, R = kRightHand, LF = kLeftFoot, RF = kRightFoot;

INSTANTIATE_TEST_SUITE_P(
    Table, Blows,
    ::testing::Values(BlowCase{"LeftPunchHitAnim", L, "punch_hit_l", "Hit_Front_Weak", 10, true,
                               false, none, false},
                      BlowCase{"LeftPunchHitRoundAnim", L, "punch_hit_l",
                               "Hit_High_Front_Right_Medium", 10, true, true, none, false},
                      BlowCase{"Hit_Rabbit_Punch_Left", L, "punch_hit_l", "Hit_Hight_Left_Weak", 10,
                               false, true, none, false},
                      BlowCase{"RightPunchHitAnim", R, "punch_hit_r", "Hit_Front_Medium", 10, true,
                               false, none, false},
                      BlowCase{"Right_Punch_Overhand", R, "punch_hit_r",
                               "Hit_Front_MidFront_Medium", 15, true, false, none, false},
                      BlowCase{"Hit_Rabbit_Punch_Right", R, "punch_hit_r", "Hit_Hight_Right_Weak",
                               15, false, false, none, false},
                      BlowCase{"LeftKickMidHitAnim", LF, "kick_hit_l", "Hit_MidLeft_Weak", 20, true,
                               false, none, false},
                      BlowCase{"LeftKickMidComboHitAnim", LF, "kick_hit_l", "Hit_MidLeft_Stagger",
                               20, true, false, none, false},
                      BlowCase{"RightKickUpperHitAnim", RF, "kick_hit_r", "Hit_HighUpper_Weak", 20,
                               true, false, none, false},
                      BlowCase{"RightKickMidHitAnim", RF, "kick_hit_r", "Hit_Mid_Kick_Right_Weak",
                               20, true, false, none, false},
                      BlowCase{"Mid_kickRound_left", LF, "kick_hit_l", "Back_Force_KO", 20, true,
                               false, thrown, false},
                      BlowCase{"Superpunch_Right", R, "punch_hit_r", "Back_Force_KO", 20, true,
                               false, thrown, false},
                      BlowCase{"RightKickDownHitAnim", RF, "kick_hit_r", "Down_Back_KO", 20, true,
                               false, down, false},
                      BlowCase{"RightKickLowRoundHitAnim", RF, "kick_hit_r", "Low_KO_Right", 20,
                               true, false, down, true},
                      BlowCase{"Hit_Right_Kick_Uppercut", RF, "kick_hit_r", "UpperKO_Flip", 20,
                               true, false, thrown, true}),
    [](const auto& info) { return std::string(info.param.handler); });

TEST_F(MeleeTest, ABlowThatTouchesNobodyDoesNothingAndAnUnknownNameIsNoBlow) {
    fight();
    ASSERT_TRUE(player().call_message("Superpunch_Right"));
    EXPECT_EQ(calls, Strings{});
    EXPECT_EQ(sounds(), Strings{});
    EXPECT_FLOAT_EQ(time_scale(), 1);
    EXPECT_FALSE(object("/Player/Blood").get_component<ParticleSystem>()->is_playing());
    EXPECT_FALSE(player().melee_blow("Superpunch_Left"));
}

// Two characters at the right hand: the first dies of the blow, the second survives it.
class KnockOut : public MeleeTest {
protected:
    void SetUp() override {
        CharacterDesc victim{"Victim", {0.35f, 0, 0.8f}};
        CharacterDesc survivor{"Survivor", {0.72f, 0, 0.45f}};
        for (CharacterDesc* s : {&victim, &survivor}) {
            s->capsule_y = 1.3f;
            s->height = 0.6f;
            s->dynamic = true;
        }
        fight(character(victim) + character(survivor));
        fakes.character_health = {{"Victim", 20}, {"Survivor", 100}};
    }
    Rigidbody& body(std::string_view path) { return *object(path).get_component<Rigidbody>(); }
};

TEST_F(KnockOut, AKnockOutThatKillsPlaysNoKnockOutStateButStillSlowsThrowsAndCountsACrime) {
    ASSERT_TRUE(player().call_message("Superpunch_Right"));
    EXPECT_EQ(calls, (Strings{"blow Victim 20", "react Victim to Player 30", "death Victim",
                              "finished Victim", "police", "blow Survivor 20",
                              "react Survivor to Player 30", "death Survivor", "finished Survivor",
                              "police"}));
    EXPECT_FLOAT_EQ(time_scale(), 0.1f);
    EXPECT_FLOAT_EQ(physics_step(), 0.002f);
    EXPECT_TRUE(player().melee.fighting_fantasy);

    // The body thrown last is pushed along its flight, harder every frame.
    body("/Victim").set_velocity({0, 0, 2});
    body("/Survivor").set_velocity({0, 0, 2});
    world().frames(1);
    EXPECT_EQ(animator_of("/Victim").current_state_name(), "Idle");
    EXPECT_EQ(animator_of("/Survivor").current_state_name(), "Back_Force_KO");
    EXPECT_NEAR(body("/Victim").velocity().z, 2, 1e-3f);
    const float pushed = body("/Survivor").velocity().z;
    EXPECT_NEAR(pushed, 2 * (1 + 40 * scene().time().delta_time()), 1e-3f);

    // A second after the blow both lie as ragdolls, and the push is over.
    world().seconds(2.5);
    EXPECT_FALSE(player().melee.fighting_fantasy);
    EXPECT_EQ(fakes.ragdoll_switches, (Strings{"Victim on", "Survivor on"}));
    EXPECT_FLOAT_EQ(time_scale(), 1);
    const float flying = body("/Survivor").velocity().z;
    world().frames(3);
    EXPECT_NEAR(body("/Survivor").velocity().z, flying, 1e-3f);
}

// Switched off mid-throw, the player's routines end; switched on again later, the throw is
// over: the body is no longer pushed and time runs normally.
TEST_F(KnockOut, AThrowCutShortStopsPushingAndGivesTimeBack) {
    ASSERT_TRUE(player().call_message("Superpunch_Right"));
    object("/Player").set_active(false);
    world().frames(1);
    EXPECT_FLOAT_EQ(time_scale(), 1);
    EXPECT_FLOAT_EQ(physics_step(), 0.02f);
    world().seconds(2);
    object("/Player").set_active(true);
    body("/Survivor").set_velocity({0, 0, 2});
    world().frames(2);
    EXPECT_FALSE(player().melee.fighting_fantasy);
    EXPECT_NEAR(body("/Survivor").velocity().z, 2, 1e-3f);
}

// --- slow motion -------------------------------------------------------------------------------

struct SlowCase {
    const char* name;
    void (*halfway)(MeleeTest&, Player_Tps_Controller&); // 0.05 s of game time in
    float soon_after;                                    // 25 frames later
    float at_end;                                        // after the first would have ended
};

class SlowMotion : public MeleeTest, public ::testing::WithParamInterface<SlowCase> {};

// 0.1 s of game time at a tenth of the speed: 60 frames. The case acts at frame 30.
TEST_P(SlowMotion, EndsAfterATenthOfASecondOfGameTimeAndGivesBackOnlyItsOwnSlowness) {
    const SlowCase c = GetParam();
    fight();
    ASSERT_TRUE(player().start_routine("slow_mo_effect"));
    EXPECT_EQ(sounds(), Strings{"Player:slowmo"});
    EXPECT_FLOAT_EQ(time_scale(), 0.1f);
    EXPECT_FLOAT_EQ(physics_step(), 0.002f);
    world().frames(30);
    c.halfway(*this, player());
    world().frames(25);
    EXPECT_FLOAT_EQ(time_scale(), c.soon_after);
    world().frames(10);
    EXPECT_FLOAT_EQ(time_scale(), c.at_end);
    EXPECT_FLOAT_EQ(physics_step(), 0.02f * c.at_end);
    world().frames(60);
    EXPECT_FLOAT_EQ(time_scale(), c.at_end) << "nothing later changes it again";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowMotion,
    ::testing::Values(
        SlowCase{"alone", [](MeleeTest&, Player_Tps_Controller&) {}, 0.1f, 1},
        // Both end at the first one's end.
        SlowCase{"a_second_one_halfway",
                 [](MeleeTest&, Player_Tps_Controller& p) { p.start_routine("slow_mo_effect"); },
                 0.1f, 1},
        // The routine ends with its object: time must not stay slow for good.
        SlowCase{"player_switched_off",
                 [](MeleeTest&, Player_Tps_Controller& p) { p.game_object().set_active(false); }, 1,
                 1},
        // The clock belongs to the runtime, so the next scene would start slowed.
        SlowCase{"scene_replaced", [](MeleeTest& t, Player_Tps_Controller&) { t.replace_scene(); },
                 1, 1},
        // Flash running slows time to a quarter meanwhile: that stays.
        SlowCase{"a_flash_run_halfway",
                 [](MeleeTest& t, Player_Tps_Controller&) { t.set_time_scale(0.25f); }, 0.25f,
                 0.25f},
        // A panel stops the game meanwhile; its own close gives time back later.
        SlowCase{"the_game_stopped_halfway",
                 [](MeleeTest& t, Player_Tps_Controller&) { t.set_time_scale(0); }, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeleeTest, AKnockOutWhileTheGameIsStoppedLeavesItStopped) {
    fight();
    world().runtime().mutable_time().set_time_scale(0);
    ASSERT_TRUE(player().start_routine("slow_mo_effect"));
    EXPECT_EQ(sounds(), Strings{"Player:slowmo"});
    EXPECT_FLOAT_EQ(time_scale(), 0);
    world().frames(120);
    EXPECT_FLOAT_EQ(time_scale(), 0);
    // Set going by its panel, it runs at normal speed, not slowed.
    world().runtime().mutable_time().set_time_scale(1);
    world().frames(2);
    EXPECT_FLOAT_EQ(time_scale(), 1);
}

// --- the target and the combos -------------------------------------------------------------------

TEST_F(MeleeTest, LocksOntoTheNearestEnemyAndOnlyACloserOneTakesOverWhileHeld) {
    fight(character({"Near", {0, 0, 2}, "Enemy_Police"}) +
          character({"Far", {2.2f, 0, 1.2f}, "Enemy_Civilian"}) +
          character({"Lamp", {1, 0, 0.5f}, "props"}) + // on the layer, but not an enemy
          character({"Outside", {0, 0, 4.5f}}));
    fakes.character_health = {{"Near", 100}, {"Far", 100}, {"Outside", 100}};
    Transform& near = object("/Near").transform();
    Transform& far = object("/Far").transform();
    hold();
    EXPECT_EQ(Player_Tps_Controller::nearest_enemy_target_melee.get(), &near);
    EXPECT_FLOAT_EQ(player().melee.distance_near_enemy_melee, 4);

    // Dead, it stays the target: the other is farther than it was.
    fakes.character_health["Near"] = 0;
    hold(3);
    EXPECT_EQ(Player_Tps_Controller::nearest_enemy_target_melee.get(), &near);
    // Closer than the locked distance, the other takes over.
    far.set_position({1.5f, 0, 1.2f});
    hold();
    EXPECT_EQ(Player_Tps_Controller::nearest_enemy_target_melee.get(), &far);
    EXPECT_NEAR(player().melee.distance_near_enemy_melee, 1.5f * 1.5f + 1.2f * 1.2f, 1e-4f);

    release();
    EXPECT_EQ(Player_Tps_Controller::nearest_enemy_target_melee.get(), nullptr);
    EXPECT_TRUE(std::isinf(player().melee.distance_near_enemy_melee));
}

struct ComboCase {
    const char* name;
    Melee_Combos_Selection combo;
    int health; // of the enemy to the east
    bool flying;
    const char* bool_set; // nullptr: none
    bool turns;
    bool tutorial_step; // the tutorial moves on (its pointer shown)
};

class Combos : public MeleeTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(Combos, TheSelectedComboPlaysAndAllButTheFourthFaceTheLivingTarget) {
    const ComboCase c = GetParam();
    fight(character({"Foe", {2, 0, 0}}));
    fakes.character_health["Foe"] = c.health;
    fakes.tutorial = true;
    object("/Guide").set_active(true);
    player().melee.melee_combo_selected = c.combo;
    Player_Tps_Controller::isflying = c.flying;
    hold();
    EXPECT_TRUE(player().melee.melee_attack);
    for (const char* b : {"Melee_Combo1", "Melee_Combo2", "Melee_Combo3", "Melee_Combo4"})
        EXPECT_EQ(animator().get_bool(b), c.bool_set && std::string(b) == c.bool_set) << b;
    EXPECT_NEAR(yaw(), c.turns ? 90 : 0, 1e-2f);
    EXPECT_EQ(fakes.tutorial_steps,
              c.tutorial_step ? std::vector<std::int32_t>{4} : std::vector<std::int32_t>{});
    EXPECT_EQ(active("/Guide"), !c.tutorial_step);
    EXPECT_EQ(Player_Tps_Controller::nearest_enemy_target_melee.get() != nullptr, !c.flying);
}

using S = Melee_Combos_Selection;
INSTANTIATE_TEST_SUITE_P(
    Table, Combos,
    ::testing::Values(ComboCase{"combo1", S::melee_combo1, 100, false, "Melee_Combo1", true, true},
                      ComboCase{"combo2", S::melee_combo2, 100, false, "Melee_Combo2", true, false},
                      ComboCase{"combo3", S::melee_combo3, 100, false, "Melee_Combo3", true, false},
                      ComboCase{"combo4_fights_on_the_spot", S::melee_combo4, 100, false,
                                "Melee_Combo4", false, false},
                      ComboCase{"dead_target", S::melee_combo3, 0, false, "Melee_Combo3", false,
                                false},
                      ComboCase{"flying", S::melee_combo1, 100, true, nullptr, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A target straight above gives no way to face: the player keeps its heading.
TEST_F(MeleeTest, ATargetStraightAboveLeavesTheHeadingAlone) {
    fight(character({"Leaper", {0, 1.5f, 0}}));
    fakes.character_health["Leaper"] = 100;
    player().transform().set_rotation(Quat::euler(0, 45, 0));
    hold();
    EXPECT_EQ(Player_Tps_Controller::nearest_enemy_target_melee.get(),
              &object("/Leaper").transform());
    EXPECT_NEAR(yaw(), 45, 1e-2f);
}

TEST_F(MeleeTest, TheComboButtonLocksAndFacesTheTargetOnTheNextControlFrame) {
    fight(character({"Foe", {2, 0, 0}}));
    fakes.character_health["Foe"] = 100;
    ASSERT_TRUE(player().call_message("combo"));
    EXPECT_TRUE(player().melee.special_combo);
    world().frames(1);
    EXPECT_FALSE(player().melee.special_combo);
    EXPECT_EQ(Player_Tps_Controller::nearest_enemy_target_melee.get(), &object("/Foe").transform());
    EXPECT_NEAR(yaw(), 90, 1e-2f);
    EXPECT_GT(camera().field_of_view, 65) << "the camera draws back";
}

// Each swing closes on a target out of reach (at most 50 m/s of frame time) and holds it still.
TEST_F(MeleeTest, SwingsLungeAtATargetOutOfReachAndSound) {
    CharacterDesc foe{"Foe", {0, 0, 3}};
    foe.agent = true;
    fight(character(foe));
    Player_Tps_Controller::nearest_enemy_target_melee = object("/Foe").transform();
    const float step = scene().time().delta_time() * 50;
    struct Swing {
        const char* handler;
        const char* sound;
        float z_after;
    };
    const Swing swings[] = {{"Left_Punch_Sound_Effect", "Player:punch_swing_l", step},
                            {"Right_Punch_Sound_Effect", "Player:punch_swing_r", 2 * step},
                            {"Left_Kick_Sound_Effect", "Player:kick_swing_l", 3 * step},
                            // 0.5 away: in reach, no lunge
                            {"Right_Kick_Sound_Effect", "Player:kick_swing_r", 3 * step}};
    Strings heard;
    for (const Swing& s : swings) {
        SCOPED_TRACE(s.handler);
        ASSERT_TRUE(player().call_message(s.handler));
        EXPECT_NEAR(player().transform().position().z, s.z_after, 1e-4f);
        heard.push_back(s.sound);
    }
    EXPECT_EQ(sounds(), heard);
    EXPECT_EQ(object("/Foe").get_component<NavMeshAgent>()->speed, 0);

    // Without a target a swing only sounds.
    Player_Tps_Controller::nearest_enemy_target_melee = nullptr;
    player().transform().set_position({});
    ASSERT_TRUE(player().call_message("Left_Punch_Sound_Effect"));
    EXPECT_EQ(player().transform().position(), Vec3{});
}

// --- the super kick ----------------------------------------------------------------------------

TEST_F(MeleeTest, TheSuperKickKnocksTheCarAwayAndHidesTheKickButton) {
    fight(R"(, {"name": "Car", "position": [0.15, 0.2, 1.5], "components": [
                 {"type": "Rigidbody", "fields": {"use_gravity": false, "mass": 1000}}],
               "children": [{"name": "Car body", "tag": "AI_Cars", "components": [
                 {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}]})");
    fakes.car_health["Car"] = 50;
    Transform& car = object("/Car").transform();
    player().vehicle.trigger_object_hitting_car = car;
    object("/Kick").set_active(true);

    ASSERT_TRUE(player().call_message("super_kick"));
    EXPECT_NEAR(yaw(), std::atan2(0.15f, 1.5f) * 180 / 3.14159265f, 1e-2f);
    world().frames(1);
    EXPECT_EQ(animator().current_state_name(), "SuperKick");

    const Vec3 from = player().transform().position();
    ASSERT_TRUE(player().call_message("Super_Kick_Event"));
    const Vec3 expected = ((car.position() - from).normalized() + Vec3{0, 0.1f, 0}) * 60;
    EXPECT_LT(distance(object("/Car").get_component<Rigidbody>()->velocity(), expected), 1e-3f);
    EXPECT_EQ(calls, Strings{"car Car -40"});
    EXPECT_FLOAT_EQ(fakes.car_health["Car"], 10);
    EXPECT_EQ(sounds(), Strings{"Player:kick_hit_r"});
    EXPECT_EQ(events.lines, Strings{"super_kick car=Car"});
    EXPECT_FALSE(active("/Kick"));

    // No car at the foot: the button only goes away.
    car.set_position({0, 0, 30});
    object("/Kick").set_active(true);
    ASSERT_TRUE(player().call_message("Super_Kick_Event"));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(sounds().size(), 1u);
    EXPECT_FALSE(active("/Kick"));
}

} // namespace
} // namespace hc::test
