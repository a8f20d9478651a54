#pragma once
// The car component's answers to the game services the other subsystems call: the population
// manager hands placed cars their path (TrafficCars), shots and blows hurt cars (CarDamage), the
// player takes and leaves cars (CarSeats, car_seat_service.cpp).

namespace hc {

class Scene;

// Installs them once per scene; the first car component created calls it.
void install_traffic_services(Scene& scene);
void install_car_seats(Scene& scene);

} // namespace hc
