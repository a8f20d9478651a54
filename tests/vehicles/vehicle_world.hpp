/*
 * Builds a fresh world for each test and records what its components report. The fixture's
 * constructor adds the services before a test body runs, so a test can load its scene, steer
 * through the scripted input, step time by seconds or frames, and then read the transforms,
 * components and recorded events. Reported events travel through the telemetry service into a
 * vector that the fixture owns.
 */
#pragma once
// A scene for the vehicles: a TestWorld with input and physics, the vehicle types registered,
// and the telemetry events the components report, kept for reading.

#include "game_services/telemetry.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/input.hpp"
#include "platform/ui/ui_types.hpp"
#include "support/test_world.hpp"
#include "vehicles/vehicle_types.hpp"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hc::test {

struct ReportedEvent {
    std::string type;
    // The transparent std::less<> lets number() search by string_view without building a string.
    std::map<std::string, EventValue, std::less<>> fields;
    std::optional<Vec3> where;
    // Gives -1 both for a missing key and for a value held as another type than double, so a field
    // that is really -1 looks the same.
    double number(std::string_view key) const {
        auto it = fields.find(key);
        return it != fields.end() && std::holds_alternative<double>(it->second)
                   ? std::get<double>(it->second)
                   : -1;
    }
};

class TelemetryLog final : public Telemetry {
public:
    explicit TelemetryLog(std::vector<ReportedEvent>& out) : out_(out) {}
    void event(std::string_view type, std::initializer_list<EventField> fields,
               std::optional<Vec3> where) override {
        ReportedEvent e{std::string(type), {}, where};
        // Keys are copied into owned strings; if a key is repeated, emplace keeps the first value.
        for (const EventField& f : fields)
            e.fields.emplace(std::string(f.key), f.value);
        out_.push_back(std::move(e));
    }

private:
    std::vector<ReportedEvent>& out_;
};

class VehicleWorld : public ::testing::Test {
protected:
    VehicleWorld() {
        // A static initialiser runs once per process, while gtest constructs this fixture anew for
        // each test.
        static const bool registered = [] {
            register_ui_types();
            register_physics_types();
            register_vehicle_types();
            return true;
        }();
        (void)registered;
        Scene& s = world.scene();
        s.add_service(std::make_unique<ScriptedInput>(world.runtime().time()));
        physics = &s.add_service(std::make_unique<Physics>(s));
        s.add_service(std::unique_ptr<Telemetry>(std::make_unique<TelemetryLog>(events)));
    }

    ScriptedInput& input() { return *world.scene().service<ScriptedInput>(); }
    GameObject& object(std::string_view path) { return world.object(path); }
    Transform& transform(std::string_view path) { return world.object(path).transform(); }
    template <class T> T& component(std::string_view path) {
        T* c = world.object(path).get_component<T>();
        // Throws because a reference has no null to return; gtest reports the exception as a
        // failure of that test.
        if (!c)
            throw std::runtime_error("no such component at " + std::string(path));
        return *c;
    }
    void seconds(double s) { world.seconds(s); }
    void frames(int n) { world.frames(n); }

    std::vector<ReportedEvent> events; // outlives the world, whose telemetry writes into it
    TestWorld world;
    Physics* physics = nullptr;
};

// Compares straight-line distance, not each axis: offsets of 0.3 and 0.4 count as 0.5. A distance
// equal to tol passes, and NaN fails.
inline ::testing::AssertionResult near(Vec3 a, Vec3 b, float tol) {
    if ((a - b).magnitude() <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tol << " of ("
           << b.x << ", " << b.y << ", " << b.z << ")";
}

} // namespace hc::test
