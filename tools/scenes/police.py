"""The police car the population manager brings at three stars or more: a city car tagged
"Five_Star" (its body shell too, so shots and crashes know it), driven by a police officer who
gets out and fights once the car has stopped at the player. While it hunts, its body shell is
on the "five_star_cop" layer."""

from .traffic import car_template

TEMPLATE_ID = "police_car"


def police_car_template():
    return car_template(0, "Police", cid=TEMPLATE_ID, tag="Five_Star", drivers=("police",), mass=150.0, 
                        position=[20.0, 0.0, -200.0])


def templates():
    return [police_car_template()]
