// The cash texts (market and HUD) and the floating notice of a cash pickup.

#include "platform/core/game_object.hpp"
#include "player/player_tps_controller.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

namespace hc {

void Player_Tps_Controller::show_score_or_money() {
    getting_score = Save_Playerpref::Get_Save_int(Enum_save_var::score);
    const std::string n = std::to_string(getting_score);
    if (Text* t = total_score_market.get())
        t->text = "$" + n;
    if (Text* t = total_score_gameplay.get())
        t->text = n;
}

Routine Player_Tps_Controller::money_informer_iterator() {
    // The first idle notice shows the amount for a second; with every notice busy, none does.
    for (const Ref<Text>& entry : money_informer_text) {
        Text* text = entry.get();
        if (!text || text->game_object().active_self())
            continue;
        text->text = "+" + std::to_string(how_much_person_can_pay) + "$";
        Ref<GameObject> notice = text->game_object();
        notice->set_active(true);
        co_await wait(wait_);
        if (GameObject* o = notice.get())
            o->set_active(false);
        co_return;
    }
}

} // namespace hc
