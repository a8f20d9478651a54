/*
 * Reads the marker on creation, swaps the splash for the menu if it is set, and schedules writing
 * it one second later in either case.
 */
#include "state/save_splash.hpp"

#include "platform/core/game_object.hpp"
#include "state/save_playerpref.hpp"

namespace hc {

void save_splash::on_create() {
    save = Save_Playerpref::Get_int_or(kKey, save);
    if (save == kShown) {
        if (GameObject* s = splash.get())
            s->set_active(false);
        if (GameObject* m = menu.get())
            m->set_active(true);
    }
    invoke("save_value", 1);
}

void save_splash::save_value() {
    save = kShown;
    Save_Playerpref::Save_int(kKey, kShown);
}

} // namespace hc
