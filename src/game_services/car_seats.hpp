#pragma once
// The cars the player takes and leaves: where a car's seat, driver's door and the spot beside
// the door are, who sits at its wheel, the controls the entry and exit set on it, and what
// becomes of a driver pulled out through the door. The traffic subsystem answers; until it is
// installed no seat trigger belongs to a car.

#include "platform/core/service.hpp"

#include <optional>

namespace hc {

class GameObject;
class Transform;

struct CarSeat {
    GameObject* car = nullptr;       // the car's root
    Transform* seat = nullptr;       // where the driver sits
    Transform* door = nullptr;       // the driver's door, turning about its vertical axis
    Transform* door_point = nullptr; // the spot beside the door where one gets in and out
    GameObject* driver = nullptr;    // the character sitting at the wheel; null when none does
};

class CarSeats : public Service {
public:
    // The car whose seat trigger is `trigger` (the car component on the trigger's parent);
    // nullopt when the trigger belongs to no car.
    virtual std::optional<CarSeat> seat_of(GameObject& /*trigger*/) { return std::nullopt; }
    // The car's drive input: 1 forward, 0 none, -1 reverse.
    virtual void set_drive_input(GameObject& /*car*/, float /*forward*/) {}
    // From now on the player drives the car (its player mode).
    virtual void set_player_drives(GameObject& /*car*/) {}
    // The car stops while the player walks to its door (a traffic car would drive on).
    virtual void hold_for_player(GameObject& /*car*/) {}
    // The player steps out: a car no longer in the player's hands brakes.
    virtual void brake_when_player_gets_out(GameObject& /*car*/) {}
    // The driver being pulled towards the door: his body ready to fall, his getting-out pose.
    virtual void driver_leaving(GameObject& /*driver*/) {}
    // The driver out beside the door: on foot again, fleeing or fighting `player` by his kind.
    virtual void driver_evicted(GameObject& /*driver*/, GameObject& /*player*/) {}

    static CarSeats& none() {
        static CarSeats nowhere;
        return nowhere;
    }
};

} // namespace hc
