#include "platform/sdk/device.hpp"

namespace hc {

void ScriptedDevice::open_url(std::string_view address) {
    opened_.emplace_back(address);
}

} // namespace hc
