#pragma once
// The legend of a picture: one entry for each row the picture uses, in the table's order.

#include "platform/picture/picture.hpp"

#include <string>
#include <vector>

namespace hc {

struct LegendEntry {
    const PictureStyle* style = nullptr;
    std::string label;
};

std::vector<LegendEntry> legend_entries(const Picture& picture);

} // namespace hc
