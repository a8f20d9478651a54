#pragma once
// Position, rotation and scale of a scene object, relative to its parent. World values are
// cached and recomputed lazily after a change anywhere above.

#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"

#include <string_view>
#include <vector>

namespace hc {

class GameObject;

class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& game_object() const { return *owner_; }

    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
    void set_local_position(Vec3 p);
    void set_local_rotation(Quat r);
    void set_local_scale(Vec3 s);
    void set_local_euler_angles(Vec3 e) { set_local_rotation(Quat::euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossy_scale() const;
    Vec3 euler_angles() const { return rotation().euler_angles(); }
    void set_position(Vec3 p);
    void set_rotation(Quat r);
    void set_euler_angles(Vec3 e) { set_rotation(Quat::euler(e)); }
    void set_position_and_rotation(Vec3 p, Quat r);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
    Vec3 inverse_transform_direction(Vec3 world) const { return rotation().inverse() * world; }

    void translate(Vec3 delta_world) { set_position(position() + delta_world); }
    void rotate(Vec3 euler_degrees_local) {
        set_local_rotation(local_rotation_ * Quat::euler(euler_degrees_local));
    }
    void look_at(Vec3 world_target, Vec3 up = Vec3::up());

    Transform* parent() const { return parent_; }
    Transform& root();
    // Re-parents; keeps the world pose when `keep_world` is set, else the local one.
    void set_parent(Transform* parent, bool keep_world = true);
    std::size_t child_count() const { return children_.size(); }
    Transform& child(std::size_t i) const { return *children_[i]; }
    // A view: reparenting, copying or destroying children changes it, so copy it first.
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t sibling_index() const;
    void set_sibling_index(std::size_t i);
    bool is_child_of(const Transform& ancestor) const;
    // Descendant by a path of child names separated by '/', or null.
    Transform* find(std::string_view path) const;

    // Watched transforms are reported to the scene when they or an ancestor move (colliders).
    void set_watched(bool on);
    bool watched() const { return watched_; }

private:
    friend class GameObject;
    friend class Scene;
    void mark_dirty();
    void update_world() const;
    void detach_from_parent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 local_position_{};
    Quat local_rotation_{};
    Vec3 local_scale_{1, 1, 1};
    mutable Vec3 world_position_{};
    mutable Quat world_rotation_{};
    mutable Vec3 world_scale_{1, 1, 1};
    mutable bool dirty_ = false;
    bool watched_ = false;
    bool reported_ = false;
};

} // namespace hc
