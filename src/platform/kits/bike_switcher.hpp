#pragma once
// The motorbike kit's switching service: which bike is the current one (by its number), and
// the scene's bike controllers by number, registered as they are created.

#include "platform/core/handle.hpp"
#include "platform/core/service.hpp"

#include <cstdint>
#include <vector>

namespace hc {

class BikeController;

class BikeSwitcher : public Service {
public:
    static constexpr std::string_view kServiceName = "BikeSwitcher";
    std::int32_t current_bike() const { return current_; }
    void set_current_bike(std::int32_t number) { current_ = number; }
    // The live controller numbered `current_bike()`, or null.
    BikeController* current() const { return find(current_); }
    // The first live controller with this number, or null.
    BikeController* find(std::int32_t number) const;
    // Makes `number` current and gives it control: that bike's controller is enabled with
    // activeControl on, every other registered bike loses control and is disabled. False (and
    // nothing changes) when no live bike has the number.
    bool switch_to(std::int32_t number);
    std::size_t bike_count() const;

    // Called by the controllers.
    void add(BikeController& bike);
    void remove(BikeController& bike);

    void scene_loaded(Scene&) override { prune(); }

private:
    void prune();
    std::vector<Ref<BikeController>> bikes_;
    std::int32_t current_ = 0;
};

} // namespace hc
