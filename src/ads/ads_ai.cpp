/*
 * Two repeating timers drive a guide popup and a countdown that ends in an interstitial. play()
 * only arms the countdown; update() runs it, hides the panel and asks the AdsManager for the
 * advert. The pause flag is shared with other code, so advert_pause_ records whether this
 * component set it.
 */
#include "ads/ads_ai.hpp"

#include "ads/ads_manager.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/time.hpp"
#include "state/game_state.hpp"

#include <cmath>

namespace hc {

void Ads_ai::on_start() {
    invoke_repeating("play", kAdvertInterval, kAdvertInterval);
    invoke_repeating("guide_to_buy", kGuideInterval, kGuideInterval);
    if (GameObject* p = adpanel.get())
        p->set_active(false);
}

void Ads_ai::play() {
    adtime = true;
    timeLeft = kCountdownSeconds;
}

void Ads_ai::guide_to_buy() {
    if (GameObject* g = guider.get())
        g->set_active(true);
    // A hint shown at 120 s is hidden at 140 s, well before the next one at 240 s.
    invoke("off", kGuideSeconds);
}

void Ads_ai::off() {
    if (GameObject* g = guider.get())
        g->set_active(false);
}

void Ads_ai::update() {
    if (!adtime) {
        if (advert_pause_) {
            Pause_functionality::pause = false;
            advert_pause_ = false;
        }
        return;
    }
    if (GameObject* p = adpanel.get())
        p->set_active(true);
    timeLeft -= time().delta_time();
    // Whole seconds, halves away from zero: "3", "2", "1", then "0" for the last half second.
    if (Text* t = startText.get())
        t->text = std::to_string(std::lround(timeLeft));
    if (timeLeft < 0) {
        // If the game is already paused, advert_pause_ stays false, so the idle branch leaves that
        // pause alone.
        if (!Pause_functionality::pause) {
            Pause_functionality::pause = true;
            advert_pause_ = true;
        }
        adtime = false;
        if (GameObject* p = adpanel.get())
            p->set_active(false);
        if (AdsManager* ads = AdsManager::instance.get())
            ads->ShowInterstital();
    }
}

} // namespace hc
