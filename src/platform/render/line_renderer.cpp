/*
 * Keeps a line's points behind signed indices and counts, testing for negatives before each cast
 * to std::size_t, where -1 would become a huge value.
 */
#include "platform/render/line_renderer.hpp"

namespace hc {

void LineRenderer::set_position(int index, Vec3 p) {
    if (index >= 0 && index < position_count())
        positions[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::get_position(int index) const {
    if (index < 0 || index >= position_count())
        return {};
    return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::set_position_count(int count) {
    positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
}

} // namespace hc
