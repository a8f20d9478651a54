#pragma once
// A test world with the kits' types registered and the services they talk to installed.

#include "platform/kits/kit_types.hpp"
#include "support/services.hpp"
#include "support/test_world.hpp"

namespace hc::test {

struct KitsWorld : TestWorld {
    KitsWorld() : TestWorld({install::input, install::bikes, install::map_icons}) {
        register_kit_types();
    }
    ScriptedInput* input = &service<ScriptedInput>();
    BikeSwitcher* bikes = &service<BikeSwitcher>();
    MapIcons* icons = &service<MapIcons>();
};

} // namespace hc::test
