#pragma once
// Marks a user-interface panel: showing or hiding it (by activating its object) is written to
// the runtime log, so a headless run tells what the player would have seen.

#include "platform/core/component.hpp"

namespace hc {

class Panel : public Component {
public:
    void on_enable() override;
    void on_disable() override;
    static void describe(TypeBuilder<Panel>&) {}
};

} // namespace hc
