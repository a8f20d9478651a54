// The player's control routine: once per frame after all other per-frame work it turns the
// joysticks and the Run and Flash buttons into aiming, melee, running, flash running, the laser
// and the vehicle step, and freezes the player while the game is paused.

#include "game_services/game_service.hpp"
#include "game_services/tutorial_guide.hpp"
#include "platform/animation/animator_hash.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/input.hpp"
#include "player/free_look_cam.hpp"
#include "player/player_describe.hpp"
#include "player/player_helpers.hpp"
#include "player/player_tps_controller.hpp"
#include "player/third_person_character.hpp"
#include "player/touch_joystick_optimise.hpp"
#include "state/game_state.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace hc {

using namespace player_helpers;

namespace {

using P = Player_Tps_Controller;

// The parameter names are hashed once here and reused each frame. Melee_attack is written by the
// joystick press, by its release and by the laser part of late_update, so the last write in a
// frame wins.
constexpr AnimatorHash kMeleeAttack = animator_hash("Melee_attack");
constexpr AnimatorHash kHasGun = animator_hash("has_gun");
constexpr std::array<AnimatorHash, 4> kMeleeCombos{
    animator_hash("Melee_Combo1"), animator_hash("Melee_Combo2"), animator_hash("Melee_Combo3"),
    animator_hash("Melee_Combo4")};

// Run, flash and laser cost per frame, and the regain while neither runs.
constexpr float kRunEnergy = 0.05f;
// The amounts are passed as they are, not multiplied by dt, so the cost per second follows the
// frame rate: 0.05 a frame is 3 per second at 60 frames and 1.5 at 30.
constexpr float kLaserEnergy = 0.2f;
// The regain also runs while the laser is on and the player stands or walks, so an on-foot laser
// frame costs 0.2 and regains 0.09, a net 0.11.
constexpr float kRegainEnergy = 0.09f;

// An empty reference is skipped, so a scene may leave the component unset.
template <class C> void enable(const Ref<C>& c, bool on) {
    if (C* p = c.get())
        p->set_enabled(on);
}

// Key is a template parameter because callers pass both the hashed names above and the selected
// gun's name as text.
template <class Key> void set_bool(const P& p, Key key, bool on) {
    if (Animator* a = p.m_Animator.get())
        a->set_bool(key, on);
}

// A tutorial pointer: while the tutorial runs and `guide` is shown, hide it and move on.
void tutorial_step(Scene& scene, const Ref<GameObject>& guide, std::int32_t next) {
    // Hiding the guide makes the condition false on the next frame, so next_tutorial runs once per
    // showing although callers get here every frame while the joystick or button is held.
    TutorialGuide& tutorial = game_service<TutorialGuide>(scene);
    if (tutorial.tutorial_mode() && shown(guide)) {
        set_active(guide, false);
        tutorial.next_tutorial(next);
    }
}

// Field-of-view changes approach their target geometrically and stall a few float steps short
// of it; this close counts as arrived.
bool same_angle(float a, float b) {
    // With a step of 0.1 per frame, a gap of 10 degrees shrinks to 9, then 8.1, and falls below
    // 0.001 only after about 88 frames; an exact comparison might never succeed.
    return std::abs(a - b) < 1e-3f;
}

} // namespace

// Order matters here: joystick flags are refreshed before they are read, the on-foot or vehicle
// controls follow, and the laser comes last so that its animation flag, spine offsets and field of
// view override what the controls set in the same frame.
void Player_Tps_Controller::late_update() {
    Input* input = scene().service<Input>();
    Touch_joystick_optimise::refresh(input);
    const float dt = time().delta_time();

    // Trails of flight and flash running.
    const bool powered = isflying || flash_mode;
    // The flags are read before the controls below change them, so the trails follow flash_mode
    // one frame late. They are also updated while the game is paused.
    set_active(powers.fly_particle_lefthand, powered);
    set_active(powers.fly_particle_righthand, powered);
    set_active(powers.fly_particle_leftfoot, powered);
    set_active(powers.fly_particle_rightfoot, powered);
    if (powered)
        set_active(vehicle.car_drive_btn, false);

    if (Pause_functionality::pause) {
        enable(m_Animator, false);
        if (Rigidbody* body = rb.get())
            body->set_kinematic(true);
        // Freezing is repeated every paused frame; this flag tells the first frame after the pause
        // that there is something to undo.
        pause_once = true;
    } else {
        // A one-shot request: one raised during a pause waits for the first unpaused frame, and
        // clearing it afterwards keeps the combo from starting again every frame.
        if (melee.special_combo) {
            combo_things();
            melee.special_combo = false;
        }
        if (pause_once) {
            // Only the animator comes back unconditionally. A driver's body stays kinematic, and
            // Reset_Player releases it on the timed way out of the car.
            enable(m_Animator, true);
            if (Rigidbody* body = rb.get(); body && !vehicle.Drive)
                body->set_kinematic(false);
            pause_once = false;
        }
        // Drive is cleared only once the door has shut behind the player, so these controls stay
        // off during the whole way out of a car.
        if (tp_character && !vehicle.Drive) {
            ThirdPersonCharacter* mover = ThirdPersonCharacter::tp_character.get();
            FreeLookCam* rig = free_look_cam_script.get();

            if (Touch_joystick_optimise::move_joystick_touch)
                tutorial_step(scene(), move_joystick_guide, 2);

            // The action joystick: aim with a gun, fight without one.
            if (Touch_joystick_optimise::action_joystick_touch) {
                // Remembers the press, so that the release branch below has work to do once the
                // touch has ended.
                action_joystick_pressed = true;
                log::info("pressed");
                // Unarmed, the player always goes on to the melee step unless flying. With a gun,
                // engage takes the value of melee_attack, so if that is false the player only aims
                // and shoots.
                bool engage = true;
                if (!selected.gun_name_selected.empty()) {
                    tutorial_step(scene(), overview_joystick_guide, 4);
                    selected_gun_animation(selected.gun_name_selected, true);
                    if (rig)
                        rig->smooth = 0;
                    shoot_pressed = true;
                    lock_rotation();
                    camera_zoom();
                    gun_active_check = true;
                    engage = melee.melee_attack;
                } else {
                    set_bool(*this, kMeleeAttack, true);
                    melee.melee_attack = true;
                }
                if (engage && !isflying) {
                    camera_far();
                    melee_engagement();
                }
            } else if (action_joystick_pressed) {
                // The release: repeats every frame until the pivot is home again.
                if (!selected.gun_name_selected.empty()) {
                    shoot_pressed = false;
                    camera_zoom_default();
                    default_player_rot_pos();
                    gun_active_check = false;
                    gun_aim_recoil_default();
                    // The gun's name doubles as the name of its animator bool, so the animator
                    // needs a parameter spelled exactly like the gun.
                    set_bool(*this, selected.gun_name_selected, false);
                    set_bool(*this, kHasGun, false);
                }
                for (AnimatorHash combo : kMeleeCombos)
                    set_bool(*this, combo, false);
                if (rig)
                    rig->smooth = camera_smooth_follow_when_not_shooting;
                // Any measured distance is smaller than infinity, so this value means that no
                // enemy is near; the remembered target is dropped along with it.
                melee.distance_near_enemy_melee = std::numeric_limits<float>::infinity();
                nearest_enemy_target_melee.reset();
                set_bool(*this, kMeleeAttack, false);
                melee.melee_attack = false;
                // If the laser is on and stamina remains, the last part of this method shows the
                // object and enables its sound again in the same frame.
                set_active(powers.lazer_object, false);
                enable(powers.laser_audio, false);
                default_player_rot_pos();
                camera_zoom_default();
            }

            // Movement mode: run before flash, then back to normal.
            Camera* camera = main_cam.get();
            // The button is tested first because the stamina call has a cost: without a press
            // nothing is spent. With Run and Flash both held, Run wins and Flash is not charged as
            // long as the first call returns more than 0. run_test runs without needing stamina.
            if ((input && input->get_button("Run") &&
                 player_stamina_functionality(kRunEnergy) > 0) ||
                run_test) {
                // Arms the way back in the last branch, which stays active until the camera has
                // returned.
                camer_zoom_back_optimized = true;
                tutorial_step(scene(), run_joystick_guide, 3);
                // The view is only widened, never narrowed, towards zoom. With zoom 70,
                // zoom_smooth 5 and dt 0.02 a frame covers a tenth of the gap: 60 becomes 61, then
                // 61.9.
                if (camera && camera->field_of_view <= static_cast<float>(zoom))
                    camera->field_of_view = lerpf(camera->field_of_view, static_cast<float>(zoom),
                                                  dt * static_cast<float>(zoom_smooth));
                run_player = true;
                if (mover)
                    mover->m_MoveSpeedMultiplier = 1.3f;
            } else if (input && input->get_button("Flash") &&
                       player_stamina_functionality(kRunEnergy) > 0) {
                camer_zoom_back_optimized = true;
                // This step does not advance the tutorial itself; it shows the movement guide, and
                // the next touch of the movement joystick moves on to step 2.
                if (game_service<TutorialGuide>(scene()).tutorial_mode() && shown(fly_btn_guide)) {
                    set_active(fly_btn_guide, false);
                    set_active(move_joystick_guide, true);
                }
                flash_mode = true;
                enable(powers.flash_run_sound, true);
                run_player = true;
                if (mover) {
                    mover->m_MoveSpeedMultiplier = 2;
                    mover->m_AnimSpeedMultiplier = 5;
                }
                if (rig)
                    rig->m_MoveSpeed = 50;
                flash_affect();
            } else {
                player_stamina_getback(kRegainEnergy);
                if (camer_zoom_back_optimized) {
                    if (camera)
                        camera->field_of_view =
                            lerpf(camera->field_of_view, static_cast<float>(default_zoom_cam),
                                  dt * static_cast<float>(zoom_smooth));
                    // Only the run's own slow-down is undone: a pause or the quick-action slow
                    // motion set meanwhile keeps its time scale.
                    if (powers.time_scale_set_by_run &&
                        time().time_scale() == *powers.time_scale_set_by_run)
                        set_time_scale_and_step(scene(), 1);
                    // Forgotten even when the scales differ. If the run stored 0.5 and something
                    // else has since set 0.2, the scale stays 0.2, and the old 0.5 cannot match by
                    // chance on a later frame.
                    powers.time_scale_set_by_run.reset();
                    if (mover) {
                        mover->m_MoveSpeedMultiplier = 1;
                        mover->m_AnimSpeedMultiplier = 1;
                    }
                    run_player = false;
                    flash_mode = false;
                    // Called on every frame of the way back, and after a plain run too, so it has
                    // to tolerate repeated calls and calls with no flash run before them.
                    flash_ended();
                    enable(powers.flash_run_sound, false);
                    if (rig)
                        rig->m_MoveSpeed = move_cam_speed_bydefault;
                    // Ends the way back. The view moves towards default_zoom_cam but is compared
                    // with when_camera_zoom_back, so the two have to hold the same angle.
                    if (camera && same_angle(camera->field_of_view, when_camera_zoom_back))
                        camer_zoom_back_optimized = false;
                }
            }
            apply_fighting_force();
        }
        // A separate test rather than an else, so if Drive is set during the on-foot part, the
        // vehicle step starts in the same frame.
        if (vehicle.Drive)
            vehicle_step();
    }

    // The laser, also while paused.
    if (!powers.laserbtn) {
        camera_instant_default();
        set_bool(*this, kMeleeAttack, false);
        enable(powers.laser_audio, false);
        set_active(powers.lazer_object, false);
    } else if (player_stamina_functionality(kLaserEnergy) > 0) {
        set_bool(*this, kMeleeAttack, true);
        enable(powers.laser_audio, true);
        // The laser's spine pose stays until a gun is selected again.
        selected.offset_X_selected = powers.lazer_character_spine_rotation_x;
        selected.offset_y_selected = powers.lazer_character_spine_rotation_y;
        selected.offset_Z_selected = powers.lazer_character_spine_rotation_z;
        lock_rotation();
        if (Camera* camera = main_cam.get()) {
            // The two pulls oppose each other and settle between 40 and 50. With dt 0.02 the
            // factors are 0.1 and 0.2: 60 goes to 58, then 56.4, and over many frames the view
            // comes to rest near 47.1.
            camera->field_of_view = lerpf(camera->field_of_view, 40, dt * 5);
            camera->field_of_view = lerpf(camera->field_of_view, 50, dt * 10);
        }
        set_active(powers.lazer_object, true);
        Laser_Ray();
    }
}

// Animation events, buttons and delayed calls reach these methods by the text given here, so a
// method can be renamed in C++ as long as its string stays the same.
// Player_Tps_Controller::describe calls this function.
void describe_control_messages(TypeBuilder<Player_Tps_Controller>& b) {
    using C = Player_Tps_Controller;
    // Animation events.
    b.message("gun_aim_recoil_default", &C::gun_aim_recoil_default);
    b.message("Jump_Start_Sound", &C::Jump_Start_Sound);
    b.message("walksound", &C::walksound);
    b.message("walksound2", &C::walksound2);
    b.message("walksound_withgun", &C::walksound_withgun);
    b.message("walksound_withgun2", &C::walksound_withgun2);
    // User-interface buttons.
    b.message("click_sound_1", &C::click_sound_1);
    b.message("click_sound_2", &C::click_sound_2);
    b.message("click_sound_3", &C::click_sound_3);
    b.message("menu", &C::menu);
    b.message("RateUs", &C::RateUs);
    // Delayed call of `menu`.
    b.message("wait_menu", &C::wait_menu);
}

} // namespace hc
