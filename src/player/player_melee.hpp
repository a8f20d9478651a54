#pragma once
// What the melee feature files share.

#include "platform/core/scene.hpp"

#include <cstdint>

namespace hc {

// The layer mask of the animated characters a fist or a foot can reach ("Enemy").
std::uint32_t melee_enemy_layers(const Scene& scene);

} // namespace hc
