// Traffic: the path's loop, steering towards the next node, braking for what is in front, and
// the horn while the car waits.

#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "npc/path_maker.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/audio.hpp"
#include "vehicles/main_car_ai_script.hpp"

#include <cmath>

namespace hc {

namespace {
// A node this close counts as reached.
constexpr float kNodeReached = 3;
// A node this close that lies well to the side of the car or behind it counts as passed: a
// car whose turning circle holds the node would otherwise circle it for ever.
constexpr float kNodePassed = 8;
// The horn sounds 1 s after braking begins, then 5 s and 12 s apart by turns.
constexpr float kFirstHorn = 1, kSecondHorn = 5, kNextHorn = 12;
} // namespace

void main_car_ai_script::traffic_mode(float dt) {
    if (once) {
        // The player drove this car before it came back to the pool.
        horsepower = horsepower_save;
        steering = steering_save;
        tireGrip = tiregrip_save;
        if (GameObject* trigger = car_Trigger.get())
            if (SphereCollider* s = trigger->get_component<SphereCollider>())
                s->radius = car_trigger_radius;
        once = false;
    }
    inputY = isbrake ? 0.0f : 1.0f;
    waypoint_following();
    if (!game_object().active_self())
        return; // back in the pool
    traffic_steering(dt);
    force_model(dt);
    distance_driven += std::abs(zVel) * dt;
}

void main_car_ai_script::waypoint_following() {
    if (check_player)
        return;
    Path_maker* p = path.get();
    if (p && p->node_count() > 0) {
        currentnode = p->checked_index(currentnode);
        if (const Transform* node = p->node(currentnode)) {
            const float d = distance(transform().position(), node->position());
            const Vec3 local = transform().inverse_transform_point(node->position());
            const bool passed = d < kNodePassed && local.z < 0.5f * std::abs(local.x);
            if (d < kNodeReached || passed)
                currentnode = p->next_index(currentnode);
        }
    }
    if (const Camera* c = cam.get()) {
        const float far = static_cast<float>(radius_to_destroy_vehicle);
        if (distance(c->transform().position(), transform().position()) > far)
            game_object().set_active(false);
    }
}

void main_car_ai_script::traffic_steering(float dt) {
    Path_maker* p = path.get();
    const Transform* node = p ? p->node(p->checked_index(currentnode)) : nullptr;
    if (!node)
        return;
    relative_vector = transform().inverse_transform_point(node->position());
    const float length = relative_vector.magnitude();
    const float goal = length > 0 ? relative_vector.x / length : 0.0f;
    inputX = smooth_step(inputX, goal, steering * 0.2f * dt);
}

void main_car_ai_script::BrakeApply() {
    if (check_player)
        return;
    isbrake = true;
    invoke("repeat_horn", kFirstHorn);
}

void main_car_ai_script::No_Brake() {
    if (!check_player)
        isbrake = false;
}

void main_car_ai_script::BrakeApply_whenplayergetoutofcar() {
    if (check_player)
        return;
    isbrake = true;
    if (AudioSource* engine = car_audio_source.get())
        engine->pitch = 1;
}

void main_car_ai_script::repeat_horn() {
    honk("repeat_horn2", kSecondHorn);
}

void main_car_ai_script::repeat_horn2() {
    honk("repeat_horn", kNextHorn);
}

void main_car_ai_script::honk(std::string_view next, float delay) {
    if (check_player || !isbrake)
        return; // the chain ends
    if (AudioSource* engine = car_audio_source.get())
        engine->play_one_shot(car_horn);
    game_service<Telemetry>(scene()).event(
        "horn", {{"car", game_object().name()}, {"distance", distance_driven}},
        transform().position());
    invoke(next, delay);
}

} // namespace hc
