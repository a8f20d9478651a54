#include "platform/kits/minimap.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/kits/map_icon.hpp"
#include "platform/kits/map_icons.hpp"

#include <cmath>

namespace hc {

void Minimap::map_point(Vec3 world, float& x, float& y) const {
    x = y = 0;
    const Transform* t = target.get();
    if (!t || !(world_radius > 0))
        return;
    const Vec3 d = world - t->position();
    float east = d.x, north = d.z;
    if (rotate_with_target) {
        // Turn the offset so the target's heading points up the map.
        Vec3 f = t->forward();
        f.y = 0;
        if (f.sqr_magnitude() > 1e-8f) {
            f = f.normalized();
            const Vec3 r{f.z, 0, -f.x}; // right of the heading, in the ground plane
            east = d.x * r.x + d.z * r.z;
            north = d.x * f.x + d.z * f.z;
        }
    }
    const float k = map_radius / world_radius;
    x = east * k;
    y = north * k;
}

void Minimap::late_update() {
    drawn_.clear(); // keeps its capacity: no allocation once the icon count has been seen
    const Transform* t = target.get();
    if (!t)
        return;
    if (follow_target) {
        const Vec3 p = t->position();
        transform().set_position({p.x, p.y + height, p.z});
        // Looking straight down, the top of the view along the heading (or world forward).
        Vec3 f = rotate_with_target ? t->forward() : Vec3::forward();
        f.y = 0;
        if (f.sqr_magnitude() < 1e-8f)
            f = Vec3::forward();
        transform().set_rotation(Quat::look_rotation(Vec3::down(), f.normalized()));
    }
    const MapIcons* icons = scene().service<MapIcons>();
    if (!icons || !(map_radius > 0) || !(world_radius > 0) || !std::isfinite(map_radius) ||
        !std::isfinite(world_radius))
        return;
    for (const Ref<MapIcon>& r : icons->shown()) {
        MapIcon* icon = r.get();
        if (!icon)
            continue;
        DrawnIcon d{r};
        map_point(icon->transform().position(), d.x, d.y);
        const float dist = std::sqrt(d.x * d.x + d.y * d.y);
        if (!std::isfinite(dist))
            continue;
        if (dist > map_radius) {
            if (!icon->clamp_to_edge)
                continue;
            d.x *= map_radius / dist;
            d.y *= map_radius / dist;
            d.at_rim = true;
        }
        drawn_.push_back(d);
    }
}

} // namespace hc
