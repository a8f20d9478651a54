"""The play's cars and bikes: the HUD calls the vehicles; from his start the player walks over
the north-bound lane to the car parked at the east kerb, presses Drive and pulls its driver out, drives it up the street
with the driving buttons, brakes and gets out; then he walks to the motorbike further up, rides
it a little way and gets off. Times are from `t0`; the step takes DURATION seconds."""

from .script import at, stick

DURATION = 36.0


def drive_steps(t0):
    events = [at(t0 + 0.2, click="Call vehicles")]
    # To the camera's right, then ahead, into the parked car's seat trigger.
    events += stick(t0 + 0.5, v=0.0, h=1.0)
    events += stick(t0 + 5.0, v=1.0)
    events += stick(t0 + 7.5)
    # Pressed again a moment later in case the first press came before the seat trigger (a
    # button that is not showing is not pressed; a second press while entering is ignored).
    events += [at(t0 + 8.0, click="Drive"), at(t0 + 9.0, click="Drive")]
    # Up the street along the kerb; it rolls to a stop, then he gets out.
    events += [at(t0 + 12.0, press="Race"), at(t0 + 13.5, release="Race"),
               at(t0 + 18.0, click="Exit car")]
    # On foot again three seconds later: over to the motorbike, ride it and get off.
    events += stick(t0 + 22.0, v=0.0, h=-1.0)
    events += stick(t0 + 24.0)
    events += [at(t0 + 26.0, click="Ride"),
               at(t0 + 27.0, press="Race"), at(t0 + 30.0, release="Race"),
               at(t0 + 30.0, press="Brake"), at(t0 + 32.0, release="Brake"),
               at(t0 + 33.0, click="Get off bike")]
    return events
