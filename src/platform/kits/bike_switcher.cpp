/*
 * Holds references to the bike controllers and hands control to one of them. Controllers add and
 * remove themselves; lookups and the count skip references whose controller is gone, and add,
 * remove and prune erase them.
 */
#include "platform/kits/bike_switcher.hpp"

#include "platform/kits/bike_controller.hpp"

#include <algorithm>

namespace hc {

BikeController* BikeSwitcher::find(std::int32_t number) const {
    for (const auto& b : bikes_)
        if (BikeController* c = b.get(); c && c->this_Bike == number)
            return c;
    return nullptr;
}

bool BikeSwitcher::switch_to(std::int32_t number) {
    BikeController* chosen = find(number);
    if (!chosen)
        return false;
    current_ = number;
    for (const auto& b : bikes_) {
        BikeController* c = b.get();
        // Compared by controller and not by number, so a second bike sharing the number is
        // switched off too.
        if (!c || c == chosen)
            continue;
        c->activeControl = false;
        c->set_enabled(false);
    }
    chosen->activeControl = true;
    chosen->set_enabled(true);
    return true;
}

std::size_t BikeSwitcher::bike_count() const {
    return static_cast<std::size_t>(
        std::count_if(bikes_.begin(), bikes_.end(), [](const auto& b) { return bool(b); }));
}

void BikeSwitcher::add(BikeController& bike) {
    prune();
    // Adding the same controller twice leaves a single entry.
    if (std::find(bikes_.begin(), bikes_.end(), &bike) == bikes_.end())
        bikes_.emplace_back(bike);
}

void BikeSwitcher::remove(BikeController& bike) {
    std::erase_if(bikes_, [&](const auto& b) { return !b || b == &bike; });
}

void BikeSwitcher::prune() {
    std::erase_if(bikes_, [](const auto& b) { return !b; });
}

} // namespace hc
