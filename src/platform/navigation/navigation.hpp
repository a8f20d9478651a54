#pragma once
// The navigation service: the scene's navigation mesh, its crowd of agents and its obstacles.
// Reached through scene.navigation().
//
// When a scene file has been loaded the mesh is built from the scene's static geometry: the
// enabled, solid box, sphere and capsule colliders of active objects with no Rigidbody on
// them or above them, leaving out objects that carry an agent or an obstacle (they move). Box
// tops are walkable (see NavMeshArea); the build follows the scene's NavMeshSettings. With a
// Storage service the built mesh is cached in its data folder, keyed by the geometry and the
// settings; a later load of the same scene reads the file, and a damaged file is rebuilt. A
// scene without such colliders (or whose geometry cannot make a mesh, which is logged) has no
// mesh: its agents stay off the mesh and queries find nothing.
//
// Each frame, after routines and before animators: obstacles follow their objects, agents
// take up the changes of their fields and of their objects' positions, the crowd advances
// (carving pending obstacle changes first), and agents move their objects. No game code runs
// during the update.

#include "platform/core/service.hpp"
#include "platform/navigation/nav_crowd.hpp"
#include "platform/navigation/nav_mesh.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hc {

class NavMeshAgent;
class NavMeshObstacle;
class Scene;

class Navigation : public Service {
public:
    static constexpr std::string_view kServiceName = "Navigation";
    Navigation();
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    void scene_loaded(Scene& scene) override;
    void frame_update(Scene& scene, float dt) override;

    // Builds the mesh from the scene as it stands now (what a scene load does).
    void rebuild(Scene& scene);

    // The mesh point nearest `position` within `max_distance` on an area in `area_mask`
    // (bit a for area a; -1 = every area); none without a mesh or when nothing is that near.
    std::optional<Vec3> sample_position(Vec3 position, float max_distance,
                                        std::int32_t area_mask = -1) const;
    // The corners of the shortest path between the mesh points nearest `from` and `to`
    // (start and end included); `corners` is empty when the status is none.
    NavPathStatus calculate_path(Vec3 from, Vec3 to, std::int32_t area_mask,
                                 std::vector<Vec3>& corners) const;

    bool has_mesh() const { return mesh_ != nullptr; }
    const NavMesh* mesh() const { return mesh_.get(); }
    NavMesh* mesh() { return mesh_.get(); }
    NavCrowd* crowd() { return crowd_.get(); }
    const NavCrowd* crowd() const { return crowd_.get(); }
    // Why the last build made no mesh ("" when it made one or the scene had no geometry).
    const std::string& build_error() const { return build_error_; }
    // Static colliders the last build used.
    std::size_t geometry_colliders() const { return geometry_colliders_; }

    std::size_t agent_count() const { return agents_.size(); }
    std::size_t obstacle_count() const { return obstacles_.size(); }

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;

    void add(NavMeshAgent& a);
    void remove(NavMeshAgent& a);
    void add(NavMeshObstacle& o);
    void remove(NavMeshObstacle& o);
    void place(NavMeshAgent& a);
    void place(NavMeshObstacle& o);
    void unplace(NavMeshObstacle& o);
    void push_params(NavMeshAgent& a);
    void follow(NavMeshObstacle& o);
    void move_object(NavMeshAgent& a, float dt);
    void drop_mesh();

    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_; // refers to *mesh_
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    std::string build_error_;
    std::size_t geometry_colliders_ = 0;
};

// Registers NavMeshAgent, NavMeshObstacle, NavMeshSettings and NavMeshArea with their scene-file
// checks. Idempotent.
void register_navigation_types();

} // namespace hc
