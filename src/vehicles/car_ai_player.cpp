// The player at the wheel: four on-screen buttons, a steering ramp that eases in over about
// twenty frames, and the engine's pitch rising with the speed.

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/audio.hpp"
#include "platform/ui/input.hpp"
#include "vehicles/main_car_ai_script.hpp"

namespace hc {

namespace {
// The steering ramp's rate, per second.
constexpr float kRamp = 3;
} // namespace

void main_car_ai_script::player_entry() {
    horsepower = player_horse_power;
    steering = player_steering;
    tireGrip = player_tire_grip;
    if (environment_car) {
        // A parked car may stand in the scenery as a kinematic child until it is taken.
        transform().set_parent(nullptr);
        if (Rigidbody* rb = car_rigidbody.get())
            rb->set_kinematic(false);
    }
    if (police_car)
        if (GameObject* body = main_body_collider.get())
            if (const int enemy = scene().layer_from_name("Enemy"); enemy >= 0)
                body->set_layer(enemy);
    Player_Driver = {};
    if (const Transform* seat = car_sit_transform.get())
        for (Transform* child : seat->children())
            if (child->game_object().active_self()) {
                Player_Driver = Ref<GameObject>(child->game_object());
                break;
            }
    once = true;
}

void main_car_ai_script::player_drive(float dt) {
    // The buttons belong to the car the player sits in: one he has left (it stays in player
    // mode) reads none, so the same buttons on a bike or in the next car leave it rolling to a
    // stop.
    const GameObject* player = Player_Driver.get();
    const bool seated = player && player->active_self() && car_sit_transform &&
                        player->transform().parent() == car_sit_transform.get();
    const Input* input = seated ? scene().service<Input>() : nullptr;
    const auto held = [input](std::string_view b) { return input && input->get_button(b); };
    inputY = held("Race") ? 1.0f : held("Brake") ? -1.0f : 0.0f;
    // "Left" wins when both are held; the ramp is not clamped, so it may end a step past 1.
    if (held("Left") || held("Right")) {
        if (held("Left") && car_speed_axis > -1)
            car_speed_axis -= kRamp * dt;
        else if (!held("Left") && car_speed_axis < 1)
            car_speed_axis += kRamp * dt;
        inputX = car_speed_axis * steering * 0.03f;
    } else {
        car_speed_axis = inputX = 0;
    }
    force_model(dt);
    if (AudioSource* engine = car_audio_source.get(); engine && player_horse_power != 0)
        engine->pitch = zVel / player_horse_power + 1;
}

} // namespace hc
