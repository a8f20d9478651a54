/*
 * Answers a press of a gun tab in two steps: it first moves the tutorial's guidance on if that is
 * due, then switches the detail panels, skipping empty references in both.
 */
#include "player/gun_on.hpp"

#include "game_services/game_service.hpp"
#include "game_services/tutorial_guide.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/button.hpp"

namespace hc {

namespace {
// The panel's buy button is its last child; a panel without one is left as it is.
void set_last_child_clickable(GameObject& panel, bool on) {
    const Transform& t = panel.transform();
    if (t.child_count() == 0)
        return;
    if (Button* b = t.child(t.child_count() - 1).game_object().get_component<Button>())
        b->interactable = on;
}
} // namespace

void gun_on::press() {
    GameObject* guide = pistol_btn_guidence.get();
    // Testing active_self makes this happen once per showing of the guide, because the guide
    // hidden here fails the test on the next press.
    if (guide && guide->active_self() && game_object().name() == kTutorialGun &&
        game_service<TutorialGuide>(scene()).tutorial_mode()) {
        guide->set_active(false);
        if (GameObject* g = money_guidence.get())
            g->set_active(true);
        if (GameObject* g = pistol_buy_guidence.get())
            g->set_active(true);
    }
    for (const Ref<GameObject>& other : other_gun_details)
        if (GameObject* panel = other.get()) {
            panel->set_active(false);
            set_last_child_clickable(*panel, false);
        }
    // This comes after the loop, so a panel that is also listed in other_gun_details still ends up
    // visible and clickable.
    if (GameObject* panel = gun_detail.get()) {
        panel->set_active(true);
        set_last_child_clickable(*panel, true);
    }
}

} // namespace hc
