// The navigation service's life: building the mesh at scene load, the queries, registration.

#include "platform/navigation/navigation.hpp"

#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_area.hpp"
#include "platform/navigation/nav_mesh_obstacle.hpp"
#include "platform/navigation/nav_mesh_settings.hpp"
#include "platform/navigation/nav_scene_geometry.hpp"
#include "platform/storage/storage.hpp"

namespace hc {

Navigation& Scene::navigation() const {
    return required_service<Navigation>();
}

Navigation::Navigation() = default;

// Clears the back pointers and handles only; the agents and carved obstacles themselves go with
// the crowd and the mesh.
Navigation::~Navigation() {
    // Components outliving the service (not the case in a scene, which goes first) forget it.
    for (NavMeshAgent* a : agents_) {
        a->nav_ = nullptr;
        a->slot_ = -1;
        a->id_ = {};
    }
    for (NavMeshObstacle* o : obstacles_) {
        o->nav_ = nullptr;
        o->slot_ = -1;
        o->carved_ = {};
        o->standing_ = {};
    }
}

void Navigation::scene_loaded(Scene& scene) {
    rebuild(scene);
}

// Components stay registered but lose their handles, which mean nothing to the next mesh and
// crowd. The crowd goes first because it refers to the mesh.
void Navigation::drop_mesh() {
    for (NavMeshAgent* a : agents_)
        a->id_ = {};
    for (NavMeshObstacle* o : obstacles_) {
        o->carved_ = {};
        o->standing_ = {};
    }
    crowd_.reset();
    mesh_.reset();
}

void Navigation::rebuild(Scene& scene) {
    drop_mesh();
    // Cleared before the early return below, so a scene without geometry reports no error from an
    // earlier build.
    build_error_.clear();
    SceneNavInput in = collect_scene_geometry(scene);
    geometry_colliders_ = in.colliders;
    if (in.geometry.boxes.empty() && in.geometry.triangle_count() == 0)
        return; // nothing to walk on: agents stay off the mesh
    std::filesystem::path cache_dir;
    if (const Storage* storage = scene.service<Storage>())
        cache_dir = storage->folder().root();
    try {
        mesh_ = std::make_unique<NavMesh>(NavMesh::build(in.geometry, in.settings, cache_dir));
        crowd_ = std::make_unique<NavCrowd>(*mesh_, in.crowd);
    } catch (const std::exception& e) {
        // The mesh may already stand when the crowd's constructor throws. Dropping both keeps the
        // rule that they exist together or not at all, on which placing an obstacle relies: it
        // tests only the mesh and then may use the crowd.
        crowd_.reset();
        mesh_.reset();
        build_error_ = e.what();
        log::error("navigation: scene " + scene.name() + " gets no navigation mesh from its " +
                   std::to_string(in.colliders) + " static colliders: " + build_error_);
        return;
    }
    // Components that registered before the mesh existed, or lost their handles in drop_mesh, get
    // their places now.
    for (NavMeshAgent* a : agents_)
        place(*a);
    for (NavMeshObstacle* o : obstacles_)
        place(*o);
}

std::optional<Vec3> Navigation::sample_position(Vec3 position, float max_distance,
                                                std::int32_t area_mask) const {
    NavPoint p;
    // The cast keeps the bits: -1 becomes all ones, every area, and 5 allows areas 0 and 2.
    if (!mesh_ ||
        !mesh_->nearest_point(position, max_distance, static_cast<std::uint32_t>(area_mask), p))
        return std::nullopt;
    return p.position;
}

NavPathStatus Navigation::calculate_path(Vec3 from, Vec3 to, std::int32_t area_mask,
                                         std::vector<Vec3>& corners) const {
    // Emptied first, so that a caller's old corners do not survive when there is no mesh.
    corners.clear();
    if (!mesh_)
        return NavPathStatus::none;
    return mesh_->find_path(from, to, static_cast<std::uint32_t>(area_mask), corners);
}

void register_navigation_types() {
    auto& r = TypeRegistry::global();
    r.add<NavMeshAgent>("NavMeshAgent");
    r.add<NavMeshObstacle>("NavMeshObstacle");
    r.add<NavMeshSettings>("NavMeshSettings");
    r.add<NavMeshArea>("NavMeshArea");
}

} // namespace hc
