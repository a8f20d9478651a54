/*
 * Translates scene data into the structures the mesh build and the crowd take, and checks that
 * data, including the area index of NavMeshArea. The settings check goes through build_settings(),
 * so it judges the very values a build would receive.
 */
#include "platform/navigation/nav_mesh_settings.hpp"

#include "platform/navigation/nav_detail.hpp"
#include "platform/navigation/nav_mesh_area.hpp"

#include <stdexcept>

namespace hc {

void NavMeshSettings::describe(TypeBuilder<NavMeshSettings>& b) {
    b.field("agent_radius", &NavMeshSettings::agent_radius)
        .field("agent_height", &NavMeshSettings::agent_height)
        .field("agent_max_climb", &NavMeshSettings::agent_max_climb)
        .field("agent_max_slope", &NavMeshSettings::agent_max_slope)
        .field("cell_size", &NavMeshSettings::cell_size)
        .field("cell_height", &NavMeshSettings::cell_height)
        .field("tile_size", &NavMeshSettings::tile_size)
        .field("max_obstacles", &NavMeshSettings::max_obstacles)
        .field("max_agents", &NavMeshSettings::max_agents)
        .range(1, 65535);
    b.validate(&NavMeshSettings::validate);
}

NavBuildSettings NavMeshSettings::build_settings() const {
    NavBuildSettings s;
    s.agent_radius = agent_radius;
    s.agent_height = agent_height;
    s.agent_max_climb = agent_max_climb;
    s.agent_max_slope = agent_max_slope;
    s.cell_size = cell_size;
    s.cell_height = cell_height;
    s.tile_size = tile_size;
    s.max_obstacles = max_obstacles;
    return s;
}

NavCrowdDesc NavMeshSettings::crowd_desc() const {
    // Whatever else NavCrowdDesc holds keeps its default.
    NavCrowdDesc d;
    d.max_agents = max_agents;
    return d;
}

std::string NavMeshSettings::validate(const Component& c) {
    const auto& s = static_cast<const NavMeshSettings&>(c);
    // The checker reports by throwing, while a component check reports by returning text, so the
    // exception is converted here. Other exception types pass through.
    try {
        nav_detail::validate_settings(s.build_settings());
    } catch (const std::invalid_argument& e) {
        std::string why = e.what();
        // Dropped because the returned sentence already opens with the subject: "navigation
        // settings: X" becomes "navigation settings that can make a mesh (X)".
        const std::string prefix = "navigation settings: ";
        if (why.starts_with(prefix))
            why.erase(0, prefix.size());
        return "navigation settings that can make a mesh (" + why + ")";
    }
    return {};
}

std::string NavMeshArea::validate(const Component& c) {
    const auto& a = static_cast<const NavMeshArea&>(c);
    // -1 is the one negative value with a meaning, solid but not walkable; the rest must be a
    // valid area index.
    if (a.area < -1 || a.area >= kNavAreaCount)
        return "a navigation area of 0 to 15, or -1 for not walkable";
    return {};
}

} // namespace hc
