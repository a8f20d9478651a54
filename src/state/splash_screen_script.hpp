#pragma once
// The splash: keeps the screen awake and gives way to the main menu after 3 seconds.

#include "platform/core/component.hpp"

namespace hc {

class splash_screen_script : public Component {
public:
    Ref<GameObject> main_menu_things;

    static constexpr float kSplashSeconds = 3;

    void on_create() override;
    void menu_on();

    static void describe(TypeBuilder<splash_screen_script>& b) {
        b.field("main_menu_things", &splash_screen_script::main_menu_things)
            .message("menu_on", &splash_screen_script::menu_on);
    }
};

} // namespace hc
