#pragma once
// A navigation obstacle on a scene object: a cylinder (radius, height) or a box (size) around
// `center` in the object's frame, following the object as it moves and turns about the
// vertical.
//
// With `carve` the obstacle cuts its footprint (grown by the mesh's agent radius) out of the
// navigation mesh, so that paths go around it; moves smaller than `move_threshold` (and turns
// under 2 degrees) do not cut again. Without `carve` it stands in the crowd as a still circle
// that agents steer around but plan through.
//
// While enabled on an active object it is in the Navigation service; disabling it or
// deactivating the object takes it out (and undoes its cut). Changes of the fields take effect
// at the next navigation update.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/navigation/nav_types.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace hc {

class Navigation;

enum class NavMeshObstacleShape : std::int32_t { cylinder, box };
std::span<const std::string_view> enum_names(NavMeshObstacleShape);

class NavMeshObstacle : public Component {
public:
    // Scene data.
    NavMeshObstacleShape shape = NavMeshObstacleShape::cylinder;
    Vec3 center{};       // in the object's frame
    Vec3 size{1, 1, 1};  // box edge lengths, before the object's scale
    float radius = 0.5f; // cylinder
    float height = 2;    // cylinder
    bool carve = true;
    float move_threshold = 0.1f; // m

    NavMeshObstacle() = default;
    ~NavMeshObstacle() override;

    static void describe(TypeBuilder<NavMeshObstacle>& b);
    static std::string validate(const Component& c);

    // The shape in world space as the object stands now.
    NavObstacleDesc world_shape() const;
    // Cut into the mesh (or standing in the crowd, without carve).
    bool in_navigation() const;

    void on_enable() override;
    void on_disable() override;

private:
    friend class Navigation;

    Navigation* nav_ = nullptr;
    std::int32_t slot_ = -1;
    NavObstacleId carved_;   // in the mesh, with carve
    NavAgentId standing_;    // in the crowd, without carve
    NavObstacleDesc pushed_; // last handed over
};

} // namespace hc
