/*
 * Builds a world for a menu test, loads a JSON scene into it and lets the test press buttons, move
 * time on and read the results. The constructor registers the component types and calls launch(),
 * which makes the world and its services; start() then loads a scene and runs a frame. Path
 * lookups therefore need start() first, while services can be added or preferences set before it.
 * References and service pointers taken from one world end with the next launch().
 */
#pragma once
// A world for the menus: the device, both advert networks, the preference store over a
// temporary data folder (kept across launch(), like runs of the game), a telemetry recorder,
// and the test's own fakes of the other game services.

#include "ads/ads_manager.hpp"
#include "ads/ads_types.hpp"
#include "menus/menus_types.hpp"
#include "platform/animation/animation.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/time.hpp"
#include "platform/sdk/device.hpp"
#include "platform/sdk/display_ads.hpp"
#include "platform/sdk/video_ads.hpp"
#include "platform/storage/storage.hpp"
#include "platform/ui/audio.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_types.hpp"
#include "support/recording_telemetry.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace hc::test {

class MenusTest : public ::testing::Test {
protected:
    // Calling launch() here means that a derived fixture's constructor already has a scene to add
    // its own services to.
    MenusTest() {
        static const bool once = [] {
            register_ui_types();
            register_ads_types();
            register_menus_types();
            return true;
        }();
        (void)once;
        launch();
    }
    // The random clock is shared by the whole process, so a clock fixed by one test would
    // otherwise leak into the next.
    ~MenusTest() override { Random::reset_clock(); }

    // A fresh run over the same data folder.
    void launch() {
        // Destroys the old world first, so that two stores never have the same folder open.
        world_.reset();
        RuntimeOptions o;
        o.data_dir = data_.path();
        world_.emplace(o);
        Scene& s = scene();
        s.add_service(std::make_unique<Storage>(o.data_dir, "GameLogic"));
        s.add_service(std::make_unique<ScriptedAudio>());
        s.add_service(std::make_unique<Animation>());
        device_ = &s.add_service(std::make_unique<ScriptedDevice>());
        // Both networks run on the world's own time, so their loading advances when a test calls
        // world().seconds().
        display_ = &s.add_service(std::make_unique<DisplayAds>(world_->runtime().time()));
        video_ = &s.add_service(std::make_unique<VideoAds>(world_->runtime().time()));
        telemetry_ = &s.add_service(std::make_unique<RecordingTelemetry>());
    }

    void start(const std::string& scene_json) {
        world_->load(scene_json);
        // One frame lets the components' start code run before the test looks at them.
        world_->frames(1);
    }

    TestWorld& world() { return *world_; }
    Scene& scene() { return world_->scene(); }
    GameObject& object(std::string_view path) { return world_->object(path); }
    // Reads the object's own flag and ignores its parents: a section can count as shown inside a
    // hidden market.
    bool shown(std::string_view path) { return object(path).active_self(); }
    const std::string& text(std::string_view path) {
        return object(path).get_component<Text>()->text;
    }
    bool click(std::string_view path) { return object(path).get_component<Button>()->click(); }
    PrefStore& prefs() { return scene().service<Storage>()->prefs(); }
    std::int32_t money() { return prefs().get_int("money"); }
    ScriptedDevice& device() { return *device_; }
    DisplayAds& display() { return *display_; }
    VideoAds& video() { return *video_; }
    RecordingTelemetry& telemetry() { return *telemetry_; }
    bool logged(std::string_view line) { return world_->log().contains(line); }

private:
    // Declared before the world so that it is destroyed after it, and the folder outlives the
    // store that uses it.
    TempDir data_;
    std::optional<TestWorld> world_;
    // The scene owns the services; these pointers are borrowed and refreshed by each launch().
    ScriptedDevice* device_ = nullptr;
    DisplayAds* display_ = nullptr;
    VideoAds* video_ = nullptr;
    RecordingTelemetry* telemetry_ = nullptr;
};

} // namespace hc::test
