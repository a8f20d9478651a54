#pragma once
// The device as game code reaches it: opening an address in the browser or store. A port opens
// it; the headless runtime installs ScriptedDevice, which records every address, in order, so
// tests and the program can observe it.

#include "platform/core/service.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace hc {

class Device : public Service {
public:
    static constexpr std::string_view kServiceName = "Device";

    // The game's own page in the store (configuration).
    std::string store_page = "https://store.example/apps/herocity";

    virtual void open_url(std::string_view address) = 0;
};

class ScriptedDevice final : public Device {
public:
    void open_url(std::string_view address) override;
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

} // namespace hc
