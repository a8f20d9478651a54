#pragma once
// A runtime with the storage and navigation services, loading the navigation fixture scenes
// (tests/fixtures/navigation) or scene text.

#include "platform/core/game_object.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_obstacle.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/storage/storage.hpp"
#include "support/services.hpp"
#include "support/test_world.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace hc::test {

inline constexpr float kFrame = 1.0f / 60;

class NavScene : public testing::Test {
protected:
    static void SetUpTestSuite() {
        register_physics_types();
        register_navigation_types();
    }

    // A fresh runtime on `data_dir` (the folder the mesh cache goes to).
    void start(const std::filesystem::path& data_dir) {
        RuntimeOptions o;
        o.scenes_dir = std::filesystem::path(HEROCITY_FIXTURES_DIR) / "navigation";
        o.data_dir = data_dir;
        world_.reset();
        world_ = std::make_unique<TestWorld>(
            std::initializer_list<Install>{install::storage, install::navigation}, o);
    }
    void open(const std::string& scene = "NavYard") {
        start(data_.path());
        world_->runtime().load_scene_now(scene);
    }
    void open_text(const std::string& json) {
        start(data_.path());
        world_->load(json);
    }

    TestWorld& world() { return *world_; }
    Scene& scene() { return world_->scene(); }
    Navigation& nav() { return scene().navigation(); }
    GameObject& object(std::string_view path) { return world_->object(path); }
    template <class T> T& component(std::string_view path) {
        T* c = object(path).get_component<T>();
        if (!c)
            throw std::runtime_error("no such component on " + std::string(path));
        return *c;
    }
    NavMeshAgent& walker() { return component<NavMeshAgent>("/Walker"); }
    Vec3 goal() { return object("/Goal").transform().position(); }

    TempDir data_;
    std::unique_ptr<TestWorld> world_;
};

// Horizontal distance from a point to the 4 m by 4 m block at the origin (negative inside).
inline float block_distance(Vec3 p) {
    const float dx = std::abs(p.x) - 2, dz = std::abs(p.z) - 2;
    if (dx <= 0 && dz <= 0)
        return std::max(dx, dz);
    return std::hypot(std::max(dx, 0.0f), std::max(dz, 0.0f));
}

} // namespace hc::test
