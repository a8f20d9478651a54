// Hits by moving bodies: a character struck hard by a car or by the player's body falls,
// counts as a crime, and takes its damage a few seconds later (getting up or lying dead); the
// player struck very hard falls and gets up three seconds later.

#include "game_services/car_damage.hpp"
#include "game_services/game_service.hpp"
#include "game_services/wanted_level.hpp"
#include "npc/enemy_subscribe.hpp"
#include "npc/generic_health_system.hpp"
#include "npc/ragdoll_helper.hpp"
#include "npc/rekind_by_tag.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "player/player_tps_controller.hpp"

#include <array>
#include <string_view>

namespace hc {

namespace {
constexpr float kKnockDownSpeed = 7;
constexpr float kPlayerKnockDownSpeed = 60;
constexpr std::int32_t kPlayerKnockDownDamage = 5;
constexpr float kPlayerGetUpDelay = 3;
constexpr std::int32_t kBodyRadius = 5;
constexpr std::int32_t kCarRadius = 15;

struct HitRow {
    float below;          // the row holds speeds under this
    std::int32_t damage;  // dealt after the row's wait (see recover_ragdoll)
    bool body_reaction;   // a player's body makes the struck one react
    bool car_from_parent; // the car component sits two levels up, else on the root
};
constexpr std::array<HitRow, 3> kHitRows{{
    {18, 15, true, true},
    {30, 30, true, true},
    {kUnlimited, 100, false, false},
}};

const HitRow& row_for(float speed) {
    for (const HitRow& r : kHitRows)
        if (speed < r.below)
            return r;
    return kHitRows.back();
}

// The object the car component is looked for on: two levels above the struck collider, or
// its root; the nearest that exists when the hierarchy is shallower.
GameObject& car_of(Collider& collider, bool from_parent) {
    Transform& t = collider.transform();
    if (from_parent) {
        if (Transform* p = t.parent())
            return p->parent() ? p->parent()->game_object() : p->game_object();
        return t.game_object();
    }
    return t.root().game_object();
}
} // namespace

void RagdollHelper::on_collision_enter(const Collision& c) {
    if (!c.rigidbody || !c.collider)
        return;
    const float speed = c.rigidbody->velocity().magnitude();
    if (is_character())
        knocked_by_character_hit(c, speed);
    else if (is_player()) {
        const std::string& tag = c.rigidbody->game_object().tag();
        if (speed <= kPlayerKnockDownSpeed ||
            (!must_have_enemy.empty() && tag.find(must_have_enemy) != std::string::npos))
            return;
        set_ragdolled(true);
        Player_Tps_Controller* player = get_component<Player_Tps_Controller>();
        if (player && player->player_health_functionality(kPlayerKnockDownDamage) > 0)
            invoke("player_retrive", kPlayerGetUpDelay);
    }
}

void RagdollHelper::knocked_by_character_hit(const Collision& c, float speed) {
    const std::string& other_tag = c.collider->game_object().tag();
    const bool car = other_tag == "AI_Cars";
    if (AudioSource* audio = audio_source.get())
        if (car || other_tag == "Five_Star")
            audio->play_one_shot(human_collide_car);
    EnemySubscribe* e = enemy_script.get();
    if (!(speed > kKnockDownSpeed) || !e)
        return;
    e->set_enabled(false);
    set_ragdolled(true);
    game_service<WantedLevel>(scene()).crime("knock_down");
    const HitRow& row = row_for(speed);
    start_routine(recover_ragdoll(row.damage), "recover_ragdoll");
    if (other_tag == "Player" && row.body_reaction) {
        e->which_action_behaviour_should_perform_next(&c.collider->game_object(), kBodyRadius);
    } else if (car) {
        rekind_by_tag(*e);
        GameObject& car_object = car_of(*c.collider, row.car_from_parent);
        if (GameObject* driver = game_service<CarDamage>(scene()).driver(car_object))
            e->which_action_behaviour_should_perform_next(driver, kCarRadius);
    }
}

Routine RagdollHelper::recover_ragdoll(std::int32_t damage) {
    co_await wait(damage >= 100 ? 5.0f : 3.0f);
    if (Generic_Health_System* h = health_system.get())
        h->health_system_ai_ragdoll(damage);
}

} // namespace hc
