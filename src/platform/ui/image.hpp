#pragma once
// An image of the user interface; a filled image shows `fill_amount` (0..1) of itself.

#include "platform/core/component.hpp"

#include <cmath>

namespace hc {

class Image : public Component {
public:
    AssetRef<Texture> sprite;
    Color color;

    float fill_amount() const { return fill_amount_; }
    // NaN (say 0 / 0 from an empty bar) shows an empty image.
    void set_fill_amount(float f) { fill_amount_ = std::isnan(f) ? 0.0f : clamp01(f); }

    static void describe(TypeBuilder<Image>& b) {
        b.field("sprite", &Image::sprite)
            .field("color", &Image::color)
            .field("fill_amount", &Image::fill_amount_);
    }

private:
    float fill_amount_ = 1;
};

} // namespace hc
