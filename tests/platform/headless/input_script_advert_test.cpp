// Input scripts script the advert networks: the words are checked when the script is read,
// and each event reaches the fakes when its time comes.

#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/sdk/device.hpp"
#include "platform/sdk/display_ads.hpp"
#include "platform/sdk/video_ads.hpp"
#include "support/test_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hc::test {
namespace {

// Parsing alone must refuse these; no world or advert service exists here.
TEST(InputScriptAdverts, UnknownWordsAreRefusedWithTheirPlace) {
    struct Case {
        const char* event;
        const char* message;
    };
    // The words allowed for "will" depend on the advert: "skip" is refused for a banner but is
    // valid for a rewarded video in the next test. An absent "will" is reported at its own path,
    // /events/0/will.
    for (const Case& c :
         {Case{
              R"({"at": 1, "advert": "popup", "will": "load"})",
              "s.json: /events/0: \"advert\": banner, interstitial, app_open, rewarded or network"},
          Case{R"({"at": 1, "advert": "banner", "will": "skip"})",
               "s.json: /events/0: \"will\": load or fail_to_load"},
          Case{R"({"at": 1, "advert": "network", "will": "down"})",
               "s.json: /events/0: \"will\": offline or online"},
          Case{R"({"at": 1, "advert": "rewarded"})", "s.json: /events/0/will: a non-empty name"}}) {
        try {
            InputScript::parse(std::string(R"({"events": [)") + c.event + "]}", "s.json");
            ADD_FAILURE() << "accepted " << c.event;
        } catch (const InputScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(InputScriptAdverts, EventsScriptTheNetworksAtTheirTime) {
    TestWorld world;
    Scene& scene = world.scene();
    Device& device = scene.add_service(std::make_unique<ScriptedDevice>());
    DisplayAds& display = scene.add_service(std::make_unique<DisplayAds>(world.runtime().time()));
    VideoAds& video = scene.add_service(std::make_unique<VideoAds>(world.runtime().time()));
    InputScript script = InputScript::parse(R"({"events": [
        {"at": 0, "advert": "interstitial", "will": "fail_to_load"},
        {"at": 0, "advert": "rewarded", "will": "skip"},
        {"at": 4, "advert": "network", "will": "offline"}]})",
                                            "s.json");
    // The hook keeps a reference to the script, which must therefore outlive the frames run below.
    world.runtime().before_frame = [&script](Runtime& rt) { script.apply_due(rt); };
    // Lets the two events at time 0 take effect before any advert is loaded.
    world.frames(1);

    bool failed = false;
    // Only the exact text "No fill" sets the flag, so a failure for another reason would not pass.
    const AdHandle ad = display.create_interstitial(
        "unit", {nullptr, [&](const std::string& e) { failed = e == "No fill"; }});
    display.load(ad, AdRequest{});
    std::string ended;
    video.initialize("game", false, {});
    video.load("placement", {});
    // The clock is now near 1.7 s, short of the event at 4, so the network must still be up.
    world.seconds(1.7);
    EXPECT_TRUE(failed);
    EXPECT_EQ(device.internet_reachability, NetworkReachability::via_local_area_network);
    // Only the completion callback is given; it records how the video ended.
    video.show("placement",
               {nullptr, nullptr, nullptr,
                [&](const std::string&, ShowCompletionState s) { ended = state_name(s); }});
    // Carries the clock to about 4.7 s, past both the end of the video and the switch to offline.
    world.seconds(3);
    EXPECT_EQ(ended, "skipped");
    EXPECT_EQ(device.internet_reachability, NetworkReachability::not_reachable);
}

} // namespace
} // namespace hc::test
