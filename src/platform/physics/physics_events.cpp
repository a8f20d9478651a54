// Trigger and contact callbacks after a step. Each event reaches the components of both
// colliders' objects and, for a collider on a child of a body, of the body's object too.
// Handlers may deactivate or destroy either side, so both colliders are looked up again
// before every call: one taken out of the world ends the event's deliveries.

#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"

namespace hc {

GameObject& Collision::game_object() const {
    return collider->game_object();
}

Transform& Collision::transform() const {
    return rigidbody ? rigidbody->transform() : collider->transform();
}

namespace {

// The objects an event on collider `c` reaches: its own and its body's, when different.
struct Receivers {
    GameObject* objects[2] = {nullptr, nullptr};
    explicit Receivers(const Collider& c) {
        objects[0] = &c.game_object();
        if (const Rigidbody* b = c.attached_rigidbody(); b && &b->game_object() != objects[0])
            objects[1] = &b->game_object();
    }
};

} // namespace

void Physics::deliver_events() {
    for (const TriggerEvent& e : world_.trigger_events()) {
        Collider* const t = colliders_.find(e.trigger_user);
        Collider* const o = colliders_.find(e.other_user);
        if (!t || !o)
            continue;
        const std::uint64_t tu = e.trigger_user, ou = e.other_user;
        auto still = [&] { return colliders_.find(tu) == t && colliders_.find(ou) == o; };
        const bool enter = e.phase == EventPhase::begin;
        const Hook hook = enter ? hook_trigger_enter : hook_trigger_exit;
        auto send = [&](GameObject* to, Collider& other) {
            if (!to)
                return;
            const auto& comps = to->components();
            for (std::size_t i = 0; i < comps.size() && still(); ++i) {
                Component& c = *comps[i];
                if (!c.type().has(hook) || !c.is_active_and_enabled())
                    continue;
                if (enter)
                    c.on_trigger_enter(other);
                else
                    c.on_trigger_exit(other);
            }
        };
        const Receivers rt(*t), ro(*o);
        for (GameObject* to : rt.objects)
            send(to, *o);
        for (GameObject* to : ro.objects)
            send(to, *t);
    }

    for (const ContactEvent& e : world_.contact_events()) {
        if (e.phase != EventPhase::begin)
            continue;
        Collider* const a = colliders_.find(e.a_user);
        Collider* const b = colliders_.find(e.b_user);
        if (!a || !b)
            continue;
        const std::uint64_t au = e.a_user, bu = e.b_user;
        auto still = [&] { return colliders_.find(au) == a && colliders_.find(bu) == b; };
        auto send = [&](GameObject* to, const Collision& hit) {
            if (!to)
                return;
            const auto& comps = to->components();
            for (std::size_t i = 0; i < comps.size() && still(); ++i) {
                Component& c = *comps[i];
                if (c.type().has(hook_collision) && c.is_active_and_enabled())
                    c.on_collision_enter(hit);
            }
        };
        const std::span<const ContactPoint> points = world_.contact_points(e);
        // Seen from a: the other is b, normals already point from b towards a.
        Collision seen_by_a{b, bodies_.find(e.body_b_user), e.relative_velocity, points};
        const Receivers ra(*a);
        for (GameObject* to : ra.objects)
            send(to, seen_by_a);
        if (!still())
            continue;
        flipped_.assign(points.begin(), points.end());
        for (ContactPoint& p : flipped_)
            p.normal = -p.normal;
        Collision seen_by_b{a, bodies_.find(e.body_a_user), -e.relative_velocity, flipped_};
        const Receivers rb(*b);
        for (GameObject* to : rb.objects)
            send(to, seen_by_b);
    }
}

} // namespace hc
