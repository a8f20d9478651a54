// Dynamic obstacles: kept as descriptions, carved into the tile cache lazily. Each carve is
// grown by the agent radius and reaches down by the climb height so that it meets the ground
// layer it stands on.

#include "platform/core/log.hpp"
#include "platform/navigation/nav_mesh.hpp"
#include "platform/navigation/nav_mesh_impl.hpp"

#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <cmath>
#include <stdexcept>

namespace hc {
namespace {

// Runs before anything is stored, so a refused description leaves the obstacle as it was.
void check(const NavObstacleDesc& d) {
    const float values[] = {d.radius, d.height, d.size.x, d.size.y, d.size.z, d.move_threshold};
    for (float v : values)
        if (!std::isfinite(v) || v < 0)
            throw std::invalid_argument("navigation obstacle: sizes must be finite and not "
                                        "negative");
    if (!d.center.finite() || !std::isfinite(d.yaw))
        throw std::invalid_argument("navigation obstacle: position and yaw must be finite");
}

// Compares with what was last carved, not with the previous description, so slow drift adds up:
// with a threshold of 0.1 m, steps of 0.06 m cut again at the second one, at 0.12 m.
bool needs_carve(const NavObstacleDesc& now, const NavObstacleDesc& carved) {
    if (now.enabled != carved.enabled || now.shape != carved.shape)
        return true;
    // Both are disabled here, so no shape or position change can matter.
    if (!now.enabled)
        return false;
    const auto differs = [](float a, float b) { return std::abs(a - b) > 1e-3f; };
    if (differs(now.radius, carved.radius) || differs(now.height, carved.height) ||
        differs(now.size.x, carved.size.x) || differs(now.size.y, carved.size.y) ||
        differs(now.size.z, carved.size.z))
        return true;
    if ((now.center - carved.center).magnitude() > now.move_threshold)
        return true;
    // Turning a cylinder about the vertical changes nothing, so yaw counts for boxes alone.
    return now.shape == NavObstacleShape::box && std::abs(delta_angle(carved.yaw, now.yaw)) > 2;
}

} // namespace

NavMesh::Impl::Obstacle* NavMesh::Impl::find(NavObstacleId id) {
    if (id.index == 0 || id.index >= obstacles.size())
        return nullptr;
    Obstacle& o = obstacles[id.index];
    // The generation rejects an old id whose slot has since gone to another obstacle.
    return o.alive && o.generation == id.generation ? &o : nullptr;
}

const NavMesh::Impl::Obstacle* NavMesh::Impl::find(NavObstacleId id) const {
    return const_cast<Impl*>(this)->find(id);
}

void NavMesh::Impl::mark_dirty(std::uint32_t index) {
    Obstacle& o = obstacles[index];
    // An index may be queued only once: a second entry for a removed obstacle would put its slot
    // on the free list twice.
    if (!o.dirty) {
        o.dirty = true;
        dirty_obstacles.push_back(index);
    }
}

// Carves are not edited in place: a change removes the old one and adds the new one. When the
// request queue fills up, the loop stops and the current entry stays queued for the next call.
void NavMesh::Impl::issue_obstacles() {
    std::size_t done = 0;
    for (; done < dirty_obstacles.size(); ++done) {
        const std::uint32_t index = dirty_obstacles[done];
        Obstacle& o = obstacles[index];
        if (o.ref) {
            if (dtStatusDetail(cache->removeObstacle(o.ref), DT_BUFFER_TOO_SMALL))
                break; // the request queue is full until the cache catches up
            // Cleared at once, so that if the add below finds the queue full, the retry does not
            // remove the same carve again.
            o.ref = 0;
            tiles_pending = true;
        }
        if (o.alive && o.desc.enabled) {
            const NavObstacleDesc& d = o.desc;
            const float grow = params.walkable_radius, reach = params.walkable_climb;
            dtObstacleRef ref = 0;
            dtStatus status;
            if (d.shape == NavObstacleShape::cylinder) {
                // The tile cache takes a cylinder by its base. With centre y 1, height 2 and reach
                // 0.75 the base is -0.75 and the height 2.75, so the top stays at 2.
                const float bottom[3] = {d.center.x, d.center.y - d.height * 0.5f - reach,
                                         d.center.z};
                status = cache->addObstacle(bottom, d.radius + grow, d.height + reach, &ref);
            } else {
                // A box goes in by its centre, so lowering the bottom by reach moves the centre
                // down by half of that. Centre y 1, size 2 and reach 0.75 give 0.625 and a half
                // height of 1.375: again -0.75 to 2.
                const float centre[3] = {d.center.x, d.center.y - reach * 0.5f, d.center.z};
                const float half[3] = {d.size.x * 0.5f + grow, (d.size.y + reach) * 0.5f,
                                       d.size.z * 0.5f + grow};
                status = cache->addBoxObstacle(centre, half, d.yaw * kDeg2Rad, &ref);
            }
            // A full request queue is temporary and worth a retry; the failures below are not, so
            // they leave the queue.
            if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL))
                break;
            if (dtStatusFailed(status)) {
                if (!o.refused)
                    log::warning("navigation: more than " + std::to_string(params.max_obstacles) +
                                 " obstacles; this one is not carved");
                o.refused = true;
            } else {
                o.ref = ref;
                o.refused = false;
                tiles_pending = true;
            }
        }
        // Also after a refusal: the obstacle is tried again only when a later change differs
        // enough from this.
        o.carved = o.desc;
        o.dirty = false;
        // Only now is the slot free to reuse, with its old carve handed back; the new generation
        // makes earlier ids invalid.
        if (!o.alive) {
            ++o.generation;
            free_obstacles.push_back(index);
        }
    }
    dirty_obstacles.erase(dirty_obstacles.begin(),
                          dirty_obstacles.begin() + static_cast<std::ptrdiff_t>(done));
}

NavObstacleId NavMesh::add_obstacle(const NavObstacleDesc& desc) {
    check(desc);
    Impl& m = *impl_;
    std::uint32_t index;
    // A reused slot keeps its generation, which was raised when it was freed.
    if (!m.free_obstacles.empty()) {
        index = m.free_obstacles.back();
        m.free_obstacles.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m.obstacles.size());
        m.obstacles.emplace_back();
    }
    Impl::Obstacle& o = m.obstacles[index];
    o.desc = desc;
    o.carved = desc;
    // This makes a later enable register as a difference in needs_carve().
    o.carved.enabled = false; // nothing carved yet
    o.alive = true;
    o.ref = 0;
    o.refused = false;
    ++m.live_obstacles;
    if (desc.enabled)
        m.mark_dirty(index);
    return {index, o.generation};
}

void NavMesh::remove_obstacle(NavObstacleId id) {
    Impl::Obstacle* o = impl_->find(id);
    if (!o)
        return;
    o->alive = false;
    --impl_->live_obstacles;
    // A queued slot must not be reused yet, as its index still sits in dirty_obstacles.
    if (o->ref || o->dirty) {
        impl_->mark_dirty(id.index); // freed once its carve is undone
    } else {
        ++o->generation;
        impl_->free_obstacles.push_back(id.index);
    }
}

bool NavMesh::valid(NavObstacleId id) const {
    return impl_->find(id) != nullptr;
}

const NavObstacleDesc& NavMesh::obstacle(NavObstacleId id) const {
    static const NavObstacleDesc none{};
    const Impl::Obstacle* o = impl_->find(id);
    // The reference points into the obstacles vector, so adding an obstacle can invalidate it.
    return o ? o->desc : none;
}

void NavMesh::set_obstacle(NavObstacleId id, const NavObstacleDesc& desc) {
    Impl::Obstacle* o = impl_->find(id);
    if (!o)
        return;
    check(desc);
    // Stored even when the change is too small to carve, so obstacle() reports the latest pose and
    // the next carve uses it.
    o->desc = desc;
    if (needs_carve(desc, o->carved))
        impl_->mark_dirty(id.index);
}

void NavMesh::set_obstacle_pose(NavObstacleId id, Vec3 center, float yaw_degrees) {
    const Impl::Obstacle* o = impl_->find(id);
    if (!o)
        return;
    // Edits a copy and goes through set_obstacle(), so the checks and the carve threshold apply
    // here too.
    NavObstacleDesc d = o->desc;
    d.center = center;
    d.yaw = yaw_degrees;
    set_obstacle(id, d);
}

void NavMesh::set_obstacle_enabled(NavObstacleId id, bool on) {
    const Impl::Obstacle* o = impl_->find(id);
    if (!o)
        return;
    NavObstacleDesc d = o->desc;
    d.enabled = on;
    set_obstacle(id, d);
}

std::size_t NavMesh::obstacle_count() const {
    return impl_->live_obstacles;
}

bool NavMesh::update_obstacles(int max_tiles) {
    Impl& m = *impl_;
    // tiles_pending covers changes already handed over whose tiles are not all rebuilt.
    if (m.dirty_obstacles.empty() && !m.tiles_pending)
        return true;
    for (int i = 0; i < max_tiles; ++i) {
        // Inside the loop because each cache update can drain requests and make room for more
        // queued changes. The update rebuilds at most one tile, which is how max_tiles bounds the
        // work.
        m.issue_obstacles();
        bool up_to_date = false;
        m.cache->update(0, m.mesh.get(), &up_to_date);
        // The cache knows only the requests it was given, so the local queue must be empty too.
        if (up_to_date && m.dirty_obstacles.empty()) {
            m.tiles_pending = false;
            return true;
        }
    }
    return false;
}

} // namespace hc
