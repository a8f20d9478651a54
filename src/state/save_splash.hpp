#pragma once
// The one-time splash marker: once the splash has been shown, later starts of the menu scene
// show the menu at once.

#include "platform/core/component.hpp"

namespace hc {

class save_splash : public Component {
public:
    Ref<GameObject> splash;
    Ref<GameObject> menu;
    std::int32_t save = 0;

    static constexpr std::int32_t kShown = 2;
    static constexpr const char* kKey = "savesplash";

    void on_create() override;
    void save_value();

    static void describe(TypeBuilder<save_splash>& b) {
        b.field("splash", &save_splash::splash)
            .field("menu", &save_splash::menu)
            .field("save", &save_splash::save)
            .message("save_value", &save_splash::save_value);
    }
};

} // namespace hc
