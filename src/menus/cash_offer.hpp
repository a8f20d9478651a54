#pragma once
// The cash offers for watching a video: an amount drawn from the shared generator, reseeded from
// the clock's milliseconds, and its payment into the money key.

#include <cstdint>
#include <string_view>

namespace hc {

class Scene;

// A whole number in [min_inclusive, max_exclusive) after reseeding from the clock.
std::int32_t draw_cash_offer(std::int32_t min_inclusive, std::int32_t max_exclusive);
// Adds the offer to the money (saturating), reports the reward as `offer` ("menu", "pause");
// returns the new money value.
std::int32_t pay_cash_offer(Scene& scene, std::int32_t amount, std::string_view offer);

} // namespace hc
