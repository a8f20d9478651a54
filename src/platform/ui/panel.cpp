/*
 * Writes a log line with the object's name whenever a panel is enabled or disabled.
 */
#include "platform/ui/panel.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

namespace hc {

void Panel::on_enable() {
    log::info("panel shown: " + game_object().name());
}
void Panel::on_disable() {
    log::info("panel hidden: " + game_object().name());
}

} // namespace hc
