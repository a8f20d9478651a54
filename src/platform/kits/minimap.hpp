#pragma once
// The minimap kit's map: a top-down view centred on a target (the player). After every frame it
// follows the target from above and "draws" every shown icon: the icon's place on the map in
// pixels from the map's centre, x to the right and y up, up being the target's heading when
// the map turns with it. Headless, the drawing is the list of drawn icons.

#include "platform/core/component.hpp"

#include <span>
#include <vector>

namespace hc {

class MapIcon;

struct DrawnIcon {
    Ref<MapIcon> icon;
    float x = 0, y = 0;  // pixels from the map's centre
    bool at_rim = false; // beyond the range, clamped to the rim
};

class Minimap : public Component {
public:
    Ref<Transform> target;
    float world_radius = 100;       // metres from the centre to the rim
    float map_radius = 128;         // pixels from the centre to the rim
    bool rotate_with_target = true; // the map's up is the target's heading
    float height = 100;             // the map object's height above the target when following
    bool follow_target = true;      // move this object above the target, looking down

    std::span<const DrawnIcon> drawn() const { return drawn_; }
    // Where a world point falls on the map, before clamping (pixels from the centre).
    void map_point(Vec3 world, float& x, float& y) const;

    void late_update() override;

    static void describe(TypeBuilder<Minimap>& b) {
        b.field("target", &Minimap::target)
            .field("world_radius", &Minimap::world_radius)
            .field("map_radius", &Minimap::map_radius)
            .field("rotate_with_target", &Minimap::rotate_with_target)
            .field("height", &Minimap::height)
            .field("follow_target", &Minimap::follow_target);
    }

private:
    std::vector<DrawnIcon> drawn_;
};

} // namespace hc
