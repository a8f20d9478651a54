// Firearms: aiming and reloading through the animator, one shot per animation event (a ray from
// the camera through the crosshair), its effects and damage, the clip counter, and the gun
// pickups walked over.

#include "game_services/car_damage.hpp"
#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "game_services/wanted_level.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"
#include "player/camera_shake_effect_action.hpp"
#include "player/cross_hair.hpp"
#include "player/player_describe.hpp"
#include "player/player_helpers.hpp"
#include "player/player_pools.hpp"

#include <memory>

namespace hc {

using namespace player_helpers;

namespace {

// Message handlers receive a plain Asset, so the type is checked at run time. An asset that is not
// an AudioClip casts to a null pointer and gives an empty reference instead of a wrongly typed
// one.
AssetRef<AudioClip> as_clip(const std::shared_ptr<const Asset>& asset) {
    return AssetRef<AudioClip>(std::dynamic_pointer_cast<const AudioClip>(asset));
}

// The car component sits two levels above the collider a shot strikes.
GameObject* car_of(const Collider& struck) {
    const Transform* parent = struck.transform().parent();
    // A collider with fewer than two ancestors yields null. land_hit then still shows sparks and
    // plays the sound, but no car loses health.
    const Transform* grandparent = parent ? parent->parent() : nullptr;
    return grandparent ? &grandparent->game_object() : nullptr;
}

} // namespace

// Chooses between three states from the two ammunition counts. Rounds in the clip mean ready to
// fire. An empty clip with a reserve, say 0 and 30, starts the reload. Both at 0 leaves the gun
// empty and brings its record up to date. Reloading is lowered again by the next call that finds
// rounds in the clip.
void Player_Tps_Controller::selected_gun_animation(const std::string& name, bool on) {
    Animator* a = m_Animator.get();
    if (a) {
        a->set_bool("has_gun", true);
        a->set_bool(name, on);
    }
    if (selected.bullets_in_clip > 0) {
        if (a)
            a->set_bool("Have_Bullets", true);
        Reload(false);
        return;
    }
    if (a)
        a->set_bool("Have_Bullets", false);
    if (CrossHair* c = cross_hair_script_ref.get())
        c->resetpos_crosshair();
    if (selected.total_bullets_selected > 0) {
        Reload(true);
        return;
    }
    // Out of ammunition altogether: the record keeps the empty gun. This runs every aiming
    // frame; a file that already holds these values is not written again.
    const SavedGunRecord& last = last_gun_record_saved;
    // All seven fields must match to skip the write; one difference is enough to save the whole
    // record.
    const bool unchanged =
        last.name == selected.gun_name_selected && last.price == selected.gun_prize_selected &&
        last.total == selected.total_bullets_selected && last.clip == selected.clip_size_selected &&
        last.damage == selected.damage_selected && last.range == selected.range_selected &&
        last.owned == selected.equipped_selected;
    if (!unchanged)
        Save_ALL(selected.gun_name_selected, selected.gun_prize_selected,
                 selected.total_bullets_selected, selected.clip_size_selected,
                 selected.damage_selected, selected.range_selected, selected.equipped_selected);
}

void Player_Tps_Controller::Shoot_Event() {
    Shoot_Now_Ray();
}

void Player_Tps_Controller::Shoot_Now_Ray() {
    // The animation can still send its event with an empty clip; returning here keeps that event
    // from making a sound, a flash or a hit.
    if (selected.bullets_in_clip <= 0)
        return;
    play_once(audio_source, selected.fire_sound_selected);
    Shoot_Muzzle(selected.muzzle_effect_selected.get(),
                 selected.muzzle_effect_place_selected.get());
    if (Animator* ui = crosshair_ui_anim.get())
        ui->play("crosshair_animation");
    gun_aim_recoil();

    // From the camera, not the gun: what the player sees under the crosshair is what is hit.
    const Camera* camera = cam.get();
    const Transform* aim = crosshair.get();
    Physics* physics = scene().service<Physics>();
    std::optional<Physics::Hit> hit;
    // Without a camera, crosshair or physics service no ray is cast. The shot then counts as a
    // miss and still costs a round.
    if (camera && aim && physics) {
        const Vec3 origin = camera->transform().position();
        // Normalized, so the distance between camera and crosshair has no effect on the reach; the
        // gun's range alone sets it.
        const Vec3 direction = (aim->position() - origin).normalized();
        hit = physics->raycast(origin, direction, static_cast<float>(selected.range_selected),
                               static_cast<std::uint32_t>(layer_to_shoot_m_Mask));
    }
    // Stays null on a miss, which the event below reports with an empty name and the player's own
    // position in place of a hit point.
    const GameObject* struck_object =
        hit && hit->collider ? &hit->collider->game_object() : nullptr;
    game_service<Telemetry>(scene()).event(
        "shot", {EventField::name_or_null("hit", struck_object ? struck_object->name() : "")},
        hit ? hit->point : transform().position());
    // A bullet does the same harm to people and cars: a damage of 25 is passed as 25 for a
    // character and 25.0 for a car.
    if (hit)
        land_hit(*hit, selected.damage_selected, static_cast<float>(selected.damage_selected),
                 false);
    // The check at the top guarantees at least one round here, so the count goes from 1 to 0 at
    // the lowest. Only the clip shrinks; the reserve is not touched by a shot.
    selected.bullets_in_clip = sat_sub(selected.bullets_in_clip, 1);
    show_bullets_counter();
}

// Applies one hit according to the target's tag. Characters lose damage and cars lose car_damage,
// so a caller can weigh the two differently. A target matching neither branch gets no effect,
// sound or harm.
void Player_Tps_Controller::land_hit(const Physics::Hit& hit, std::int32_t damage, float car_damage,
                                     bool extra_blood) {
    if (!hit.collider)
        return;
    Collider& struck = *hit.collider;
    GameObject& target = struck.game_object();
    CharacterDamage& characters = game_service<CharacterDamage>(scene());
    WantedLevel& wanted = game_service<WantedLevel>(scene());
    // A substring match: a longer tag that contains the enemy word counts too. This test comes
    // first, so such a target is never handled as a car.
    if (target.tag().find(must_have_enemy) != std::string::npos) {
        if (auto* anim = target.get_component<Animator>())
            anim->set_bool("hit_impact", true);
        characters.health_system_ai_ragdoll(target, damage);
        if (GameObject* player = player_from_tag.get())
            characters.which_action_behaviour_should_perform_next(target, *player, 30);
        // The usual blood comes from a pool, and a null result just means no effect for this hit.
        if (GameObject* blood = take_from_pool(scene(), blood_impact.get(),
                                               parent_object_in_which_blood_impact_spawned.get(),
                                               all_blood_impacts_spawned)) {
            blood->set_active(true);
            blood->transform().set_position_and_rotation(hit.point, Quat{});
        }
        // The extra splash is a fresh copy of the template, added at the same point as the pooled
        // one.
        if (extra_blood)
            if (const GameObject* t = blood_impact.get())
                scene().instantiate(*t, hit.point, Quat{});
        play_once(audio_source2, blood_impact_sound);
        // Health is read after the damage above, so the blow that brings it to 0 reports the kill.
        // A target without a health value reports nothing.
        if (const auto left = characters.health(target); left && *left <= 0)
            wanted.crime("kill");
    } else if (target.compare_tag("AI_Cars") || target.compare_tag("Five_Star")) {
        CarDamage& cars = game_service<CarDamage>(scene());
        if (const GameObject* sparks = car_collide_particle.get())
            scene().instantiate(*sparks, hit.point, Quat{});
        GameObject* car = car_of(struck);
        // The car service adds to the health, hence the minus sign: a car_damage of 25 adds -25.
        if (car)
            cars.car_health_add(*car, -car_damage);
        play_once(audio_source2, car_collide_sound);
        if (car)
            if (const auto left = cars.car_health(*car); left && *left <= 0)
                wanted.crime("wreck");
    }
}

// The two texts read as one line: 12 in the clip and 90 in reserve show as "12" and " / 90".
void Player_Tps_Controller::show_bullets_counter() {
    if (Text* t = bullets_in_clip_remain.get())
        t->text = std::to_string(selected.bullets_in_clip);
    if (Text* t = total_bullets.get())
        t->text = " / " + std::to_string(selected.total_bullets_selected);
}

void Player_Tps_Controller::Shoot_Muzzle(GameObject* /*effect: the pool's template is used*/,
                                         GameObject* place) {
    if (!place)
        return;
    GameObject* flash =
        take_from_pool(scene(), Muzzle_Flashes1.get(),
                       parent_defined_for_taking_muzzle_flashes.get(), all_muzzle_flash_spawned);
    if (!flash)
        return;
    Transform& at = place->transform();
    // Parented first, so the flash moves along with the muzzle. The world position and rotation
    // are set afterwards, replacing whatever the change of parent left, and the flash is switched
    // on last so that it does not appear at its previous place.
    flash->transform().set_parent(&at);
    flash->transform().set_position_and_rotation(at.position(), at.rotation());
    flash->set_active(true);
}

void Player_Tps_Controller::gun_aim_recoil() {
    if (camera_shake_effect_action* shaker = camera_shake_effect_action::shakeitcam.get())
        shaker->shake(0.1f);
}

// Sets the animator flag only. The ammunition is recalculated by After_reload_bullets_added, which
// arrives as a message of its own.
void Player_Tps_Controller::Reload(bool on) {
    if (Animator* a = m_Animator.get())
        a->set_bool("Reloading", on);
}

void Player_Tps_Controller::After_reload_bullets_added() {
    bullet_clips_calculation_startup(selected.total_bullets_selected, selected.clip_size_selected);
}

void Player_Tps_Controller::ReloadSound() {
    play_once(audio_source, selected.reload_sound_selected);
}

// Does the same as ReloadSound. Both spellings are registered as messages, so callers using either
// name are answered.
void Player_Tps_Controller::reload_sound() {
    play_once(audio_source, selected.reload_sound_selected);
}

void Player_Tps_Controller::Fire_Sound_Method(std::shared_ptr<const Asset> clip) {
    play_once(audio_source, as_clip(clip));
}

// Differs from Fire_Sound_Method only in playing through the second audio source.
void Player_Tps_Controller::Fire_Sound_Method2(std::shared_ptr<const Asset> clip) {
    play_once(audio_source2, as_clip(clip));
}

// Makes the gun visible during the draw, since take_gun hides the other guns without showing the
// new one. Lowering the flag then ends the request to draw.
void Player_Tps_Controller::Equip_Rifles() {
    if (GameObject* gun = selected.Gun_Selected.get())
        gun->set_active(true);
    if (Animator* a = m_Animator.get())
        a->set_bool("Equip_Rifles", false);
}

void Player_Tps_Controller::Equip_Pistols() {
    if (GameObject* gun = selected.Gun_Selected.get())
        gun->set_active(true);
    if (Animator* a = m_Animator.get())
        a->set_bool("Equip_Pistols", false);
}

void Player_Tps_Controller::Shoot_Now_Ray_AI() {}

// Copies the gun's values into the selection, so later changes to one do not reach the other. The
// rounds in the clip and Gun_Selected are left to the caller. With with_owned false, the ownership
// flag keeps its earlier value.
void Player_Tps_Controller::copy_gun_to_selected(const Guns& g, bool with_owned) {
    selected.gun_name_selected = g.Gun ? g.Gun->name() : std::string{};
    selected.fire_sound_selected = g.fire_sound;
    selected.reload_sound_selected = g.reload_sound;
    selected.total_bullets_selected = g.total_bullets;
    selected.clip_size_selected = g.clip_size;
    selected.damage_selected = g.damage;
    selected.range_selected = g.gun_Range;
    selected.gun_prize_selected = g.gun_prize;
    selected.offset_X_selected = g.offsetX_for_spine;
    selected.offset_y_selected = g.offsetY_for_spine;
    selected.offset_Z_selected = g.offsetZ_for_spine;
    selected.muzzle_effect_selected = g.muzzle_Effect;
    selected.muzzle_effect_place_selected = g.muzzleEffectPlace;
    if (with_owned)
        selected.equipped_selected = g.equipped_gun_bool;
}

// Makes the named gun the selected one and hides the others. If no gun has that name, the result
// is null and the selection keeps its values, so callers must check before using it. The pointer
// leads into guns and holds only while that vector is not resized.
const Guns* Player_Tps_Controller::take_gun(const std::string& name) {
    // Notes the rounds left in the held gun before the selection is overwritten. New slots start
    // at -1, meaning no count stored: with three guns and the second held with 7 rounds, the slots
    // become -1, 7, -1.
    selected.clip_put_away.resize(guns.size(), -1);
    for (std::size_t i = 0; i < guns.size(); ++i)
        if (const GameObject* held = guns[i].Gun.get();
            held && held->name() == selected.gun_name_selected)
            selected.clip_put_away[i] = selected.bullets_in_clip;
    Animator* a = m_Animator.get();
    const Guns* taken = nullptr;
    for (const Guns& g : guns) {
        GameObject* gun = g.Gun.get();
        if (!gun)
            continue;
        if (gun->name() != name) {
            gun->set_active(false);
            continue;
        }
        // Must come before the copy: afterwards the name would be the new gun's, and the old gun's
        // animator flag would stay raised.
        if (a && !selected.gun_name_selected.empty())
            a->set_bool(selected.gun_name_selected, false);
        // The gun's own ownership goes with it: the record written next must not take the flag
        // of the gun held before, which would give away or take back a purchase.
        copy_gun_to_selected(g, true);
        selected.Gun_Selected = gun;
        taken = &g;
    }
    return taken;
}

// The pickup's object must carry the same name as the gun it gives. An unknown name returns early,
// leaving the pickup in the world without a sound or a draw.
void Player_Tps_Controller::gun_pickup(Collider& pickup, const std::string& draw_bool) {
    const Guns* g = take_gun(pickup.game_object().name());
    if (!g)
        return;
    bullet_clips_calculation_startup(g->total_bullets, g->clip_size);
    // Hides the parent, so everything under the holder disappears together with the collider.
    if (Transform* holder = pickup.transform().parent())
        holder->game_object().set_active(false);
    play_once(audio_source2, pickup_sound_effect);
    // Only starts the draw; the gun itself appears when Equip_Rifles or Equip_Pistols arrives.
    if (Animator* a = m_Animator.get())
        a->set_bool(draw_bool, true);
}

// These strings are looked up at run time, so the compiler does not notice when one no longer
// matches its sender. Helpers such as land_hit and take_gun are called directly and need no entry.
void describe_firearms_messages(TypeBuilder<Player_Tps_Controller>& b) {
    using P = Player_Tps_Controller;
    b.message("Shoot_Event", &P::Shoot_Event);
    b.message("Shoot_Now_Ray", &P::Shoot_Now_Ray);
    b.message("Shoot_Now_Ray_AI", &P::Shoot_Now_Ray_AI);
    b.message("ReloadSound", &P::ReloadSound);
    b.message("reload_sound", &P::reload_sound);
    b.message("Fire_Sound_Method", &P::Fire_Sound_Method);
    b.message("Fire_Sound_Method2", &P::Fire_Sound_Method2);
    b.message("Equip_Rifles", &P::Equip_Rifles);
    b.message("Equip_Pistols", &P::Equip_Pistols);
    b.message("After_reload_bullets_added", &P::After_reload_bullets_added);
    b.message("Reload", &P::Reload);
    b.message("Instant_action", &P::Instant_action);
    b.message("Equipped_guns_for_instant_action", &P::Equipped_guns_for_instant_action);
    b.message("cross_instant_action_panel", &P::cross_instant_action_panel);
}

} // namespace hc
