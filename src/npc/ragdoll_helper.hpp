#pragma once
// The body of a humanoid (a character or the player) switched between three states: animated
// (the animator drives the skeleton, one capsule stands for the body), ragdolled (the animator
// off, each limb a physical body of its own) and blending back (a get-up animation plays while
// the root is moved under the fallen pose and the hips are eased out of it). Moving bodies
// that strike hard knock it down: a character takes delayed damage and raises the wanted
// level, the player loses a little health and gets up three seconds later.
// Sources: ragdoll_helper.cpp (start-up, enabling, the state switches, the game service),
// ragdoll_blend.cpp (the blend back), ragdoll_hits.cpp (hits by moving bodies).

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/ragdoll_limbs.hpp"
#include "platform/ui/audio.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace hc {

class Animator;
class CapsuleCollider;
class EnemySubscribe;
class Generic_Health_System;
class NavMeshAgent;
class Rigidbody;
enum class HumanBone : std::int32_t;

enum class RagdollState : std::int32_t { animated = 0, ragdolled = 1, blendToAnim = 2 };

// Marks a limb object of a ragdoll; it has no behaviour.
class RagdollPartScript : public Component {
public:
    static void describe(TypeBuilder<RagdollPartScript>&) {}
};

class RagdollHelper : public Component {
public:
    // ---- scene data ----
    float ragdollToMecanimBlendTime = 0.5f;
    float mecanimToGetUpTransitionTime = 0.05f;
    AssetRef<AudioClip> human_collide_car;
    std::string must_have_enemy = "Enemy";

    // ---- run-time state ----
    RagdollState state = RagdollState::animated;
    float ragdollingEndTime = -100;
    Vec3 ragdolledHipPosition{}, ragdolledHeadPosition{}, ragdolledFeetPosition{};
    // The limbs below the first child: their bodies, colliders and bones (the body parts,
    // with the pose each had when the ragdoll ended).
    RagdollLimbs limbs;
    Ref<Animator> anim;
    Ref<NavMeshAgent> agent;
    Ref<EnemySubscribe> enemy_script;
    Ref<CapsuleCollider> enemy_collider;
    Ref<Rigidbody> m_rigidbody;
    Ref<Generic_Health_System> health_system;
    Ref<AudioSource> audio_source;
    bool not_first_time = false;

    void on_create() override;
    void on_start() override;
    void on_enable() override;
    void on_disable() override;
    void late_update() override;                          // ragdoll_blend.cpp
    void on_collision_enter(const Collision& c) override; // ragdoll_hits.cpp

    bool ragdolled() const { return state != RagdollState::animated; }
    void set_ragdolled(bool on);
    void setKinematic(bool newValue);
    void optimised_set_kinematic();
    Routine recover_ragdoll(std::int32_t damage); // ragdoll_hits.cpp
    void player_retrive();
    void ragdoll_to_anim_with_time();
    void delay();
    void patrolling_now();

    bool is_player() const;
    bool is_character() const;

    static void describe(TypeBuilder<RagdollHelper>& b);

private:
    void fall();
    void get_up();
    void realign_root(Transform& hips);                             // ragdoll_blend.cpp
    void finish_blend();                                            // ragdoll_blend.cpp
    void knocked_by_character_hit(const Collision& c, float speed); // ragdoll_hits.cpp
    Transform* bone(HumanBone role) const;
    void set_layer(const char* name);
    void get_up_bools_off();
    void report(const char* event);

    std::vector<Physics::Hit> ground_hits_; // reused by the blend's ground probe
};

// Installs the ragdoll game service that reaches these components, once per scene.
void install_ragdolls(Scene& scene);

} // namespace hc
