// The physics service: the component tables, the step with its transform sync and write-back,
// and the scene accessor. Events are in physics_events.cpp, queries in physics_queries.cpp,
// entering and leaving the world in physics_membership.cpp.

#include "platform/physics/physics.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/character_joint.hpp"
#include "platform/physics/physics_pose.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"

#include <algorithm>
#include <stdexcept>

namespace hc {

Physics& Scene::physics() const {
    return required_service<Physics>();
}

void register_physics_types() {
    auto& r = TypeRegistry::global();
    r.add<Rigidbody>("Rigidbody");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<CharacterJoint>("CharacterJoint");
}

// ---- tables ---------------------------------------------------------------------------------

template <class T> std::uint32_t Physics::Table<T>::add(T* t) {
    std::uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries.size());
        entries.emplace_back();
    }
    entries[slot].target = t;
    return slot;
}

template <class T> void Physics::Table<T>::remove(std::uint32_t slot) {
    if (slot == 0 || slot >= entries.size())
        return;
    entries[slot].target = nullptr;
    ++entries[slot].generation;
    free.push_back(slot);
}

template <class T> std::uint64_t Physics::Table<T>::user(std::uint32_t slot) const {
    return (std::uint64_t{entries[slot].generation} << 32) | slot;
}

template <class T> T* Physics::Table<T>::find(std::uint64_t user) const {
    const auto slot = static_cast<std::uint32_t>(user);
    if (slot == 0 || slot >= entries.size())
        return nullptr;
    const Entry& e = entries[slot];
    return e.generation == static_cast<std::uint32_t>(user >> 32) ? e.target : nullptr;
}

template struct Physics::Table<Collider>;
template struct Physics::Table<Rigidbody>;

Collider* Physics::collider_from_user(std::uint64_t user) const {
    return colliders_.find(user);
}

Rigidbody* Physics::body_from_user(std::uint64_t user) const {
    return bodies_.find(user);
}

Physics::Kind Physics::kind_of(const Component& c) const {
    // A registered type is one C++ type, so one cast answers for all its components.
    const std::uint32_t id = c.type().id;
    if (id >= kinds_.size())
        kinds_.resize(id + 1, Kind::unknown);
    Kind& k = kinds_[id];
    if (k == Kind::unknown)
        k = dynamic_cast<const Rigidbody*>(&c)  ? Kind::body
            : dynamic_cast<const Collider*>(&c) ? Kind::collider
                                                : Kind::other;
    return k;
}

Rigidbody* Physics::as_body(Component& c) const {
    return kind_of(c) == Kind::body ? static_cast<Rigidbody*>(&c) : nullptr;
}

Collider* Physics::as_collider(Component& c) const {
    return kind_of(c) == Kind::collider ? static_cast<Collider*>(&c) : nullptr;
}

// ---- service --------------------------------------------------------------------------------

Physics::Physics(Scene& scene, const WorldDesc& desc) : scene_(scene), world_(desc) {
    sync_layer_collisions();
}

Physics::~Physics() {
    // Components that outlive the service (a scene torn down without lifecycle calls) must not
    // call back into it.
    for (auto& e : colliders_.entries)
        if (e.target)
            e.target->live_ = {};
    for (CharacterJoint* j : pending_joints_)
        j->live_ = {};
    for (auto& e : bodies_.entries)
        if (e.target) {
            for (CharacterJoint* j : e.target->live_.joints)
                j->live_ = {};
            e.target->live_ = {};
        }
}

void Physics::physics_step(Scene&, float dt) {
    sync_layer_collisions();
    sync_transforms();
    sync_body_fields();
    // A connected body that was destroyed reads empty now: its limb hangs from the world. The
    // other pending joints wait for a body to come (add_body retries them), so the step only
    // looks for that case (a pool of ragdolls keeps hundreds of joints waiting).
    if (std::any_of(pending_joints_.begin(), pending_joints_.end(),
                    [](const CharacterJoint* j) { return j->connected_body.expired(); }))
        retry_joints();
    world_.step(dt);
    write_back();
    deliver_events();
}

Vec3 Physics::gravity() const {
    return world_.gravity();
}

void Physics::set_gravity(Vec3 g) {
    world_.set_gravity(g);
}

void Physics::ignore_layer_collision(int a, int b, bool ignore) {
    scene_.set_layers_collide(a, b, !ignore);
    sync_layer_collisions();
}

bool Physics::layer_collision_ignored(int a, int b) const {
    return !scene_.layers_collide(a, b);
}

void Physics::sync_layer_collisions() {
    if (scene_.layer_collisions_revision() == collisions_seen_)
        return;
    collisions_seen_ = scene_.layer_collisions_revision();
    std::array<std::uint32_t, kLayerCount> masks{};
    for (int l = 0; l < kLayerCount; ++l)
        masks[static_cast<std::size_t>(l)] = scene_.layer_collision_mask(l);
    world_.set_layer_masks(masks);
}

std::uint32_t Physics::layer_mask(std::initializer_list<std::string_view> layer_names) const {
    std::uint32_t mask = 0;
    for (std::string_view n : layer_names)
        if (const int l = scene_.layer_from_name(n); l >= 0 && l < kLayerCount)
            mask |= 1u << l;
    return mask;
}

void Physics::object_layer_changed(GameObject& object) {
    const int layer = object.layer();
    for (const auto& comp : object.components())
        if (Collider* c = as_collider(*comp); c && c->live_.id) {
            c->live_.layer = layer;
            world_.set_collider_layer(c->live_.id, layer);
        }
}

// ---- transforms -----------------------------------------------------------------------------

void Physics::sync_transforms() {
    scene_.take_moved_transforms(moved_);
    for (Transform* t : moved_)
        transform_moved(*t);
    moved_.clear();
}

void Physics::transform_moved(Transform& t) {
    GameObject& o = t.game_object();
    if (!o.active_in_hierarchy())
        return;
    for (const auto& comp : o.components()) {
        Component* c = comp.get();
        if (Rigidbody* rb = as_body(*c)) {
            if (!rb->live_.id)
                continue;
            const Pose pose = object_pose(t);
            if (rb->is_kinematic)
                world_.move_kinematic(rb->live_.id, pose);
            else
                world_.set_body_pose(rb->live_.id, pose);
            // A body that left the world bounds comes back when game code places it again.
            if (!world_.body_enabled(rb->live_.id))
                world_.set_body_enabled(rb->live_.id, true);
        } else if (Collider* col = as_collider(*c)) {
            if (!col->live_.id)
                continue;
            // Re-parenting reports a move too: the collider may now belong to another body.
            if (Rigidbody* home = find_home(*col, nullptr); home != col->live_.body)
                attach(*col, home);
            if (!(t.lossy_scale() == col->live_.scale))
                refresh_shape(*col);
            const Pose pose = collider_pose(*col);
            if (!same_pose(pose, col->live_.pose)) {
                col->live_.pose = pose;
                world_.set_collider_pose(col->live_.id, pose);
            }
        }
    }
}

namespace {

int depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++d;
    return d;
}

} // namespace

void Physics::write_back() {
    // Poses are written in world space, which moves everything below: bodies nested in other
    // bodies (the limbs of a ragdoll) are written after the bodies above them.
    ++step_stamp_;
    written_.clear();
    bool ordered = true;
    for (BodyId id : world_.moved_bodies()) {
        Rigidbody* rb = bodies_.find(world_.body_user(id));
        if (!rb)
            continue;
        const int d = depth(rb->transform());
        ordered = ordered && (written_.empty() || written_.back().first <= d);
        written_.emplace_back(d, rb);
    }
    if (!ordered)
        std::stable_sort(written_.begin(), written_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, rb] : written_) {
        const Pose p = world_.body_pose(rb->live_.id);
        rb->transform().set_position_and_rotation(p.position, p.rotation);
        rb->live_.written = step_stamp_;
    }
    // The write-back reported those transforms and the watched ones below them as moved. The
    // colliders there are where the world has them already; a body below a written one that
    // did not move itself keeps its own pose when dynamic (a sleeping limb) and is carried
    // along when kinematic (a seated driver).
    for (int pass = 0; pass < 64; ++pass) {
        scene_.take_moved_transforms(moved_);
        bool wrote = false;
        for (Transform* t : moved_)
            for (const auto& comp : t->game_object().components()) {
                Rigidbody* rb = as_body(*comp);
                if (!rb || !rb->live_.id || rb->live_.written == step_stamp_)
                    continue;
                rb->live_.written = step_stamp_;
                if (rb->is_kinematic) {
                    world_.move_kinematic(rb->live_.id, object_pose(*t));
                } else {
                    const Pose p = world_.body_pose(rb->live_.id);
                    t->set_position_and_rotation(p.position, p.rotation);
                    wrote = true;
                }
            }
        if (!wrote)
            break;
    }
    moved_.clear();
}

void Physics::sync_body_fields() {
    for (Rigidbody* rb : live_bodies_) {
        Rigidbody::Live& l = rb->live_;
        if (rb->mass != l.mass)
            rb->set_mass(rb->mass);
        if (rb->drag != l.drag || rb->angular_drag != l.angular_drag) {
            rb->set_drag(rb->drag);
            rb->set_angular_drag(rb->angular_drag);
        }
        if (rb->use_gravity != l.use_gravity)
            rb->set_gravity(rb->use_gravity);
        if (rb->is_kinematic != l.is_kinematic)
            rb->set_kinematic(rb->is_kinematic);
        if (rb->constraints != l.constraints)
            rb->set_constraints(static_cast<std::uint8_t>(rb->constraints));
    }
}

} // namespace hc
