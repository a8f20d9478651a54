#pragma once
// Installers of the headless runtime's services, one each, for TestWorld:
//
//     TestWorld world{{install::physics, install::input}};
//
// Header-only, so a test program links only the services it installs.

#include "platform/animation/animation.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/kits/bike_switcher.hpp"
#include "platform/kits/map_icons.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/sdk/analytics.hpp"
#include "platform/sdk/device.hpp"
#include "platform/storage/storage.hpp"
#include "platform/ui/audio.hpp"
#include "platform/ui/input.hpp"

#include <memory>

namespace hc::test::install {

// Preferences and record files in the runtime's data folder (a TestWorld's own by default).
inline void storage(Runtime& rt) {
    rt.scene().add_service(
        std::make_unique<Storage>(rt.options().data_dir, rt.settings().record_library()));
}
inline void input(Runtime& rt) {
    rt.scene().add_service(std::make_unique<ScriptedInput>(rt.time()));
}
inline void audio(Runtime& rt) {
    rt.scene().add_service(std::make_unique<ScriptedAudio>());
}
inline void analytics(Runtime& rt) {
    rt.scene().add_service(std::make_unique<ScriptedAnalytics>());
}
inline void device(Runtime& rt) {
    rt.scene().add_service(std::make_unique<ScriptedDevice>());
}
inline void animation(Runtime& rt) {
    rt.scene().add_service(std::make_unique<Animation>());
}
inline void physics(Runtime& rt) {
    rt.scene().add_service(std::make_unique<Physics>(rt.scene()));
}
inline void navigation(Runtime& rt) {
    rt.scene().add_service(std::make_unique<Navigation>());
}
inline void bikes(Runtime& rt) {
    rt.scene().add_service(std::make_unique<BikeSwitcher>());
}
inline void map_icons(Runtime& rt) {
    rt.scene().add_service(std::make_unique<MapIcons>());
}

} // namespace hc::test::install
