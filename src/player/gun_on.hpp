#pragma once
// A gun tab of the market: pressing it shows this gun's detail panel, hides the others and makes
// only the shown panel's buy button (its last child) clickable.

#include "platform/core/component.hpp"

#include <string_view>
#include <vector>

namespace hc {

class gun_on : public Component {
public:
    Ref<GameObject> gun_detail;
    std::vector<Ref<GameObject>> other_gun_details;
    Ref<GameObject> pistol_btn_guidence;
    Ref<GameObject> pistol_buy_guidence;
    Ref<GameObject> money_guidence;

    static constexpr std::string_view kTutorialGun = "Pistol";

    void press();

    static void describe(TypeBuilder<gun_on>& b) {
        b.field("gun_detail", &gun_on::gun_detail)
            .field("other_gun_details", &gun_on::other_gun_details)
            .field("pistol_btn_guidence", &gun_on::pistol_btn_guidence)
            .field("pistol_buy_guidence", &gun_on::pistol_buy_guidence)
            .field("money_guidence", &gun_on::money_guidence)
            .message("press", &gun_on::press);
    }
};

} // namespace hc
