// Scene geometry for the mesh build. Every static collider becomes a solid box: a box collider
// as it is, a sphere or capsule as its bounding box in the object's frame (their round tops are
// not walked on). The order follows the tree, so that the same scene gives the same cache key.

#include "platform/navigation/nav_scene_geometry.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_area.hpp"
#include "platform/navigation/nav_mesh_obstacle.hpp"
#include "platform/navigation/nav_mesh_settings.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"

#include <algorithm>
#include <cmath>

namespace hc {
namespace {

Vec3 abs3(Vec3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// The collider's shape as a solid box in world space.
NavBox box_of(const Collider& c, std::uint8_t walkable_area) {
    const ShapeDesc s = c.shape();
    const Transform& t = c.transform();
    const Vec3 scale = abs3(t.lossy_scale());
    NavBox b;
    b.center = t.transform_point(s.center);
    b.rotation = t.rotation();
    switch (s.kind) {
    case ShapeKind::box:
        b.half_extents = hc::scale(abs3(s.size), scale) * 0.5f;
        b.area = walkable_area;
        break;
    case ShapeKind::sphere: {
        const float r = std::abs(s.radius) * std::max({scale.x, scale.y, scale.z});
        b.half_extents = {r, r, r};
        b.area = kNavNotWalkable;
        break;
    }
    case ShapeKind::capsule: {
        const int axis = static_cast<int>(s.direction);
        const float across[3] = {scale.x, scale.y, scale.z};
        float r_scale = 0;
        for (int i = 0; i < 3; ++i)
            if (i != axis)
                r_scale = std::max(r_scale, across[i]);
        const float r = std::abs(s.radius) * r_scale;
        const float half_length = std::max(std::abs(s.height) * across[axis] * 0.5f, r);
        float h[3] = {r, r, r};
        h[axis] = half_length;
        b.half_extents = {h[0], h[1], h[2]};
        b.area = kNavNotWalkable;
        break;
    }
    }
    return b;
}

struct Walk {
    SceneNavInput& out;
    bool settings_found = false;

    void object(const GameObject& o, const NavMeshArea* area, bool dynamic) {
        if (!o.active_in_hierarchy())
            return;
        bool moves = false;
        for (const auto& comp : o.components()) {
            const Component* c = comp.get();
            if (dynamic_cast<const Rigidbody*>(c)) {
                dynamic = true;
            } else if (dynamic_cast<const NavMeshAgent*>(c) ||
                       dynamic_cast<const NavMeshObstacle*>(c)) {
                moves = true;
            } else if (const auto* a = dynamic_cast<const NavMeshArea*>(c)) {
                if (a->enabled())
                    area = a;
            } else if (const auto* s = dynamic_cast<const NavMeshSettings*>(c)) {
                if (!settings_found && s->enabled()) {
                    settings_found = true;
                    out.settings = s->build_settings();
                    out.crowd = s->crowd_desc();
                }
            }
        }
        if (!dynamic && !moves && !(area && area->ignore)) {
            const std::uint8_t walkable =
                area ? (area->area < 0 ? kNavNotWalkable : static_cast<std::uint8_t>(area->area))
                     : std::uint8_t{0};
            for (const auto& comp : o.components()) {
                const auto* c = dynamic_cast<const Collider*>(comp.get());
                if (!c || !c->enabled() || c->trigger())
                    continue;
                const NavBox b = box_of(*c, walkable);
                // Degenerate shapes make nothing; non-finite ones are refused by the physics
                // checks at load and would only fail the whole build here.
                if (!b.center.finite() || !b.half_extents.finite() || !b.rotation.finite())
                    continue;
                out.geometry.add_box(b);
                ++out.colliders;
            }
        }
        for (const Transform* child : o.transform().children())
            object(child->game_object(), area, dynamic);
    }
};

} // namespace

SceneNavInput collect_scene_geometry(Scene& scene) {
    SceneNavInput in;
    Walk walk{in};
    for (const Transform* root : scene.root_transforms())
        walk.object(root->game_object(), nullptr, false);
    return in;
}

} // namespace hc
