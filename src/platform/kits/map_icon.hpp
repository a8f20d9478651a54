#pragma once
// The minimap kit's icon: attached to a scene object, it shows that object on the minimap
// while it is enabled and its object active.

#include "platform/core/component.hpp"

#include <cstdint>

namespace hc {

class MapIcon : public Component {
public:
    AssetRef<Texture> sprite;
    Color color;
    bool clamp_to_edge = true; // beyond the minimap's range, drawn at its rim instead of hidden

    // Takes the icon off the minimap. With `destroy` the icon component is destroyed (at the
    // end of the frame, for good); without, it is disabled and comes back when enabled again.
    void remove_icon(bool destroy);
    bool shown() const { return slot_ >= 0; }

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    static void describe(TypeBuilder<MapIcon>& b) {
        b.field("sprite", &MapIcon::sprite)
            .field("color", &MapIcon::color)
            .field("clamp_to_edge", &MapIcon::clamp_to_edge)
            .message("remove_icon", &MapIcon::remove_icon);
    }

private:
    friend class MapIcons;
    std::int32_t slot_ = -1; // index in the registry while shown
};

} // namespace hc
