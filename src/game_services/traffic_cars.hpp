#pragma once
// Handing a pooled city car its path before the population manager activates it: the traffic
// subsystem answers; until it is installed a placed car stands where it was put.

#include "platform/core/service.hpp"

#include <cstdint>

namespace hc {

class GameObject;
class Transform;

class TrafficCars : public Service {
public:
    // The car's path root and the index of the node it starts on (read when it is enabled).
    virtual void set_car_path(GameObject& /*car*/, Transform& /*path_root*/,
                              std::int32_t /*node*/) {}
    // Marks a car made by the manager as a police car.
    virtual void make_police_car(GameObject& /*car*/) {}

    static TrafficCars& none() {
        static TrafficCars parked;
        return parked;
    }
};

} // namespace hc
