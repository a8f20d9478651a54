#pragma once
// The aiming point: an object held a fixed distance in front of the main camera through the
// centre of the screen. Shots are cast from the camera towards it.

#include "platform/core/component.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/image.hpp"

namespace hc {

class CrossHair : public Component {
public:
    Ref<Image> image;
    float size = 0;  // scene data; the logic does not read it
    Ref<Camera> cam; // the main camera, found at start

    static constexpr float kDepth = 70; // units in front of the camera

    void on_start() override;
    // Puts the crosshair back in front of the camera through the screen centre.
    void resetpos_crosshair();

    static void describe(TypeBuilder<CrossHair>& b) {
        b.field("image", &CrossHair::image)
            .field("size", &CrossHair::size)
            .message("resetpos_crosshair", &CrossHair::resetpos_crosshair);
    }
};

} // namespace hc
