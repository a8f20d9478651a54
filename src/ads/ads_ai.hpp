#pragma once
// The interstitial countdown: every 177 s a panel counts 3, 2, 1, 0 and an interstitial shows;
// every 120 s a hint invites the player to buy, for 20 s.

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

namespace hc {

class Ads_ai : public Component {
public:
    Ref<GameObject> guider;
    float timeLeft = 3;
    Ref<Text> startText;
    bool adtime = false;
    Ref<GameObject> adpanel;

    static constexpr float kCountdownSeconds = 3;
    static constexpr float kAdvertInterval = 177;
    static constexpr float kGuideInterval = 120;
    static constexpr float kGuideSeconds = 20;

    void on_start() override;
    void update() override;
    void play();
    void guide_to_buy();
    void off();

    static void describe(TypeBuilder<Ads_ai>& b) {
        b.field("guider", &Ads_ai::guider)
            .field("timeLeft", &Ads_ai::timeLeft)
            .field("startText", &Ads_ai::startText)
            .field("adtime", &Ads_ai::adtime)
            .field("adpanel", &Ads_ai::adpanel)
            .message("play", &Ads_ai::play)
            .message("guide_to_buy", &Ads_ai::guide_to_buy)
            .message("off", &Ads_ai::off);
    }

private:
    // The pause this countdown set for its advert, lifted on the next idle frame. A pause that
    // a panel or a dialogue set is theirs to lift.
    bool advert_pause_ = false;
};

} // namespace hc
