"""The game scene: the game state, the canvas, the city block with the gun pickups lying in the
street, the player and the camera rig, the effect pools, and the car yard beside the block."""

from . import cars, city, controllers, hud, player, pools
from .common import comp, obj
from .guns import GUNS, PICKUPS

CLIPS = {
    "pickup": 0.4, "jump": 0.5, "step_1": 0.2, "step_2": 0.2, "click_1": 0.1, "click_2": 0.1,
    "click_3": 0.1, "blood_hit": 0.3, "car_hit": 0.3, "holster": 0.3, "mag_in": 0.2,
}
TEXTURES = ("hero_default", "hero_red")


def pickup(gun):
    """A gun lying in the street: the trigger is named like the gun; its parent is what the
    pickup hides."""
    x, z = PICKUPS[gun.name]
    trigger = obj(gun.name, tag=gun.pickup_tag, layer="Ignore Raycast", components=[
        comp("BoxCollider", is_trigger=True, center=[0.0, 0.5, 0.0], size=[1.0, 1.0, 1.0]),
    ])
    return obj(gun.name + " pickup", trigger, position=[x, 0.0, z])


def assets():
    clips = dict(CLIPS)
    for g in GUNS:
        clips[g.fire_sound] = 0.3
        clips[g.reload_sound] = g.reload_seconds
    return {
        "clips": {name: {"length": length} for name, length in sorted(clips.items())},
        "textures": {name: {} for name in TEXTURES},
        "controllers": controllers.controllers(),
    }


def game_scene():
    state = obj("Game state", components=[comp("Cash_Manager", score_text="#cash_text")])
    return {
        "scene": "Game",
        "assets": assets(),
        "templates": pools.templates(),
        "objects": [
            state,
            hud.canvas(),
            city.navigation(),
            city.ground(),
            city.buildings(),
            obj("Pickups", *[pickup(g) for g in GUNS]),
            pools.pool_parents(),
            player.player(),
            player.camera_rig(),
            cars.car_yard(),
        ],
    }
