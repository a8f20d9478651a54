"""A car parked at the western kerb of the street behind the player's start, clear of the
lanes (no road node has it within the population manager's spacing, so traffic is placed as
before): no driver, never drives by itself (an environment car). The play's wreck step shoots
it until it smokes and explodes, 27 m from the player, beyond the blast's reach."""

from .traffic import car_template

POSITION = [-11.0, 0.0, -25.0]


def parked_car():
    car = car_template(0, "Parked", cid="parked_car", drivers=(), position=POSITION)
    script = next(c for c in car["components"] if c["type"] == "main_car_ai_script")
    script["fields"]["environment_car"] = True
    return car
