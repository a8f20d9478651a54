/*
 * Builds a runtime that can run without an engine. The component types are registered first, then
 * the runtime is made from the options, and last the services are added to its scene. Services
 * that need time, settings or the scene take them from that same runtime, so it has to exist
 * before they do. Random numbers are seeded from the options and their clock is tied to the run's
 * own time.
 */
#include "platform/headless/headless.hpp"

#include "platform/animation/animation.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/kits/bike_switcher.hpp"
#include "platform/kits/kit_types.hpp"
#include "platform/kits/map_icons.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render_types.hpp"
#include "platform/sdk/analytics.hpp"
#include "platform/sdk/device.hpp"
#include "platform/sdk/display_ads.hpp"
#include "platform/sdk/video_ads.hpp"
#include "platform/storage/storage.hpp"
#include "platform/ui/audio.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/ui_types.hpp"

#include <cmath>

namespace hc {

void register_platform_types() {
    register_ui_types();
    register_animation_types();
    register_physics_types();
    register_render_types();
    register_kit_types();
    register_navigation_types();
}

namespace {

// Reseeding from "the clock" reads the runtime's own clock: the seed plus the milliseconds of
// the run, never the wall clock, so a headless run repeats. The wall clock comes back when the
// runtime goes.
class HeadlessClock : public Service {
public:
    explicit HeadlessClock(const Runtime& runtime) {
        const std::uint32_t seed = runtime.options().seed;
        const Time& time = runtime.time();
        Random::seed(seed);
        // The time is captured by reference, so this hook must not be called once the runtime is
        // gone; the destructor below takes it out. Seed 7 at 1.2345 s gives 7 + floor(1234.5) =
        // 1241.
        Random::set_clock([seed, &time] {
            return std::int64_t{seed} +
                   static_cast<std::int64_t>(std::floor(time.unscaled_time_precise() * 1000.0));
        });
    }
    ~HeadlessClock() override { Random::reset_clock(); }
    // A copy would reset the clock a second time when it was destroyed, possibly while the
    // original was still in use.
    HeadlessClock(const HeadlessClock&) = delete;
    HeadlessClock& operator=(const HeadlessClock&) = delete;
};

} // namespace

void install_headless_services(Runtime& runtime) {
    Scene& scene = runtime.scene();
    // Added first, so the generator is already seeded when the other services are constructed.
    scene.add_service(std::make_unique<HeadlessClock>(runtime));
    std::filesystem::path data = runtime.options().data_dir;
    // An empty option means that the caller chose no folder, so the default root is used.
    if (data.empty())
        data = DataFolder::default_root();
    scene.add_service(std::make_unique<Storage>(data, runtime.settings().record_library()));
    scene.add_service(std::make_unique<ScriptedInput>(runtime.time()));
    scene.add_service(std::make_unique<ScriptedAudio>());
    scene.add_service(std::make_unique<ScriptedAnalytics>());
    scene.add_service(std::make_unique<ScriptedDevice>());
    scene.add_service(std::make_unique<DisplayAds>(runtime.time()));
    scene.add_service(std::make_unique<VideoAds>(runtime.time()));
    scene.add_service(std::make_unique<Animation>());
    scene.add_service(std::make_unique<BikeSwitcher>());
    scene.add_service(std::make_unique<MapIcons>());
    // Physics takes the scene itself, which the runtime owns, so the reference is good for as long
    // as that scene lives.
    scene.add_service(std::make_unique<Physics>(scene));
    scene.add_service(std::make_unique<Navigation>());
}

std::unique_ptr<Runtime> make_headless_runtime(RuntimeOptions options) {
    register_platform_types();
    // The options are moved into the runtime, so from here on they must be read through
    // runtime.options().
    auto runtime = std::make_unique<Runtime>(std::move(options));
    install_headless_services(*runtime);
    return runtime;
}

} // namespace hc
