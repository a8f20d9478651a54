#pragma once
// How a scene's navigation mesh is built, as scene data: put one on any object of the scene.
// Without one the mesh is built with these defaults. Settings that cannot make a mesh (cells
// too small for the agent, tiles too large) are refused when the scene file is loaded.

#include "platform/core/component.hpp"
#include "platform/navigation/nav_types.hpp"

#include <cstdint>
#include <string>

namespace hc {

class NavMeshSettings : public Component {
public:
    float agent_radius = 0.5f;        // m: walls and obstacles are kept this far from the mesh
    float agent_height = 2;           // m of clearance an agent needs
    float agent_max_climb = 0.75f;    // m, highest step
    float agent_max_slope = 45;       // degrees
    float cell_size = 0.3f;           // m, horizontal voxel size
    float cell_height = 0.2f;         // m, vertical voxel size
    std::int32_t tile_size = 64;      // cells along a tile side
    std::int32_t max_obstacles = 256; // carved at once
    std::int32_t max_agents = 1024;   // agents (and uncarved obstacles) at once

    static void describe(TypeBuilder<NavMeshSettings>& b);
    static std::string validate(const Component& c);

    NavBuildSettings build_settings() const;
    NavCrowdDesc crowd_desc() const;
};

} // namespace hc
