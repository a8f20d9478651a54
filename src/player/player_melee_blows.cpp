// The blows of the combo animations: one row per landing event, one routine for them all. A
// blow strikes every character touching the striking limb: the impact sound, the reaction
// state, blood, the damage, the reaction to being attacked and, for the knock-out rows, slow
// motion, the throw and a crime towards the wanted level.

#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "game_services/wanted_level.hpp"
#include "platform/animation/animator_hash.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "player/player_describe.hpp"
#include "player/player_helpers.hpp"
#include "player/player_melee.hpp"

#include <array>

namespace hc {

using namespace player_helpers;

namespace {

using P = Player_Tps_Controller;

enum class Limb : std::uint8_t { left_hand, right_hand, left_foot, right_foot };

enum class Knockout : std::uint8_t {
    none,
    throw_, // the struck body is thrown and ragdolled a second later
    down,   // the body stays; its animator learns the health left ("Health")
};

struct Blow {
    std::string_view handler; // the animation event
    Limb limb;                // strikes, and its impact sound
    float radius;             // of the touch test around the limb
    std::string_view state;   // played on the struck character
    std::int32_t damage;
    bool shake;       // the melee camera shake, and the pivot home at once
    bool root_object; // the struck object is the collider's root, not its own
    Knockout knockout;
};

constexpr float kHit = 0.15f;
constexpr float kWideHit = 0.2f;
constexpr std::int32_t kReactRadius = 30;
constexpr AnimatorHash kHealthInt = animator_hash("Health");

using enum Limb;
using enum Knockout;

constexpr std::array<Blow, 15> kBlows{{
    {"LeftPunchHitAnim", left_hand, kHit, "Hit_Front_Weak", 10, true, false, none},
    {"LeftPunchHitRoundAnim", left_hand, kHit, "Hit_High_Front_Right_Medium", 10, true, true, none},
    {"Hit_Rabbit_Punch_Left", left_hand, kHit, "Hit_Hight_Left_Weak", 10, false, true, none},
    {"RightPunchHitAnim", right_hand, kHit, "Hit_Front_Medium", 10, true, false, none},
    {"Right_Punch_Overhand", right_hand, kHit, "Hit_Front_MidFront_Medium", 15, true, false, none},
    {"Hit_Rabbit_Punch_Right", right_hand, kHit, "Hit_Hight_Right_Weak", 15, false, false, none},
    {"LeftKickMidHitAnim", left_foot, kHit, "Hit_MidLeft_Weak", 20, true, false, none},
    {"LeftKickMidComboHitAnim", left_foot, kHit, "Hit_MidLeft_Stagger", 20, true, false, none},
    {"RightKickUpperHitAnim", right_foot, kHit, "Hit_HighUpper_Weak", 20, true, false, none},
    {"RightKickMidHitAnim", right_foot, kHit, "Hit_Mid_Kick_Right_Weak", 20, true, false, none},
    {"Mid_kickRound_left", left_foot, kHit, "Back_Force_KO", 20, true, false, throw_},
    {"Superpunch_Right", right_hand, kHit, "Back_Force_KO", 20, true, false, throw_},
    {"RightKickDownHitAnim", right_foot, kHit, "Down_Back_KO", 20, true, false, down},
    {"RightKickLowRoundHitAnim", right_foot, kWideHit, "Low_KO_Right", 20, true, false, down},
    {"Hit_Right_Kick_Uppercut", right_foot, kWideHit, "UpperKO_Flip", 20, true, false, throw_},
}};

Transform* limb_of(const P& p, Limb limb) {
    switch (limb) {
    case left_hand:
        return p.melee.Left_hand.get();
    case right_hand:
        return p.melee.Right_hand.get();
    case left_foot:
        return p.melee.Left_foot.get();
    case right_foot:
        return p.melee.Right_foot.get();
    }
    return nullptr;
}

const AssetRef<AudioClip>& impact_of(const P& p, Limb limb) {
    switch (limb) {
    case left_hand:
        return p.melee.left_punch_hit_audio;
    case right_hand:
        return p.melee.right_punch_hit_audio;
    case left_foot:
        return p.melee.left_kick_hit_audio;
    case right_foot:
        break;
    }
    return p.melee.right_kick_hit_audio;
}

void play_state(GameObject& o, std::string_view state) {
    if (Animator* a = o.get_component<Animator>())
        a->play(state);
}

// One character struck by one blow, in the order the reactions must come.
void strike_one(P& p, const Blow& blow, Transform& limb, Collider& touched, GameObject& struck) {
    Scene& scene = p.scene();
    CharacterDamage& characters = game_service<CharacterDamage>(scene);
    const bool knockout = blow.knockout != none;

    play_once(p.audio_source, impact_of(p, blow.limb));
    if (blow.knockout == throw_) {
        p.melee.cache_rigidbody_enemy = touched.attached_rigidbody(); // the body it moves with
        p.melee.cache_ragdoll_helper_check_body_collision = struck;
    }
    if (knockout) {
        if (auto* capsule = struck.get_component<CapsuleCollider>())
            capsule->set_enabled(false);
    } else {
        play_state(struck, blow.state);
    }
    struck.transform().look_at(p.transform().position());
    if (blow.shake) {
        p.Heavy_melee_punch_kick();
        p.camera_instant_default();
    }
    if (ParticleSystem* blood = p.melee.melee_blood.get()) {
        blood->transform().set_position(limb.position());
        blood->play();
    }
    characters.health_system_AI_Melee_Death(struck, blow.damage);

    if (knockout) {
        // A blow that kills lays the body down its own way: no knock-out state over it.
        const std::optional<std::int32_t> health = characters.health(struck);
        if (health && *health > 0)
            play_state(struck, blow.state);
        p.start_routine("slow_mo_effect");
        if (blow.knockout == down && health)
            if (Animator* a = struck.get_component<Animator>())
                a->set_integer(kHealthInt, *health);
    }
    GameObject* player = p.player_from_tag.get();
    characters.which_action_behaviour_should_perform_next(
        struck, player ? *player : p.game_object(), kReactRadius);
    if (blow.knockout == throw_)
        p.start_routine(p.fighting_force(struck.transform()), "fighting_force");

    Telemetry& telemetry = game_service<Telemetry>(scene);
    const Vec3 at = struck.transform().position();
    telemetry.event("blow",
                    {{"who", struck.tag()}, {"blow", blow.handler}, {"amount", blow.damage}}, at);
    if (knockout) {
        game_service<WantedLevel>(scene).crime("knock_out");
        telemetry.event(
            "knockout",
            {{"who", struck.tag()}, {"blow", blow.handler}, {"thrown", blow.knockout == throw_}},
            at);
    }
}

void strike(P& p, const Blow& blow) {
    Transform* limb = limb_of(p, blow.limb);
    Physics* physics = p.scene().service<Physics>();
    if (!limb || !physics)
        return;
    std::vector<Collider*>& touched = p.melee.hit_front_hurt_boxes;
    physics->overlap_sphere(limb->position(), blow.radius, touched, melee_enemy_layers(p.scene()));
    // Several characters can take one blow. The reactions switch colliders off but free none,
    // so the list stays good while it is walked.
    for (Collider* c : touched) {
        GameObject& struck =
            blow.root_object ? c->transform().root().game_object() : c->game_object();
        strike_one(p, blow, *limb, *c, struck);
    }
    touched.clear();
}

} // namespace

bool Player_Tps_Controller::melee_blow(std::string_view handler) {
    for (const Blow& blow : kBlows)
        if (blow.handler == handler) {
            strike(*this, blow);
            return true;
        }
    return false;
}

void describe_melee_blow_messages(TypeBuilder<Player_Tps_Controller>& b) {
    // One animation event per row, each running the blow routine on its own row.
    for (const Blow& blow : kBlows)
        b.info().messages.push_back(MessageInfo{
            std::string(blow.handler), ArgKind::none, [&blow](Component& c, const MessageArg&) {
                strike(static_cast<Player_Tps_Controller&>(c), blow);
            }});
}

} // namespace hc
