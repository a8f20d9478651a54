// Set-up once per car object, the re-use from the pool on each enabling, and the seated driver.

#include "vehicles/main_car_ai_script.hpp"

#include "npc/ai_manager.hpp"
#include "npc/enemy_subscribe.hpp"
#include "npc/generic_health_system.hpp"
#include "npc/path_maker.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/ui/audio.hpp"
#include "vehicles/traffic_services.hpp"

namespace hc {

namespace {
// Runs at static initialisation. The radius is shared by all cars and overwritten in on_start, so
// the registered reset puts it back to 90 instead of letting a manager's value carry over.
const bool registered = [] {
    on_reset_statics([] { main_car_ai_script::radius_to_destroy_vehicle = 90; });
    return true;
}();

void set_active(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get())
        g->set_active(on);
}

// A layer name that yields a negative index leaves the object on the layer it has.
void set_layer(const Ref<GameObject>& o, std::string_view layer) {
    if (GameObject* g = o.get()) {
        const int index = g->scene().layer_from_name(layer);
        if (index >= 0)
            g->set_layer(index);
    }
}
} // namespace

void main_car_ai_script::describe(TypeBuilder<main_car_ai_script>& b) {
    using T = main_car_ai_script;
    // The message "time" is bound to time_is_up; the other messages carry the name of their
    // method.
    b.field("mission_car", &T::mission_car)
        .field("custom_mission_car", &T::custom_mission_car)
        .field("environment_car", &T::environment_car)
        .field("horsepower", &T::horsepower)
        .field("steering", &T::steering)
        .field("tireGrip", &T::tireGrip)
        .field("player_horse_power", &T::player_horse_power)
        .field("player_steering", &T::player_steering)
        .field("player_tire_grip", &T::player_tire_grip)
        .field("Drivers", &T::Drivers)
        .field("all_exploding_objects", &T::all_exploding_objects)
        .field("tag_must", &T::tag_must)
        .field("car_audio_source", &T::car_audio_source)
        .field("car_collision_audiosource", &T::car_collision_audiosource)
        .field("car_horn", &T::car_horn)
        .field("car_collide_sound", &T::car_collide_sound)
        .field("human_collide_sound", &T::human_collide_sound)
        .field("main_body_collider", &T::main_body_collider)
        .field("Body", &T::Body)
        .field("Wheel_Meshes", &T::Wheel_Meshes)
        .field("Wheel_Colliders", &T::Wheel_Colliders)
        .field("Exploded_objects_parent", &T::Exploded_objects_parent)
        .field("Sensor_collider", &T::Sensor_collider)
        .field("car_health_down_smoke", &T::car_health_down_smoke)
        .field("collision_particle", &T::collision_particle)
        .field("car_Trigger", &T::car_Trigger)
        .field("car_door", &T::car_door)
        .field("car_sit_transform", &T::car_sit_transform)
        .field("center_of_mass", &T::center_of_mass)
        .field("path_ref", &T::path_ref)
        .field("currentnode", &T::currentnode)
        .message("BrakeApply", &T::BrakeApply)
        .message("No_Brake", &T::No_Brake)
        .message("BrakeApply_whenplayergetoutofcar", &T::BrakeApply_whenplayergetoutofcar)
        .message("repeat_horn", &T::repeat_horn)
        .message("repeat_horn2", &T::repeat_horn2)
        .message("Explode", &T::Explode)
        .message("time", &T::time_is_up)
        .message("deactive", &T::deactive);
}

void main_car_ai_script::on_create() {
    install_traffic_services(scene());
}

// Caches the references, creates the driver and saves the tuning values. A pooled car deactivates
// itself partway through, but the method still runs to its end, so the driver and the cached
// components are ready when the car is next enabled.
void main_car_ai_script::on_start() {
    Rigidbody* rb = get_component<Rigidbody>();
    if (rb && center_of_mass)
        rb->set_center_of_mass(center_of_mass->local_position());
    car_rigidbody = Ref<Rigidbody>(rb);
    if (const GameObject* p = collision_particle.get(); p && p->transform().child_count() > 0)
        particle_for_collision = Ref<ParticleSystem>(
            p->transform().child(0).game_object().get_component<ParticleSystem>());
    // Until this is set on_enable returns at once, since it works with references that are cached
    // here.
    start_method_has_passed = true;
    if (const AI_Manager* manager = AI_Manager::ai_manager_singleton.get())
        radius_to_destroy_vehicle = manager->radius_for_creating_ai_cars;

    cam = Ref<Camera>(Camera::main(scene()));
    if (GameObject* player = scene().find_with_tag("Player"))
        target = Ref<Transform>(player->transform());

    const bool five_star = game_object().compare_tag("Five_Star");
    if (five_star) {
        // The player's position is taken at the car's own height, so the car turns towards him
        // without tipping up or down.
        if (const Transform* t = target.get()) {
            const Vec3 at = t->position();
            transform().look_at({at.x, transform().position().y, at.z});
        }
    } else if (!mission_car && !environment_car) {
        game_object().set_active(false); // waits in the pool until placed
    }

    if (const GameObject* trigger = car_Trigger.get()) {
        if (const SphereCollider* s = trigger->get_component<SphereCollider>())
            car_trigger_radius = s->radius;
        if (trigger->transform().child_count() > 1)
            police_idle_pos = Ref<Transform>(trigger->transform().child(1));
    }

    def_pos_for_exploded_objects.clear();
    rigid_for_exploded_objects.clear();
    // Both lists stay parallel to all_exploding_objects: an unassigned piece still adds a zero
    // position and an empty body, so one index fits all three.
    for (const Ref<GameObject>& piece : all_exploding_objects) {
        const GameObject* p = piece.get();
        def_pos_for_exploded_objects.push_back(p ? p->transform().local_position() : Vec3{});
        rigid_for_exploded_objects.emplace_back(p ? p->get_component<Rigidbody>() : nullptr);
    }

    // The last template is drawn only when it is the only one.
    const auto drivers = static_cast<std::int32_t>(Drivers.size());
    // With one template or none the index is 0; make_driver catches the empty list before using
    // it.
    rand_numb_generator_for_driver = drivers > 1 ? Random::range(0, drivers - 1) : 0;
    if (!environment_car)
        make_driver();
    // seat_driver works through these cached components, so they must be filled before either of
    // the seatings below.
    if (GameObject* d = Driver.get()) {
        driver_enemy_subscribe_script = Ref<EnemySubscribe>(d->get_component<EnemySubscribe>());
        driver_anim = Ref<Animator>(d->get_component<Animator>());
        driver_rigid = Ref<Rigidbody>(d->get_component<Rigidbody>());
        driver_capsule = Ref<CapsuleCollider>(d->get_component<CapsuleCollider>());
        driver_agent = Ref<NavMeshAgent>(d->get_component<NavMeshAgent>());
        driver_health_system =
            Ref<Generic_Health_System>(d->get_component<Generic_Health_System>());
    }
    if (five_star) {
        // Seated as a driver before his own start-up, which would otherwise send an officer
        // to wait in the pool.
        if (Driver)
            seat_driver();
        set_layer(main_body_collider, "five_star_cop");
    }
    // A car placed for the scene was enabled before its driver existed, and nothing enables it
    // again: he takes his seat now, as a pooled car's driver does when it is placed.
    if (mission_car && !five_star && Driver && game_object().active_in_hierarchy())
        seat_driver();

    // The saved copies hold the tuning values as they stand at start-up; on_enable does not
    // refresh them.
    inputY = xVel = zVel = 0;
    horsepower_save = horsepower;
    steering_save = steering;
    tiregrip_save = tireGrip;
}

// Puts a copy of the drawn template at the seat and keeps it in Driver. Called from on_start, it
// makes one driver per car object, whom later enablings seat again.
void main_car_ai_script::make_driver() {
    if (Drivers.empty())
        return;
    const GameObject* chosen =
        Drivers[static_cast<std::size_t>(rand_numb_generator_for_driver)].get();
    // Looks for the first entry that is the drawn template. If the drawn entry is empty, each
    // entry is skipped and the car is left without a driver.
    for (const Ref<GameObject>& entry : Drivers) {
        if (entry.get() != chosen || !chosen)
            continue;
        const Vec3 seat =
            car_sit_transform ? car_sit_transform->position() : transform().position();
        GameObject& copy = scene().instantiate(*chosen, seat, Quat{});
        Driver = Ref<GameObject>(copy);
        // A Five_Star driver stays active, because on_start seats him straight after this call.
        if (!game_object().compare_tag("Five_Star"))
            copy.set_active(false); // seated when the car is enabled
        return;
    }
}

// Makes a reused car as good as new: full health, intact body and wheels shown, wreck pieces
// hidden, player flag cleared and driver back in his seat. What follows depends on the kind of
// car: an environment car is finished, a police car loses its sensor and changes layer, and the
// rest turn towards their next path node.
void main_car_ai_script::on_enable() {
    if (!start_method_has_passed)
        return;
    Car_health = 100;
    if (Rigidbody* rb = car_rigidbody.get())
        rb->set_kinematic(false);
    set_active(Exploded_objects_parent, false);
    set_active(Body, true);
    set_active(Wheel_Meshes, true);
    set_active(Wheel_Colliders, true);
    // True means not yet exploded: exploded() returns the negation of explode_once, so a reused
    // car stops counting as a wreck here.
    explode_once = car_health_smoke_bool = true;
    check_player = false;
    distance_driven = 0;
    police_getting_out = false;
    if (Driver)
        seat_driver();
    isbrake = false;

    if (environment_car)
        return;
    // The flag is read at this point, so make_police_car has to be called before the car is
    // enabled for this branch to be taken.
    if (police_car) {
        set_active(Sensor_collider, false);
        set_layer(main_body_collider, "five_star_cop");
        return;
    }
    face_next_node();
}

// Driver must not be empty; the callers test it first. Seating switches off whatever would move
// the driver on his own, and PlayerCarSeats::driver_evicted undoes this when he is thrown out.
void main_car_ai_script::seat_driver() {
    GameObject& d = *Driver.get();
    if (Transform* seat = car_sit_transform.get()) {
        d.transform().set_position_and_rotation(seat->position(), seat->rotation());
        d.transform().set_parent(seat);
    }
    // The seated role is set before he is activated below, so code that runs on his activation
    // already finds him as a driver.
    if (EnemySubscribe* e = driver_enemy_subscribe_script.get()) {
        e->types_of_ai = AI_Types::Sit_in_car;
        e->ai_behaviour_action = AI_Behaviour_Actions::Sit_Car;
    }
    d.set_active(true);
    if (Animator* a = driver_anim.get())
        a->set_bool("Sit_Idle_In_Car", true);
    // A kinematic body is not pushed by forces or gravity, so he stays with the seat he is
    // parented to. The capsule and the navigation agent go off as well, so that he neither
    // collides with the car around him nor is steered along the ground.
    if (Rigidbody* r = driver_rigid.get())
        r->set_kinematic(true);
    if (CapsuleCollider* c = driver_capsule.get())
        c->set_enabled(false);
    if (NavMeshAgent* a = driver_agent.get())
        a->set_enabled(false);
    // The same driver is used again on each enabling, so damage from an earlier trip is wiped.
    if (Generic_Health_System* h = driver_health_system.get())
        h->health = 100;
}

// Points the car at the node after currentnode. During enabling it reads path_ref and currentnode,
// so set_car_path must come before the car is activated.
void main_car_ai_script::face_next_node() {
    Transform* root = path_ref.get();
    Path_maker* p = root ? root->game_object().get_component<Path_maker>() : nullptr;
    path = Ref<Path_maker>(p);
    if (!p || p->node_count() == 0)
        return; // no path: the car stands where it was put
    // set_car_path stores the node number as given, so it goes through the path's own check before
    // it is used to find the next node.
    currentnode = p->checked_index(currentnode);
    if (const Transform* next = p->node(p->next_index(currentnode))) {
        const Vec3 at = next->position();
        const Vec3 here = transform().position();
        // Keeping the car's own height makes this a turn about the vertical only: from (0, 1, 0)
        // with the next node at (10, 3, 0) it looks at (10, 1, 0).
        transform().look_at({at.x, here.y, at.z});
    }
}

} // namespace hc
