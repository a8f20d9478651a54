#pragma once
// Internal to the navigation module: what a scene gives the mesh build.

#include "platform/navigation/nav_types.hpp"

#include <cstddef>

namespace hc {

class Scene;

struct SceneNavInput {
    NavGeometry geometry;
    NavBuildSettings settings;
    NavCrowdDesc crowd;
    std::size_t colliders = 0; // static colliders turned into geometry
};

// Walks the live tree once: the static solid colliders as boxes, and the first
// NavMeshSettings found (depth first, in sibling order).
SceneNavInput collect_scene_geometry(Scene& scene);

} // namespace hc
