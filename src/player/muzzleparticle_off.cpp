#include "player/muzzleparticle_off.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"

namespace hc {

void muzzleparticle_off::on_enable() {
    if (const GameObject* tracer = sniperbullet.get())
        scene().instantiate(*tracer, transform().position(), transform().rotation());
    // Deactivation keeps delayed calls: an "off" left from an earlier showing would cut this
    // one short, so only the latest showing's call stays.
    cancel_invoke("off");
    invoke("off", time_off);
}

void muzzleparticle_off::off() {
    game_object().set_active(false);
}

} // namespace hc
