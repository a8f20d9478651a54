// The player's creation and start: the single instance, the companions it finds, the effect
// pools, and the loadout restored from the preference store and the gun records.

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/statics.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "player/cross_hair.hpp"
#include "player/free_look_cam.hpp"
#include "player/player_describe.hpp"
#include "player/player_helpers.hpp"
#include "player/player_pools.hpp"
#include "player/third_person_character.hpp"
#include "player/third_person_user_control.hpp"
#include "state/save_playerpref.hpp"

#include <cmath>
#include <limits>

namespace hc {

using namespace player_helpers;

namespace {

// Scene health and stamina are floats; the saved maxima are whole numbers.
std::int32_t truncate_to_int(float v) {
    // Converting a NaN or an out-of-range float to an integer is undefined in C++, so those cases
    // are settled before the cast. Infinity goes to the nearest limit; NaN fails both comparisons
    // and becomes 0.
    if (!std::isfinite(v))
        return v > 0 ? std::numeric_limits<std::int32_t>::max()
                     : (v < 0 ? std::numeric_limits<std::int32_t>::min() : 0);
    // As a float this constant rounds up to 2147483648. The next float below it is 2147483520,
    // which fits, so whatever passes this test can be cast.
    if (v >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    // The cast drops the fraction towards zero: 99.9 becomes 99 and -1.5 becomes -1.
    return static_cast<std::int32_t>(v);
}

// A saved maximum replaces the scene value; 0 means none was bought yet.
void restore_maximum(std::string_view key, float& current, std::int32_t& saved_max, Text* shown) {
    if (const std::int32_t saved = Save_Playerpref::Get_Save_int(key); saved != 0) {
        saved_max = saved;
        current = static_cast<float>(saved);
    } else {
        // Only the maximum loses its fraction. A scene value of 87.5 with nothing saved gives a
        // maximum of 87, shown as "87%", while the current value stays 87.5.
        saved_max = truncate_to_int(current);
    }
    if (shown)
        shown->text = std::to_string(saved_max) + "%";
}

// The scene's price stands until an upgrade has saved a raised one; a stored 0 counts as nothing
// saved.
void restore_price(std::string_view key, std::int32_t& price, Text* shown) {
    if (const std::int32_t saved = Save_Playerpref::Get_Save_int(key); saved != 0)
        price = saved;
    if (shown)
        shown->text = std::to_string(price);
}

// The combo is owned when its key holds its own name.
void restore_combo(std::string_view key, const Ref<GameObject>& buy, const Ref<GameObject>& equip) {
    // Any other stored text, including none, counts as not owned and leaves both buttons as the
    // scene has them.
    if (Save_Playerpref::Get_Save_string(key) != key)
        return;
    set_active(buy, false);
    set_active(equip, true);
}

// Initialising this constant registers the callback without an explicit call. Statics outlive the
// objects they point to: a stale tps_controller would stop the next player from claiming the slot
// in on_create, which only fills it when null.
const bool statics_registered = [] {
    on_reset_statics([] {
        using P = Player_Tps_Controller;
        P::tps_controller = nullptr;
        P::isflying = false;
        P::shoot_pressed = false;
        P::not_allowed_to_walk = false;
        P::switch_camera_towards_car = false;
        P::retrieve_now = false;
        P::run_player = false;
        P::nearest_enemy_target_melee = nullptr;
        P::flash_mode = false;
    });
    return true;
}();

} // namespace

void Player_Tps_Controller::on_create() {
    scene().settings().set_target_frame_rate(60);
    // The first instance created keeps the slot; a later one does not replace it.
    if (!tps_controller)
        tps_controller = this;
    cam = Camera::main(scene());
}

// The scene's own values serve as defaults. Saved maxima, prices and gun records replace them
// where they exist, and a gun without a record gets one written from the scene.
void Player_Tps_Controller::on_start() {
    GameObject& self = game_object();
    // A camera later in the scene file was not live yet when this component was created.
    if (!cam)
        cam = Camera::main(scene());
    // 1. Companions on the player.
    player_from_tag = scene().find_with_tag("Player");
    m_Animator = self.get_component<Animator>();
    agent = self.get_component<NavMeshAgent>();
    obstacle_player = self.get_component<NavMeshObstacle>();

    // 2. The camera rig hangs above the pivot.
    if (GameObject* pivot = camera_pivot.get())
        if (Transform* rig = pivot->transform().parent())
            free_look_cam_script = rig->game_object().get_component<FreeLookCam>();
    if (FreeLookCam* rig = free_look_cam_script.get()) {
        move_cam_speed_bydefault = rig->m_MoveSpeed;
        camera_smooth_follow_when_not_shooting = rig->smooth;
    }

    // 3.
    wait_ = 1;
    if (Camera* c = main_cam.get())
        when_camera_zoom_back = c->field_of_view;

    // 4. Home poses of the pivot and the player.
    if (Animator* a = m_Animator.get())
        spine = a->get_bone_transform(HumanBone::spine);
    // The pivot's home is relative to its parent, while the player's home further down is a world
    // position, so the two sets of coordinates cannot be mixed.
    if (GameObject* pivot = camera_pivot.get()) {
        const Vec3 p = pivot->transform().local_position();
        first_pos_x = p.x;
        first_pos_y = p.y;
        first_pos_z = p.z;
    }
    const Vec3 euler = transform().euler_angles();
    first_rot_player_x = euler.x;
    first_rot_player_y = euler.y;
    first_rot_player_z = euler.z;

    // 5.
    if (Transform* c = crosshair.get())
        cross_hair_script_ref = c->game_object().get_component<CrossHair>();
    tp_character = self.get_component<ThirdPersonCharacter>();
    // This is the fight's name for the market's free first combo, so a player who has bought
    // nothing still starts with one he may use.
    melee.melee_combo_selected = Melee_Combos_Selection::melee_combo3;
    rb = self.get_component<Rigidbody>();
    const Vec3 home = transform().position();
    player_default_home_pos_x = home.x;
    player_default_home_pos_y = home.y;
    player_default_home_pos_z = home.z;

    // 6.
    show_score_or_money();

    // 7. Effect pools.
    fill_pool(scene(), blood_impact.get(), blood_impact_amount_for_pooling,
              parent_object_in_which_blood_impact_spawned.get(), all_blood_impacts_spawned);
    fill_pool(scene(), Muzzle_Flashes1.get(), muzzle_flas_amount_for_pooling,
              parent_defined_for_taking_muzzle_flashes.get(), all_muzzle_flash_spawned);

    // 8, 9. Bought maxima and upgrade prices.
    restore_maximum("health", health.player_health, health.default_saved_health,
                    health.total_health_text_show.get());
    // The four keys used in these calls are the ones the upgrade rows in player_store.cpp write.
    // Change them in both places, or bought upgrades will not come back at the next start.
    restore_maximum("stamina", stamina.player_stamina, stamina.default_saved_stamina,
                    stamina.total_stamina_text_show.get());
    restore_price("health_inc_price", health.buy_price_health_storething,
                  health.show_price_btn_health_text.get());
    restore_price("stamina_inc_price", stamina.buy_price_stamina_storething,
                  stamina.show_price_btn_stamina_text.get());

    // 10. Dresses bought: their key holds the texture's own name.
    for (const clothes_store_system& dress : clothes_system) {
        // Without a texture there is no name, and so no ownership key to look up.
        if (!dress.texture)
            continue;
        const std::string name = dress.texture.name();
        if (Save_Playerpref::Get_Save_string(name) != name)
            continue;
        set_active(dress.buy_button, false);
        set_active(dress.equipped_btn, true);
    }

    // 11. The dress worn.
    const std::string worn = Save_Playerpref::Get_Save_string("Clothes_save");
    // An empty value means no dress was chosen, and the scene's texture stays. The store finds
    // dresses in clothes_system but this search runs over clothes_texture, so a worn dress is
    // restored only if its texture is listed here too.
    if (!worn.empty())
        for (const AssetRef<Texture>& texture : clothes_texture)
            if (texture && texture.name() == worn) {
                if (Renderer* r = Player_render.get())
                    r->set_main_texture(texture);
                break;
            }

    // 12. Every gun has a record after the first start.
    for (std::size_t i = 0; i < guns.size(); ++i) {
        const GameObject* gun = guns[i].Gun.get();
        if (!gun)
            continue;
        const std::string name = gun->name();
        // The first Load doubles as the test for an existing record.
        Load(name);
        if (!loaded) {
            const Guns& g = guns[i];
            Save_ALL(name, g.gun_prize, g.total_bullets, g.clip_size, g.damage, g.gun_Range,
                     g.equipped_gun_bool);
            // Reading back what was just written runs the market refresh, which happens only
            // inside a successful Load. Without it a gun on its first start would keep the scene's
            // label texts.
            Load(name);
        }
    }

    // 13.
    restore_combo("Combo2", melee.buy_combo2_btn, melee.Equipped_combo2_btn);
    // The market's first combo has no call here because it is free and has no ownership key.
    restore_combo("Combo3", melee.buy_combo3_btn, melee.Equipped_combo3_btn);
}

// Movement, input, collider and physics are switched together. The kinematic flag is the inverse
// of `active`: with the capsule off, a body still driven by physics would fall through the ground.
void Player_Tps_Controller::character_components(bool active) {
    GameObject& self = game_object();
    if (auto* mover = self.get_component<ThirdPersonCharacter>())
        mover->set_enabled(active);
    if (auto* control = self.get_component<ThirdPersonUserControl>())
        control->set_enabled(active);
    if (auto* capsule = self.get_component<CapsuleCollider>())
        capsule->set_enabled(active);
    // `rb` is filled in on_start, so the lookup covers a call that comes before it.
    Rigidbody* body = rb ? rb.get() : self.get_component<Rigidbody>();
    if (body)
        body->set_kinematic(!active);
}

// The strings are the names these methods are called by, so renaming one means changing whatever
// calls it by text as well.
void describe_setup_messages(TypeBuilder<Player_Tps_Controller>& b) {
    using P = Player_Tps_Controller;
    b.message("show_score_or_money", &P::show_score_or_money);
    b.message("character_components", &P::character_components);
    b.routine("money_informer_iterator", &P::money_informer_iterator);
}

} // namespace hc
