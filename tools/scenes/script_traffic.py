"""The play's traffic step: back at his start after the revival, the player turns the camera
back along the street (the revival leaves it as the fall did, and the population places cars
only where the camera looks), walks out onto the south-bound lane and waits there; a car
coming down the lane brakes in front of him and honks; then he walks back to his start, the
car drives on, and the camera turns back. Times are from `t0`; the step takes 20 s."""

from .script import at, stick


def traffic_steps(t0):
    events = [at(t0, axis="Mouse X", value=1.0), at(t0 + 1.5, axis="Mouse X", value=0.0)]
    events += stick(t0 + 2.0, v=0.0, h=1.0)
    events += stick(t0 + 4.6)
    events += stick(t0 + 15.5, v=0.0, h=-1.0)
    events += stick(t0 + 18.1)
    # The camera back as the revival left it, for the steps that follow.
    events += [at(t0 + 18.2, axis="Mouse X", value=-1.0), at(t0 + 19.7, axis="Mouse X", value=0.0)]
    return events
