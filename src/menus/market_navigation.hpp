#pragma once
// Steps the two in-game managers share: the market's sections, its money and cash-offer texts,
// the guns section's tutorial step and the way back to normal time.

#include "platform/core/handle.hpp"

#include <cstdint>

namespace hc {

class GameObject;
class Scene;
class Text;

// The in-game cash offers: 500 to 1999.
inline constexpr std::int32_t kGameOfferMin = 500, kGameOfferEnd = 2000;

enum class MarketSection { guns, clothes, melee };

struct MarketSections {
    const Ref<GameObject>& market_ui;
    const Ref<GameObject>& guns;
    const Ref<GameObject>& clothes;
    const Ref<GameObject>& melee;
};

void show_section(const MarketSections& s, MarketSection which);
// Shows the market, then hides each section and the market again, so the next visit opens with
// no section shown.
void close_market(const MarketSections& s);
// "$" and the money in `money_text`; a new offer drawn and shown as "+N$" in `offer_text`.
void show_market_money_and_offer(Text* money_text, Text* offer_text, std::int32_t& offer);
// While the tutorial runs and the guns-section pointer shows: on to the pistol's pointer.
void guns_tutorial_step(Scene& scene, const Ref<GameObject>& guns_pointer,
                        const Ref<GameObject>& pistol_pointer);
// Time scale 1 and a physics step of 0.02 s × the time scale.
void restore_normal_time(Scene& scene);
void refresh_player_money();

} // namespace hc
