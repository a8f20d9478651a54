#include "vehicles/wheel_script.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "vehicles/wheel_car.hpp"

#include <algorithm>

namespace hc {

namespace {

// The gap a wheel counts when there is no ground below it at all.
constexpr float kNoGround = 10;
// How far past the suspension's reach the ground probe looks.
constexpr float kProbeBeyond = 0.5f;

} // namespace

void wheel_script::on_start() {
    if (const Transform* mesh = wheelObj.get())
        WheelstartPos = mesh->local_position();
    SphereCollider* sphere = get_component<SphereCollider>();
    radius = sphere ? sphere->radius : 0;
    touchGround = false;
    suspensionRange = radius / 3 * wheelHangDistance;
    goalPos = WheelstartPos;
    sphere_ = Ref<SphereCollider>(sphere);
    physics_ = scene().service<Physics>();
    find_car();
}

void wheel_script::find_car() {
    host_ = {};
    host_car_ = nullptr;
    if (GameObject* o = body_and_wheel_meshes.get())
        for (const auto& c : o->components())
            if (auto* found = dynamic_cast<WheelCar*>(c.get())) {
                host_ = Ref<Component>(*c);
                host_car_ = found;
                return;
            }
}

WheelCar* wheel_script::car() {
    // The car found before, while it lives and is still on the object configured.
    const Component* c = host_.get();
    const GameObject* o = body_and_wheel_meshes.get();
    if (!c || &c->game_object() != o)
        find_car();
    return host_.get() ? host_car_ : nullptr;
}

float wheel_script::ground_gap() {
    if (!physics_)
        physics_ = scene().service<Physics>();
    Physics* physics = physics_;
    if (!physics)
        return kNoGround;
    if (!sphere_)
        sphere_ = Ref<SphereCollider>(get_component<SphereCollider>());
    const SphereCollider* sphere = sphere_.get();
    const Vec3 centre = transform().transform_point(sphere ? sphere->center : Vec3{});
    // The car's own body is not ground: the ray leaves it out.
    const Rigidbody* own = sphere ? sphere->attached_rigidbody() : nullptr;
    // Ground farther than the suspension reaches counts as none: the ray stops a little beyond.
    const float reach = radius + suspensionRange + kProbeBeyond;
    const auto hit = physics->raycast(centre, -transform().up(), reach, kDefaultRaycastLayers,
                                      QueryTriggers::collide, own);
    return hit ? hit->distance - radius : kNoGround;
}

void wheel_script::update() {
    WheelCar* const host = car();
    const float gap = ground_gap();
    const bool touching = gap <= suspensionRange;
    if (touching != touchGround) {
        touchGround = touching;
        if (host)
            host->set_wheel_contacts(touching);
    }

    const float dt = time().delta_time();
    goalPos = WheelstartPos - Vec3{0, std::clamp(gap, 0.0f, suspensionRange), 0};
    if (Transform* mesh = wheelObj.get()) {
        const Vec3 at = mesh->local_position();
        const float rate = at.y < goalPos.y ? 14.0f : 10.0f; // rises faster than it drops
        mesh->set_local_position(lerp(at, goalPos, clamp01(dt * rate)));
    }

    const float steering = host ? host->wheel_steering() : 0;
    const float speed = host ? host->wheel_speed() : 0;
    if (Transform* pivot = turnObj.get()) {
        const Vec3 e = pivot->local_euler_angles();
        pivot->set_local_euler_angles({e.x, 33 * steering, e.z});
    }
    if (Transform* mesh = wheelObj.get())
        mesh->rotate({speed * dt * 100, 0, 0});
}

} // namespace hc
