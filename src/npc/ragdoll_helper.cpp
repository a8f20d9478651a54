#include "npc/ragdoll_helper.hpp"

#include "game_services/game_service.hpp"
#include "game_services/ragdolls.hpp"
#include "game_services/telemetry.hpp"
#include "npc/enemy_subscribe.hpp"
#include "npc/generic_health_system.hpp"
#include "platform/animation/animator.hpp"
#include "platform/animation/human_bone.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"

#include <memory>

namespace hc {

namespace {
constexpr float kWalkSpeed = 0.5f;
constexpr float kPlayerAgentSpeed = 3.5f;
constexpr float kPlayerGetUpDelay = 3;

// The game service other subsystems lay bodies down through; a struck collider may be a limb
// below the humanoid's root, so the component is looked up in its parents.
class RagdollBodies final : public Ragdolls {
public:
    bool ragdolled(const GameObject& humanoid) const override {
        const RagdollHelper* r = humanoid.get_component_in_parent<RagdollHelper>();
        return r && r->ragdolled();
    }
    void set_ragdolled(GameObject& humanoid, bool on) override {
        if (RagdollHelper* r = humanoid.get_component_in_parent<RagdollHelper>())
            r->set_ragdolled(on);
    }
};
} // namespace

void install_ragdolls(Scene& scene) {
    if (scene.service<Ragdolls>())
        return;
    scene.add_service(std::make_unique<RagdollBodies>());
    // Fallen limbs neither trip nor carry the living: they meet the ground, props and cars.
    if (Physics* physics = scene.service<Physics>()) {
        const int ragdoll = scene.layer_from_name("RagdollLayer");
        for (const char* living : {"Enemy", "Player"})
            physics->ignore_layer_collision(ragdoll, scene.layer_from_name(living));
    }
}

void RagdollHelper::describe(TypeBuilder<RagdollHelper>& b) {
    using T = RagdollHelper;
    b.field("ragdollToMecanimBlendTime", &T::ragdollToMecanimBlendTime)
        .field("mecanimToGetUpTransitionTime", &T::mecanimToGetUpTransitionTime)
        .field("human_collide_car", &T::human_collide_car)
        .field("must_have_enemy", &T::must_have_enemy)
        .message("player_retrive", &T::player_retrive)
        .message("ragdoll_to_anim_with_time", &T::ragdoll_to_anim_with_time)
        .message("delay", &T::delay)
        .message("patrolling_now", &T::patrolling_now);
}

bool RagdollHelper::is_player() const {
    return game_object().tag() == "Player";
}

bool RagdollHelper::is_character() const {
    return !must_have_enemy.empty() &&
           game_object().tag().find(must_have_enemy) != std::string::npos;
}

void RagdollHelper::on_create() {
    install_ragdolls(scene());
}

void RagdollHelper::on_start() {
    audio_source = get_component<AudioSource>();
    optimised_set_kinematic();
    setKinematic(true);
    enemy_script = get_component<EnemySubscribe>();
    m_rigidbody = get_component<Rigidbody>();
    enemy_collider = get_component<CapsuleCollider>();
    const EnemySubscribe* e = enemy_script.get();
    // A seated driver keeps the body and capsule the character's own start-up gave it.
    if (is_player() || (e && e->types_of_ai != AI_Types::Sit_in_car)) {
        if (Rigidbody* body = m_rigidbody.get())
            body->set_kinematic(false);
        if (CapsuleCollider* capsule = enemy_collider.get())
            capsule->set_enabled(true);
    }
    agent = get_component<NavMeshAgent>();
    health_system = get_component<Generic_Health_System>();
    anim = get_component<Animator>();
    get_up_bools_off();
    not_first_time = true;
}

void RagdollHelper::on_enable() {
    if (!not_first_time || !is_character())
        return;
    // A new life after a fall: the skeleton stands again (nothing else straightens it) and
    // the capsule taken away for the fall comes back.
    if (state != RagdollState::animated) {
        limbs.restore_rest_pose();
        if (CapsuleCollider* capsule = enemy_collider.get())
            capsule->set_enabled(true);
    }
    if (Animator* a = anim.get())
        a->set_enabled(true);
    if (EnemySubscribe* e = enemy_script.get())
        e->set_enabled(true);
    set_layer("Enemy");
    state = RagdollState::animated;
    setKinematic(true);
    if (NavMeshAgent* a = agent.get())
        a->set_speed(kWalkSpeed);
    get_up_bools_off();
}

void RagdollHelper::on_disable() {
    if (!not_first_time || !is_character())
        return;
    if (EnemySubscribe* e = enemy_script.get())
        e->set_enabled(false);
    setKinematic(true);
}

void RagdollHelper::optimised_set_kinematic() {
    Transform& root = transform();
    if (root.children().empty())
        return;
    limbs.collect(*root.children().front());
}

void RagdollHelper::setKinematic(bool newValue) {
    limbs.set_kinematic(newValue);
    // Limbs that follow their bones are out of the physics world altogether: a crowd of
    // standing people costs the physics step nothing. Their joints are made again, in their
    // kept rest pose, when the limbs come back to fall.
    for (const Ref<Rigidbody>& body : limbs.bodies())
        if (Rigidbody* b = body.get())
            b->set_enabled(!newValue);
}

void RagdollHelper::set_ragdolled(bool on) {
    if (on && state == RagdollState::animated)
        fall();
    else if (!on && state == RagdollState::ragdolled)
        get_up();
}

void RagdollHelper::fall() {
    setKinematic(false);
    if (is_character()) {
        if (Animator* a = anim.get()) {
            a->set_layer_weight(1, 0);
            a->set_layer_weight(2, 0);
        }
        if (EnemySubscribe* e = enemy_script.get())
            e->set_enabled(false);
    }
    if (Animator* a = anim.get())
        a->set_enabled(false);
    set_layer("RagdollLayer");
    if (Rigidbody* body = m_rigidbody.get())
        body->set_kinematic(true);
    // The standing capsule would hold the fallen limbs up and keep being struck; it comes
    // back when the body gets up.
    if (CapsuleCollider* capsule = enemy_collider.get())
        capsule->set_enabled(false);
    state = RagdollState::ragdolled;
    if (NavMeshAgent* a = agent.get())
        a->set_speed(0);
    report("ragdoll");
}

void RagdollHelper::get_up() {
    setKinematic(true);
    ragdollingEndTime = time().time();
    if (Animator* a = anim.get())
        a->set_enabled(true);
    state = RagdollState::blendToAnim;
    limbs.store_pose();
    Transform* hips = bone(HumanBone::hips);
    Transform* head = bone(HumanBone::head);
    Transform* left = bone(HumanBone::left_toes);
    Transform* right = bone(HumanBone::right_toes);
    if (left && right)
        ragdolledFeetPosition = (left->position() + right->position()) * 0.5f;
    if (head)
        ragdolledHeadPosition = head->position();
    if (hips) {
        ragdolledHipPosition = hips->position();
        const bool on_back = hips->forward().y > 0;
        if (Animator* a = anim.get())
            a->set_bool(on_back ? "GetUpFromBack" : "GetUpFromBelly", true);
    }
    // The get-up animation starts from the skeleton's own pose; the hips are eased from the
    // fallen pose into it while the blend lasts.
    limbs.restore_rest_pose();
    if (CapsuleCollider* capsule = enemy_collider.get())
        capsule->set_enabled(true);
    if (is_player())
        if (NavMeshAgent* a = agent.get())
            a->set_speed(kPlayerAgentSpeed);
    report("get_up");
}

void RagdollHelper::player_retrive() {
    set_ragdolled(false);
}

void RagdollHelper::ragdoll_to_anim_with_time() {
    invoke("player_retrive", kPlayerGetUpDelay);
}

void RagdollHelper::delay() {
    if (Animator* a = anim.get()) {
        a->set_layer_weight(1, 1);
        a->set_layer_weight(2, 1);
    }
}

void RagdollHelper::patrolling_now() {
    if (!is_character())
        return;
    if (EnemySubscribe* e = enemy_script.get())
        e->set_enabled(true);
    if (NavMeshAgent* a = agent.get())
        a->set_speed(kWalkSpeed);
}

Transform* RagdollHelper::bone(HumanBone r) const {
    const Animator* a = anim.get();
    if (!a)
        return nullptr;
    Transform* t = a->get_bone_transform(r).get();
    // A skeleton without toes stands on its feet.
    if (!t && r == HumanBone::left_toes)
        t = a->get_bone_transform(HumanBone::left_foot).get();
    if (!t && r == HumanBone::right_toes)
        t = a->get_bone_transform(HumanBone::right_foot).get();
    return t;
}

void RagdollHelper::set_layer(const char* name) {
    const int layer = scene().layer_from_name(name);
    if (layer >= 0)
        game_object().set_layer(layer);
}

void RagdollHelper::get_up_bools_off() {
    if (Animator* a = anim.get()) {
        a->set_bool("GetUpFromBelly", false);
        a->set_bool("GetUpFromBack", false);
    }
}

void RagdollHelper::report(const char* event) {
    game_service<Telemetry>(scene()).event(event, {{"who", game_object().tag()}},
                                           transform().position());
}

} // namespace hc
