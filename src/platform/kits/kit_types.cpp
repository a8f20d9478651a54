/*
 * Puts the bike and minimap components into the global type registry, each under a string name
 * equal to its class name.
 */
#include "platform/kits/kit_types.hpp"

#include "platform/kits/bike_camera.hpp"
#include "platform/kits/bike_controller.hpp"
#include "platform/kits/map_icon.hpp"
#include "platform/kits/minimap.hpp"

namespace hc {

void register_kit_types() {
    auto& r = TypeRegistry::global();
    r.add<BikeController>("BikeController");
    r.add<BikeCamera>("BikeCamera");
    r.add<MapIcon>("MapIcon");
    r.add<Minimap>("Minimap");
}

} // namespace hc
