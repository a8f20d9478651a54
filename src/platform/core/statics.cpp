/*
 * Runs registered callbacks in order; the function-local list is built on first use, even during
 * another file's static initialisation.
 */
#include "platform/core/statics.hpp"

#include <vector>

namespace hc {
namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

void on_reset_statics(std::function<void()> reset) {
    resets().push_back(std::move(reset));
}

void reset_statics() {
    for (auto& r : resets())
        r();
}

} // namespace hc
