#pragma once
// A muzzle flash that lights for `time_off` seconds each time it is shown and then switches its
// object off, so the flash pool can take it again. Each showing also fires a tracer.

#include "platform/core/component.hpp"

namespace hc {

class muzzleparticle_off : public Component {
public:
    float time_off = 0;           // seconds the flash stays on
    Ref<GameObject> sniperbullet; // template of the tracer created with each flash

    void on_enable() override;
    void off();

    static void describe(TypeBuilder<muzzleparticle_off>& b) {
        b.field("time_off", &muzzleparticle_off::time_off)
            .field("sniperbullet", &muzzleparticle_off::sniperbullet)
            .message("off", &muzzleparticle_off::off);
    }
};

} // namespace hc
