// Crashes. Each car of a collision damages the other one: two computer cars lose 10 each; the
// player's car takes 5 off a computer car and loses 10 itself. A car that hits a building loses
// 10; the player's car knocks props loose for nothing. Sparks and a sound mark the contact.

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/ui/audio.hpp"
#include "vehicles/main_car_ai_script.hpp"

namespace hc {

namespace {
constexpr float kPlayerHitsCar = 5, kCarHitsCar = 10, kBuildingHit = 10;
// Below this closing speed a contact is a touch, not a crash. Cars resting against each other
// (a queue behind a braking car) lose and regain contact every few frames; were each of those
// a crash, the queue would blow itself up in seconds.
constexpr float kCrashSpeed = 2;

// A car's colliders sit two levels below its root: the car component is on the collider's
// parent's parent, or the root when the hierarchy is shallower.
main_car_ai_script* car_of(Collider& c) {
    Transform& t = c.transform();
    if (const Transform* p = t.parent(); p && p->parent())
        if (auto* car = p->parent()->game_object().get_component<main_car_ai_script>())
            return car;
    return t.root().game_object().get_component<main_car_ai_script>();
}
} // namespace

void main_car_ai_script::on_collision_enter(const Collision& c) {
    if (!c.collider || exploded() || c.relative_velocity.magnitude() < kCrashSpeed)
        return;
    const GameObject& other = c.game_object();
    const bool car = other.compare_tag("AI_Cars") || other.compare_tag("Five_Star");
    AudioSource* audio = car_collision_audiosource.get();
    const auto sound = [audio](const AssetRef<AudioClip>& clip) {
        if (audio)
            audio->play_one_shot(clip);
    };
    const auto sparks = [this] {
        if (ParticleSystem* p = particle_for_collision.get())
            p->play();
    };
    if (car) {
        main_car_ai_script* hit = car_of(*c.collider);
        if (hit && hit != this)
            hit->lose_health(check_player ? kPlayerHitsCar : kCarHitsCar);
        contact_effect(c, check_player);
        sound(car_collide_sound);
    } else if (other.compare_tag("Buildings")) {
        lose_health(kBuildingHit);
        sound(human_collide_sound);
        if (check_player)
            sparks();
    } else if (check_player && other.compare_tag("props")) {
        knock_loose(*c.collider);
        sparks();
        sound(car_collide_sound);
    }
}

void main_car_ai_script::contact_effect(const Collision& c, bool play) {
    if (c.contacts.empty())
        return;
    point_hit = c.contacts.front().point;
    point_normal = c.contacts.front().normal;
    rot = Quat::from_to(Vec3::up(), point_normal);
    pos = point_hit;
    if (GameObject* effect = collision_particle.get())
        effect->transform().set_position_and_rotation(pos, rot);
    if (play)
        if (ParticleSystem* p = particle_for_collision.get())
            p->play();
}

void main_car_ai_script::knock_loose(Collider& prop) {
    Rigidbody* rb = prop.attached_rigidbody();
    prop.transform().set_parent(nullptr);
    if (rb)
        rb->set_kinematic(false);
}

} // namespace hc
