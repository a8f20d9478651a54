// Hand-to-hand fighting around the blows: locking onto the nearest enemy and turning towards it,
// the selected combo's bool, the "Combo" request, the lunge of each swing, the throw of a
// knock-out and the push that keeps the thrown body flying, slow motion, the melee camera shake
// and the super kick that knocks a car away. The blows themselves: player_melee_blows.cpp.

#include "player/player_melee.hpp"

#include "game_services/car_damage.hpp"
#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "game_services/melee_targets.hpp"
#include "game_services/ragdolls.hpp"
#include "game_services/telemetry.hpp"
#include "game_services/tutorial_guide.hpp"
#include "platform/animation/animator_hash.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/physics/physics.hpp"
#include "player/camera_shake_effect_action.hpp"
#include "player/player_describe.hpp"
#include "player/player_helpers.hpp"

#include <array>

namespace hc {

using namespace player_helpers;

namespace {

using P = Player_Tps_Controller;

constexpr std::array<AnimatorHash, 4> kComboBools{
    animator_hash("Melee_Combo1"), animator_hash("Melee_Combo2"), animator_hash("Melee_Combo3"),
    animator_hash("Melee_Combo4")};
constexpr AnimatorHash kComboTrigger = animator_hash("Combo");

constexpr float kReach = 3;        // radius of the target search
constexpr float kTurnRate = 250;   // spherical interpolation factor per second
constexpr float kLungeFrom = 1.1f; // a swing closes in on a target farther than this
constexpr float kLungeSpeed = 50;  // at most this far per second of frame time
constexpr float kMeleeShakeSeconds = 0.1f;
constexpr float kSlowMotionScale = 0.1f;
constexpr float kSlowMotionSeconds = 0.1f; // of game time, so about a second of real time
constexpr float kThrowPush = 40;           // impulse per unit of velocity and second
constexpr float kKickReach = 0.3f;
constexpr float kKickSpeed = 60;
constexpr float kKickLift = 0.1f;
constexpr float kKickedCarHealth = 10;

// Holds the slowed time scale for one slow motion. When the slow motion ends, or its routine
// is stopped early (the player switched off, the scene replaced: the clock belongs to the
// runtime and would stay slow in the next scene), normal time comes back, unless something
// else has set the time scale since (a pause or a video stopping the game, a flash run).
class SlowTimeHold {
public:
    SlowTimeHold(Time& time, float scale) : time_(time), scale_(scale) { set(scale); }
    ~SlowTimeHold() {
        if (time_.time_scale() == scale_)
            set(1);
    }
    SlowTimeHold(const SlowTimeHold&) = delete;
    SlowTimeHold& operator=(const SlowTimeHold&) = delete;

private:
    void set(float scale) {
        time_.set_time_scale(scale);
        time_.set_fixed_delta_time(0); // the physics step follows: 0.02 s × time scale
    }
    Time& time_;
    float scale_;
};

} // namespace

std::uint32_t melee_enemy_layers(const Scene& scene) {
    const int layer = scene.layer_from_name("Enemy");
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

void P::melee_target_search() {
    Physics* physics = scene().service<Physics>();
    if (!physics)
        return;
    std::vector<Collider*>& found = melee.collider_judge_hurt_box;
    const Vec3 me = transform().position();
    physics->overlap_sphere(me, kReach, found, melee_enemy_layers(scene()));
    // Only a closer character replaces the target while the joystick stays held; the release
    // resets the distance.
    for (Collider* c : found) {
        if (c->game_object().tag().find(must_have_enemy) == std::string::npos)
            continue;
        Transform& t = c->transform();
        const float d = (t.position() - me).sqr_magnitude();
        if (d < melee.distance_near_enemy_melee) {
            melee.distance_near_enemy_melee = d;
            nearest_enemy_target_melee = t;
        }
    }
    found.clear();
}

void P::turn_towards_melee_target() {
    Transform* target = nearest_enemy_target_melee.get();
    if (!target)
        return;
    // A dead target stays locked, but the player no longer turns to it.
    const auto left = game_service<CharacterDamage>(scene()).health(target->game_object());
    if (!left || *left <= 0)
        return;
    Vec3 look = target->position() - transform().position();
    look.y = 0;
    if (look.sqr_magnitude() == 0) // straight above or below: no way to face
        return;
    Transform& t = transform();
    t.set_rotation(slerp(t.rotation(), Quat::look_rotation(look), time().delta_time() * kTurnRate));
}

void P::melee_engagement() {
    // The control routine has called camera_far already.
    melee_target_search();
    const auto i = static_cast<std::size_t>(melee.melee_combo_selected);
    if (i >= kComboBools.size())
        return;
    if (melee.melee_combo_selected == Melee_Combos_Selection::melee_combo1) {
        TutorialGuide& tutorial = game_service<TutorialGuide>(scene());
        if (tutorial.tutorial_mode() && shown(overview_joystick_guide)) {
            set_active(overview_joystick_guide, false);
            tutorial.next_tutorial(4);
        }
    }
    if (Animator* a = m_Animator.get())
        a->set_bool(kComboBools[i], true);
    // The fourth combo fights on the spot, facing where the player faces.
    if (melee.melee_combo_selected != Melee_Combos_Selection::melee_combo4)
        turn_towards_melee_target();
}

void P::combo() {
    if (Animator* a = m_Animator.get())
        a->set_trigger(kComboTrigger);
    melee.special_combo = true;
}

void P::combo_things() {
    camera_far();
    melee_target_search();
    turn_towards_melee_target();
}

namespace {

// The start of a swing: a target out of reach is held still and closed in on, then the
// swing sounds.
void swing(P& p, const AssetRef<AudioClip>& clip) {
    if (Transform* target = P::nearest_enemy_target_melee.get()) {
        const Vec3 me = p.transform().position();
        const Vec3 there = target->position();
        if (distance(me, there) > kLungeFrom) {
            if (auto* agent = target->game_object().get_component<NavMeshAgent>())
                agent->speed = 0;
            p.transform().set_position(
                move_towards(me, there, p.time().delta_time() * kLungeSpeed));
        }
    }
    play_once(p.audio_source, clip);
}

} // namespace

void P::Left_Punch_Sound_Effect() {
    swing(*this, melee.left_punch_idle_audio);
}
void P::Right_Punch_Sound_Effect() {
    swing(*this, melee.right_punch_idle_audio);
}
void P::Left_Kick_Sound_Effect() {
    swing(*this, melee.left_kick_idle_audio);
}
void P::Right_Kick_Sound_Effect() {
    swing(*this, melee.right_kick_idle_audio);
}

void P::Heavy_melee_punch_kick() {
    camera_shake_effect_action* shaker = shakeit.get();
    if (!shaker)
        shaker = camera_shake_effect_action::shakeitcam.get();
    if (shaker)
        shaker->shake_melee(kMeleeShakeSeconds);
}

Routine P::fighting_force(Ref<Transform> struck) {
    GameObject* thrown = struck ? &struck->game_object() : nullptr;
    if (!thrown)
        co_return;
    game_service<MeleeTargets>(scene()).set_behaviour_death(*thrown);
    melee.fighting_fantasy = true;
    melee.fighting_fantasy_until = time().time_precise() + wait_;
    game_service<CharacterDamage>(scene()).health_system_AI_Melee_force_fantacy_Death(*thrown);
    co_await wait(wait_);
    melee.fighting_fantasy = false;
    if (Transform* t = struck.get())
        game_service<Ragdolls>(scene()).set_ragdolled(t->game_object(), true);
}

void P::apply_fighting_force() {
    if (!melee.fighting_fantasy)
        return;
    // The throw's routine ends it; one stopped early (the player switched off meanwhile)
    // would leave the body pushed harder every frame for good.
    if (time().time_precise() > melee.fighting_fantasy_until) {
        melee.fighting_fantasy = false;
        return;
    }
    Rigidbody* body = melee.cache_rigidbody_enemy.get();
    const GameObject* thrown = melee.cache_ragdoll_helper_check_body_collision.get();
    if (!body || !thrown || game_service<Ragdolls>(scene()).ragdolled(*thrown))
        return;
    body->add_force(body->velocity() * (kThrowPush * time().delta_time()), ForceMode::impulse);
}

Routine P::slow_mo_effect() {
    play_once(audio_source, melee.Slowmotion_soundeffect);
    Time& clock = scene().mutable_time();
    // A game stopped by a panel or a video stays stopped: slowing it would set it going.
    if (clock.time_scale() == 0)
        co_return;
    const SlowTimeHold hold(clock, kSlowMotionScale);
    co_await wait(kSlowMotionSeconds);
}

void P::super_kick() {
    if (const Transform* car = vehicle.trigger_object_hitting_car.get()) {
        Vec3 look = car->position() - transform().position();
        look.y = 0; // turn about the vertical only: the player stays upright
        if (look.sqr_magnitude() > 0)
            transform().set_rotation(Quat::look_rotation(look));
    }
    if (Animator* a = m_Animator.get())
        a->play("SuperKick");
}

void P::Super_Kick_Event() {
    const Transform* foot = melee.Right_foot.get();
    Physics* physics = scene().service<Physics>();
    if (foot && physics) {
        std::vector<Collider*>& touched = melee.hit_front_hurt_boxes;
        physics->overlap_sphere(foot->position(), kKickReach, touched, kAllLayers);
        for (Collider* c : touched) {
            if (!c->game_object().compare_tag("AI_Cars"))
                continue;
            const Vec3 direction =
                (c->transform().position() - transform().position()).normalized();
            GameObject& car = c->transform().root().game_object();
            if (Rigidbody* body = car.get_component<Rigidbody>())
                body->add_force((direction + Vec3::up() * kKickLift) * kKickSpeed,
                                ForceMode::velocity_change);
            CarDamage& cars = game_service<CarDamage>(scene());
            if (const auto left = cars.car_health(car))
                cars.car_health_add(car, kKickedCarHealth - *left);
            play_once(audio_source, melee.right_kick_hit_audio);
            game_service<Telemetry>(scene()).event("super_kick", {{"car", car.name()}},
                                                   car.transform().position());
            break;
        }
        touched.clear();
    }
    set_active(vehicle.kick_btn, false);
}

void describe_melee_messages(TypeBuilder<Player_Tps_Controller>& b) {
    using C = Player_Tps_Controller;
    // User-interface buttons.
    b.message("combo", &C::combo);
    b.message("super_kick", &C::super_kick);
    // Animation events: the start of each swing, the super kick's landing.
    b.message("Left_Punch_Sound_Effect", &C::Left_Punch_Sound_Effect);
    b.message("Right_Punch_Sound_Effect", &C::Right_Punch_Sound_Effect);
    b.message("Left_Kick_Sound_Effect", &C::Left_Kick_Sound_Effect);
    b.message("Right_Kick_Sound_Effect", &C::Right_Kick_Sound_Effect);
    b.message("Super_Kick_Event", &C::Super_Kick_Event);
    b.message("Heavy_melee_punch_kick", &C::Heavy_melee_punch_kick);
    // Started by name by the knock-out blows.
    b.routine("slow_mo_effect", &C::slow_mo_effect);
    describe_melee_blow_messages(b);
}

} // namespace hc
