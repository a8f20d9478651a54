"""The play's wreck step: back at his start, the player turns round to the car parked in the
street behind him, fires at it until it smokes and explodes (27 m away, beyond the blast's
15 m), then turns back. Five seconds later the wreck is cleared. Times are from `t0`; the
step takes 20 s."""

from .script import at

# The camera turns 1.5 degrees a frame (90 a second) with the "Mouse X" axis at 1; it looks 79
# degrees east of north when the step begins, so 1.38 s bring it round to the car, 204 degrees.
TURN_SECONDS = 1.38


def wreck_steps(t0):
    return [at(t0 + 0.5, axis="Mouse X", value=1.0),
            at(t0 + 0.5 + TURN_SECONDS, axis="Mouse X", value=0.0),
            at(t0 + 2.5, joystick="Rotate", touched=True, x=0.0, y=0.0),
            at(t0 + 5.5, joystick="Rotate", touched=False),
            at(t0 + 14.0, axis="Mouse X", value=-1.0),
            at(t0 + 14.0 + TURN_SECONDS, axis="Mouse X", value=0.0)]
