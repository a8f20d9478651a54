// The wanted level: crimes counted towards the stars, the rises and their star image and time,
// five stars renewed by every crime, the decay to zero in scaled game time, the police chains,
// and the service the other subsystems report crimes through.

#include "game_services/game_service.hpp"
#include "npc_world.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"

namespace hc::test {
namespace {

// Works on a street without people, holding a real AI_Manager and the star image it fills. Crimes
// go in through the WantedLevel service, while the counter and the timer are read from the
// manager's static members.
class WantedTest : public NpcTest {
protected:
    // The "#stars" reference is resolved by id, so it must match the id of the image object.
    void SetUp() override {
        load({}, R"({"name": "Stars", "id": "stars", "components": [{"type": "Image"}]},
            {"name": "Manager", "components": [{"type": "AI_Manager",
                "fields": {"police_star_img": "#stars"}}]},)");
        world.frames(1);
    }
    AI_Manager& manager() { return *object("/Manager").get_component<AI_Manager>(); }
    float fill() { return object("/Stars").get_component<Image>()->fill_amount(); }
    WantedLevel& wanted() { return game_service<WantedLevel>(world.scene()); }
    void crimes(int n) {
        for (int i = 0; i < n; ++i)
            wanted().crime("kill");
    }
};

TEST_F(WantedTest, StarsRiseOnTheThirdFifthEighthTwelfthAndEighteenthCrime) {
    struct Rise {
        int crime, stars;
        float fill, seconds;
    };
    // Each row gives the crime that raises the level, the new star count, the image fill (stars
    // divided by five) and the time until the level falls.
    const Rise rises[] = {
        {3, 1, 0.2f, 15}, {5, 2, 0.4f, 30}, {8, 3, 0.6f, 40}, {12, 4, 0.8f, 45}, {18, 5, 1.0f, 50}};
    int crime = 0, stars = 0;
    for (const Rise& r : rises) {
        // The increment comes before the test, so for the first row the loop body runs for crimes
        // 1 and 2 and ends with `crime` at 3; that crime is then committed below the loop.
        while (++crime < r.crime) {
            wanted().crime("kill");
            EXPECT_EQ(wanted().stars(), stars) << "crime " << crime << " raises nothing";
        }
        wanted().crime("kill");
        stars = r.stars;
        EXPECT_EQ(wanted().stars(), r.stars) << "crime " << crime;
        EXPECT_FLOAT_EQ(fill(), r.fill) << "crime " << crime;
        EXPECT_FLOAT_EQ(AI_Manager::timer_decrement_police_stars, r.seconds) << "crime " << crime;
    }
    // The count stops at the threshold that raised the last level.
    EXPECT_EQ(AI_Manager::counter_increment_star, 13);
    // Every crime is reported, the five that raise the level included, while the counter stands at
    // 18 - 5 = 13.
    EXPECT_EQ(count_events("crime"), 18);
    EXPECT_EQ(count_events("wanted"), 5);
}

TEST_F(WantedTest, BelowTheThresholdACrimeKeepsTheTimeAndAtFiveStarsEachCrimeSetsTwentySeconds) {
    manager().star_change_fourth();
    EXPECT_EQ(AI_Manager::counter_increment_star, 0) << "a direct change counts no crime";
    // Four stars last 45 s, so 35 s are left.
    world.seconds(10);
    const float left = AI_Manager::timer_decrement_police_stars;
    EXPECT_NEAR(left, 35, 0.05);
    wanted().crime("kill");
    EXPECT_EQ(wanted().stars(), 4);
    EXPECT_FLOAT_EQ(AI_Manager::timer_decrement_police_stars, left);

    manager().star_change_fifth();
    EXPECT_FLOAT_EQ(AI_Manager::timer_decrement_police_stars, 50);
    // Remembered so the last check can show that a crime at five stars renews the time without
    // being counted.
    const int counted = AI_Manager::counter_increment_star;
    wanted().crime("kill");
    EXPECT_EQ(wanted().stars(), 5);
    EXPECT_FLOAT_EQ(AI_Manager::timer_decrement_police_stars, 20) << "also when more was left";
    EXPECT_FLOAT_EQ(fill(), 1);
    EXPECT_EQ(AI_Manager::counter_increment_star, counted);
}

TEST_F(WantedTest, TheLevelFallsStraightToZeroWhenItsTimeRunsOutAndWaitsWhileTheTimeScaleIsZero) {
    crimes(12); // four stars, 45 s
    ASSERT_EQ(wanted().stars(), 4);
    Time& time = world.scene().mutable_time();
    time.set_time_scale(0);
    // At scale zero the frames still run but no game time passes, so the full 45 s must remain.
    world.frames(600);
    EXPECT_EQ(wanted().stars(), 4) << "ten seconds of a frozen game";
    EXPECT_FLOAT_EQ(AI_Manager::timer_decrement_police_stars, 45);
    time.set_time_scale(1);
    // 44.9 s and then 45.1 s bracket the end of the 45 s.
    world.seconds(44.9);
    EXPECT_EQ(wanted().stars(), 4);
    world.seconds(0.2);
    EXPECT_EQ(wanted().stars(), 0);
    EXPECT_EQ(AI_Manager::counter_increment_star, 0);
    EXPECT_FLOAT_EQ(fill(), 0);
    EXPECT_EQ(events.back().type, "wanted");

    // From zero the count starts again: three crimes for the first star.
    crimes(2);
    EXPECT_EQ(wanted().stars(), 0);
    crimes(1);
    EXPECT_EQ(wanted().stars(), 1);
}

TEST_F(WantedTest, EachRiseStartsOnePoliceChainUpToOnePerStarAndTheyEndAtZero) {
    crimes(18);
    EXPECT_EQ(manager().police_chains(), 5);
    crimes(30);
    EXPECT_EQ(manager().police_chains(), 5) << "crimes at five stars add no more chains";
    // The last crime set the time to 20 s; the further 4.5 s leave the chains time to notice the
    // zero level and end.
    world.seconds(20 + 4.5);
    EXPECT_EQ(wanted().stars(), 0);
    EXPECT_EQ(manager().police_chains(), 0);
    EXPECT_FLOAT_EQ(fill(), 0);
}

TEST_F(WantedTest, WithoutARegisteredManagerCrimesCountForNothing) {
    object("/Manager").set_active(false);
    world.frames(1);
    // The singleton is static, so it is cleared by hand to leave the service without a manager to
    // count for.
    AI_Manager::ai_manager_singleton = {};
    crimes(5);
    EXPECT_EQ(wanted().stars(), 0);
    EXPECT_EQ(count_events("crime"), 0);
}

} // namespace
} // namespace hc::test
