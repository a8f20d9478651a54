#pragma once
// The device as game code reaches it: opening an address in the browser or store. A fake that
// records every address opened, in order, so tests and the program can observe it.

#include "platform/core/service.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace hc {

class Device : public Service {
public:
    // The game's own page in the store (configuration).
    std::string store_page = "https://store.example/apps/herocity";

    void open_url(std::string_view address);
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

} // namespace hc
