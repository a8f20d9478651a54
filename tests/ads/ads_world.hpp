/*
 * Builds a fresh world for each test and gives access to the services the manager works with. The
 * constructor calls launch(), which sets up the services but no objects; a test then scripts the
 * device or the networks and calls start(), which loads the scene and runs the first frame.
 * Calling launch() again acts as a restart of the game: saved data stays, while the services and
 * their scripts are new.
 */
#pragma once
// A world for the advert manager: the device, both advert networks (scripted fakes), the
// preference store over a temporary data folder and a telemetry recorder; a scene holding one
// manager whose fields a test may extend.

#include "ads/ads_manager.hpp"
#include "ads/ads_types.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/time.hpp"
#include "platform/sdk/device.hpp"
#include "platform/sdk/display_ads.hpp"
#include "platform/sdk/video_ads.hpp"
#include "platform/storage/storage.hpp"
#include "platform/ui/ui_types.hpp"
#include "support/recording_telemetry.hpp"
#include "support/test_world.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace hc::test {

// The extra fields are pasted straight after the last one, so they must begin with a comma, as in
// , "testAds": true. The result is one object without the scene around it, which lets callers
// append more.
inline std::string ads_manager_object(const std::string& extra_fields = "") {
    return R"({"name": "Adverts", "components": [{"type": "AdsManager", "fields": {
        "_androidGameId": "android-42", "_iOSGameId": "ios-42", "bannerId": "unit/banner",
        "interstitialId": "unit/interstitial", "openAppId": "unit/app-open")" +
           extra_fields + "}}]}";
}

class AdsTest : public ::testing::Test {
protected:
    AdsTest() {
        // A static's initialiser runs once per process, so the types are registered a single time
        // however many tests build this fixture.
        static const bool once = [] {
            register_ui_types();
            register_ads_types();
            return true;
        }();
        (void)once;
        launch();
    }

    // A fresh run over the same data folder.
    void launch() {
        // Destroys the old world and its services, so references taken from them earlier must not
        // be used after this.
        world_.reset();
        RuntimeOptions o;
        o.data_dir = data_.path();
        world_.emplace(o);
        Scene& s = scene();
        s.add_service(std::make_unique<Storage>(o.data_dir, "GameLogic"));
        // The scene owns the services; the fixture only borrows pointers, set anew at each launch.
        device_ = &s.add_service(std::make_unique<ScriptedDevice>());
        display_ = &s.add_service(std::make_unique<DisplayAds>(world_->runtime().time()));
        video_ = &s.add_service(std::make_unique<VideoAds>(world_->runtime().time()));
        telemetry_ = &s.add_service(std::make_unique<RecordingTelemetry>());
    }

    // Loads the scene (by default one manager) and runs its first frame.
    void start(const std::string& objects = ads_manager_object()) {
        world_->load(R"({"objects": [)" + objects + "]}");
        world_->frames(1);
    }

    TestWorld& world() { return *world_; }
    Scene& scene() { return world_->scene(); }
    // Needs a manager that has started, so start() comes first.
    AdsManager& ads() { return *AdsManager::instance; }
    ScriptedDevice& device() { return *device_; }
    DisplayAds& display() { return *display_; }
    VideoAds& video() { return *video_; }
    RecordingTelemetry& telemetry() { return *telemetry_; }
    float time_scale() { return scene().time().time_scale(); }
    // Matches a whole line, not a part of one.
    bool logged(std::string_view line) {
        const auto& lines = world_->log().lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool called(std::string_view display_call) {
        const auto& c = display().calls();
        return std::find(c.begin(), c.end(), display_call) != c.end();
    }
    std::int32_t saved_coins() { return scene().service<Storage>()->prefs().get_int("coins"); }

private:
    // Declared before the world, so it is destroyed after it and the folder outlasts the storage
    // using it.
    TempDir data_;
    std::optional<TestWorld> world_;
    ScriptedDevice* device_ = nullptr;
    DisplayAds* display_ = nullptr;
    VideoAds* video_ = nullptr;
    RecordingTelemetry* telemetry_ = nullptr;
};

} // namespace hc::test
