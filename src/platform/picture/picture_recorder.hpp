#pragma once
// Follows a run for its pictures: the player's path (a point wherever it moved, across scene
// switches) and a mark every ten seconds. Watching costs a handle read and, now and then, a
// point; the scene is only read when a picture is taken.

#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"
#include "platform/picture/picture.hpp"

#include <span>
#include <string>
#include <vector>

namespace hc {

class GameObject;
class Scene;

// Something that happened in the run, where it happened: a death, a cash drop, a crime.
struct PictureEvent {
    double time = 0;
    std::string type;
    Vec3 where{};
};

class PictureRecorder {
public:
    static constexpr double kMarkSeconds = 10;

    // Room for a run of this length, so that watching does not allocate as it goes.
    void reserve(double seconds);
    // Call after each frame with the run's time.
    void observe(const Scene& scene, double time);

    // The scene now, with the trail so far and the events up to `time`.
    Picture take(const Scene& scene, double time, std::span<const PictureEvent> events) const;

    const std::vector<GroundPoint>& trail() const { return trail_; }
    const std::vector<TrailMark>& marks() const { return marks_; }

private:
    Ref<GameObject> player_; // kept between frames: a handle read, not a tag look-up
    std::vector<GroundPoint> trail_;
    std::vector<TrailMark> marks_;
    double last_point_time_ = 0;
    double next_mark_ = kMarkSeconds;
};

} // namespace hc
