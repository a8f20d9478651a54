#pragma once
// A test world with the kits' types registered and the services they talk to installed.

#include "platform/kits/bike_switcher.hpp"
#include "platform/kits/kit_types.hpp"
#include "platform/kits/map_icons.hpp"
#include "platform/ui/input.hpp"
#include "support/test_world.hpp"

#include <memory>

namespace hc::test {

struct KitsWorld : TestWorld {
    KitsWorld() {
        register_kit_types();
        input = &scene().add_service(std::make_unique<ScriptedInput>(runtime().time()));
        bikes = &scene().add_service(std::make_unique<BikeSwitcher>());
        icons = &scene().add_service(std::make_unique<MapIcons>());
    }
    ScriptedInput* input;
    BikeSwitcher* bikes;
    MapIcons* icons;
};

} // namespace hc::test
