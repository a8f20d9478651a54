"""A crowd on the east sidewalk at the top of the street, beside the last block: passers-by
and a few gangsters standing about (placed for the scene, so they stay) until someone attacks
them; the passers-by flee or fight as drawn, the gangsters shoot back."""

from .common import obj
from .people import HEALTH, person

CROWD = (
    # name, id, tag, kind, cash it drops, (x, z)
    ("Corner passer-by 1", "corner_civilian_1", "Enemy_Civilian", "Civilian_AI", 40, (12.5, 74.0)),
    ("Corner passer-by 2", "corner_civilian_2", "Enemy_Civilian", "Civilian_AI", 40, (13.5, 75.5)),
    ("Corner passer-by 3", "corner_civilian_3", "Enemy_Civilian", "Civilian_AI", 40, (12.0, 77.0)),
    ("Corner passer-by 4", "corner_civilian_4", "Enemy_Civilian", "Civilian_AI", 40, (14.0, 78.5)),
    ("Corner passer-by 5", "corner_civilian_5", "Enemy_Civilian", "Civilian_AI", 40, (12.5, 80.0)),
    ("Corner passer-by 6", "corner_civilian_6", "Enemy_Civilian", "Civilian_AI", 40, (13.0, 73.2)),
    ("Corner passer-by 7", "corner_civilian_7", "Enemy_Civilian", "Civilian_AI", 40, (12.0, 78.8)),
    ("Corner passer-by 8", "corner_civilian_8", "Enemy_Civilian", "Civilian_AI", 40, (14.5, 76.6)),
    ("Corner passer-by 9", "corner_civilian_9", "Enemy_Civilian", "Civilian_AI", 40, (13.5, 82.2)),
    ("Corner gangster 1", "corner_gangster_1", "Enemy_Gangster", "Gangster_AI", 120, (14.0, 72.5)),
    ("Corner gangster 2", "corner_gangster_2", "Enemy_Gangster", "Gangster_AI", 120, (13.0, 81.5)),
    ("Corner gangster 3", "corner_gangster_3", "Enemy_Gangster", "Gangster_AI", 120, (13.0, 76.0)),
)


def crowd():
    return obj("Corner crowd", *[
        person(name, pid, tag, kind, HEALTH, pay, (x, 0.0, z), mission_enemy=True)
        for name, pid, tag, kind, pay, (x, z) in CROWD])
