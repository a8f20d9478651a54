#pragma once
// A character's health: four ways of being hurt, and death (cash dropped at the body, the gun
// hidden, the behaviour stopped, the body laid down) with the switch-off five seconds later
// that returns the character to its pool. Full health comes back on every activation.
// A character dies once per life: a lethal call on a character already dying changes nothing.

#include "platform/core/component.hpp"

#include <cstdint>
#include <string_view>

namespace hc {

class Animator;
class CapsuleCollider;
class EnemySubscribe;
class NavMeshAgent;
class Rigidbody;

class Generic_Health_System : public Component {
public:
    // The configured health of the character whose start-up ran last; every character comes
    // back to it on activation.
    static inline std::int32_t this_object_default_health_save = 100;

    // Scene data: full health as configured, afterwards the current health.
    std::int32_t health = 100;
    Ref<GameObject> money_pay_off; // the cash pickup template

    // Found at start.
    Ref<Animator> m_anim;
    Ref<NavMeshAgent> agent;
    Ref<EnemySubscribe> enemy_subscribe;
    Ref<Rigidbody> rb;
    Ref<CapsuleCollider> collider_capsule;
    // The death of this life has been handled.
    bool dead = false;

    void on_start() override;
    void on_enable() override;

    void health_system_AI(std::int32_t damage);
    void health_system_AI_Melee_Death(std::int32_t damage);
    void health_system_AI_Melee_force_fantacy_Death();
    void health_system_ai_ragdoll(std::int32_t damage);
    void Enemy_Off();

    static void describe(TypeBuilder<Generic_Health_System>& b);

private:
    enum class Way { animation, melee, finisher, ragdoll };
    void hurt(Way way, std::int32_t damage);
    void die(Way way);
    void drop_cash();
    void hide_gun();
    void stop_agent(bool switch_off);
    void disable_behaviour();
    void make_kinematic();
    void capsule_off();
    void notify_missions();
};

// Installs the character-damage game service that reaches these components, once per scene.
void install_character_damage(Scene& scene);

} // namespace hc
