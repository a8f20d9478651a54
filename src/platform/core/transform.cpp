/*
 * Keeps each transform's local pose as the truth and works out the world pose from it on demand.
 * The setters write local values and call mark_dirty, which flags the whole subtree; the world
 * getters go through update_world, which brings the ancestors up to date first. World setters turn
 * their argument into local values through the parent's current pose. Tree edits go through
 * set_parent, which keeps parent_ and the parent's children_ in step and tells the scene.
 */
#include "platform/core/transform.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"

#include <algorithm>

namespace hc {

namespace {
Vec3 divide(Vec3 v, Vec3 s) {
    // A zero divisor gives 0 rather than infinity, so an axis the parent has flattened to zero
    // scale yields a finite local value.
    auto safe = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}
} // namespace

void Transform::mark_dirty() {
    // A dirty transform already has dirty descendants, because a child can only become clean by
    // cleaning its parents first, so the walk may stop here. A watched one goes on, as it may
    // still have to be reported.
    if (dirty_ && !watched_)
        return;
    dirty_ = true;
    // While reported_ stays set, further moves add no second report for the same transform.
    if (watched_ && !reported_) {
        reported_ = true;
        owner_->scene().report_moved(*this);
    }
    for (Transform* c : children_)
        c->mark_dirty();
}

void Transform::update_world() const {
    if (!dirty_)
        return;
    // The three getters update the parent first, so the recursion climbs to the nearest clean
    // ancestor. With an unrotated parent at x 10 and scale 2, a local x of 1 lands at 10 + 2 * 1 =
    // 12.
    if (parent_) {
        const Vec3 pp = parent_->position();
        const Quat pr = parent_->rotation();
        const Vec3 ps = parent_->lossy_scale();
        world_position_ = pp + pr * scale(ps, local_position_);
        world_rotation_ = (pr * local_rotation_).normalized();
        world_scale_ = scale(ps, local_scale_);
    } else {
        world_position_ = local_position_;
        world_rotation_ = local_rotation_;
        world_scale_ = local_scale_;
    }
    dirty_ = false;
}

void Transform::set_local_position(Vec3 p) {
    local_position_ = p;
    mark_dirty();
}
void Transform::set_local_rotation(Quat r) {
    local_rotation_ = r.normalized();
    mark_dirty();
}
void Transform::set_local_scale(Vec3 s) {
    local_scale_ = s;
    mark_dirty();
}

Vec3 Transform::position() const {
    update_world();
    return world_position_;
}
Quat Transform::rotation() const {
    update_world();
    return world_rotation_;
}
Vec3 Transform::lossy_scale() const {
    update_world();
    return world_scale_;
}

void Transform::set_position(Vec3 p) {
    // Undoes update_world in reverse order: subtract the parent's position, unrotate, then divide
    // by its scale. With an unrotated parent at x 10 and scale 2, world x 12 gives (12 - 10) / 2 =
    // 1.
    if (parent_)
        local_position_ = divide(parent_->rotation().inverse() * (p - parent_->position()),
                                 parent_->lossy_scale());
    else
        local_position_ = p;
    mark_dirty();
}

void Transform::set_rotation(Quat r) {
    local_rotation_ = parent_ ? (parent_->rotation().inverse() * r).normalized() : r.normalized();
    mark_dirty();
}

void Transform::set_position_and_rotation(Vec3 p, Quat r) {
    set_rotation(r);
    set_position(p);
}

Vec3 Transform::transform_point(Vec3 local) const {
    return position() + rotation() * scale(lossy_scale(), local);
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
    return divide(rotation().inverse() * (world - position()), lossy_scale());
}

void Transform::look_at(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left as
    // it is.
    if (dir.sqr_magnitude() < 1e-12f)
        return;
    set_rotation(Quat::look_rotation(dir, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

void Transform::detach_from_parent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        // Relies on the child being listed in its parent's children_ whenever parent_ is set;
        // erasing the end iterator would be undefined.
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        parent_ = nullptr;
    }
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    // is_child_of also counts the transform itself, and refusing a descendant as parent keeps the
    // tree free of cycles, which root and update_world would never leave.
    if (parent == parent_ || parent == this || (parent && parent->is_child_of(*this)))
        return;
    // The world pose and the root state must be read before detaching, since both depend on the
    // old parent_.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossy_scale();
    Scene& scene = owner_->scene();
    const bool was_root = !parent_;
    detach_from_parent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    }
    scene.hierarchy_reparented(*owner_, was_root);
    if (keep_world) {
        if (parent_) {
            local_scale_ = divide(ws, parent_->lossy_scale());
            local_rotation_ = (parent_->rotation().inverse() * wr).normalized();
            local_position_ = divide(parent_->rotation().inverse() * (wp - parent_->position()),
                                     parent_->lossy_scale());
        } else {
            local_position_ = wp, local_rotation_ = wr, local_scale_ = ws;
        }
    }
    // Clearing the flag gets mark_dirty past its early return, so the descendants are marked even
    // if this transform was dirty already.
    dirty_ = false;
    mark_dirty();
    scene.hierarchy_activation_changed(*owner_);
}

std::size_t Transform::sibling_index() const {
    const auto& list = parent_ ? parent_->children_ : owner_->scene().root_transforms();
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<std::size_t>(it - list.begin());
}

void Transform::set_sibling_index(std::size_t i) {
    if (!parent_) {
        owner_->scene().set_root_index(*owner_, i);
        return;
    }
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // The index counts positions after the removal and is clamped to the end: with three children,
    // index 9 becomes min(9, 2) = 2, the last place.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(i, list.size())), this);
}

bool Transform::is_child_of(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor)
            return true;
    return false;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    // Empty segments are skipped, so "/a//b" equals "a/b" and an empty path returns this
    // transform. At each level the first child with the name is taken, with no return to a later
    // namesake if the rest of the path fails.
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty())
            continue;
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->owner_->name() == name) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

void Transform::set_watched(bool on) {
    watched_ = on;
    // Switching on reports at once, without waiting for a move, unless a report is already noted.
    if (on && !reported_) {
        reported_ = true;
        owner_->scene().report_moved(*this);
    }
}

} // namespace hc
