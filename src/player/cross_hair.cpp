#include "player/cross_hair.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/settings.hpp"

namespace hc {

void CrossHair::on_start() {
    cam = Camera::main(scene());
    resetpos_crosshair();
    // The crosshair's hierarchy is authored facing the camera; turn it to face away.
    Transform& root = transform().root();
    root.set_rotation(Quat::angle_axis(180, Vec3::up()) * root.rotation());
}

void CrossHair::resetpos_crosshair() {
    const Camera* c = cam.get();
    if (!c)
        return;
    const Settings& s = scene().settings();
    const Vec3 centre{static_cast<float>(s.screen_width() / 2),
                      static_cast<float>(s.screen_height() / 2), kDepth};
    transform().set_position(c->screen_to_world_point(centre));
}

} // namespace hc
