/*
 * Small steps for the market's panels, texts and tutorial pointers. They keep no state of their
 * own: callers pass their references in, and an unset one is skipped.
 */
#include "menus/market_navigation.hpp"

#include "game_services/game_service.hpp"
#include "game_services/tutorial_guide.hpp"
#include "menus/cash_offer.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/text.hpp"
#include "player/player_tps_controller.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

namespace hc {

namespace {
void set_active(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get())
        g->set_active(on);
}
} // namespace

// Each section gets the result of its own comparison, so one is switched on and the other two off
// in a single pass. market_ui is left as it is.
void show_section(const MarketSections& s, MarketSection which) {
    set_active(s.guns, which == MarketSection::guns);
    set_active(s.melee, which == MarketSection::melee);
    set_active(s.clothes, which == MarketSection::clothes);
}

void close_market(const MarketSections& s) {
    set_active(s.market_ui, true);
    set_active(s.guns, false);
    set_active(s.melee, false);
    set_active(s.clothes, false);
    set_active(s.market_ui, false);
}

void show_market_money_and_offer(Text* money_text, Text* offer_text, std::int32_t& offer) {
    if (money_text)
        money_text->text =
            "$" + std::to_string(Save_Playerpref::Get_Save_int(Enum_save_var::score));
    // The offer is drawn and written back even when both texts are null, because the caller pays
    // this number later.
    offer = draw_cash_offer(kGameOfferMin, kGameOfferEnd);
    if (offer_text)
        offer_text->text = "+" + std::to_string(offer) + "$";
}

void guns_tutorial_step(Scene& scene, const Ref<GameObject>& guns_pointer,
                        const Ref<GameObject>& pistol_pointer) {
    const GameObject* g = guns_pointer.get();
    // Only a pointer that is itself switched on moves the tutorial along. The step then hides it,
    // so clicking guns again does not repeat the step.
    if (!game_service<TutorialGuide>(scene).tutorial_mode() || !g || !g->active_self())
        return;
    set_active(guns_pointer, false);
    set_active(pistol_pointer, true);
}

void restore_normal_time(Scene& scene) {
    Time& t = scene.mutable_time();
    t.set_time_scale(1);
    t.set_fixed_delta_time(0); // the default step follows the scale
}

void refresh_player_money() {
    // Without a player controller there is no display to refresh, and the call does nothing.
    if (Player_Tps_Controller* p = Player_Tps_Controller::tps_controller.get())
        p->show_score_or_money();
}

} // namespace hc
