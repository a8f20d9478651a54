/*
 * Keeps the list of shown icons in step with the icons themselves: an icon joins on enabling and
 * leaves on disabling or destruction. Each icon stores its index in the list, and add and remove
 * update both together, so removal seldom needs a search.
 */
#include "platform/kits/map_icon.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/kits/map_icons.hpp"

#include <algorithm>

namespace hc {

void MapIcon::remove_icon(bool destroy) {
    // Taken off at once, as destruction waits for the end of the frame. A later on_disable finds
    // the slot at -1 and does nothing.
    if (auto* s = scene().service<MapIcons>())
        s->remove(*this);
    if (destroy)
        scene().destroy(*this);
    else
        set_enabled(false);
}

void MapIcon::on_enable() {
    if (auto* s = scene().service<MapIcons>())
        s->add(*this);
}

void MapIcon::on_disable() {
    if (auto* s = scene().service<MapIcons>())
        s->remove(*this);
}

void MapIcon::on_destroy() {
    on_disable();
}

bool MapIcons::remove_icon(GameObject& owner, bool destroy) {
    MapIcon* icon = owner.get_component<MapIcon>();
    if (!icon)
        return false;
    icon->remove_icon(destroy);
    return true;
}

void MapIcons::add(MapIcon& icon) {
    if (icon.slot_ >= 0)
        return;
    icon.slot_ = static_cast<std::int32_t>(icons_.size());
    icons_.emplace_back(icon);
}

void MapIcons::remove(MapIcon& icon) {
    if (icon.slot_ < 0)
        return;
    // Swap with the last entry so removal costs the same wherever the icon sits.
    auto i = static_cast<std::size_t>(icon.slot_);
    if (i >= icons_.size() || icons_[i].get() != &icon) {
        // Not where it says (a registry it never joined): look for it instead.
        auto it = std::find(icons_.begin(), icons_.end(), &icon);
        icon.slot_ = -1;
        if (it == icons_.end())
            return;
        i = static_cast<std::size_t>(it - icons_.begin());
    }
    // With A, B and C listed, removing A moves C to index 0 and sets its slot to 0.
    if (i + 1 < icons_.size()) {
        icons_[i] = icons_.back();
        if (MapIcon* moved = icons_[i].get())
            moved->slot_ = static_cast<std::int32_t>(i);
    }
    icons_.pop_back();
    icon.slot_ = -1;
}

} // namespace hc
