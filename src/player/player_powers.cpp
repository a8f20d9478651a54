// Super powers: flight, the laser eyes and flash running. Stamina and its refill offer are in
// player_stamina.cpp; the control loop (player_control.cpp) decides each frame which power runs.

#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "game_services/tutorial_guide.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "player/player_describe.hpp"
#include "player/player_helpers.hpp"
#include "player/player_tps_controller.hpp"

namespace hc {

using namespace player_helpers;

namespace {

// At 0.25, one second of game time takes four real seconds.
constexpr float kFlashTimeScale = 0.25f;
constexpr float kSweepRadius = 1.5f;
constexpr float kCarKnock = 50.0f;
constexpr float kPropKnock = 0.5f;
constexpr std::int32_t kLaserDamage = 10;
constexpr float kLaserCarDamage = 5;

void set_trails(Player_Tps_Controller::Powers& p, bool on) {
    for (const Ref<GameObject>* trail : {&p.fly_particle_lefthand, &p.fly_particle_righthand,
                                         &p.fly_particle_leftfoot, &p.fly_particle_rightfoot})
        set_active(*trail, on);
}

void enable_audio(const Ref<AudioSource>& a, bool on) {
    if (AudioSource* s = a.get())
        s->set_enabled(on);
}

void power_event(Scene& scene, std::string_view name, bool on, Vec3 where) {
    game_service<Telemetry>(scene).event("power", {{"name", name}, {"on", on}}, where);
}

} // namespace

// Pressing again while already flying reapplies every setting but reports nothing, because the old
// state is read before the flag is raised.
void Player_Tps_Controller::fly_click() {
    if (game_service<TutorialGuide>(scene()).tutorial_mode() && shown(fly_btn_guide)) {
        set_active(fly_btn_guide, false);
        set_active(move_joystick_guide, true);
    }
    enable_audio(powers.fly_audio, true);
    if (Animator* a = m_Animator.get())
        a->set_bool("Fly", true);
    // Without gravity the body does not sink between movements; fly_off turns it back on.
    if (Rigidbody* body = rb.get())
        body->set_gravity(false);
    const bool was_flying = isflying;
    isflying = true;
    set_active(powers.flyon_btn, false);
    set_active(powers.flyoff_btn, true);
    set_active(powers.jet_pack, true);
    set_trails(powers, true);
    if (!was_flying)
        power_event(scene(), "fly", true, transform().position());
}

// Undoes each switch fly_click made. On the ground it simply restores the walking state, with no
// event.
void Player_Tps_Controller::fly_off() {
    enable_audio(powers.fly_audio, false);
    if (Animator* a = m_Animator.get())
        a->set_bool("Fly", false);
    if (Rigidbody* body = rb.get())
        body->set_gravity(true);
    const bool was_flying = isflying;
    isflying = false;
    set_active(powers.flyon_btn, true);
    set_active(powers.jet_pack, false);
    set_active(powers.flyoff_btn, false);
    set_trails(powers, false);
    if (was_flying)
        power_event(scene(), "fly", false, transform().position());
}

// Only raises the flag and reports the change; drawing and damage happen in Laser_Ray, which does
// not read the flag itself.
void Player_Tps_Controller::laser_btn_down() {
    if (!powers.laserbtn)
        power_event(scene(), "laser", true, transform().position());
    powers.laserbtn = true;
}

void Player_Tps_Controller::laser_btn_up() {
    if (powers.laserbtn)
        power_event(scene(), "laser", false, transform().position());
    powers.laserbtn = false;
}

// The beams are for show: they run from the eyes to the crosshair, while the hit is found by a
// separate ray from the camera. What takes damage is therefore what the crosshair covers on
// screen, even if the drawn beams pass beside it.
void Player_Tps_Controller::Laser_Ray() {
    const Transform* aim = crosshair.get();
    if (!aim)
        return;
    const Vec3 target = aim->position();
    const std::pair<const Ref<LineRenderer>*, const Ref<Transform>*> beams[] = {
        {&powers.render_laser_eye1, &powers.eye1_pos},
        {&powers.render_laser_eye2, &powers.eye2_pos}};
    for (const auto& [beam, eye] : beams)
        if (LineRenderer* line = beam->get()) {
            // A missing eye leaves the beam's start where it was; the end still follows the
            // crosshair.
            if (const Transform* e = eye->get())
                line->set_position(0, e->position());
            line->set_position(1, target);
        }
    if (Animator* ui = crosshair_ui_anim.get())
        ui->play("crosshair_animation");

    const Camera* camera = cam.get();
    Physics* physics = scene().service<Physics>();
    if (!camera || !physics)
        return;
    // The crosshair gives only the direction, and the ray carries on past it. From (0, 2, 0) with
    // the crosshair at (0, 2, 10), the direction is (0, 0, 1) and something 40 units away can
    // still be hit.
    const Vec3 origin = camera->transform().position();
    const auto hit = physics->raycast(origin, (target - origin).normalized(), kUnlimited,
                                      static_cast<std::uint32_t>(layer_to_shoot_m_Mask));
    if (hit)
        land_hit(*hit, kLaserDamage, kLaserCarDamage, true);
}

// Slows the clock, then knocks away at most one car or prop per call. The slowdown and the report
// come first, so they happen even when the sweep finds nothing.
void Player_Tps_Controller::flash_affect() {
    set_run_time_scale(kFlashTimeScale);
    // Stays set until flash_ended, so a run spanning many calls is reported once.
    if (!powers.flash_reported) {
        powers.flash_reported = true;
        power_event(scene(), "flash", true, transform().position());
    }
    const Transform* centre = spine.get();
    Physics* physics = scene().service<Physics>();
    if (!centre || !physics)
        return;
    std::vector<Collider*>& found = powers.hit_front_hurt_boxes;
    physics->overlap_sphere(centre->position(), kSweepRadius, found);
    Collider* first = nullptr;
    // Takes the first match in the order the physics query lists them, which need not be the
    // nearest. The query has no layer mask, so the tags do all the filtering.
    for (Collider* c : found)
        if (c->game_object().compare_tag("AI_Cars") || c->game_object().compare_tag("props")) {
            first = c;
            break;
        }
    if (!first)
        return;
    // For an object straight ahead at the same height, away is (0, 0, 1) and push (0, 0.2, 1): a
    // car gets an impulse of (0, 10, 50), a prop (0, 0.1, 0.5).
    const Vec3 away = (first->transform().position() - transform().position()).normalized();
    const Vec3 push = away + Vec3::up() * 0.2f;
    if (first->game_object().compare_tag("AI_Cars")) {
        // A car without a body of its own is not pushed, and makes no sound.
        if (Rigidbody* body = first->transform().root().game_object().get_component<Rigidbody>()) {
            body->add_force(push * kCarKnock, ForceMode::impulse);
            play_once(audio_source, powers.right_kick_hit_audio);
        }
        return;
    }
    // A prop comes loose from whatever holds it and flies off on its own body.
    first->transform().set_parent(nullptr, true);
    // Now detached, the prop is its own root, so the root lookup below finds its own body and not
    // its former holder's. Kinematic goes off before the impulse, since a kinematic body ignores
    // forces.
    if (Rigidbody* body = first->attached_rigidbody()) {
        body->set_kinematic(false);
        if (Rigidbody* own = first->transform().root().game_object().get_component<Rigidbody>())
            own->add_force(push * kPropKnock, ForceMode::impulse);
    }
    // Unlike a car, a prop sounds even when it has no body to push.
    play_once(audio_source, powers.right_kick_hit_audio);
}

// Changes to the run's time scale go through here to keep the remembered value in step with what
// was last set.
void Player_Tps_Controller::set_run_time_scale(float scale) {
    set_time_scale_and_step(scene(), scale);
    powers.time_scale_set_by_run = scale;
}

// Closes the report only; the time scale is left as it is. Calling it with no run reported does
// nothing.
void Player_Tps_Controller::flash_ended() {
    if (powers.flash_reported) {
        powers.flash_reported = false;
        power_event(scene(), "flash", false, transform().position());
    }
}

void describe_powers_messages(TypeBuilder<Player_Tps_Controller>& b) {
    using P = Player_Tps_Controller;
    b.message("fly_click", &P::fly_click);
    b.message("fly_off", &P::fly_off);
    b.message("laser_btn_down", &P::laser_btn_down);
    b.message("laser_btn_up", &P::laser_btn_up);
}

} // namespace hc
