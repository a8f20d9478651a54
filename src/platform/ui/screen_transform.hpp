#pragma once
// A widget's place on the screen: pixels from the bottom-left corner, with the depth it was
// projected at (0 for widgets pinned to the screen). HUD markers that follow world points set it
// each frame; headless, the value is the state tests and the program read.

#include "platform/core/component.hpp"

namespace hc {

class ScreenTransform : public Component {
public:
    Vec3 position{};
    Vec3 size{100, 100, 0}; // width and height in pixels

    // Non-finite positions (a projection of a degenerate point) leave the widget where it was.
    void set_position(Vec3 p) {
        if (p.finite())
            position = p;
    }

    static void describe(TypeBuilder<ScreenTransform>& b) {
        b.field("position", &ScreenTransform::position).field("size", &ScreenTransform::size);
    }
};

} // namespace hc
