#pragma once
// Name -> id hashing for animator parameters and states. Game code keeps the id of a name it sets
// every frame (`static const auto forward = animator_hash("Forward")`) so the per-frame call is
// a small table search instead of a string comparison. The controller refuses two names of one
// kind whose ids collide, so an id names one parameter (or one state per layer) exactly.

#include <cstdint>
#include <string_view>

namespace hc {

using AnimatorHash = std::uint32_t;

// 32-bit FNV-1a of the name's bytes.
constexpr AnimatorHash animator_hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

} // namespace hc
