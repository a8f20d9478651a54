#include "platform/picture/picture_recorder.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/picture/scene_reader.hpp"

#include <algorithm>
#include <cmath>

namespace hc {

namespace {

// A point is kept once the player has moved this far from the last one, and at most this
// often: a standing player adds nothing, and a run of S seconds at most S x kPointsPerSecond.
constexpr float kStepMetres = 0.25f;
constexpr double kPointsPerSecond = 30;
// Beyond this many points a very long run grows its trail as it goes.
constexpr std::size_t kMaxReserved = std::size_t{1} << 20;

GameObject* find_player(const Scene& scene) {
    static const PictureStyle* row = find_picture_style(PictureGroup::player, "player");
    const auto players = scene.find_all_with_tag(row->match.tag);
    return players.empty() ? nullptr : players.front();
}

} // namespace

void PictureRecorder::reserve(double seconds) {
    if (!(seconds > 0))
        return;
    trail_.reserve(std::min(
        kMaxReserved, static_cast<std::size_t>(std::min(seconds, 1e7) * kPointsPerSecond) + 16));
    marks_.reserve(static_cast<std::size_t>(seconds / kMarkSeconds) + 2);
}

void PictureRecorder::observe(const Scene& scene, double time) {
    const GameObject* player = player_.get();
    if (!player || !player->active_in_hierarchy()) {
        player_ = find_player(scene);
        player = player_.get();
        if (!player)
            return;
    }
    const Vec3 p = player->transform().position();
    const GroundPoint g{p.x, p.z};
    if (trail_.empty() ||
        (time >= last_point_time_ + 1 / kPointsPerSecond - 1e-9 &&
         std::hypot(g.x - trail_.back().x, g.z - trail_.back().z) >= kStepMetres)) {
        trail_.push_back(g);
        last_point_time_ = time;
    }
    if (time + 1e-9 >= next_mark_) {
        marks_.push_back({g, std::floor(time / kMarkSeconds + 1e-9) * kMarkSeconds});
        next_mark_ = marks_.back().time + kMarkSeconds;
    }
}

Picture PictureRecorder::take(const Scene& scene, double time,
                              std::span<const PictureEvent> events) const {
    Picture p;
    p.time = time;
    read_scene(scene, p);
    p.trail = trail_;
    if (p.player && !p.trail.empty())
        p.trail.push_back(*p.player);
    p.trail_marks = marks_;
    for (const PictureEvent& e : events) {
        if (e.time > time + 1e-9)
            continue;
        if (const PictureStyle* s = event_style(e.type))
            p.marks.push_back({s, {e.where.x, e.where.z}});
    }
    return p;
}

} // namespace hc
