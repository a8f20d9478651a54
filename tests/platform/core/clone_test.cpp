// Copies of objects carry the registered fields and nothing a component keeps at run time.

#include "recorder.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

// Scene data (speed, target, waypoints, the record of stops) and run-time state: a frame
// counter, a cached handle found at creation, a last-saved value and a "bound" flag that a
// service would set.
struct Stop {
    Ref<GameObject> at;
    float wait = 0;
    static void describe(StructBuilder<Stop>& b) {
        b.field("at", &Stop::at).field("wait", &Stop::wait);
    }
};

class Walker : public Component {
public:
    float speed = 1;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> waypoints;
    Stop stop;

    std::int32_t frames = 0;
    Ref<Recorder> cached;
    float last_saved = -1;
    bool bound = false;

    static void describe(TypeBuilder<Walker>& b) {
        b.field("speed", &Walker::speed)
            .field("target", &Walker::target)
            .field("waypoints", &Walker::waypoints)
            .field("stop", &Walker::stop);
    }
    void on_create() override {
        bound = true;
        cached = game_object().get_component<Recorder>();
    }
    void update() override {
        ++frames;
        last_saved = speed * static_cast<float>(frames);
    }
};

TEST(Clone, ACopyOfALiveObjectCarriesItsFieldsAndStartsItsRunTimeStateFresh) {
    register_test_types();
    TypeRegistry::global().add<Walker>("Walker");
    TestWorld world;
    world.load(R"({"objects": [
        {"name": "W", "components": [
            {"type": "Walker", "fields": {"speed": 2.5, "target": "/W/Eye",
                "waypoints": ["/W/Eye", "/Far"], "stop": {"at": "/W/Eye", "wait": 3}}},
            {"type": "Recorder", "enabled": false, "fields": {"label": "w", "count": 7}}],
         "children": [{"name": "Eye"}]},
        {"name": "Far"}
    ]})");
    world.frames(5);
    GameObject& original = world.object("/W");
    auto* walker = original.get_component<Walker>();
    ASSERT_EQ(walker->frames, 5);
    walker->bound = false; // so the copy's flag can only come from its own creation

    GameObject& copy = world.scene().instantiate(original);
    auto* w = copy.get_component<Walker>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->speed, 2.5f);
    // References into the copied hierarchy point into the copy; others stay.
    GameObject* eye = &copy.transform().child(0).game_object();
    EXPECT_EQ(w->target.get(), eye);
    ASSERT_EQ(w->waypoints.size(), 2u);
    EXPECT_EQ(w->waypoints[0].get(), eye);
    EXPECT_EQ(w->waypoints[1].get(), &world.object("/Far"));
    EXPECT_EQ(w->stop.at.get(), eye);
    EXPECT_EQ(w->stop.wait, 3.0f);
    // Run-time state starts as a new component's: only its own created hook has run.
    EXPECT_EQ(w->frames, 0);
    EXPECT_EQ(w->last_saved, -1.0f);
    EXPECT_TRUE(w->bound);
    EXPECT_EQ(w->cached.get(), copy.get_component<Recorder>());
    // The enabled flag is scene data too.
    auto* r = copy.get_component<Recorder>();
    EXPECT_FALSE(r->enabled());
    EXPECT_EQ(r->count, 7);
    EXPECT_EQ(r->label, "w");

    world.frames(1);
    EXPECT_EQ(w->frames, 1);
    EXPECT_EQ(walker->frames, 6);
}

} // namespace
} // namespace hc::test
