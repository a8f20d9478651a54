"""The play's traffic step: back at his start after the revival, the player walks out onto the
south-bound lane (to the camera's right) and waits there; a car coming down the lane brakes in
front of him and honks (1 s after it stops, then 5 s later); then he walks back to his start
and the car drives on. Times are from `t0`; the step takes 20 s."""

from .script import stick


def traffic_steps(t0):
    events = []
    events += stick(t0 + 0.5, v=0.0, h=1.0)
    events += stick(t0 + 5.3)
    events += stick(t0 + 14.0, v=0.0, h=-1.0)
    events += stick(t0 + 18.8)
    return events
