// The stamina pool that running, flash running and the laser draw on, and the offer to refill
// it by watching an advert. Stamina is counted per frame, not per second.

#include "game_services/game_service.hpp"
#include "game_services/rewarded_adverts.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "player/player_describe.hpp"
#include "player/player_helpers.hpp"
#include "player/player_tps_controller.hpp"
#include "state/game_state.hpp"

namespace hc {

using namespace player_helpers;

namespace {

constexpr float kDrainSurcharge = 0.06f; // taken on top of every drain

// Redraws the bar as current / maximum; an empty maximum shows an empty bar.
void show_stamina(Player_Tps_Controller& p) {
    if (Image* bar = p.stamina.player_stamina_bar.get())
        bar->set_fill_amount(p.stamina.default_saved_stamina > 0
                                 ? p.stamina.player_stamina /
                                       static_cast<float>(p.stamina.default_saved_stamina)
                                 : 0.0f);
}

// The offer's buttons: the reward is given whatever the advert does.
void refill(Player_Tps_Controller& p, std::int32_t amount) {
    p.stamina.player_stamina = 0;
    p.player_stamina_getback(static_cast<float>(amount));
    Pause_functionality::pause = false;
    set_active(p.stamina.watch_video_get_full_stamina, false);
}

} // namespace

float Player_Tps_Controller::player_stamina_functionality(float energy) {
    if (stamina.player_stamina > 0) {
        stamina.random_show_drained_stamina_reward =
            sat_add(stamina.random_show_drained_stamina_reward, 1);
        // May end slightly below zero; the caller uses the power only while above it.
        stamina.player_stamina -= energy + kDrainSurcharge;
        show_stamina(*this);
        return stamina.player_stamina;
    }
    set_active(stamina.no_stamina_panel, true);
    // The first empty call after a run of drains only resets the counter; the next empty call
    // with no drain between opens the offer.
    if (stamina.random_show_drained_stamina_reward == 0) {
        stamina.random_show_drained_stamina_reward = 1;
        Pause_functionality::pause = true;
        get_full_stamina_reward();
    } else if (stamina.random_show_drained_stamina_reward > 1) {
        stamina.random_show_drained_stamina_reward = 0;
    }
    set_active(powers.lazer_object, false);
    // The notice stays up until 3 s after the last empty call.
    cancel_invoke("no_stamina_off");
    invoke("no_stamina_off", 3);
    return stamina.player_stamina;
}

float Player_Tps_Controller::player_stamina_getback(float energy) {
    if (stamina.player_stamina < static_cast<float>(stamina.default_saved_stamina)) {
        stamina.player_stamina += energy;
        show_stamina(*this);
    }
    return stamina.player_stamina;
}

void Player_Tps_Controller::get_full_stamina_reward() {
    set_active(stamina.watch_video_get_full_stamina, true);
}

void Player_Tps_Controller::no_stamina_off() {
    set_active(stamina.no_stamina_panel, false);
}

void Player_Tps_Controller::continue_watch_reward_fillup_stamina() {
    game_service<RewardedAdverts>(scene()).ShowRavixRewardedVideo();
    refill(*this, stamina.default_saved_stamina);
}

void Player_Tps_Controller::continue_watch_reward_fillup_stamina_50() {
    game_service<RewardedAdverts>(scene()).ShowRavixRewardedVideo();
    refill(*this, stamina.default_saved_stamina / 2);
}

void Player_Tps_Controller::cross_reward_panel() {
    refill(*this, stamina.default_saved_stamina / 8);
}

void describe_stamina_messages(TypeBuilder<Player_Tps_Controller>& b) {
    using C = Player_Tps_Controller;
    // Delayed call of the drain.
    b.message("no_stamina_off", &C::no_stamina_off);
    // The refill offer's buttons.
    b.message("continue_watch_reward_fillup_stamina", &C::continue_watch_reward_fillup_stamina);
    b.message("continue_watch_reward_fillup_stamina_50",
              &C::continue_watch_reward_fillup_stamina_50);
    b.message("cross_reward_panel", &C::cross_reward_panel);
    b.message("get_full_stamina_reward", &C::get_full_stamina_reward);
}

} // namespace hc
