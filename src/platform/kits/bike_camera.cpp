/*
 * Sets the camera's pose in late_update: it copies a fixed view while the switch flag is on and a
 * usable view exists, otherwise it sits behind and above the target. next_view just picks the
 * index that late_update then reads.
 */
#include "platform/kits/bike_camera.hpp"

#include "platform/core/game_object.hpp"

namespace hc {

void BikeCamera::next_view() {
    if (camera_views.empty())
        return;
    switch_view = true;
    view_ = (view_ + 1) % static_cast<std::int32_t>(camera_views.size());
}

void BikeCamera::late_update() {
    Transform& self = transform();
    if (switch_view && !camera_views.empty()) {
        // The list may have been swapped for a shorter one since the index was chosen.
        if (view_ >= static_cast<std::int32_t>(camera_views.size()))
            view_ = 0;
        // A view that no longer exists falls through to following.
        if (Transform* v = camera_views[static_cast<std::size_t>(view_)].get()) {
            self.set_position_and_rotation(v->position(), v->rotation());
            return;
        }
    }
    Transform* t = target.get();
    if (!t)
        return;
    // Behind the bike along its heading, ignoring its lean and pitch.
    Vec3 back = -t->forward();
    back.y = 0;
    back = back.sqr_magnitude() > 1e-8f ? back.normalized() : Vec3::back();
    self.set_position(t->position() + back * distance + Vec3::up() * height);
    const Transform* framed = rider ? rider.get() : t;
    const Vec3 look = framed->position() + Vec3::up() * look_height;
    if ((look - self.position()).sqr_magnitude() > 1e-8f)
        self.look_at(look);
}

} // namespace hc
