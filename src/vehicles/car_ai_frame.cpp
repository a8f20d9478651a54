// The car's frame after all per-frame work: the pause freeze, the damage state, the wheel
// contacts, the mode dispatch, and the force model every moving mode shares.

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "state/game_state.hpp"
#include "vehicles/main_car_ai_script.hpp"

#include <algorithm>
#include <cmath>

namespace hc {

void main_car_ai_script::set_wheel_contacts(bool touching) {
    touchLB = touchLF = touchRB = touchRF = touching;
}

void main_car_ai_script::late_update() {
    Rigidbody* rb = car_rigidbody.get();
    if (Pause_functionality::pause) {
        if (rb)
            rb->set_kinematic(true);
        pause_once = true;
        return;
    }
    if (pause_once) {
        // A wreck has no colliders left to stand on: it stays kinematic until it is cleared.
        if (rb && !exploded())
            rb->set_kinematic(false);
        pause_once = false;
    }
    damage_step();
    if (exploded())
        return; // a wreck waits for its clean-up where it lies
    count_contacts();

    const float dt = time().delta_time();
    if (check_player) {
        if (!once)
            player_entry();
        player_drive(dt);
    } else if (mission_car || environment_car) {
        inputY = 0;
        force_model(dt);
    } else if (police_car) {
        police_mode(dt);
    } else {
        traffic_mode(dt);
    }
}

void main_car_ai_script::damage_step() {
    if (Car_health <= 10 && car_health_smoke_bool) {
        if (GameObject* smoke = car_health_down_smoke.get())
            smoke->set_active(true);
        car_health_smoke_bool = false;
    } else if (Car_health <= 0 && explode_once) {
        Explode();
    }
}

void main_car_ai_script::count_contacts() {
    FtiresOnGround = (touchLF ? 1 : 0) + (touchRF ? 1 : 0);
    BtiresOnGround = (touchLB ? 1 : 0) + (touchRB ? 1 : 0);
    tiresOnGround = FtiresOnGround + BtiresOnGround;
}

void main_car_ai_script::force_model(float dt) {
    Rigidbody* rb = car_rigidbody.get();
    if (!rb)
        return;
    Transform& t = transform();
    const Vec3 local = t.inverse_transform_direction(rb->velocity());
    xVel = local.x;
    zVel = local.z;

    const Vec3 forward = t.forward(), up = t.up(), right = t.right();
    const Vec3 drive = forward * (inputY * horsepower * 400 * dt);
    if (inputY > 0) {
        if (FtiresOnGround >= 1)
            rb->add_force(drive);
    } else if (BtiresOnGround >= 1 && !check_player) {
        // No drive input: pressed onto the road in proportion to the speed, which brakes.
        rb->add_force(up * (-250 * std::abs(zVel)));
    } else {
        rb->add_force(drive);
    }

    if (tiresOnGround == 4) {
        rb->add_force(right * (xVel * tireGrip * -140 * dt));
        rb->add_force(up * (-5000 * std::abs(zVel) * dt));
    } else {
        rb->add_force(-up * dt);
        if (const Physics* physics = scene().service<Physics>())
            rb->add_force(physics->gravity() * rb->get_mass());
    }

    const float limit = std::abs(0.2f * zVel);
    const float s = std::clamp(inputX * dt * steering, -limit, limit);
    const Vec3 w = rb->angular_velocity();
    rb->set_angular_velocity({w.x, 0, w.z});
    const float turn = zVel < 0 ? -2 * s : 2 * s;
    if (turn != 0)
        t.rotate({0, turn, 0});
}

} // namespace hc
