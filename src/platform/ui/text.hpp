#pragma once
// A text label of the user interface.

#include "platform/core/component.hpp"

#include <string>

namespace hc {

class Text : public Component {
public:
    std::string text;
    Color color;
    std::int32_t font_size = 14;

    static void describe(TypeBuilder<Text>& b) {
        b.field("text", &Text::text)
            .field("color", &Text::color)
            .field("font_size", &Text::font_size);
    }
};

} // namespace hc
