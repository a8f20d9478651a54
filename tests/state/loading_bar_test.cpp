#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "state/change_scene_loading_bar.hpp"
#include "state_world.hpp"

namespace hc::test {

namespace {

// A menu holding a loading panel (inactive until the test shows it) with an empty bar.
SceneData menu_with_loading_panel(const std::string& scene_name, bool active = false) {
    return SceneData()
        .object(obj("Main menu"))
        .object(obj("Canvas").child(
            obj("Loading")
                .id("loading")
                .active(active)
                .add(comp("Change_Scene_Loading_bar")
                         .field("loadingProgbar", ref("bar"))
                         .field("scene_name", scene_name))
                .child(obj("Bar").id("bar").add(comp("Image").field("fill_amount", 0.0)))));
}

constexpr const char* kGame = R"({"objects": [
    {"name": "Game state", "components": [
        {"type": "Cash_Manager", "fields": {"score_text": "#cash"}}]},
    {"name": "Cash", "id": "cash", "components": [{"type": "Text"}]}
]})";

class LoadingBar : public StateTest {
protected:
    void SetUp() override { write_scene("Game", kGame); }

    // Loads the menu and shows the loading panel; its load starts on the next frame.
    void show_panel(const std::string& scene_name) {
        world().load(menu_with_loading_panel(scene_name), "Menu");
        world().frames(1);
        world().object("/Canvas/Loading").set_active(true);
        bar = &component<Image>("/Canvas/Loading/Bar");
        loader = &component<Change_Scene_Loading_bar>("/Canvas/Loading");
        loader_ref = loader;
    }
    float fill() const { return bar->fill_amount(); }

    Image* bar = nullptr;
    Change_Scene_Loading_bar* loader = nullptr;
    Ref<Change_Scene_Loading_bar> loader_ref;
};

TEST_F(LoadingBar, QuickLoadStillShowsTheBarForTwoSecondsThenReplacesTheMenu) {
    show_panel("Game");
    Ref<GameObject> menu_root = world().object("/Main menu");
    world().frames(1);
    const std::shared_ptr<AsyncSceneLoad> op = loader->sceneAO();
    ASSERT_TRUE(op);
    EXPECT_EQ(op->scene_name(), "Game");
    EXPECT_FALSE(op->allow_scene_activation) << "activation is held back";
    EXPECT_EQ(loader->timer(), 0.0f) << "the first step does not count time";

    // The small scene loads within a few frames; from then on the bar follows the timer alone.
    int frames = 1;
    while (op->progress() < 0.9f && frames < 20) {
        world().frames(1);
        ++frames;
    }
    ASSERT_FLOAT_EQ(op->progress(), 0.9f);
    world().frames(1); // the routine reads the progress reached at the end of the last frame
    ++frames;
    ASSERT_LT(loader->timer(), 0.2f);

    float timer_before = 0;
    while (loader_ref && frames < 200) {
        timer_before = loader->timer();
        EXPECT_FLOAT_EQ(fill(), 0.9f * timer_before / 2) << "timer " << timer_before;
        EXPECT_EQ(scene().name(), "Menu");
        EXPECT_TRUE(entered().empty());
        world().frames(1);
        ++frames;
    }
    // The frame whose step brought the timer to 2 s let the scene activate.
    EXPECT_LT(timer_before, 2.0f);
    EXPECT_GE(timer_before + 1.0f / 60, 2.0f - 1e-4f);
    EXPECT_NEAR(frames / 60.0, 2.0, 2.5 / 60) << "about 2 s from the start of the load";
    EXPECT_TRUE(op->allow_scene_activation);
    EXPECT_TRUE(op->is_done());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);

    EXPECT_EQ(entered(), std::vector<std::string>{"Game"});
    EXPECT_EQ(scene().name(), "Game");
    EXPECT_FALSE(menu_root) << "the menu scene's objects are destroyed";
    EXPECT_EQ(scene().find_path("/Canvas"), nullptr);
    world().frames(1);
    EXPECT_EQ(component<Text>("/Cash").text, "$80000") << "the loaded scene runs";
    world().seconds(3);
    EXPECT_EQ(entered().size(), 1u);
}

TEST_F(LoadingBar, TheFirstStepGrowsTheBarAndTheFirstPositiveProgressRecomputesIt) {
    show_panel("Game");
    world().frames(1);
    // The load has done no work when the routine first runs: it reports 0, so the bar grows.
    EXPECT_FLOAT_EQ(fill(), 0.02f);
    const float p = loader->sceneAO()->progress();
    ASSERT_GT(p, 0.0f);
    world().frames(1);
    // With progress now positive the fill comes from the timer and may step backwards.
    EXPECT_FLOAT_EQ(fill(), loader->timer() * 0.5f * p);
    EXPECT_LT(fill(), 0.02f);
}

TEST_F(LoadingBar, WithTheTimerAtZeroPositiveProgressGivesAnEmptyBar) {
    show_panel("Game");
    runtime().mutable_time().set_time_scale(0); // frames go on, scaled time does not
    world().frames(1);
    EXPECT_FLOAT_EQ(fill(), 0.02f);
    for (int i = 0; i < 10; ++i) {
        world().frames(1);
        EXPECT_GT(loader->sceneAO()->progress(), 0.0f);
        EXPECT_EQ(loader->timer(), 0.0f);
        EXPECT_EQ(fill(), 0.0f) << "step " << i;
    }
    EXPECT_EQ(scene().name(), "Menu");
    runtime().mutable_time().set_time_scale(1);
    world().seconds(2.1);
    EXPECT_EQ(entered(), std::vector<std::string>{"Game"});
}

// A load that never reports progress (its file is missing, so it fails before any work is
// done) keeps growing the bar by 0.02 a frame; 45 steps stay just below 0.9, the 46th allows
// activation and fills the bar.
TEST_F(LoadingBar, ALoadWithoutProgressFillsTheBarInFortySixSteps) {
    show_panel("Nowhere");
    world().frames(1);
    const std::shared_ptr<AsyncSceneLoad> op = loader->sceneAO();
    float previous = fill();
    EXPECT_FLOAT_EQ(previous, 0.02f);
    for (int step = 2; step <= 45; ++step) {
        world().frames(1);
        EXPECT_EQ(fill(), previous + 0.02f) << "step " << step;
        EXPECT_FALSE(op->allow_scene_activation) << "step " << step;
        previous = fill();
    }
    EXPECT_LT(fill(), 0.9f);
    EXPECT_EQ(op->progress(), 0.0f);
    world().frames(1);
    EXPECT_TRUE(op->allow_scene_activation) << "step 46";
    EXPECT_EQ(fill(), 1.0f);
    world().frames(30);
    EXPECT_EQ(fill(), 1.0f) << "the bar stays full while the load goes on";
    EXPECT_TRUE(loader_ref);
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_TRUE(world().log().contains("Nowhere.json"));
}

TEST_F(LoadingBar, APanelActiveFromTheStartLoadsOnItsFirstFrame) {
    world().load(menu_with_loading_panel("Game", true), "Menu");
    world().seconds(2.1);
    EXPECT_EQ(entered(), std::vector<std::string>{"Game"});
}

} // namespace
} // namespace hc::test
