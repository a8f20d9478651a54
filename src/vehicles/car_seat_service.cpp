// The car seats the player takes: the car component answers for its seat, door, door point and
// driver, holds still while the player walks to the door, and sends its driver off on foot.

#include "game_services/car_seats.hpp"
#include "npc/enemy_subscribe.hpp"
#include "npc/ragdoll_helper.hpp"
#include "npc/rekind_by_tag.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "vehicles/main_car_ai_script.hpp"
#include "vehicles/traffic_services.hpp"

#include <memory>

namespace hc {

namespace {

main_car_ai_script* car_of(GameObject& o) {
    return o.get_component<main_car_ai_script>();
}

// Whether `o` sits somewhere inside `car`'s hierarchy.
bool inside(const GameObject& o, const GameObject& car) {
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (&t->game_object() == &car)
            return true;
    return false;
}

class PlayerCarSeats final : public CarSeats {
public:
    std::optional<CarSeat> seat_of(GameObject& trigger) override {
        Transform* parent = trigger.transform().parent();
        main_car_ai_script* c = parent ? car_of(parent->game_object()) : nullptr;
        if (!c)
            return std::nullopt;
        CarSeat seat;
        seat.car = &c->game_object();
        seat.seat = c->car_sit_transform.get();
        seat.door = c->car_door.get();
        if (trigger.transform().child_count() > 1)
            seat.door_point = &trigger.transform().child(1);
        // A driver who got out earlier walks the city now: only one still seated is pulled out.
        GameObject* d = c->Driver.get();
        seat.driver = d && d->active_self() && inside(*d, *seat.car) ? d : nullptr;
        return seat;
    }
    void set_drive_input(GameObject& car, float forward) override {
        if (main_car_ai_script* c = car_of(car))
            c->inputY = forward;
    }
    void set_player_drives(GameObject& car) override {
        if (main_car_ai_script* c = car_of(car))
            c->check_player = true;
    }
    void hold_for_player(GameObject& car) override {
        if (main_car_ai_script* c = car_of(car); c && !c->check_player)
            c->isbrake = true;
    }
    void brake_when_player_gets_out(GameObject& car) override {
        if (main_car_ai_script* c = car_of(car))
            c->BrakeApply_whenplayergetoutofcar();
    }
    void driver_leaving(GameObject& driver) override {
        if (RagdollHelper* r = driver.get_component<RagdollHelper>())
            r->set_enabled(true);
        if (Animator* a = driver.get_component<Animator>())
            a->set_bool("out_car", true);
    }
    void driver_evicted(GameObject& driver, GameObject& player) override {
        if (EnemySubscribe* e = driver.get_component<EnemySubscribe>()) {
            rekind_by_tag(*e);
            e->define_statically_target(Ref<GameObject>(player));
        }
        if (NavMeshAgent* a = driver.get_component<NavMeshAgent>())
            a->set_enabled(true);
        if (Animator* a = driver.get_component<Animator>())
            a->set_bool("Sit_Idle_In_Car", false);
        driver.transform().set_parent(nullptr);
        RagdollHelper* ragdoll = driver.get_component<RagdollHelper>();
        if (ragdoll && ragdoll->ragdolled()) {
            ragdoll->ragdoll_to_anim_with_time(); // the get-up gives the body back
            return;
        }
        // Nothing will get him up: he stands on his own feet at once.
        if (CapsuleCollider* c = driver.get_component<CapsuleCollider>())
            c->set_enabled(true);
        if (Rigidbody* b = driver.get_component<Rigidbody>())
            b->set_kinematic(false);
    }
};

} // namespace

void install_car_seats(Scene& scene) {
    if (!scene.service<CarSeats>())
        scene.add_service<CarSeats>(std::make_unique<PlayerCarSeats>());
}

} // namespace hc
