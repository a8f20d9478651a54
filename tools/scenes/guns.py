"""The player's guns: one entry per gun, in the order of the controller's `guns` list. The name
is the gun everywhere: its model under the hand, its record file, its animator pose bool, its
quick-selection icon and its pickup."""

from dataclasses import dataclass


@dataclass(frozen=True)
class Gun:
    name: str
    short: bool  # held like a pistol (drawn with "Equip_Pistols"); else like a rifle
    price: int
    bullets: int  # reserve at first start
    clip: int
    damage: int
    range: int
    owned: bool
    shot_seconds: float  # one loop of the firing state: one shot
    reload_seconds: float
    spine: tuple  # extra spine rotation while aiming, degrees
    fire_sound: str
    reload_sound: str

    @property
    def pickup_tag(self):
        return "Pickable_guns" if self.short else "Pickable_Rifles"

    @property
    def kind(self):
        return "ShortGuns" if self.short else "BigGuns"


GUNS = (
    Gun("Pistol", True, 0, 60, 12, 20, 80, True, 0.25, 1.2, (0, 10, 0), "pistol_shot",
        "pistol_reload"),
    Gun("Rivolver", True, 2500, 36, 6, 45, 90, False, 0.45, 1.6, (0, 10, 0), "rivolver_shot",
        "pistol_reload"),
    Gun("Rifle", False, 6000, 150, 30, 30, 150, False, 0.12, 1.8, (0, 25, 0), "rifle_shot",
        "rifle_reload"),
    Gun("MachineGun", False, 9000, 300, 60, 18, 120, False, 0.08, 2.2, (0, 25, 0),
        "machinegun_shot", "rifle_reload"),
)

# Where each gun's pickup lies in the street (x, z). The pistol is straight ahead of the
# player's start, the rifle further up the street; the default script walks over both.
PICKUPS = {
    "Pistol": (0.0, 6.0),
    "Rivolver": (-7.0, 14.0),
    "Rifle": (0.0, 16.0),
    "MachineGun": (7.0, -10.0),
}


def gun_id(gun, what):
    return "%s_%s" % (what, gun.name)
