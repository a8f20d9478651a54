#pragma once
// The physics service: the world of the scene's colliders and bodies, stepped in the physics
// phase of each frame, and the queries game code runs against it. Reached by scene.physics().
//
// Each step: transforms moved by game code teleport their bodies and colliders, the world
// steps, moved bodies write their poses back, then trigger and contact callbacks reach the
// components of both objects (and of the bodies' objects for child colliders).

#include "platform/core/service.hpp"
#include "platform/physics/physics_world.hpp"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace hc {

class CharacterJoint;
class Collider;
class Component;
class GameObject;
class Rigidbody;
class Scene;
class Transform;

// Registers the body and collider types and their scene-file checks. Idempotent.
void register_physics_types();

class Physics : public Service {
public:
    static constexpr std::string_view kServiceName = "Physics";
    struct Hit {
        Vec3 point{}, normal{};
        float distance = 0;
        Collider* collider = nullptr;
        Rigidbody* rigidbody = nullptr;
        // The body's transform, or the collider's when it has no body.
        Transform& transform() const;
    };

    explicit Physics(Scene& scene, const WorldDesc& desc = {});
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    void physics_step(Scene& scene, float dt) override;
    void object_layer_changed(GameObject& object) override;

    // Queries. A non-finite origin or direction finds nothing; colliders a ray starts inside
    // are not seen, nor those of `ignore` (a car's wheel rays skip the car). Transforms moved
    // since the last step are applied first.
    std::optional<Hit> raycast(Vec3 origin, Vec3 direction, float max_distance = kUnlimited,
                               std::uint32_t layer_mask = kDefaultRaycastLayers,
                               QueryTriggers triggers = QueryTriggers::collide,
                               const Rigidbody* ignore = nullptr);
    // Every hit along the ray, nearest first, in `out` (cleared first); returns the count.
    std::size_t raycast_all(Vec3 origin, Vec3 direction, float max_distance, std::vector<Hit>& out,
                            std::uint32_t layer_mask = kDefaultRaycastLayers,
                            QueryTriggers triggers = QueryTriggers::collide,
                            const Rigidbody* ignore = nullptr);
    std::optional<Hit> sphere_cast(Vec3 origin, float radius, Vec3 direction,
                                   float max_distance = kUnlimited,
                                   std::uint32_t layer_mask = kDefaultRaycastLayers,
                                   QueryTriggers triggers = QueryTriggers::collide,
                                   const Rigidbody* ignore = nullptr);
    // Colliders touching the sphere, nearest surface first, in `out` (cleared first).
    std::size_t overlap_sphere(Vec3 centre, float radius, std::vector<Collider*>& out,
                               std::uint32_t layer_mask = kAllLayers,
                               QueryTriggers triggers = QueryTriggers::collide);

    Vec3 gravity() const;
    void set_gravity(Vec3 g);
    // Layers outside 0..31 are ignored.
    void ignore_layer_collision(int a, int b, bool ignore = true);
    bool layer_collision_ignored(int a, int b) const;
    // Bits of the named layers in the scene's layer table; unknown names add nothing.
    std::uint32_t layer_mask(std::initializer_list<std::string_view> layer_names) const;

    // Applies the transforms moved since the last call to their bodies and colliders.
    void sync_transforms();

    // The world underneath, for diagnostics and tests.
    PhysicsWorld& world() { return world_; }
    const PhysicsWorld& world() const { return world_; }
    std::size_t collider_count() const { return world_.collider_count(); }
    std::size_t body_count() const { return world_.body_count(); }

    // Component lookup from the user values the world carries.
    Collider* collider_from_user(std::uint64_t user) const;
    Rigidbody* body_from_user(std::uint64_t user) const;

private:
    friend class CharacterJoint;
    friend class Collider;
    friend class Rigidbody;

    // Colliders and bodies enter and leave the world (collider.cpp, rigidbody.cpp call these).
    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    void add_body(Rigidbody& b);
    void remove_body(Rigidbody& b);
    void attach(Collider& c, Rigidbody* body);
    // Joints wait until both their bodies are in the world (physics_joints.cpp).
    void add_joint(CharacterJoint& j);
    void remove_joint(CharacterJoint& j);
    bool make_joint(CharacterJoint& j); // false: a body is missing
    void unmake_joint(CharacterJoint& j);
    void retry_joints();
    void refresh_shape(Collider& c);
    // The collider's frame for the world: its world pose when static, else relative to its
    // body's object.
    Pose collider_pose(const Collider& c) const;
    Rigidbody* find_home(const Collider& c, const Rigidbody* skip) const;
    void adopt(GameObject& o, Rigidbody& body);
    void sync_body_fields();
    void transform_moved(Transform& t);
    void write_back();
    void deliver_events();
    bool make_hit(const RaycastHit& h, Hit& out) const;
    static QueryFilter filter(std::uint32_t mask, QueryTriggers triggers, const Rigidbody* ignore);
    // The component as a body or a collider, or null. The answer is kept per registered type,
    // so the per-step passes over moved objects need no casts.
    Rigidbody* as_body(Component& c) const;
    Collider* as_collider(Component& c) const;
    enum class Kind : std::uint8_t { unknown, other, body, collider };
    Kind kind_of(const Component& c) const;

    template <class T> struct Table {
        struct Entry {
            T* target = nullptr;
            std::uint32_t generation = 1;
        };
        std::vector<Entry> entries{Entry{}}; // entry 0 is never used
        std::vector<std::uint32_t> free;
        std::uint32_t add(T* t);
        void remove(std::uint32_t slot);
        std::uint64_t user(std::uint32_t slot) const;
        T* find(std::uint64_t user) const;
    };

    // Hands the scene's layer table to the world when it changed.
    void sync_layer_collisions();

    Scene& scene_;
    std::uint32_t collisions_seen_ = 0;
    PhysicsWorld world_;
    Table<Collider> colliders_;
    Table<Rigidbody> bodies_;
    std::vector<Rigidbody*> live_bodies_; // for the per-step field check
    std::vector<CharacterJoint*> pending_joints_;
    std::vector<Transform*> moved_;
    std::vector<std::pair<int, Rigidbody*>> written_; // write-back order: depth, body
    std::uint32_t step_stamp_ = 0;
    std::vector<RaycastHit> ray_hits_;
    std::vector<OverlapHit> overlap_hits_;
    std::vector<ContactPoint> flipped_;
    mutable std::vector<Kind> kinds_; // by registered type id
};

} // namespace hc
