// Gunmen aim, fire, reload and give their guns up; blows land on the player's colliders.

#include "npc_world.hpp"
#include "platform/core/random.hpp"
#include "platform/core/transform.hpp"

namespace hc::test {
namespace {

// An officer with a single pistol, which leaves no choice of gun to chance. `bullets` is the size
// of a clip, and being a mission enemy keeps him active after start-up.
Person officer(int bullets, int max_reload) {
    Person p{"Cop", "Enemy_Police", "Police_AI", {0, 0, 25}};
    p.fields = R"("mission_enemy": true, "ai_shooting": [)" +
               pistol_entry("Cop", bullets, max_reload) + "],";
    return p;
}

struct ReloadCase {
    // The first clip counts towards this number: 1 allows no refill at all, 2 allows one.
    int max_reload;
    int clips_fired; // clips emptied before the gun is put away
};

class GunmanTest : public NpcTest, public ::testing::WithParamInterface<ReloadCase> {};

// The test plays the part of the animation, calling Shoot_Event once per bullet. With {2, 2} he
// fires two, waits, fires two more and gives the gun up: 4 shots at 7 each leave the player 72
// health. With {1, 1} it is 2 shots and 86.
TEST_P(GunmanTest, FiresItsClipsRefillingTwoSecondsAfterEachRunsEmpty) {
    const ReloadCase c = GetParam();
    load({officer(2, c.max_reload)});
    world.frames(1);
    EnemySubscribe& cop = person("Cop");
    Animator& anim = animator("Cop");
    cop.define_statically_target(&object("/Hero"));
    for (int clip = 0; clip < c.clips_fired; ++clip) {
        // Decides what the gun does next and sets the animator flags; the shots themselves come
        // from Shoot_Event.
        cop.Shooting_AI_overall();
        ASSERT_TRUE(anim.get_bool("Have_Bullets")) << "clip " << clip;
        EXPECT_TRUE(anim.get_bool("Pistol"));
        cop.Shoot_Event();
        cop.Shoot_Event();
        EXPECT_EQ(cop.selected_local_bullets, 0);
        // The empty clip is acted on here, not in Shoot_Event: this call either starts the reload
        // or, after the last clip, puts the gun away.
        cop.Shooting_AI_overall();
        if (clip + 1 < c.clips_fired) {
            EXPECT_TRUE(anim.get_bool("Reloading"));
            EXPECT_FALSE(anim.get_bool("Have_Bullets"));
            world.seconds(1.5);
            // A repeated request must neither restart the wait nor add a second refill. The clip
            // is full at 1.5 + 0.6 = 2.1 s, counted from the first request, and holds 2 rather
            // than 4.
            cop.Shooting_AI_overall(); // every frame of the wait asks again
            EXPECT_EQ(cop.selected_local_bullets, 0) << "not before two seconds";
            world.seconds(0.6);
            EXPECT_EQ(cop.selected_local_bullets, 2) << "refilled once";
        }
    }
    EXPECT_FALSE(cop.can_shoot_short_guns) << "the gun is given up";
    EXPECT_FALSE(anim.get_bool("Pistol"));
    EXPECT_FALSE(object("/Cop/Spine/Pistol").active_self());
    EXPECT_EQ(cop.ai_behaviour_action, AI_Behaviour_Actions::Melee_Fight_and_shooting);
    const int shots = 2 * c.clips_fired;
    EXPECT_FLOAT_EQ(hero().health.player_health, 100.0f - 7.0f * static_cast<float>(shots));
    EXPECT_EQ(count_events("player_hurt"), shots);
    EXPECT_EQ(events.back().text, "amount=7 by=Enemy_Police how=shot");
}

INSTANTIATE_TEST_SUITE_P(MaxReload, GunmanTest,
                         ::testing::Values(ReloadCase{1, 1}, ReloadCase{2, 2}));

// The wall fills z 27.25 to 27.75 and y -0.5 to 2.5, between the officer at z 25 and the player.
TEST_F(NpcTest, AGunmanBehindAWallHoldsFire) {
    load({officer(6, 2)}, R"({"name": "Wall", "position": [0, 1, 27.5],
        "components": [{"type": "BoxCollider", "fields": {"size": [4, 3, 0.5]}}]},)");
    world.frames(1);
    EnemySubscribe& cop = person("Cop");
    cop.define_statically_target(&object("/Hero"));
    cop.Shooting_AI_overall();
    EXPECT_FALSE(animator("Cop").get_bool("Have_Bullets"));
    EXPECT_FLOAT_EQ(object("/Cop").get_component<NavMeshAgent>()->stopping_distance,
                    cop.default_stoppingdistance)
        << "the ray hit something: the shot is open, but not at the player";
    EXPECT_EQ(cop.selected_local_bullets, 6);
}

TEST_F(NpcTest, TheSpreadOnlyMovesTheAimSideways) {
    load({officer(50, 1)});
    world.frames(1);
    EnemySubscribe& cop = person("Cop");
    cop.define_statically_target(&object("/Hero"));
    // Forty shots probe the random bound, and a clip of 50 keeps a reload out of the test.
    for (int i = 0; i < 40; ++i) {
        cop.Shoot_Event();
        // The spread is static and shared by all gunmen, so it is copied right after the shot that
        // drew it.
        const Vec3 s = EnemySubscribe::rotation_random_shoot;
        EXPECT_LE(std::abs(s.x), 0.09f);
        EXPECT_EQ(s.y, 0.0f);
        EXPECT_EQ(s.z, 0.0f);
    }
}

TEST_F(NpcTest, GunsChosenInTheSameMillisecondAreAlike) {
    // Guns are chosen during start-up from a generator that follows this clock, so it has to be
    // frozen before the load.
    Random::set_clock([] { return std::int64_t{1234567}; });
    std::vector<Person> people;
    for (int i = 0; i < 6; ++i) {
        Person p{"Cop" + std::to_string(i), "Enemy_Police", "Police_AI", {float(i), 0, 25}};
        // Three guns give the choice room to differ: six independent even draws would agree only
        // once in 243 times.
        p.fields = R"("mission_enemy": true, "ai_shooting": [)" + pistol_entry(p.name, 6, 1) + "," +
                   pistol_entry(p.name, 8, 1) + "," + pistol_entry(p.name, 10, 1) + "],";
        people.push_back(p);
    }
    load(people);
    world.frames(1);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(person("Cop" + std::to_string(i)).decide_gun_ai, person("Cop0").decide_gun_ai);
    // The clock is global; left frozen, it would carry over into later tests.
    Random::reset_clock();
}

TEST_F(NpcTest, EveryColliderOfThePlayerInsideTheBlowTakesIt) {
    Person p{"Brawler", "Enemy_Gangster", "Thugs_AI", {0, 0, 29.3f}};
    p.fields = R"("mission_enemy": true,)";
    load({p});
    object("/Hero").get_component<Rigidbody>(); // the hero's capsule
    world.frames(1);
    // A second collider of the player's around the hand: both take the punch.
    GameObject& extra = world.scene().create_object("Hero trigger", &object("/Hero").transform());
    // The tag is what makes this collider count as the player's.
    extra.set_tag("Player");
    extra.transform().set_local_position({0, 1.2f, 0});
    auto& sphere = extra.add_component<SphereCollider>();
    sphere.is_trigger = true;
    sphere.radius = 0.6f;
    // The hand is placed directly, at the height of the added sphere, so the hit doesn't depend on
    // an animation pose.
    object("/Brawler/Spine/LeftHand").transform().set_position({0, 1.2f, 29.75f});
    world.frames(1);
    person("Brawler").LeftPunchHitAnim();
    EXPECT_FLOAT_EQ(hero().health.player_health, 98.0f) << "1 per collider";
    EXPECT_EQ(animator("Hero").current_state_name(0), "Grounded") << "plays next advance";
    world.frames(1);
    EXPECT_EQ(animator("Hero").current_state_name(0), "Hit_Front_Weak");
    // Each blow is measured around its own limb, so the hand still resting on the player adds
    // nothing to this kick.
    person("Brawler").MidKickLeftHitAnim(); // the foot is far from the player
    EXPECT_FLOAT_EQ(hero().health.player_health, 98.0f);
}

} // namespace
} // namespace hc::test
