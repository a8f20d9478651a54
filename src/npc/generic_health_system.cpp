/*
 * Turns damage into lower health and, at zero or below, into one of four ways of dying. The damage
 * calls go through hurt(), except the finisher, which zeroes health and goes straight to die();
 * the dead flag holds back a second death until on_enable() starts a new life. die() ends by
 * scheduling Enemy_Off(), which deactivates the object. Other subsystems reach these components
 * through two scene services, installed by on_start(), which also finds the sibling components
 * that the helpers act on.
 */
#include "npc/generic_health_system.hpp"

#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "game_services/melee_targets.hpp"
#include "game_services/mission_enemies.hpp"
#include "game_services/ragdolls.hpp"
#include "game_services/telemetry.hpp"
#include "npc/enemy_subscribe.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/core/transform.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "player/player_tps_controller.hpp"

#include <limits>
#include <memory>

namespace hc {

namespace {
const bool registered = [] {
    // Puts the shared default back to 100 when statics are reset, so a value saved by on_start()
    // earlier does not carry over.
    on_reset_statics([] { Generic_Health_System::this_object_default_health_save = 100; });
    return true;
}();

constexpr float kSwitchOffDelay = 5;

// Subtracts in 64 bits because the difference may not fit in 32: a health of -2147483648 hit for 1
// would overflow, and stays at the minimum instead. Negative damage raises health, which is why
// the upper end is clamped too.
std::int32_t lowered(std::int32_t health, std::int32_t damage) {
    const std::int64_t h = std::int64_t{health} - damage;
    if (h < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (h > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(h);
}

// The game service other subsystems hurt characters through; a struck collider may sit below
// the character's root (a bone of the body), so the components are looked up in its parents.
class CharacterHealth final : public CharacterDamage {
public:
    void health_system_ai_ragdoll(GameObject& c, std::int32_t damage) override {
        if (Generic_Health_System* h = c.get_component_in_parent<Generic_Health_System>())
            h->health_system_ai_ragdoll(damage);
    }
    void health_system_AI_Melee_Death(GameObject& c, std::int32_t damage) override {
        if (Generic_Health_System* h = c.get_component_in_parent<Generic_Health_System>())
            h->health_system_AI_Melee_Death(damage);
    }
    void health_system_AI_Melee_force_fantacy_Death(GameObject& c) override {
        if (Generic_Health_System* h = c.get_component_in_parent<Generic_Health_System>())
            h->health_system_AI_Melee_force_fantacy_Death();
    }
    void health_system_AI(GameObject& c, std::int32_t damage) override {
        if (Generic_Health_System* h = c.get_component_in_parent<Generic_Health_System>())
            h->health_system_AI(damage);
    }
    std::optional<std::int32_t> health(const GameObject& c) const override {
        if (const Generic_Health_System* h = c.get_component_in_parent<Generic_Health_System>())
            return h->health;
        return std::nullopt;
    }
    void which_action_behaviour_should_perform_next(GameObject& c, GameObject& attacker,
                                                    std::int32_t radius) override {
        if (EnemySubscribe* e = c.get_component_in_parent<EnemySubscribe>())
            e->which_action_behaviour_should_perform_next(&attacker, radius);
    }
};

class CharacterBehaviour final : public MeleeTargets {
public:
    // Sets only the action; health and the dead flag stay as they are, so this call by itself runs
    // none of die().
    void set_behaviour_death(GameObject& c) override {
        if (EnemySubscribe* e = c.get_component_in_parent<EnemySubscribe>())
            e->ai_behaviour_action = AI_Behaviour_Actions::Death;
    }
};
} // namespace

// Each starting character calls this; the lookups let only the first one add the services, and a
// service that is already present is kept.
void install_character_damage(Scene& scene) {
    if (!scene.service<CharacterDamage>())
        scene.add_service(std::make_unique<CharacterHealth>());
    if (!scene.service<MeleeTargets>())
        scene.add_service(std::make_unique<CharacterBehaviour>());
}

void Generic_Health_System::describe(TypeBuilder<Generic_Health_System>& b) {
    using T = Generic_Health_System;
    // die() schedules "Enemy_Off" by this string, so the two spellings must change together.
    b.field("health", &T::health)
        .field("money_pay_off", &T::money_pay_off)
        .message("health_system_AI", &T::health_system_AI)
        .message("health_system_AI_Melee_Death", &T::health_system_AI_Melee_Death)
        .message("health_system_AI_Melee_force_fantacy_Death",
                 &T::health_system_AI_Melee_force_fantacy_Death)
        .message("health_system_ai_ragdoll", &T::health_system_ai_ragdoll)
        .message("Enemy_Off", &T::Enemy_Off);
}

void Generic_Health_System::on_start() {
    install_character_damage(scene());
    m_anim = get_component<Animator>();
    agent = get_component<NavMeshAgent>();
    enemy_subscribe = get_component<EnemySubscribe>();
    rb = get_component<Rigidbody>();
    collider_capsule = get_component<CapsuleCollider>();
    // Has to run before anything lowers health, or the reduced figure would be saved as the full
    // one.
    this_object_default_health_save = health;
    health = this_object_default_health_save;
}

void Generic_Health_System::on_enable() {
    // Empty until on_start() has run, so an activation before that keeps the configured health
    // instead of taking the shared value.
    if (!enemy_subscribe)
        return;
    health = this_object_default_health_save;
    // A new life: the behaviour that the last death switched off comes back with it (the body
    // standing up again would otherwise be left without one).
    if (dead)
        if (EnemySubscribe* e = enemy_subscribe.get())
            e->set_enabled(true);
    dead = false;
}

void Generic_Health_System::health_system_AI(std::int32_t damage) {
    hurt(Way::animation, damage);
}

void Generic_Health_System::health_system_AI_Melee_Death(std::int32_t damage) {
    hurt(Way::melee, damage);
}

void Generic_Health_System::health_system_AI_Melee_force_fantacy_Death() {
    health = 0;
    if (!dead)
        die(Way::finisher);
}

void Generic_Health_System::health_system_ai_ragdoll(std::int32_t damage) {
    hurt(Way::ragdoll, damage);
}

void Generic_Health_System::hurt(Way way, std::int32_t damage) {
    // Exactly 0 is lethal: 30 health less 30 damage goes on to die(), while 30 less 29 leaves 1
    // and returns. Health goes on falling on a dying body; only die() is held back.
    health = lowered(health, damage);
    if (health > 0) {
        // A body lying as a ragdoll starts getting up when it survives a shot.
        if (way == Way::ragdoll)
            game_service<Ragdolls>(scene()).set_ragdolled(game_object(), false);
        return;
    }
    // Once per life: a second lethal call (two shots in a frame, a shot and a blow) on a body
    // already dying drops no second cash pickup and counts no second death.
    if (!dead)
        die(way);
}

void Generic_Health_System::die(Way way) {
    // Set before the steps below, so a lethal call arriving while they run does not enter die()
    // again.
    dead = true;
    // Indexed by Way, so the order must follow the enum: Way::melee is 1 and gives "blow",
    // Way::ragdoll is 3 and gives "shot".
    static constexpr const char* kCause[] = {"damage", "blow", "finisher", "shot"};
    switch (way) {
    case Way::animation:
        stop_agent(true);
        drop_cash();
        hide_gun();
        disable_behaviour();
        make_kinematic();
        if (Animator* a = m_anim.get())
            a->set_bool("Death", true);
        capsule_off();
        break;
    case Way::melee:
        // Clears the shared melee target whichever character it named, so that it cannot go on
        // naming this body.
        Player_Tps_Controller::nearest_enemy_target_melee = {};
        stop_agent(false);
        drop_cash();
        if (NavMeshAgent* a = agent.get())
            a->set_enabled(false);
        hide_gun();
        disable_behaviour();
        make_kinematic();
        if (Animator* a = m_anim.get()) {
            a->play("Down_Back_KO");
            a->set_integer("Health", health);
        }
        capsule_off();
        break;
    case Way::finisher:
        Player_Tps_Controller::nearest_enemy_target_melee = {};
        stop_agent(false);
        drop_cash();
        hide_gun();
        break;
    case Way::ragdoll:
        log::info("enemy_dead");
        hide_gun();
        drop_cash();
        disable_behaviour();
        game_service<Ragdolls>(scene()).set_ragdolled(game_object(), true);
        capsule_off();
        break;
    }
    game_service<Telemetry>(scene()).event(
        "death", {{"who", game_object().tag()}, {"cause", kCause[static_cast<int>(way)]}},
        transform().position());
    notify_missions();
    invoke("Enemy_Off", kSwitchOffDelay);
}

void Generic_Health_System::drop_cash() {
    const EnemySubscribe* e = enemy_subscribe.get();
    // A character without EnemySubscribe pays 0. The pickup and its event depend on the template
    // alone, the player's figure on the behaviour component, so either can happen without the
    // other.
    const std::int32_t amount = e ? e->how_much_it_can_pay : 0;
    if (const GameObject* cash = money_pay_off.get()) {
        scene().instantiate(*cash, transform().position(), Quat{});
        game_service<Telemetry>(scene()).event("cash_drop", {{"amount", amount}},
                                               transform().position());
    }
    if (e)
        if (Player_Tps_Controller* player = Player_Tps_Controller::tps_controller.get())
            player->how_much_person_can_pay = amount;
}

void Generic_Health_System::hide_gun() {
    if (const EnemySubscribe* e = enemy_subscribe.get())
        if (GameObject* gun = e->Gun_to_be_active_while_shooting_AI.get())
            gun->set_active(false);
}

void Generic_Health_System::stop_agent(bool switch_off) {
    if (NavMeshAgent* a = agent.get()) {
        // With switch_off false the agent stays enabled at speed 0; the melee branch of die() then
        // disables it itself after the cash drop.
        a->set_speed(0);
        if (switch_off)
            a->set_enabled(false);
    }
}

void Generic_Health_System::disable_behaviour() {
    if (EnemySubscribe* e = enemy_subscribe.get())
        e->set_enabled(false);
}

void Generic_Health_System::make_kinematic() {
    if (Rigidbody* body = rb.get())
        body->set_kinematic(true);
}

void Generic_Health_System::capsule_off() {
    if (CapsuleCollider* c = collider_capsule.get())
        c->set_enabled(false);
}

void Generic_Health_System::notify_missions() {
    const EnemySubscribe* e = enemy_subscribe.get();
    // Only characters flagged as mission enemies are reported, once per life because die() is the
    // one caller.
    if (e && e->mission_enemy)
        game_service<MissionEnemies>(scene()).mission_enemy_died(game_object());
}

void Generic_Health_System::Enemy_Off() {
    // Needed here as well because the finisher and ragdoll branches of die() do not call it.
    make_kinematic();
    game_object().set_active(false);
}

} // namespace hc
