/*
 * Draws a cash offer and later pays it. The caller keeps the drawn amount between the two calls,
 * and the payment both changes the money and sends a "reward" event.
 */
#include "menus/cash_offer.hpp"

#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "platform/core/random.hpp"
#include "state/game_state.hpp"

namespace hc {

std::int32_t draw_cash_offer(std::int32_t min_inclusive, std::int32_t max_exclusive) {
    Random::reseed_from_clock();
    return Random::range(min_inclusive, max_exclusive);
}

std::int32_t pay_cash_offer(Scene& scene, std::int32_t amount, std::string_view offer) {
    const std::int32_t money = add_money(amount);
    game_service<Telemetry>(scene).event("reward", {{"amount", amount}, {"offer", offer}});
    return money;
}

} // namespace hc
