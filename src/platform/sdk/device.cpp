/*
 * Records opened addresses and the quit request in memory; the quit flag stays set, so repeats log
 * once.
 */
#include "platform/sdk/device.hpp"

#include "platform/core/log.hpp"

namespace hc {

void ScriptedDevice::open_url(std::string_view address) {
    opened_.emplace_back(address);
    log::info("opened " + std::string(address));
}

void ScriptedDevice::quit() {
    if (!quit_)
        log::info("application quit");
    quit_ = true;
}

} // namespace hc
