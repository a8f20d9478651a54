/*
 * Disables the sleep timeout and schedules menu_on by name, which switches this object off even
 * when no menu is assigned to take its place.
 */
#include "state/splash_screen_script.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/settings.hpp"

namespace hc {

void splash_screen_script::on_create() {
    scene().settings().set_sleep_timeout(static_cast<int>(SleepTimeout::never_sleep));
    invoke("menu_on", kSplashSeconds);
}

void splash_screen_script::menu_on() {
    if (GameObject* menu = main_menu_things.get())
        menu->set_active(true);
    game_object().set_active(false);
}

} // namespace hc
