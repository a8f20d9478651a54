/*
 * Checks the run-time state of particle effects, line renderers and renderers, with no drawing
 * involved. Each test loads a small scene from text, fetches the components by object path and
 * drives them through activation, direct calls or stepped time. The particle tests step the world
 * to just before and just after the end of a cycle, so their checks depend on the time already run
 * in the same test.
 */
#include "platform/render/line_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/render_types.hpp"
#include "platform/render/renderer.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

class EffectsTest : public ::testing::Test {
protected:
    // The scenes below name their components by type, so the types are registered before any load.
    void SetUp() override { register_render_types(); }
    TestWorld world;
};

TEST_F(EffectsTest, ParticlesPlayOnEnableForOneCycleUnlessLooping) {
    world.load(R"({"objects": [
        {"name": "Once", "components": [{"type": "ParticleSystem", "fields": {"duration": 0.5}}]},
        {"name": "Loop", "components": [{"type": "ParticleSystem", "fields": {"loop": true}}]},
        {"name": "Idle", "components": [{"type": "ParticleSystem", "fields": {"play_on_awake": false}}]},
        {"name": "Later", "active": false, "components": [{"type": "ParticleSystem"}]}
    ]})");
    auto* once = world.object("/Once").get_component<ParticleSystem>();
    auto* loop = world.object("/Loop").get_component<ParticleSystem>();
    auto* idle = world.object("/Idle").get_component<ParticleSystem>();
    auto* later = world.object("/Later").get_component<ParticleSystem>();
    // No time is stepped between the load and these checks, so an active effect must already be
    // playing when the load returns.
    EXPECT_TRUE(once->is_playing());
    EXPECT_TRUE(loop->is_playing());
    EXPECT_FALSE(idle->is_playing());
    EXPECT_FALSE(later->is_playing());
    EXPECT_EQ(idle->plays(), 0);

    // Once has a duration of 0.5: it is still playing at 0.4 and has ended at 0.6.
    world.seconds(0.4);
    EXPECT_TRUE(once->is_playing());
    world.seconds(0.2);
    EXPECT_FALSE(once->is_playing()) << "a cycle ends after its duration";
    world.seconds(5);
    EXPECT_TRUE(loop->is_playing());

    // Activating an object starts its effect; deactivating stops it.
    world.object("/Later").set_active(true);
    EXPECT_TRUE(later->is_playing());
    world.object("/Later").set_active(false);
    EXPECT_FALSE(later->is_playing());
    world.object("/Later").set_active(true);
    // Two activations make two plays; the deactivation between them adds none, and the load added
    // none because the object was inactive.
    EXPECT_EQ(later->plays(), 2);
}

TEST_F(EffectsTest, StopActionsDeactivateOrDestroyTheEffectAtTheEndOfItsCycle) {
    world.load(R"({"objects": [{"name": "Spark", "components": [{"type": "ParticleSystem",
        "fields": {"duration": 0.5, "stop_action": "destroy"}}]}, {"name": "Pooled", "components": [{"type": "ParticleSystem",
        "fields": {"duration": 0.5, "stop_action": "disable"}}]},
        {"name": "Kept", "components": [{"type": "ParticleSystem", "fields": {"duration": 0.5}}]}]})");
    // The reference is taken while the object exists and turns false once it is destroyed, so the
    // end can be checked without looking up a path that is gone.
    Ref<GameObject> copy(&world.object("/Spark"));
    world.seconds(0.4);
    EXPECT_TRUE(copy);
    EXPECT_TRUE(world.object("/Pooled").active_self());
    world.seconds(0.2);
    EXPECT_FALSE(copy) << "a one-off copy removes itself";
    EXPECT_FALSE(world.object("/Pooled").active_self()) << "a pooled effect switches itself off";
    // Kept has the same duration and no stop action, which shows that the end of a cycle alone
    // leaves the object active.
    EXPECT_TRUE(world.object("/Kept").active_self());
    // Shown again, the pooled effect runs a fresh cycle and ends again.
    world.object("/Pooled").set_active(true);
    // The first cycle already used up its 0.5 seconds, so still being active after 0.3 shows that
    // the elapsed time was reset. At 0.6 the stop action fires a second time.
    world.seconds(0.3);
    EXPECT_TRUE(world.object("/Pooled").active_self());
    world.seconds(0.3);
    EXPECT_FALSE(world.object("/Pooled").active_self());
}

TEST_F(EffectsTest, ParticlePlayRestartsTheCycleAndStopEndsIt) {
    world.load(R"({"objects": [{"name": "P", "components": [{"type": "ParticleSystem",
        "fields": {"play_on_awake": false, "duration": 1}}]}]})");
    auto* p = world.object("/P").get_component<ParticleSystem>();
    p->play();
    world.seconds(0.8);
    // Without the restart the cycle would end at 1.0; the check comes at 1.6, which is only 0.8
    // into the second cycle.
    p->play(); // a second burst: one more second from now
    world.seconds(0.8);
    EXPECT_TRUE(p->is_playing());
    // A play call counts even when the effect is already playing.
    EXPECT_EQ(p->plays(), 2);
    p->stop();
    EXPECT_FALSE(p->is_playing());
    // Messages by name, as scene data and delayed calls use them.
    EXPECT_TRUE(p->call_message("Play"));
    EXPECT_TRUE(p->is_playing());
    EXPECT_TRUE(p->call_message("Stop"));
    EXPECT_FALSE(p->is_playing());

    // A frozen world (time scale 0) does not end a cycle.
    p->play();
    world.runtime().mutable_time().set_time_scale(0);
    // Three times the duration is stepped, so a cycle timed by unscaled time would have ended.
    world.seconds(3);
    EXPECT_TRUE(p->is_playing());
}

TEST_F(EffectsTest, LinePointsAreSetAndReadByIndexWithinRange) {
    world.load(R"({"objects": [
        {"name": "Default", "components": [{"type": "LineRenderer"}]},
        {"name": "Three", "components": [{"type": "LineRenderer", "fields":
            {"positions": [[0, 0, 0], [1, 2, 3], [4, 5, 6]]}}]}
    ]})");
    auto* two = world.object("/Default").get_component<LineRenderer>();
    auto* three = world.object("/Three").get_component<LineRenderer>();
    // With no positions in its fields, a line starts with two points.
    EXPECT_EQ(two->position_count(), 2);
    EXPECT_EQ(three->position_count(), 3);
    EXPECT_EQ(three->get_position(2), Vec3(4, 5, 6));

    two->set_position(0, {1, 1, 1});
    two->set_position(1, {9, 9, 9});
    EXPECT_EQ(two->get_position(0), Vec3(1, 1, 1));
    EXPECT_EQ(two->get_position(1), Vec3(9, 9, 9));
    // Out of range: ignored and read as zero, never past the list.
    two->set_position(2, {5, 5, 5});
    two->set_position(-1, {5, 5, 5});
    EXPECT_EQ(two->position_count(), 2);
    EXPECT_EQ(two->get_position(2), Vec3());
    EXPECT_EQ(two->get_position(-1), Vec3());
    // A negative count is taken as zero and empties the list.
    two->set_position_count(-3);
    EXPECT_EQ(two->position_count(), 0);
}

TEST_F(EffectsTest, RendererHoldsItsMainTextureAndCopiesKeepIt) {
    world.load(R"({"assets": {"textures": {"red": {}, "blue": {}}},
        "objects": [{"name": "Body", "components": [{"type": "Renderer",
            "fields": {"material_main_texture": "red"}}]},
                    {"name": "Other", "components": [{"type": "Renderer",
            "fields": {"material_main_texture": "blue"}}]}]})");
    auto* body = world.object("/Body").get_component<Renderer>();
    auto* other = world.object("/Other").get_component<Renderer>();
    EXPECT_EQ(body->main_texture().name(), "red");
    // The texture now differs from the one in the scene text, so the copy made below shows whether
    // instantiating takes the current value (blue) or the loaded one (red).
    body->set_main_texture(other->main_texture());
    EXPECT_EQ(body->main_texture().name(), "blue");
    GameObject& copy = world.scene().instantiate(world.object("/Body"));
    EXPECT_EQ(copy.get_component<Renderer>()->main_texture().name(), "blue");
    // An empty handle clears the texture, and the getter then returns one that tests false.
    body->set_main_texture({});
    EXPECT_FALSE(body->main_texture());
    body->set_enabled(false);
    EXPECT_FALSE(body->enabled());
}

} // namespace
} // namespace hc::test
