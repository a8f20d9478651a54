"""The game scene: the game state, the canvas, the city block with the gun pickups lying in the
street, the player and the camera rig, the effect pools, and the car yard beside the block."""

from . import adverts, cars, city, controllers, corner, drive, hud, market, melee, panels, parked, people, people_controller, player, pools, traffic
from .common import comp, ignored_collisions, obj
from .guns import GUNS, PICKUPS

CLIPS = {
    "pickup": 0.4, "jump": 0.5, "step_1": 0.2, "step_2": 0.2, "click_1": 0.1, "click_2": 0.1,
    "click_3": 0.1, "blood_hit": 0.3, "car_hit": 0.3, "holster": 0.3, "mag_in": 0.2,
    # The city's people.
    "npc_shot": 0.3, "npc_reload": 0.8, "npc_shout_1": 0.8, "npc_shout_2": 0.8,
    "npc_shout_3": 0.8, "npc_scream_1": 1.0, "npc_scream_2": 1.0, "npc_scream_3": 1.0,
    "bullet_whizz": 0.2, "swing": 0.2, "punch_hit": 0.2, "kick_hit": 0.2, "npc_step_1": 0.2,
    "npc_step_2": 0.2,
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
    clips.update(melee.CLIPS)
    clips.update(traffic.CLIPS)
    clips.update(drive.CLIPS)
    for g in GUNS:
        clips[g.fire_sound] = 0.3
        clips[g.reload_sound] = g.reload_seconds
    return {
        "clips": {name: {"length": length} for name, length in sorted(clips.items())},
        "textures": {name: {} for name in TEXTURES},
        "controllers": {**controllers.controllers(),
                        "Person": people_controller.person_controller(),
                        "Dummy": market.dummy_controller()},
    }


def game_scene():
    state = obj("Game state", components=[comp("Cash_Manager", score_text="#cash_text")])
    return {
        "scene": "Game",
        "layers": people.PATH_LAYERS,
        "ignored_collisions": ignored_collisions(),
        "assets": assets(),
        "templates": pools.templates() + people.templates(),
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
            *people.world_objects(),
            corner.crowd(),
            people.manager(),
            adverts.advert_countdown(),
            panels.ui_manager(),
            panels.market_room(market.dummy_fighter()),
            cars.car_yard(),
            *drive.world_objects(),
            parked.parked_car(),
        ],
    }
