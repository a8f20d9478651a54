// Gunmen: the per-frame choice to aim, fire, reload or give the gun up; one shot per event of
// the firing animation; the refill, the gun swap for re-issued police, and the muzzle effects.

#include "game_services/car_damage.hpp"
#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "npc/enemy_subscribe.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/physics.hpp"
#include "player/player_pools.hpp"
#include "player/player_tps_controller.hpp"

#include <memory>

namespace hc {

namespace {
// Runs a gunman's fight in two halves that meet in shared counters and flags. Shooting_AI_overall
// looks along the line to the target's spine and sets animator flags for aiming or reloading; the
// firing animation then raises Shoot_Event, which casts the shot, applies the damage and spends a
// bullet. An empty clip leads to a delayed Refill_Bullets, or to melee when no reloads remain.
// Blood and muzzle flashes come from pools held by the player's controller, so they are skipped
// when it is absent.
const AnimatorHash kReloading = animator_hash("Reloading");
const AnimatorHash kHaveBullets = animator_hash("Have_Bullets");
const AnimatorHash kPlayerHitImpact = animator_hash("player_hit_impact");

// Added to the unscaled vector between the spines, so the sideways shift at the target's distance
// stays within 0.09 units, whether the target is 3 units away or 30.
constexpr float kShotSpread = 0.09f;
constexpr float kRefillDelay = 2;
constexpr float kCarHitDamage = 5;
constexpr float kBlockedStoppingDistance = 1;
// How far past the target the look for a clear shot goes at first.
constexpr float kPastTarget = 1;

bool is_car_tag(const GameObject& o) {
    return o.compare_tag("AI_Cars") || o.compare_tag("Five_Star");
}

// The next free effect of one of the player's pools, grown with `grow_from` when the scan ends
// on an active last entry. An empty pool gives nothing.
GameObject* free_effect(Scene& scene, std::vector<Ref<GameObject>>& pool,
                        const GameObject* grow_from, GameObject* parent) {
    if (pool.empty())
        return nullptr;
    return take_from_pool(scene, grow_from, parent, pool);
}
} // namespace

// Null when there is no target, when its own object has no Animator, or when the bone is missing.
// Both the aim and the shot then find nothing to cast at.
Transform* EnemySubscribe::target_spine() const {
    const Transform* t = target.get();
    const Animator* anim = t ? t->game_object().get_component<Animator>() : nullptr;
    return anim ? anim->get_bone_transform(HumanBone::spine).get() : nullptr;
}

// Tests the root because a seated target hangs below the car in the hierarchy while the tag is on
// the car.
bool EnemySubscribe::target_in_car() const {
    Transform* t = target.get();
    return t && is_car_tag(t->root().game_object());
}

// Goes through the cases in order: too far, nothing to aim at, no clear look, something else in
// the way, then fire, give up or reload.
void EnemySubscribe::Shooting_AI_overall() {
    NavMeshAgent* a = agent.get();
    Animator* anim = m_Animator.get();
    if (!a || !anim)
        return;
    // Out of range the gun is lowered and both flags are cleared, so the firing animation cannot
    // go on while the character walks up.
    if (a->remaining_distance() > distance_to_shoot) {
        if (!which_gun_animation_will_run.empty())
            anim->set_bool(which_gun_animation_will_run, false);
        anim->set_bool(kReloading, false);
        anim->set_bool(kHaveBullets, false);
        return;
    }
    const Transform* spine = enemy_spine.get();
    const Transform* aim_at = target_spine();
    Physics* physics = scene().service<Physics>();
    if (!spine || !aim_at || !physics)
        return; // nothing to aim at
    // Most looks meet the target or what stands before it, so the first cast stops just past
    // it; only a miss looks on along the whole line, as one unlimited cast would.
    const Vec3 line = aim_at->position() - spine->position();
    const auto mask = static_cast<std::uint32_t>(shoot_layer);
    // The length is passed separately because the direction is not normalised: a target 8 units
    // away gives a first look of 9.
    auto hit = physics->raycast(spine->position(), line, line.magnitude() + kPastTarget, mask);
    if (!hit)
        hit = physics->raycast(spine->position(), line, kUnlimited, mask);
    const bool in_car = target_in_car();
    if (!hit && !in_car) {
        // Nothing was met on the line, so the agent is told to come within 1 unit instead of
        // waiting at its usual distance.
        a->set_stopping_distance(kBlockedStoppingDistance);
        anim->set_bool(kHaveBullets, false);
        anim->set_bool(kReloading, false);
        return;
    }
    a->set_stopping_distance(default_stoppingdistance);
    const bool on_player =
        hit && hit->collider && hit->collider->game_object().compare_tag("Player");
    // Something other than the player blocks the look. The animator flags stay as the last frame
    // left them.
    if (!in_car && !on_player)
        return;
    if (selected_local_bullets > 0) {
        // Re-arms the reload count, so that the end of this clip can take one reload off again.
        reload_once = false;
        // A static shared by all gunmen: it holds the target of whoever aimed last.
        get_target_for_bullets_to_go_towards = target;
        if (!which_gun_animation_will_run.empty())
            anim->set_bool(which_gun_animation_will_run, true);
        // Opens the way for the next refill. Refill_Bullets sets it, so a second call before the
        // gunman has aimed again does nothing.
        ai_shoot_eventcall_once = false;
        anim->set_bool(kHaveBullets, true);
        anim->set_bool(kReloading, false);
        target_rotation_axis();
    } else if (selected_max_reload <= 0) {
        // Clip and reloads are both spent. The flags go down as well, or later choices would still
        // treat the character as armed.
        Change_behaviour_AI_from_shooting_Imediate();
        can_shoot_short_guns = false;
        can_shoot_big_guns = false;
    } else {
        if (!which_gun_animation_will_run.empty())
            anim->set_bool(which_gun_animation_will_run, true);
        anim->set_bool(kReloading, true);
        anim->set_bool(kHaveBullets, false);
        // One refill per empty clip: a call already on its way is not doubled (each frame of
        // the wait would otherwise queue one more, and they would top the clip up again and
        // again once it is refilled).
        if (!is_invoking("Refill_Bullets"))
            invoke("Refill_Bullets", kRefillDelay);
    }
}

void EnemySubscribe::Refill_Bullets() {
    if (ai_shoot_eventcall_once)
        return;
    ai_shoot_eventcall_once = true;
    selected_local_bullets = selected_local_bullets_remain_default;
}

// Damage goes to the player's controller, whichever object was struck; struck supplies the
// position for the telemetry event, which is sent even without a controller.
void EnemySubscribe::hurt_player(GameObject& struck, std::int32_t damage, const char* how) {
    if (Player_Tps_Controller* player = Player_Tps_Controller::tps_controller.get())
        player->player_health_functionality(damage);
    game_service<Telemetry>(scene()).event(
        "player_hurt", {{"amount", damage}, {"by", game_object().tag()}, {"how", how}},
        struck.transform().position());
}

// Fires one shot per event. The bullet, the sound and the muzzle effect are spent even when the
// ray meets nothing or there is no target.
void EnemySubscribe::Shoot_Event() {
    rotation_random_shoot = Vec3{Random::range(-kShotSpread, kShotSpread), 0, 0};
    const Transform* spine = enemy_spine.get();
    const Transform* aim_at = target_spine();
    Physics* physics = scene().service<Physics>();
    Player_Tps_Controller* player = Player_Tps_Controller::tps_controller.get();
    if (spine && aim_at && physics) {
        const Vec3 dir = aim_at->position() - spine->position() + rotation_random_shoot;
        const auto hit = physics->raycast(spine->position(), dir, kUnlimited,
                                          static_cast<std::uint32_t>(shoot_layer));
        if (hit && hit->collider) {
            GameObject& struck = hit->collider->game_object();
            const bool on_player = struck.compare_tag("Player");
            // Hitting the car's seat trigger hurts the player just as a direct hit does, but the
            // impact flag is set only on the player's own Animator.
            if (on_player || struck.compare_tag("car_sit_trigger")) {
                if (on_player)
                    if (Animator* their = struck.get_component<Animator>())
                        their->set_bool(kPlayerHitImpact, true);
                if (player) {
                    if (GameObject* blood = free_effect(
                            scene(), player->all_blood_impacts_spawned, blood_impact.get(),
                            player->parent_object_in_which_blood_impact_spawned.get())) {
                        blood->set_active(true);
                        blood->transform().set_position_and_rotation(hit->point, Quat{});
                    }
                    player->Fire_Sound_Method2(
                        std::static_pointer_cast<const Asset>(blood_impact_sound.shared()));
                }
                hurt_player(struck, selected_gun_damage, "shot");
            } else if (struck.compare_tag("near_player")) {
                // A near miss: the collider round the player gives the sound of a passing shot and
                // no damage.
                play_once(nearby_soundeffect);
            } else if (is_car_tag(struck)) {
                if (const GameObject* splash = car_blood_impact.get())
                    scene().instantiate(*splash, hit->point, Quat{});
                // The ray may strike a part of the car, while its health is booked on the root
                // object. The amount is negative because car_health_add takes a change.
                GameObject& car = struck.transform().root().game_object();
                game_service<CarDamage>(scene()).car_health_add(car, -kCarHitDamage);
                play_once(blood_impact_sound);
            }
        }
    }
    selected_local_bullets -= 1;
    // Counts the clip once, even if further events arrive at zero or below. With 6 bullets and
    // max_reload 2, the first empty clip leaves 1 and is refilled, the second leaves 0, so the gun
    // is given up after 12 shots.
    if (selected_local_bullets <= 0 && !reload_once) {
        reload_once = true;
        selected_max_reload -= 1;
    }
    play_once(selected_gun_shoot_sound);
    Shoot(scene(), selected_gun_muzzleeffect.get(), selected_gun_muzzle_effect_place.get());
}

void EnemySubscribe::Shoot(Scene& scene, GameObject* muzzleEffect, GameObject* muzzleEffectPlace) {
    // Without a muzzle place there is nowhere to put either effect, so both are skipped.
    if (!muzzleEffectPlace)
        return;
    Transform& place = muzzleEffectPlace->transform();
    if (muzzleEffect)
        scene.instantiate(*muzzleEffect, place.position(), place.rotation(), &place);
    Player_Tps_Controller* player = Player_Tps_Controller::tps_controller.get();
    if (!player)
        return;
    GameObject* flash =
        free_effect(scene, player->all_muzzle_flash_spawned, player->Muzzle_Flashes1.get(),
                    player->parent_defined_for_taking_muzzle_flashes.get());
    if (!flash)
        return;
    // The pooled flash hangs on the muzzle so that it follows the gun. It is activated after being
    // placed, or it could show for a moment where it was last used.
    flash->transform().set_parent(&place);
    flash->transform().set_position_and_rotation(place.position(), place.rotation());
    flash->set_active(true);
}

void EnemySubscribe::ReloadSound() {
    play_once(selected_reload_sound);
}

void EnemySubscribe::Sound_Method(std::shared_ptr<const Asset> fire) {
    // The cast yields null for an asset that is not an AudioClip, so play_once then gets an empty
    // reference.
    play_once(AssetRef<AudioClip>(std::dynamic_pointer_cast<const AudioClip>(fire)));
}

// Draws a gun anew for police and army, which restores full bullets and reloads along with it.
// Other types, or an empty list, keep what they have.
void EnemySubscribe::bullets_spawn_again_when_finished_and_respawn_enemy() {
    const std::vector<ShootingAI>* list = nullptr;
    if (types_of_ai == AI_Types::Police_AI)
        list = &small_guns_for_random_selection;
    else if (types_of_ai == AI_Types::Army_AI)
        list = &Big_guns_for_random_selection;
    if (!list || list->empty())
        return;
    load_gun(*list, clock_seeded_index(static_cast<std::int32_t>(list->size())));
}

} // namespace hc
