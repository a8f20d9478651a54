#pragma once
// The car component's answers to the game services the other subsystems call: the population
// manager hands placed cars their path (TrafficCars), shots and blows hurt cars (CarDamage).

namespace hc {

class Scene;

// Installs both once per scene; the first car component created calls it.
void install_traffic_services(Scene& scene);

} // namespace hc
