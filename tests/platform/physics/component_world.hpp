#pragma once
// A test world with the physics service installed and a Listener component that writes the
// physics callbacks it receives into a timeline ("Ball enter Zone"), optionally reacting to
// them (destroying or deactivating an object) to test handlers that change the world.

#include "platform/core/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "support/services.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hc::test {

inline ::testing::AssertionResult near(Vec3 a, Vec3 b, float tol) {
    if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tol << " of ("
           << b.x << ", " << b.y << ", " << b.z << ")";
}

inline std::vector<std::string>& physics_timeline() {
    static std::vector<std::string> t;
    return t;
}

class Listener : public Component {
public:
    // On the first enter (trigger or collision): "destroy_other", "deactivate_other",
    // "deactivate_self" or nothing.
    std::string react;

    void on_trigger_enter(Collider& other) override { seen("enter", other); }
    void on_trigger_exit(Collider& other) override { seen("exit", other); }
    void on_collision_enter(const Collision& c) override {
        last = c;
        points.assign(c.contacts.begin(), c.contacts.end());
        seen("hit", *c.collider);
    }

    Collision last;
    std::vector<ContactPoint> points;

    static void describe(TypeBuilder<Listener>& b) { b.field("react", &Listener::react); }

private:
    void seen(const char* what, Collider& other) {
        physics_timeline().push_back(game_object().name() + " " + what + " " +
                                     other.game_object().name());
        if (std::string r = std::exchange(react, {}); r == "destroy_other")
            scene().destroy(other.game_object());
        else if (r == "deactivate_other")
            other.game_object().set_active(false);
        else if (r == "deactivate_self")
            game_object().set_active(false);
    }
};

class PhysicsWorldTest {
public:
    PhysicsWorldTest() {
        register_physics_types();
        TypeRegistry::global().add<Listener>("Listener");
        physics_timeline().clear();
    }

    void load(std::string_view json) { world.load(json); }
    void load(const SceneData& data) { world.load(data); }
    GameObject& object(std::string_view path) { return world.object(path); }
    template <class T> T& get(std::string_view path) {
        T* c = object(path).get_component<T>();
        if (!c)
            throw std::runtime_error("no such component at " + std::string(path));
        return *c;
    }
    // Frames are 1/60 s and physics steps 0.02 s: a second holds 50 steps.
    void seconds(double s) { world.seconds(s); }
    void frames(int n) { world.frames(n); }
    std::vector<std::string> take_timeline() { return std::exchange(physics_timeline(), {}); }

    TestWorld world{{install::physics}};
    Physics* physics = &world.service<Physics>();
};

} // namespace hc::test
