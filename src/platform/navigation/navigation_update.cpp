// The navigation service's per-frame work and the membership of agents and obstacles.

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_obstacle.hpp"
#include "platform/navigation/navigation.hpp"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace hc {
namespace {

// Smaller moves of an object are its own agent's rounding, not a move by something else.
constexpr float kMovedSqr = 1e-8f;

// Compares bits, since NaN is unequal to itself and a NaN field would count as changed, and be
// refused with a warning, on every frame. The price is that 0 and -0 differ, which only costs one
// more push.
bool same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); // NaN included
}
bool same(Vec3 a, Vec3 b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

bool same(const NavAgentParams& a, const NavAgentParams& b) {
    return same(a.radius, b.radius) && same(a.height, b.height) && same(a.speed, b.speed) &&
           same(a.acceleration, b.acceleration) && same(a.stopping_distance, b.stopping_distance) &&
           a.area_mask == b.area_mask && a.avoidance == b.avoidance &&
           a.auto_braking == b.auto_braking;
}

// Covers the shape, its place and the move threshold; a difference in enabled or user alone does
// not count as a change.
bool same(const NavObstacleDesc& a, const NavObstacleDesc& b) {
    return a.shape == b.shape && same(a.center, b.center) && same(a.radius, b.radius) &&
           same(a.height, b.height) && same(a.size, b.size) && same(a.yaw, b.yaw) &&
           same(a.move_threshold, b.move_threshold);
}

// The crowd's position for an object: with base_offset 1, an object at height 3 has its agent at
// height 2. move_object adds the offset back.
Vec3 below(const NavMeshAgent& a, Vec3 object_position) {
    return object_position - Vec3::up() * a.base_offset;
}

// An uncarved obstacle stands in the crowd as a still agent that others steer around and that
// nothing pushes.
NavAgentDesc standing_agent(const NavObstacleDesc& d) {
    NavAgentDesc a;
    const bool box = d.shape == NavObstacleShape::box;
    const float half_height = (box ? d.size.y : d.height) * 0.5f;
    // Agents stand on their position while obstacles are given by their centre: centre height 1
    // and height 2 put the agent at 0.
    a.position = d.center - Vec3::up() * half_height;
    // A box becomes the circle around its footprint, whatever its yaw: 3 m by 4 m gives a radius
    // of 2.5 m.
    a.params.radius = box ? 0.5f * std::hypot(d.size.x, d.size.z) : d.radius;
    a.params.height = half_height * 2;
    a.params.speed = 0;
    a.params.acceleration = 0;
    a.params.avoidance = false;
    // Written as a negated test so that NaN is caught along with zero and negative values.
    if (!(a.params.radius > 0))
        a.params.radius = 0.01f;
    if (!(a.params.height > 0))
        a.params.height = 0.01f;
    return a;
}

void refused(const Component& c, const std::exception& e) {
    log::warning(c.type().name + " on " + c.game_object().path() + ": " + e.what() +
                 "; the change is ignored");
}

} // namespace

// ---- membership ------------------------------------------------------------------------------

void Navigation::add(NavMeshAgent& a) {
    if (a.nav_)
        return;
    a.nav_ = this;
    a.slot_ = static_cast<std::int32_t>(agents_.size());
    agents_.push_back(&a);
    place(a);
}

void Navigation::remove(NavMeshAgent& a) {
    if (a.nav_ != this)
        return;
    if (crowd_ && a.id_)
        crowd_->remove_agent(a.id_);
    // The last agent fills the gap, so removal takes constant time but changes the order: removing
    // A from A, B, C leaves C, B with C in slot 0. When the agent is itself the last, it is
    // written over itself, which is why its slot is cleared only afterwards.
    const auto slot = static_cast<std::size_t>(a.slot_);
    NavMeshAgent* last = agents_.back();
    agents_[slot] = last;
    last->slot_ = static_cast<std::int32_t>(slot);
    agents_.pop_back();
    a.nav_ = nullptr;
    a.slot_ = -1;
    a.id_ = {};
}

void Navigation::place(NavMeshAgent& a) {
    // Recorded even without a crowd or when the agent is refused. push_params compares against
    // this copy, so refused parameters are tried again only once they change.
    a.pushed_ = a.params();
    a.last_position_ = a.transform().position();
    if (!crowd_)
        return;
    NavAgentDesc d;
    d.position = below(a, a.last_position_);
    d.params = a.pushed_;
    try {
        a.id_ = crowd_->add_agent(d);
    } catch (const std::invalid_argument& e) {
        a.id_ = {};
        refused(a, e);
    }
}

void Navigation::add(NavMeshObstacle& o) {
    if (o.nav_)
        return;
    o.nav_ = this;
    o.slot_ = static_cast<std::int32_t>(obstacles_.size());
    obstacles_.push_back(&o);
    place(o);
}

void Navigation::remove(NavMeshObstacle& o) {
    if (o.nav_ != this)
        return;
    // Done while the handles are still set, as they are what the mesh and the crowd know the
    // obstacle by.
    unplace(o);
    const auto slot = static_cast<std::size_t>(o.slot_);
    NavMeshObstacle* last = obstacles_.back();
    obstacles_[slot] = last;
    last->slot_ = static_cast<std::int32_t>(slot);
    obstacles_.pop_back();
    o.nav_ = nullptr;
    o.slot_ = -1;
}

void Navigation::place(NavMeshObstacle& o) {
    o.pushed_ = o.world_shape();
    if (!mesh_)
        return;
    try {
        // An obstacle holds at most one of the two handles: a hole carved in the mesh, or a still
        // agent in the crowd. After a refusal it holds neither.
        if (o.carve)
            o.carved_ = mesh_->add_obstacle(o.pushed_);
        else
            o.standing_ = crowd_->add_agent(standing_agent(o.pushed_));
    } catch (const std::invalid_argument& e) {
        refused(o, e);
    }
}

void Navigation::unplace(NavMeshObstacle& o) {
    if (mesh_ && o.carved_)
        mesh_->remove_obstacle(o.carved_);
    if (crowd_ && o.standing_)
        crowd_->remove_agent(o.standing_);
    o.carved_ = {};
    o.standing_ = {};
}

// ---- the frame ---------------------------------------------------------------------------------

void Navigation::follow(NavMeshObstacle& o) {
    // True when carve no longer agrees with the handle held. An obstacle with neither handle is
    // left out here and gets its next try when its shape changes.
    if (o.carve != static_cast<bool>(o.carved_) && (o.carved_ || o.standing_)) {
        unplace(o); // switched between carving and standing
        place(o);
        return;
    }
    const NavObstacleDesc d = o.world_shape();
    if (same(d, o.pushed_))
        return;
    // Stored before the attempt, so that a refused shape warns once and not on each frame.
    o.pushed_ = d;
    try {
        if (o.carved_) {
            mesh_->set_obstacle(o.carved_, d);
        } else if (o.standing_) {
            const NavAgentDesc s = standing_agent(d);
            crowd_->set_params(o.standing_, s.params);
            // Only an enabled agent can be moved along; a disabled one is enabled at the new place
            // instead.
            if (crowd_->enabled(o.standing_))
                crowd_->set_position(o.standing_, s.position);
            else
                crowd_->enable(o.standing_, s.position);
        } else {
            place(o); // was refused before
        }
    } catch (const std::invalid_argument& e) {
        refused(o, e);
    }
}

void Navigation::push_params(NavMeshAgent& a) {
    const NavAgentParams p = a.params();
    if (same(p, a.pushed_))
        return;
    if (!a.id_) {
        place(a); // its parameters were refused before
        return;
    }
    // As with obstacles, remembered before the attempt so that a refusal is not repeated each
    // frame.
    a.pushed_ = p;
    try {
        crowd_->set_params(a.id_, p);
    } catch (const std::invalid_argument& e) {
        refused(a, e);
    }
}

void Navigation::move_object(NavMeshAgent& a, float dt) {
    if (!a.id_ || !crowd_->enabled(a.id_))
        return;
    Transform& t = a.transform();
    if (a.update_position) {
        t.set_position(crowd_->position(a.id_) + Vec3::up() * a.base_offset);
        // Read back from the transform, since setting a world position may round it. The next
        // frame_update then finds no difference and does not take the agent's own step for a move
        // from outside.
        a.last_position_ = t.position();
    }
    if (a.update_rotation) {
        Vec3 v = crowd_->velocity(a.id_);
        // Drops the vertical part so that the object turns on the spot without tilting on slopes.
        v.y = 0;
        // Under 0.01 m/s the direction means too little to turn to, and a zero vector has none.
        if (v.sqr_magnitude() > 1e-4f && a.angular_speed > 0)
            t.set_rotation(
                rotate_towards(t.rotation(), Quat::look_rotation(v), a.angular_speed * dt));
    }
}

void Navigation::frame_update(Scene&, float dt) {
    if (!crowd_)
        return;
    // Obstacles and agents hand over their changes before the crowd advances, so the step below
    // already works with this frame's state.
    for (NavMeshObstacle* o : obstacles_)
        follow(*o);
    for (NavMeshAgent* a : agents_) {
        push_params(*a);
        if (!a->id_)
            continue;
        // Something else moved the object: the agent goes with it (or onto the mesh there).
        const Vec3 p = a->transform().position();
        // The threshold is a squared length: 1e-8 stands for 0.1 mm.
        if ((p - a->last_position_).sqr_magnitude() > kMovedSqr) {
            if (crowd_->enabled(a->id_))
                crowd_->set_position(a->id_, below(*a, p));
            else
                crowd_->enable(a->id_, below(*a, p));
        }
        a->last_position_ = p;
    }
    crowd_->update(dt);
    // A second loop, because objects can take their new positions only after the whole crowd has
    // advanced.
    for (NavMeshAgent* a : agents_)
        move_object(*a, dt);
}

} // namespace hc
