/*
 * Wraps a physics world for tests: it creates named colliders and bodies, advances time and writes
 * down what happened. Each name goes into a table and its number travels through the world as the
 * user value, so that hits and events can be turned back into names. Stepping reads the world's
 * trigger and contact events after each step and adds them to the timeline. Steps taken directly
 * on the public world are neither counted nor recorded.
 */
#pragma once
// A small physics test context: a world, named bodies and colliders, stepping by steps or
// seconds, and a timeline of the events each step produced ("12 enter Zone Box").

#include "platform/physics/physics_world.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace hc::test {

class PhysicsTestContext {
public:
    explicit PhysicsTestContext(const WorldDesc& desc = {}) : world(desc) {}

    PhysicsWorld world;
    float dt = 0.02f;
    int steps = 0;
    std::vector<std::string> timeline;

    // User values are indices into the name table, so events and hits read by name.
    std::uint64_t named(const std::string& name) {
        // The value is the size after the push, so the first name gets 1 and 0 is left to mean no
        // name. Repeated names get separate values with the same text.
        names_.push_back(name);
        return names_.size();
    }
    std::string name(std::uint64_t user) const {
        return user >= 1 && user <= names_.size() ? names_[user - 1] : "?";
    }

    // A 200 m square floor, 1 m thick, its top at `top`.
    ColliderId create_floor(float top = 0, int layer = 0) {
        ColliderDesc d;
        d.shape.size = {200, 1, 200};
        // Half the 1 m thickness is taken off because the pose is the box's centre.
        d.pose.position = {0, top - 0.5f, 0};
        d.layer = layer;
        d.user = named("Floor");
        return world.create_collider(d);
    }

    ColliderId create_static_box(const std::string& n, Vec3 position, Vec3 size = {1, 1, 1},
                                 int layer = 0, bool trigger = false) {
        // No body is set, which makes the collider static, and no shape kind is set, so this
        // relies on the default being a box.
        ColliderDesc d;
        d.shape.size = size;
        d.pose.position = position;
        d.layer = layer;
        d.is_trigger = trigger;
        d.user = named(n);
        return world.create_collider(d);
    }

    ColliderId create_trigger(const std::string& n, Vec3 position, Vec3 size) {
        return create_static_box(n, position, size, 0, true);
    }

    BodyId create_body(const std::string& n, Vec3 position, BodyDesc d = {}) {
        // The position and user value in the given description are overwritten; the rest, such as
        // its rotation, is kept.
        d.pose.position = position;
        d.user = named(n);
        return world.create_body(d);
    }

    ColliderId add_shape(BodyId body, const ShapeDesc& shape, Vec3 local = {},
                         const std::string& n = {}, bool trigger = false, int layer = 0) {
        ColliderDesc d;
        d.shape = shape;
        d.pose.position = local;
        d.body = body;
        d.is_trigger = trigger;
        d.layer = layer;
        // Without a name the collider takes its body's, under a new user value, so events read as
        // if the body itself were named.
        d.user = named(n.empty() ? name(world.body_user(body)) : n);
        return world.create_collider(d);
    }

    BodyId create_box(const std::string& n, Vec3 position, Vec3 size = {1, 1, 1}, BodyDesc d = {}) {
        const BodyId b = create_body(n, position, d);
        ShapeDesc s;
        s.size = size;
        add_shape(b, s, {}, n);
        return b;
    }

    BodyId create_sphere(const std::string& n, Vec3 position, float radius, BodyDesc d = {}) {
        const BodyId b = create_body(n, position, d);
        ShapeDesc s;
        s.kind = ShapeKind::sphere;
        s.radius = radius;
        add_shape(b, s, {}, n);
        return b;
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world.step(dt);
            // Counted before recording, so events of the first step are marked 1.
            ++steps;
            record();
        }
    }

    // Adding a half rounds to the nearest step; a quotient of 24.9999 would otherwise be cut to
    // 24.
    void simulate(float seconds) { step(static_cast<int>(seconds / dt + 0.5f)); }

    Vec3 position(BodyId b) const { return world.body_pose(b).position; }

    // Timeline lines without their step numbers, in order.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        // Cuts after the first space, so "12 enter Zone Box" becomes "enter Zone Box" and spaces
        // within names survive.
        for (const std::string& line : timeline)
            out.push_back(line.substr(line.find(' ') + 1));
        return out;
    }

private:
    void record() {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%d ", steps);
        // Trigger events go in before contact events, so order within one step is by kind and not
        // by time.
        for (const TriggerEvent& e : world.trigger_events())
            timeline.push_back(prefix +
                               std::string(e.phase == EventPhase::begin ? "enter " : "exit ") +
                               name(e.trigger_user) + " " + name(e.other_user));
        for (const ContactEvent& e : world.contact_events())
            timeline.push_back(prefix +
                               std::string(e.phase == EventPhase::begin ? "touch " : "part ") +
                               name(e.a_user) + " " + name(e.b_user));
    }

    std::vector<std::string> names_;
};

inline ShapeDesc box_shape(Vec3 size) {
    ShapeDesc s;
    s.size = size;
    return s;
}
// The centre is kept in the shape, apart from the collider pose that add_shape sets, so one
// collider can have both offsets.
inline ShapeDesc sphere_shape(float radius, Vec3 center = {}) {
    ShapeDesc s;
    s.kind = ShapeKind::sphere;
    s.radius = radius;
    s.center = center;
    return s;
}
inline ShapeDesc capsule_shape(float radius, float height, Vec3 center = {}, Axis axis = Axis::y) {
    ShapeDesc s;
    s.kind = ShapeKind::capsule;
    s.radius = radius;
    s.height = height;
    s.center = center;
    s.direction = axis;
    return s;
}

} // namespace hc::test
