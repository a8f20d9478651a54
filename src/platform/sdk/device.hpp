#pragma once
// The device as game code reaches it: opening an address in the browser or store, the system
// memory, internet reachability, the platform, and quitting. A port answers them; the headless
// runtime installs ScriptedDevice, which records every address opened, in order, and answers the
// queries from fields a test or an input script sets.

#include "platform/core/service.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

enum class NetworkReachability { not_reachable, via_carrier_data_network, via_local_area_network };

class Device : public Service {
public:
    static constexpr std::string_view kServiceName = "Device";

    // Pages the menus open (configuration).
    std::string store_page = "https://store.example/apps/herocity";
    std::string developer_page = "https://store.example/developers/herocity-studio";
    std::string privacy_policy_page = "https://herocity.example/privacy-policy";
    std::string video_channel_page = "https://video.example/c/herocity";

    // What the queries answer.
    std::int32_t system_memory_mb = 3072;
    NetworkReachability internet_reachability = NetworkReachability::via_local_area_network;
    bool iphone = false;

    virtual void open_url(std::string_view address) = 0;
    // Asks the application to end.
    virtual void quit() = 0;
};

class ScriptedDevice final : public Device {
public:
    void open_url(std::string_view address) override;
    const std::vector<std::string>& opened() const { return opened_; }

    // The program stops after the frame.
    void quit() override;
    bool quit_requested() const { return quit_; }

private:
    std::vector<std::string> opened_;
    bool quit_ = false;
};

} // namespace hc
