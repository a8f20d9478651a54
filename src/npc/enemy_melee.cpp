// Blows: each attack animation raises an event at the moment a blow lands; the limb's sphere
// finds the player's colliders, and each one found takes the blow. One routine over the table.

#include "npc/enemy_subscribe.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/physics.hpp"

#include <vector>

namespace hc {

// Turns blow events of the attack animations into damage on the player. A hit handler passes its
// kBlows row to blow_test, which gathers the colliders round the limb into hit_front_hurt_boxes,
// then plays the clip, starts the reaction, calls hurt_player and moves the blood effect to the
// limb. The swing-sound handlers play a clip without testing for a hit.
struct EnemySubscribe::Blow {
    // A pointer to member lets one static row serve all characters; blow_test resolves it against
    // its own object.
    Ref<Transform> EnemySubscribe::*limb;
    AssetRef<AudioClip> EnemySubscribe::*hit_clip;
    const char* reaction_state;
    std::int32_t damage;
};

namespace {
constexpr float kBlowRadius = 0.15f;

std::vector<Collider*>& scratch() {
    static std::vector<Collider*> colliders;
    return colliders;
}
} // namespace

void EnemySubscribe::blow_test(const Blow& blow) {
    const Transform* limb = (this->*blow.limb).get();
    Physics* physics = scene().service<Physics>();
    // Cleared before the early return, so a blow without limb or physics does not leave the
    // previous blow's colliders listed.
    hit_front_hurt_boxes.clear();
    if (!limb || !physics)
        return;
    const Vec3 at = limb->position();
    std::vector<Collider*>& found = scratch();
    // The query takes all layers, so the tag test below is what limits blows to the player.
    physics->overlap_sphere(at, kBlowRadius, found, kAllLayers);
    for (Collider* c : found)
        hit_front_hurt_boxes.emplace_back(c);
    for (const Ref<Collider>& ref : hit_front_hurt_boxes) {
        Collider* c = ref.get();
        if (!c || !c->game_object().compare_tag("Player"))
            continue;
        play_once(this->*blow.hit_clip);
        // The collider may sit on a child object, so the Animator is sought at the root. Damage
        // follows even when there is none.
        if (Animator* their = c->transform().root().game_object().get_component<Animator>())
            their->play(blow.reaction_state);
        hurt_player(c->game_object(), blow.damage, "blow");
        if (ParticleSystem* blood = melee_blood.get()) {
            blood->transform().set_position(at);
            blood->play();
        }
    }
}

namespace {
using E = EnemySubscribe;
// The order must match the rows of kBlows: left_punch_round is 3 and so picks the fourth row, with
// damage 2.
enum BlowRow { left_punch, right_punch, mid_kick_left, left_punch_round, right_kick_mid };
} // namespace

// Limb tested (and blood position), hit clip, the player's reaction state, damage.
const EnemySubscribe::Blow EnemySubscribe::kBlows[5] = {
    {&E::Left_hand, &E::left_punch_hit_audio, "Hit_Front_Weak", 1},
    {&E::Right_hand, &E::right_punch_hit_audio, "Hit_Front_Medium", 1},
    {&E::Left_foot, &E::left_kick_hit_audio, "Hit_MidLeft_Medium", 2},
    {&E::Left_hand, &E::left_punch_hit_audio, "Hit_High_Front_Right_Medium", 2},
    {&E::Right_foot, &E::right_kick_hit_audio, "Hit_Mid_Kick_Right_Weak", 1},
};

void EnemySubscribe::LeftPunchHitAnim() {
    blow_test(kBlows[left_punch]);
}

void EnemySubscribe::RightPunchHitAnim() {
    blow_test(kBlows[right_punch]);
}

void EnemySubscribe::MidKickLeftHitAnim() {
    blow_test(kBlows[mid_kick_left]);
}

void EnemySubscribe::LeftPunchHitRoundAnim() {
    blow_test(kBlows[left_punch_round]);
}

void EnemySubscribe::RightKickMidHitAnim() {
    blow_test(kBlows[right_kick_mid]);
}

void EnemySubscribe::Left_Punch_Sound_Effect() {
    play_once(left_punch_idle_audio);
}

void EnemySubscribe::Right_Punch_Sound_Effect() {
    play_once(right_punch_idle_audio);
}

void EnemySubscribe::Left_Kick_Sound_Effect() {
    play_once(left_kick_idle_audio);
}

void EnemySubscribe::Right_Kick_Sound_Effect() {
    play_once(right_kick_idle_audio);
}

} // namespace hc
