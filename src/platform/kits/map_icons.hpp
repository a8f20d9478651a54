#pragma once
// The minimap kit's service: the icons currently shown, kept as a list the minimap walks each
// frame (no scene search), and the operation that removes an object's icon.

#include "platform/core/handle.hpp"
#include "platform/core/service.hpp"

#include <span>
#include <vector>

namespace hc {

class GameObject;
class MapIcon;

class MapIcons : public Service {
public:
    static constexpr std::string_view kServiceName = "MapIcons";
    // Removes the icon on `owner` (see MapIcon::remove_icon); false when it has none.
    bool remove_icon(GameObject& owner, bool destroy);
    std::span<const Ref<MapIcon>> shown() const { return icons_; }

    // Called by the icons.
    void add(MapIcon& icon);
    void remove(MapIcon& icon);

private:
    std::vector<Ref<MapIcon>> icons_;
};

} // namespace hc
