// The player's scene data: every field the scene may set, and the records inside them. The
// messages (button handlers, animation events, delayed calls) are registered next to the code
// of their feature, in the describe_* functions.

#include "player/player_describe.hpp"

#include "platform/core/field_group.hpp"
#include "player/camera_shake_effect_action.hpp"
#include "player/player_pools.hpp"

#include <array>

namespace hc {

// Each string is the name under which the scene holds the value, and the member pointer says where
// it goes. Changing a string cuts existing scene data off from its field, while a member can be
// renamed freely if its string is kept, odd spellings included.
void Guns::describe(StructBuilder<Guns>& b) {
    b.field("Gun", &Guns::Gun);
    b.field("gun_prize", &Guns::gun_prize);
    b.field("total_bullets", &Guns::total_bullets);
    b.field("clip_size", &Guns::clip_size);
    b.field("damage", &Guns::damage);
    b.field("gun_Range", &Guns::gun_Range);
    // Bullets have an amount to add and a cost but no max_..._reach field, unlike damage, clip
    // size and range.
    b.field("how_much_bullets_add", &Guns::how_much_bullets_add);
    b.field("how_much_damage_add", &Guns::how_much_damage_add);
    b.field("how_much_clipsize_add", &Guns::how_much_clipsize_add);
    b.field("how_much_range_add", &Guns::how_much_range_add);
    b.field("max_damage_reach", &Guns::max_damage_reach);
    b.field("max_clipsize_reach", &Guns::max_clipsize_reach);
    b.field("max_gunrange_reach", &Guns::max_gunrange_reach);
    b.field("bullets_gain_cost", &Guns::bullets_gain_cost);
    b.field("damage_gain_cost", &Guns::damage_gain_cost);
    b.field("clipsize_gain_cost", &Guns::clipsize_gain_cost);
    b.field("range_gain_cost", &Guns::range_gain_cost);
    // The player holds matching offsets in its selected record. The laser overwrites those copies,
    // not these values, so a gun's own pose survives and returns when the gun is selected again.
    b.field("offsetX_for_spine", &Guns::offsetX_for_spine);
    b.field("offsetY_for_spine", &Guns::offsetY_for_spine);
    b.field("offsetZ_for_spine", &Guns::offsetZ_for_spine);
    b.field("fire_sound", &Guns::fire_sound);
    b.field("reload_sound", &Guns::reload_sound);
    b.field("muzzleEffectPlace", &Guns::muzzleEffectPlace);
    b.field("muzzle_Effect", &Guns::muzzle_Effect);
    b.field("gun_price_text", &Guns::gun_price_text);
    b.field("gun_damage_text_store", &Guns::gun_damage_text_store);
    b.field("gun_max_damage_text_store", &Guns::gun_max_damage_text_store);
    b.field("damage_increment_cost_text_store", &Guns::damage_increment_cost_text_store);
    b.field("damage_increment_btn", &Guns::damage_increment_btn);
    b.field("gun_clipsize_text_store", &Guns::gun_clipsize_text_store);
    b.field("gun_max_clipsize_text_store", &Guns::gun_max_clipsize_text_store);
    b.field("clipsize_increment_cost_text_store", &Guns::clipsize_increment_cost_text_store);
    b.field("clipsize_increment_btn", &Guns::clipsize_increment_btn);
    // In line with the missing limit above, bullets have no text for a maximum here.
    b.field("gun_bullets_text_store", &Guns::gun_bullets_text_store);
    b.field("bullets_increment_cost_text_store", &Guns::bullets_increment_cost_text_store);
    b.field("bullets_increment_btn", &Guns::bullets_increment_btn);
    b.field("gun_range_text_store", &Guns::gun_range_text_store);
    b.field("gun_max_range_text_store", &Guns::gun_max_range_text_store);
    b.field("range_increment_cost_text_store", &Guns::range_increment_cost_text_store);
    b.field("range_increment_btn", &Guns::range_increment_btn);
    b.field("buy_btn", &Guns::buy_btn);
    b.field("Eqp_btn", &Guns::Eqp_btn);
    b.field("equipped_gun_bool", &Guns::equipped_gun_bool);
}

void clothes_store_system::describe(StructBuilder<clothes_store_system>& b) {
    b.field("texture", &clothes_store_system::texture);
    b.field("amount_to_buy_this_dress", &clothes_store_system::amount_to_buy_this_dress);
    b.field("buy_button", &clothes_store_system::buy_button);
    b.field("equipped_btn", &clothes_store_system::equipped_btn);
}

namespace {
// A name belongs to the enumerator at the same position, so the order has to follow the enum's
// declaration. The size is written out: an extra name fails to compile, but a missing one leaves
// an empty name at the end.
constexpr std::array<std::string_view, 4> kComboNames{"melee_combo1", "melee_combo2",
                                                      "melee_combo3", "melee_combo4"};
// Positions count from 0, so Pistol is 0, Rivolver 6 and Chainsaw 12. Inserting a gun in the
// middle shifts every later name, and the enum has to change with it.
constexpr std::array<std::string_view, 13> kGunNames{
    "Pistol", "Rifle", "MachineGun", "Blaster", "Flamer",  "Pulser",  "Rivolver",
    "RPG",    "PDR",   "Shotgun",    "Smg3",    "Thumper", "Chainsaw"};
constexpr std::array<std::string_view, 3> kRangeNames{"Low", "Normal", "High"};
} // namespace

// The argument is unnamed because only its type matters: it picks the overload. The span points
// into a constant array that lives as long as the program, so callers may keep it.
std::span<const std::string_view> enum_names(Melee_Combos_Selection) {
    return kComboNames;
}
std::span<const std::string_view> enum_names(Enum_Guns) {
    return kGunNames;
}
std::span<const std::string_view> enum_names(Enum_Range) {
    return kRangeNames;
}

// Plain members are registered directly, nested records through a field group, and messages
// through the describe_* calls, all on the same builder. A member that is not listed, such as
// flash_mode or run_player, is run-time state that the scene does not set here.
void Player_Tps_Controller::describe(TypeBuilder<Player_Tps_Controller>& b) {
    using P = Player_Tps_Controller;
    b.field("guns", &P::guns);
    b.field("clothes_system", &P::clothes_system);
    b.field("clothes_texture", &P::clothes_texture);
    b.field("Player_render", &P::Player_render);
    b.field("Player_clone_render_market", &P::Player_clone_render_market);
    {
        // The group ties the names that follow to members of the health record. Each group sits in
        // its own braces so that the short name g can be used again for the next record.
        auto g = field_group(b, &P::health);
        HC_FIELD(g, player_health);
        HC_FIELD(g, default_saved_health);
        HC_FIELD(g, player_health_increment_storething);
        HC_FIELD(g, buy_price_health_storething);
        HC_FIELD(g, total_health_text_show);
        HC_FIELD(g, show_price_btn_health_text);
        HC_FIELD(g, player_health_bar);
        HC_FIELD(g, watch_video_get_health);
        HC_FIELD(g, lose_panel);
        HC_FIELD(g, money_deduction_text);
        HC_FIELD(g, retrieve_money_btn);
        HC_FIELD(g, retrieve_rewarded_btn);
    }
    {
        auto g = field_group(b, &P::stamina);
        HC_FIELD(g, player_stamina);
        HC_FIELD(g, default_saved_stamina);
        HC_FIELD(g, player_stamina_increment_storething);
        HC_FIELD(g, buy_price_stamina_storething);
        HC_FIELD(g, total_stamina_text_show);
        HC_FIELD(g, show_price_btn_stamina_text);
        HC_FIELD(g, player_stamina_bar);
        HC_FIELD(g, random_show_drained_stamina_reward);
        HC_FIELD(g, no_stamina_panel);
        HC_FIELD(g, watch_video_get_full_stamina);
    }
    {
        auto g = field_group(b, &P::melee);
        HC_FIELD(g, buy_combo2_btn);
        HC_FIELD(g, Equipped_combo2_btn);
        HC_FIELD(g, buy_combo3_btn);
        HC_FIELD(g, Equipped_combo3_btn);
        // A scene value lasts only until the first release of the action joystick, which sets the
        // distance to infinity.
        HC_FIELD(g, distance_near_enemy_melee);
        // With a gun selected, a true value here makes the action joystick start the melee step as
        // well as aiming, until the release clears it.
        HC_FIELD(g, melee_attack);
        // If the scene sets this, combo_things runs once in the first unpaused frame and the flag
        // is cleared.
        HC_FIELD(g, special_combo);
        HC_FIELD(g, Left_hand);
        HC_FIELD(g, Right_hand);
        HC_FIELD(g, Left_foot);
        HC_FIELD(g, Right_foot);
        HC_FIELD(g, left_punch_idle_audio);
        HC_FIELD(g, right_punch_idle_audio);
        HC_FIELD(g, left_kick_idle_audio);
        HC_FIELD(g, right_kick_idle_audio);
        HC_FIELD(g, left_punch_hit_audio);
        HC_FIELD(g, right_punch_hit_audio);
        HC_FIELD(g, left_kick_hit_audio);
        HC_FIELD(g, right_kick_hit_audio);
        HC_FIELD(g, Slowmotion_soundeffect);
        HC_FIELD(g, melee_blood);
    }
    b.field("blood_impact", &P::blood_impact);
    // The count is limited to 0 up to kMaxPoolSize, so an empty pool is a valid setting. The
    // muzzle flashes below have the same limits.
    b.field("blood_impact_amount_for_pooling", &P::blood_impact_amount_for_pooling)
        .range(0, kMaxPoolSize);
    b.field("parent_object_in_which_blood_impact_spawned",
            &P::parent_object_in_which_blood_impact_spawned);
    b.field("all_blood_impacts_spawned", &P::all_blood_impacts_spawned);
    b.field("Muzzle_Flashes1", &P::Muzzle_Flashes1);
    b.field("muzzle_flas_amount_for_pooling", &P::muzzle_flas_amount_for_pooling)
        .range(0, kMaxPoolSize);
    b.field("parent_defined_for_taking_muzzle_flashes",
            &P::parent_defined_for_taking_muzzle_flashes);
    b.field("all_muzzle_flash_spawned", &P::all_muzzle_flash_spawned);
    // May be left empty: the way out of a car tests it before putting it back to its first
    // position.
    b.field("camera_pivot", &P::camera_pivot);
    b.field("main_cam", &P::main_cam);
    b.field("crosshair", &P::crosshair);
    b.field("total_score_market", &P::total_score_market);
    b.field("total_score_gameplay", &P::total_score_gameplay);
    b.field("getting_score", &P::getting_score);
    b.field("money_informer_text", &P::money_informer_text);
    b.field("how_much_person_can_pay", &P::how_much_person_can_pay);
    b.field("audio_source2", &P::audio_source2);
    b.field("pickup_sound_effect", &P::pickup_sound_effect);
    b.field("loaded", &P::loaded);
    b.field("zoom", &P::zoom);
    // A rate per second rather than a duration: late_update multiplies it by the frame time, so 5
    // at 0.02 seconds closes a tenth of the remaining gap each frame. Both the run's zoom and the
    // way back use it.
    b.field("zoom_smooth", &P::zoom_smooth);
    b.field("default_zoom_cam", &P::default_zoom_cam);
    // If set in the scene, the release branch of late_update runs from the start although nothing
    // was pressed.
    b.field("action_joystick_pressed", &P::action_joystick_pressed);
    b.field("must_have_enemy", &P::must_have_enemy);
    {
        auto g = field_group(b, &P::selected);
        HC_FIELD(g, gun_name_selected);
        HC_FIELD(g, Gun_Selected);
        HC_FIELD(g, fire_sound_selected);
        HC_FIELD(g, reload_sound_selected);
        HC_FIELD(g, muzzle_effect_selected);
        HC_FIELD(g, muzzle_effect_place_selected);
        HC_FIELD(g, total_bullets_selected);
        HC_FIELD(g, clip_size_selected);
        HC_FIELD(g, damage_selected);
        HC_FIELD(g, range_selected);
        HC_FIELD(g, gun_prize_selected);
        HC_FIELD(g, offset_X_selected);
        // The case differs within this trio, with a small y between capital X and Z, and it is
        // part of the scene name.
        HC_FIELD(g, offset_y_selected);
        HC_FIELD(g, offset_Z_selected);
        HC_FIELD(g, equipped_selected);
        HC_FIELD(g, bullets_in_clip);
    }
    {
        auto g = field_group(b, &P::vehicle);
        // Chooses between the on-foot controls and vehicle_step, and Exit_car does nothing without
        // it. A scene that starts with it set also needs a car in car_ai_get_components before the
        // exit button can work.
        HC_FIELD(g, Drive);
        HC_FIELD(g, Biking);
        HC_FIELD(g, isenter);
        HC_FIELD(g, car_drive_btn);
        HC_FIELD(g, bike_drive_btn);
        HC_FIELD(g, kick_btn);
        // The door and the door point have no entry in this group: start_leaving_car looks them up
        // from this object's seat. Reset_Player clears it one second into the way out.
        HC_FIELD(g, object_that_hit);
        HC_FIELD(g, trigger_object_hitting_car);
        HC_FIELD(g, cache_rigidbody_trigger_kick_car_object);
        HC_FIELD(g, car_ai_get_components);
        HC_FIELD(g, bike_number);
        // While this flag, car_door_open_smoothness, get_out_of_car or close_door_outing_car is
        // set, Exit_car refuses to start. leave_car_at_once clears all of them together with
        // car_door_close_smoothness.
        HC_FIELD(g, go_towards_car_door);
        HC_FIELD(g, car_door_open_smoothness);
        HC_FIELD(g, car_door_close_smoothness);
        HC_FIELD(g, get_out_of_car);
        HC_FIELD(g, close_door_outing_car);
        HC_FIELD(g, car_exit_btn);
        HC_FIELD(g, bike_exit_btn);
        HC_FIELD(g, near_bullet_sound);
        // The exit code switches this and player_control_ui as opposites, one hidden when the
        // other is shown, so shared widgets should not sit under only one of them.
        HC_FIELD(g, drive_car_ui);
        HC_FIELD(g, player_control_ui);
        HC_FIELD(g, bike_ui);
        // One source plays both the opening and the closing sound.
        HC_FIELD(g, car_door_audio_source);
        HC_FIELD(g, car_door_open_sound);
        HC_FIELD(g, car_door_close_sound);
        HC_FIELD(g, Bikes);
        HC_FIELD(g, bike_camera);
        HC_FIELD(g, MyMesh);
    }
    b.field("gun_active_check", &P::gun_active_check);
    // If this starts as true, the first unpaused frame enables the animator and, unless the player
    // is driving, makes the body non-kinematic.
    b.field("pause_once", &P::pause_once);
    b.field("camer_zoom_back_optimized", &P::camer_zoom_back_optimized);
    // Makes the player run with no button held, even when stamina is used up.
    b.field("run_test", &P::run_test);
    {
        auto g = field_group(b, &P::powers);
        // Read outside the pause check, so while it is set the laser keeps running and spending
        // stamina in a paused game.
        HC_FIELD(g, laserbtn);
        HC_FIELD(g, render_laser_eye1);
        HC_FIELD(g, render_laser_eye2);
        HC_FIELD(g, eye1_pos);
        HC_FIELD(g, eye2_pos);
        HC_FIELD(g, fly_audio);
        HC_FIELD(g, jet_pack);
        HC_FIELD(g, flyon_btn);
        HC_FIELD(g, flyoff_btn);
        // The melee record has a member of the same name; the two are separate references and have
        // to be filled in separately.
        HC_FIELD(g, right_kick_hit_audio);
        // Copied over the selected gun's offsets on every frame the laser fires.
        HC_FIELD(g, lazer_character_spine_rotation_x);
        HC_FIELD(g, lazer_character_spine_rotation_y);
        HC_FIELD(g, lazer_character_spine_rotation_z);
        // The four trails are switched together each frame from isflying and flash_mode, so the
        // active state saved in the scene lasts only until the first late_update.
        HC_FIELD(g, fly_particle_lefthand);
        HC_FIELD(g, fly_particle_righthand);
        HC_FIELD(g, fly_particle_leftfoot);
        HC_FIELD(g, fly_particle_rightfoot);
        HC_FIELD(g, Fly_Spikes);
        HC_FIELD(g, flash_run_sound);
        HC_FIELD(g, laser_audio);
        HC_FIELD(g, lazer_object);
    }
    b.field("pos_rand_x", &P::pos_rand_x);
    b.field("pos_rand_y", &P::pos_rand_y);
    b.field("pos_rand_z", &P::pos_rand_z);
    b.field("offset_x", &P::offset_x);
    b.field("offset_y", &P::offset_y);
    b.field("offset_z", &P::offset_z);
    // Each guide is hidden when its control is first used during the tutorial. Using the movement
    // joystick moves on to step 2, Run to step 3 and aiming with a gun to step 4.
    b.field("move_joystick_guide", &P::move_joystick_guide);
    b.field("overview_joystick_guide", &P::overview_joystick_guide);
    b.field("run_joystick_guide", &P::run_joystick_guide);
    b.field("fly_btn_guide", &P::fly_btn_guide);
    b.field("audio_source", &P::audio_source);
    b.field("jump_start_sound", &P::jump_start_sound);
    b.field("walk_sound", &P::walk_sound);
    b.field("walk_sound2", &P::walk_sound2);
    b.field("button_sound_1", &P::button_sound_1);
    b.field("button_sound_2", &P::button_sound_2);
    b.field("button_sound_3", &P::button_sound_3);
    b.field("crosshair_ui_anim", &P::crosshair_ui_anim);
    b.field("layer_to_shoot_m_Mask", &P::layer_to_shoot_m_Mask);
    b.field("shakeit", &P::shakeit);
    b.field("blood_impact_sound", &P::blood_impact_sound);
    b.field("car_collide_sound", &P::car_collide_sound);
    b.field("car_collide_particle", &P::car_collide_particle);
    b.field("bullets_counter_object", &P::bullets_counter_object);
    b.field("bullets_in_clip_remain", &P::bullets_in_clip_remain);
    // Separate from the member of the same name in Guns, which belongs to a single gun.
    b.field("total_bullets", &P::total_bullets);
    b.field("instant_selection_icons", &P::instant_selection_icons);
    b.field("instant_action_gun_combo_panel", &P::instant_action_gun_combo_panel);
    b.field("instant_gun_buttons", &P::instant_gun_buttons);
    b.field("Combo_2_instant_btn", &P::Combo_2_instant_btn);
    b.field("Combo_3_instant_btn", &P::Combo_3_instant_btn);
    b.field("instant_selection_guidence", &P::instant_selection_guidence);
    b.field("instant_pistol_selection_guidence", &P::instant_pistol_selection_guidence);
    // Each call adds the handlers of one feature to this same type. Without its call, a feature
    // still compiles, but its buttons, animation events and delayed calls no longer find their
    // methods by name.
    describe_setup_messages(b);
    describe_firearms_messages(b);
    describe_control_messages(b);
    describe_stamina_messages(b);
    describe_powers_messages(b);
    describe_melee_messages(b);
    describe_vehicle_messages(b);
    // Market.
    b.field("price_combo_2", &P::price_combo_2);
    b.field("price_combo_3", &P::price_combo_3);
    b.field("buy_gun_guidence_btn", &P::buy_gun_guidence_btn);
    b.field("exit_market_guidence", &P::exit_market_guidence);
    // The remaining three calls follow the same pattern as the group above, so a new feature needs
    // its own call in this method too.
    describe_market_messages(b);
    describe_store_messages(b);
    describe_health_messages(b);
}

} // namespace hc
