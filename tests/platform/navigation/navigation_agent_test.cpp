// NavMeshAgent in a loaded scene: walking around static geometry to a destination, what it
// reports on the way, switching it off and on, simulating without moving its object, following
// an object moved by something else, and run-time speed changes.

#include "platform/navigation/nav_scene.hpp"

namespace hc {
namespace {

using test::block_distance;
using test::kFrame;

struct Walk {
    float closest_to_block = INFINITY;
    float seconds = 0;
    float top_speed = 0;
};

// Frames until the walker stands still at its stopping distance (or time runs out), watching
// its object.
Walk walk(test::TestWorld& world, NavMeshAgent& agent, float max_seconds) {
    Walk w;
    Vec3 last = agent.transform().position();
    for (; w.seconds < max_seconds; w.seconds += kFrame) {
        world.frames(1);
        const Vec3 p = agent.transform().position();
        w.closest_to_block = std::min(w.closest_to_block, block_distance(p));
        w.top_speed = std::max(w.top_speed, distance(p, last) / kFrame);
        last = p;
        if (agent.velocity().magnitude() < 0.01f && !agent.path_pending() &&
            agent.remaining_distance() <= agent.stopping_distance + 0.05f)
            break;
    }
    return w;
}

class NavAgent : public test::NavScene {};

TEST_F(NavAgent, WalksAroundTheBlockAndStopsAtItsStoppingDistance) {
    open();
    NavMeshAgent& agent = walker();
    ASSERT_TRUE(nav().has_mesh());
    ASSERT_TRUE(agent.is_on_nav_mesh());
    EXPECT_FALSE(agent.has_path());
    EXPECT_EQ(agent.remaining_distance(), 0);
    EXPECT_EQ(agent.destination(), agent.transform().position()); // none yet

    ASSERT_TRUE(agent.set_destination(goal()));
    EXPECT_TRUE(agent.path_pending());
    EXPECT_FALSE(agent.has_path());
    EXPECT_NEAR(agent.remaining_distance(), distance(agent.transform().position(), goal()), 0.2f);
    EXPECT_EQ(agent.desired_velocity(), Vec3{});

    world().frames(3);
    EXPECT_FALSE(agent.path_pending());
    EXPECT_TRUE(agent.has_path());
    EXPECT_EQ(agent.path_status(), NavPathStatus::complete);
    EXPECT_NEAR(agent.destination().x, goal().x, 0.1f);
    EXPECT_GT(agent.remaining_distance(), 16.5f); // around the block, not through it
    const Vec3 want = agent.desired_velocity();
    EXPECT_GT(want.magnitude(), 0.5f);
    EXPECT_LE(want.magnitude(), agent.speed + 0.01f);
    EXPECT_GT(want.x, 0); // towards the goal

    const Walk w = walk(world(), agent, 20);
    EXPECT_LT(w.seconds, 20) << "never settled";
    EXPECT_GT(w.closest_to_block, 0.2f); // the object went around the block
    EXPECT_LE(w.top_speed, agent.speed * 1.05f);
    const float left = distance(agent.transform().position(), goal());
    EXPECT_LE(left, agent.stopping_distance + 0.15f);
    EXPECT_GE(left, agent.stopping_distance - 0.3f); // braked instead of overshooting
    EXPECT_NEAR(agent.remaining_distance(), left, 0.15f);
    EXPECT_LT(agent.desired_velocity().magnitude(), 0.05f);
    // It turned to face the way it walked (towards +x at the end).
    EXPECT_GT(agent.transform().forward().x, 0.7f);
    EXPECT_NEAR(agent.next_position().x, agent.transform().position().x, 1e-4f);
}

TEST_F(NavAgent, DisablingTakesItOutAndEnablingPutsItBackWithoutItsPath) {
    open();
    NavMeshAgent& agent = walker();
    ASSERT_TRUE(agent.set_destination(goal()));
    world().seconds(1);
    const Vec3 stopped_at = agent.transform().position();
    EXPECT_GT(stopped_at.x, -7.5f);
    ASSERT_EQ(nav().crowd()->enabled_count(), 1u);

    struct Case {
        const char* name;
        void (*off)(NavMeshAgent&);
        void (*on)(NavMeshAgent&);
    };
    const Case cases[] = {
        {"component", [](NavMeshAgent& a) { a.set_enabled(false); },
         [](NavMeshAgent& a) { a.set_enabled(true); }},
        {"object", [](NavMeshAgent& a) { a.game_object().set_active(false); },
         [](NavMeshAgent& a) { a.game_object().set_active(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(agent.set_destination(goal()));
        world().frames(2);
        const Vec3 at = agent.transform().position();
        c.off(agent);
        EXPECT_EQ(nav().agent_count(), 0u);
        EXPECT_EQ(nav().crowd()->enabled_count(), 0u);
        EXPECT_FALSE(agent.is_on_nav_mesh());
        EXPECT_FALSE(agent.set_destination(goal()));
        EXPECT_EQ(agent.velocity(), Vec3{});
        EXPECT_EQ(agent.remaining_distance(), 0);
        world().seconds(0.5);
        EXPECT_EQ(agent.transform().position(), at); // nothing moves it

        c.on(agent);
        EXPECT_EQ(nav().agent_count(), 1u);
        EXPECT_TRUE(agent.is_on_nav_mesh());
        EXPECT_FALSE(agent.has_path()); // forgotten
        world().seconds(0.5);
        EXPECT_LT(distance(agent.transform().position(), at), 0.05f); // stays where it was
    }
}

TEST_F(NavAgent, WithoutUpdatePositionItSteersButSomethingElseMovesTheObject) {
    open();
    NavMeshAgent& agent = walker();
    agent.update_position = false;
    const Vec3 start = agent.transform().position();
    ASSERT_TRUE(agent.set_destination(goal()));
    world().seconds(1);
    // The agent simulates ahead; its object stays.
    EXPECT_EQ(agent.transform().position(), start);
    EXPECT_GT(distance(agent.next_position(), start), 1.0f);
    EXPECT_GT(agent.desired_velocity().magnitude(), 0.5f);

    // Another mover walks the object with the agent's desired velocity (as the game's
    // locomotion does); the agent follows the object and guides it around the block.
    float closest = INFINITY;
    for (int i = 0; i < 60 * 20; ++i) {
        Transform& t = agent.transform();
        Vec3 v = agent.desired_velocity();
        v.y = 0;
        t.set_position(t.position() + v * kFrame);
        world().frames(1);
        closest = std::min(closest, block_distance(t.position()));
        if (distance(t.position(), goal()) <= agent.stopping_distance + 0.1f &&
            agent.desired_velocity().magnitude() < 0.05f)
            break;
    }
    EXPECT_LE(distance(agent.transform().position(), goal()), agent.stopping_distance + 0.2f);
    EXPECT_GT(closest, 0.1f);
    // The agent stayed with the object rather than running off on its own.
    EXPECT_LT(distance(agent.next_position(), agent.transform().position()), 0.3f);
}

TEST_F(NavAgent, ObjectMovedBySomethingElseTakesTheAgentAlong) {
    open();
    NavMeshAgent& agent = walker();
    ASSERT_TRUE(agent.set_destination(goal()));
    world().seconds(0.5);
    // Teleported (a script, a ride): the agent continues from there with its path.
    agent.transform().set_position({6, 0, 8});
    world().frames(1);
    EXPECT_LT(distance(agent.next_position(), {6, 0, 8}), 0.5f);
    EXPECT_TRUE(agent.has_path() || agent.path_pending());
    walk(world(), agent, 15);
    EXPECT_LE(distance(agent.transform().position(), goal()), agent.stopping_distance + 0.15f);

    // warp() puts it at the mesh point at once, also its object.
    EXPECT_TRUE(agent.warp({-6, 0.4f, -6}));
    EXPECT_LT(distance(agent.transform().position(), {-6, 0, -6}), 0.15f);
    EXPECT_FALSE(agent.warp({60, 0, 60})); // no mesh point near
    EXPECT_FALSE(agent.warp({NAN, 0, 0}));
    EXPECT_LT(distance(agent.transform().position(), {-6, 0, -6}), 0.15f);
}

TEST_F(NavAgent, SpeedStoppedAndBaseOffsetTakeEffectAtRunTime) {
    open();
    NavMeshAgent& agent = walker();
    agent.base_offset = 1;
    ASSERT_TRUE(agent.set_destination({-8, 0, -8}));
    world().seconds(1);
    EXPECT_NEAR(agent.transform().position().y - agent.next_position().y, 0, 1e-4f);
    EXPECT_NEAR(agent.transform().position().y, 1, 0.15f); // stands 1 m above the mesh
    EXPECT_NEAR(agent.velocity().magnitude(), 3.5f, 0.2f);

    agent.set_speed(1);
    world().seconds(1);
    EXPECT_NEAR(agent.velocity().magnitude(), 1, 0.05f);

    agent.set_is_stopped(true);
    world().seconds(1);
    EXPECT_LT(agent.velocity().magnitude(), 0.01f);
    EXPECT_TRUE(agent.has_path()); // kept
    const Vec3 held = agent.transform().position();
    world().seconds(0.5);
    EXPECT_LT(distance(agent.transform().position(), held), 0.01f);

    agent.set_is_stopped(false);
    walk(world(), agent, 10);
    EXPECT_NEAR(distance(agent.next_position(), {-8, 1, -8}), agent.stopping_distance, 0.15f);

    // A bad value set at run time is refused with a log line; the agent keeps going.
    agent.radius = -1;
    world().frames(2);
    EXPECT_TRUE(world().log().contains("NavMeshAgent on /Walker"));
    EXPECT_TRUE(agent.is_on_nav_mesh());
}

TEST_F(NavAgent, CopiesOfATemplateWalkOnTheirOwn) {
    open();
    GameObject& copy = scene().instantiate(object("/Walker"), {-8, 0, -6}, Quat{});
    auto* agent = copy.get_component<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(nav().agent_count(), 2u);
    ASSERT_TRUE(agent->is_on_nav_mesh());
    ASSERT_TRUE(agent->set_destination({8, 0, -6}));
    walk(world(), *agent, 10);
    EXPECT_LE(distance(copy.transform().position(), {8, 0, -6}), 1.15f);
    EXPECT_LT(distance(walker().transform().position(), {-8, 0, 0.3f}), 0.1f); // not moved
    scene().destroy(copy);
    world().frames(1);
    EXPECT_EQ(nav().agent_count(), 1u);
    EXPECT_EQ(nav().crowd()->agent_count(), 1u);
}

} // namespace
} // namespace hc
