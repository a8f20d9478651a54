// A car whose health is used up explodes: the wreck falls apart, the driver dies, the blast
// throws and hurts the people around it and pushes nearby traffic; 0.2 s later the game's time
// runs at its normal rate again and a player sitting inside is thrown out; 5 s after that the
// wreck is gathered up and the car goes back to the pool (a police car is removed).

#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "game_services/ragdolls.hpp"
#include "game_services/telemetry.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "player/player_tps_controller.hpp"
#include "vehicles/main_car_ai_script.hpp"

#include <algorithm>

namespace hc {

namespace {
constexpr float kBlastRadius = 15;
// The push on people (and the player), and on other city cars, both fading out within 5 m.
constexpr float kBlastForce = 200, kCarBlastForce = 10, kForceRadius = 5;
constexpr std::int32_t kBlastDamage = 100;
constexpr float kTimeDelay = 0.2f, kDeactiveDelay = 5;

void set_active(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get())
        g->set_active(on);
}

// Falls as a ragdoll, takes the blow, and stands up again at once if he survives it.
void throw_player(Player_Tps_Controller& p, Ragdolls& ragdolls) {
    ragdolls.set_ragdolled(p.game_object(), true);
    if (p.player_health_functionality(kBlastDamage) > 0)
        ragdolls.set_ragdolled(p.game_object(), false);
}
} // namespace

void main_car_ai_script::lose_health(float amount) {
    Car_health = std::max(0.0f, Car_health - amount);
}

void main_car_ai_script::Explode() {
    if (!explode_once)
        return; // once per life, however it is asked for
    explode_once = false;
    if (Rigidbody* rb = car_rigidbody.get())
        rb->set_kinematic(true);
    wreck();

    // Only a driver still inside: an officer who got out is no longer the car's.
    GameObject* driver = Driver.get();
    if (driver && !check_player && driver->transform().is_child_of(transform())) {
        game_service<CharacterDamage>(scene()).health_system_ai_ragdoll(*driver, kBlastDamage);
        game_service<Ragdolls>(scene()).set_ragdolled(*driver, true);
    }
    invoke("time", kTimeDelay);
    for (const Ref<Rigidbody>& piece : rigid_for_exploded_objects)
        if (Rigidbody* rb = piece.get())
            rb->set_kinematic(false);
    blast();
}

// A wrecked car shows its wreck and hides its whole body.
void main_car_ai_script::wreck() {
    set_active(Exploded_objects_parent, true);
    set_active(Body, false);
    set_active(Wheel_Meshes, false);
    set_active(Wheel_Colliders, false);
}

void main_car_ai_script::blast() {
    Physics* physics = scene().service<Physics>();
    if (!physics)
        return;
    const Vec3 centre = transform().position();
    physics->overlap_sphere(centre, kBlastRadius, blast_surrounding);
    CharacterDamage& characters = game_service<CharacterDamage>(scene());
    Ragdolls& ragdolls = game_service<Ragdolls>(scene());
    std::int32_t people = 0, cars = 0;
    // A body with several colliders (limbs, triggers) is thrown and hurt once; the car's own
    // parts, its driver and a player seated in it are dealt with by the car itself.
    std::vector<const Rigidbody*>& done = blasted_bodies_;
    done.clear();
    const auto seen = [&done](const Rigidbody* rb) {
        return std::find(done.begin(), done.end(), rb) != done.end();
    };
    for (Collider* c : blast_surrounding) {
        if (!c || c->transform().is_child_of(transform()))
            continue;
        GameObject& o = c->game_object();
        Rigidbody* rb = c->attached_rigidbody();
        if (!tag_must.empty() && o.tag().find(tag_must) != std::string::npos && rb) {
            if (seen(rb))
                continue;
            done.push_back(rb);
            rb->add_explosion_force(kBlastForce, centre, kForceRadius);
            ragdolls.set_ragdolled(o, true);
            characters.health_system_ai_ragdoll(o, kBlastDamage);
            ++people;
        } else if (o.compare_tag("Player")) {
            Player_Tps_Controller* p = o.get_component_in_parent<Player_Tps_Controller>();
            Rigidbody* body = p ? p->get_component<Rigidbody>() : nullptr;
            if (!p || seen(body))
                continue;
            done.push_back(body);
            if (body)
                body->add_explosion_force(kBlastForce, centre, kForceRadius);
            throw_player(*p, ragdolls);
            ++people;
        } else if (o.compare_tag("AI_Cars") && rb && !rb->kinematic()) {
            Rigidbody* root = c->transform().root().game_object().get_component<Rigidbody>();
            if (!root || seen(root))
                continue;
            done.push_back(root);
            root->add_explosion_force(kCarBlastForce, centre, kForceRadius);
            ++cars;
        }
        // Police cars and everything else are left alone.
    }
    blast_surrounding.clear();
    game_service<Telemetry>(scene()).event(
        "explosion",
        {{"car", game_object().name()}, {"police", police_car}, {"people", people}, {"cars", cars}},
        centre);
}

void main_car_ai_script::time_is_up() {
    // Whatever slowed the game down (the player's flash or slow motion) ends with the blast.
    Time& t = scene().mutable_time();
    t.set_time_scale(1);
    t.set_fixed_delta_time(0);
    set_active(car_health_down_smoke, false);
    if (check_player) {
        GameObject* seated = nullptr;
        if (const Transform* seat = car_sit_transform.get())
            for (Transform* child : seat->children())
                if (child->game_object().active_self()) {
                    seated = &child->game_object();
                    break;
                }
        if (seated) {
            if (Player_Tps_Controller* p = seated->get_component<Player_Tps_Controller>()) {
                p->player_things_recover_after_blast();
                throw_player(*p, game_service<Ragdolls>(scene()));
            }
            seated->transform().set_parent(nullptr);
        }
    }
    invoke("deactive", kDeactiveDelay);
}

void main_car_ai_script::deactive() {
    for (std::size_t i = 0; i < all_exploding_objects.size(); ++i) {
        GameObject* piece = all_exploding_objects[i].get();
        if (!piece)
            continue;
        Transform& t = piece->transform();
        if (i < def_pos_for_exploded_objects.size())
            t.set_local_position(def_pos_for_exploded_objects[i]);
        if (const Transform* parent = t.parent())
            t.set_local_rotation(parent->local_rotation());
        if (i < rigid_for_exploded_objects.size())
            if (Rigidbody* rb = rigid_for_exploded_objects[i].get())
                rb->set_kinematic(true);
    }
    // Police cars are made for one hunt, never pooled.
    const bool remove = police_car || game_object().compare_tag("Five_Star");
    game_service<Telemetry>(scene()).event("car_wrecked",
                                           {{"car", game_object().name()},
                                            {"police", police_car},
                                            {"then", remove ? "removed" : "pooled"}},
                                           transform().position());
    if (remove)
        scene().destroy(game_object());
    else
        game_object().set_active(false);
}

} // namespace hc
