"""Animator controllers: the player's and the on-screen crosshair's.

The player's base layer holds the locomotion states the mover tests by name ("Grounded",
"GroundedWithShortGuns", "GroundedWithBigGuns"), the jump and crouch states, drawing, and per
gun an aiming, a firing and a reloading state. Firing is a loop of one shot: each cycle raises
`Shoot_Event` once while the gun pose is held with "Have_Bullets". A second layer carries the
footsteps, so they sound only while the character actually walks.

Root motion is authored per state at speed 1 and scaled by "Forward", which the mover drives
from the stick: 0 stands, 1 walks, 2 runs.
"""

from . import drive, melee
from .guns import GUNS

WALK_SPEED = 2.0  # m/s at "Forward" 1
AIM_WALK_SPEED = 1.2
CROUCH_SPEED = 1.0
LOCOMOTION_FADE = 0.1

BONES = {
    "hips": "Armature/Hips",
    "spine": "Armature/Hips/Spine",
    "chest": "Armature/Hips/Spine/Chest",
    "head": "Armature/Hips/Spine/Chest/Head",
    "left_hand": "Armature/Hips/Spine/Chest/LeftArm/LeftHand",
    "right_hand": "Armature/Hips/Spine/Chest/RightArm/RightHand",
    "left_foot": "Armature/Hips/LeftLeg/LeftFoot",
    "right_foot": "Armature/Hips/RightLeg/RightFoot",
}


def param(name, kind, default=None):
    p = {"name": name, "type": kind}
    if default is not None:
        p["default"] = default
    return p


def is_true(name):
    return {"parameter": name, "mode": "true"}


def is_false(name):
    return {"parameter": name, "mode": "false"}


def above(name, value):
    return {"parameter": name, "mode": "greater", "value": value}


def below(name, value):
    return {"parameter": name, "mode": "less", "value": value}


def go(to, *conditions, duration=0.0, exit_time=None):
    t = {"to": to}
    if conditions:
        t["conditions"] = list(conditions)
    if exit_time is not None:
        t["exit_time"] = exit_time
    if duration:
        t["duration"] = duration
    return t


def event(time, message, **arg):
    e = {"time": time, "message": message}
    e.update(arg)
    return e


def clip(name):
    return {"asset": {"kind": "clips", "name": name}}


def walking(speed):
    return {"velocity": [0.0, 0.0, speed], "velocity_scale": ["Forward"]}


def state(name, length, loop=False, motion=None, events=(), behaviours=(), transitions=(),
          speed_parameter=None):
    s = {"name": name, "length": length}
    if loop:
        s["loop"] = True
    if speed_parameter:
        s["speed_parameter"] = speed_parameter
    if motion:
        s["motion"] = motion
    if events:
        s["events"] = list(events)
    if behaviours:
        s["behaviours"] = list(behaviours)
    if transitions:
        s["transitions"] = list(transitions)
    return s


def aim_transitions():
    """From a state where the gun may be raised: to the aiming state of the gun whose pose is on."""
    return [go("Aim_" + g.name, is_true("has_gun"), is_true(g.name)) for g in GUNS]


def grounded(name, airborne, crouch=False):
    out = [
        go(airborne, is_false("OnGround"), duration=LOCOMOTION_FADE),
        go("DrawShortGun", is_true("Equip_Pistols"), duration=LOCOMOTION_FADE),
        go("DrawBigGun", is_true("Equip_Rifles"), duration=LOCOMOTION_FADE),
    ]
    if crouch:
        out.append(go("Crouching", is_true("Crouch"), duration=LOCOMOTION_FADE))
    out += aim_transitions()
    return state(name, 1.0, loop=True, motion=walking(WALK_SPEED), transitions=out)


def airborne(name, landed):
    # Does not loop: the take-off sound is raised once, on entry.
    return state(name, 1.0, events=[event(0.0, "Jump_Start_Sound")],
                 transitions=[go(landed, is_true("OnGround"), duration=LOCOMOTION_FADE)])


def gun_states(gun):
    holding = "GroundedWith" + gun.kind
    aim, shoot, reload = "Aim_" + gun.name, "Shoot_" + gun.name, "Reload_" + gun.name
    # Short guns call ReloadSound, big ones reload_sound; the magazine click is a clip event.
    reload_event = "ReloadSound" if gun.short else "reload_sound"
    return [
        state(aim, 1.0, loop=True, motion=walking(AIM_WALK_SPEED), transitions=[
            go(reload, is_true("Reloading")),
            go(holding, is_false(gun.name)),
            go(holding, is_false("has_gun")),
            go(shoot, is_true("Have_Bullets")),
        ]),
        state(shoot, gun.shot_seconds, loop=True, motion=walking(AIM_WALK_SPEED),
              events=[event(0.05, "Shoot_Event"), event(0.6, "gun_aim_recoil_default")],
              transitions=[
                  go(reload, is_true("Reloading")),
                  go(holding, is_false(gun.name)),
                  go(holding, is_false("has_gun")),
                  go(aim, is_false("Have_Bullets")),
              ]),
        state(reload, gun.reload_seconds, motion=walking(AIM_WALK_SPEED),
              events=[event(0.1, reload_event),
                      event(0.6, "Fire_Sound_Method2", **clip("mag_in"))],
              behaviours=["reloading_Exit_Behaviour"],
              transitions=[go(aim, exit_time=1.0)]),
    ]


def player_controller():
    gun_names = [g.name for g in GUNS]
    parameters = [
        param("Forward", "float"),
        param("Turn", "float"),
        param("Jump", "float"),
        param("JumpLeg", "float"),
        param("OnGround", "bool", True),
        param("Crouch", "bool"),
        param("has_gun", "bool"),
        param("Have_Bullets", "bool"),
        param("Reloading", "bool"),
        param("Equip_Pistols", "bool"),
        param("Equip_Rifles", "bool"),
        param("player_hit_impact", "bool"),
        param("hit_impact", "bool"),
        param("Melee_attack", "bool"),
        param("Melee_Combo1", "bool"),
        param("Melee_Combo2", "bool"),
        param("Melee_Combo3", "bool"),
        param("Melee_Combo4", "bool"),
        param("Fly", "bool"),
    ] + [param(n, "bool") for n in gun_names] + melee.parameters() + drive.parameters(param)

    base = [
        grounded("Grounded", "Airborne", crouch=True),
        grounded("GroundedWithShortGuns", "AirborneWithShortGuns"),
        grounded("GroundedWithBigGuns", "AirborneWithBigGuns"),
        airborne("Airborne", "Grounded"),
        airborne("AirborneWithShortGuns", "GroundedWithShortGuns"),
        airborne("AirborneWithBigGuns", "GroundedWithBigGuns"),
        state("Crouching", 1.0, loop=True, motion=walking(CROUCH_SPEED), transitions=[
            go("Airborne", is_false("OnGround"), duration=LOCOMOTION_FADE),
            go("Grounded", is_false("Crouch"), duration=LOCOMOTION_FADE),
        ]),
        # The draw ends by showing the gun in the hand (the event clears the draw bool).
        state("DrawShortGun", 0.5, motion=walking(AIM_WALK_SPEED),
              events=[event(0.2, "Fire_Sound_Method", **clip("holster")),
                      event(0.9, "Equip_Pistols")],
              transitions=[go("GroundedWithShortGuns", exit_time=1.0)]),
        state("DrawBigGun", 0.7, motion=walking(AIM_WALK_SPEED),
              events=[event(0.2, "Fire_Sound_Method", **clip("holster")),
                      event(0.9, "Equip_Rifles")],
              transitions=[go("GroundedWithBigGuns", exit_time=1.0)]),
        state("HitReaction", 0.6, events=[event(0.0, "Shoot_Now_Ray_AI")],
              behaviours=["hit_reaction_end_behavior"],
              transitions=[go("Grounded", exit_time=1.0)]),
        # Reactions to the blows of the city's people (played directly).
        *[state(name, 0.5, transitions=[go("Grounded", exit_time=1.0, duration=LOCOMOTION_FADE)])
          for name in ("Hit_Front_Weak", "Hit_Front_Medium", "Hit_MidLeft_Medium",
                       "Hit_High_Front_Right_Medium", "Hit_Mid_Kick_Right_Weak")],
        state("Flying", 1.0, loop=True,
              transitions=[go("Grounded", is_false("Fly"), duration=LOCOMOTION_FADE)]),
    ]
    for g in GUNS:
        base += gun_states(g)
    # Hand-to-hand: the combo chains start from standing without a gun.
    base[0]["transitions"] += melee.grounded_transitions()
    base += melee.states()
    # Into a car from standing, with or without a gun in the hand.
    for s in base[:3]:
        s["transitions"] += drive.grounded_transitions(go, is_true)
    base += drive.states(state, go, event, is_true, is_false)

    footsteps = [
        state("Still", 1.0, loop=True, transitions=[
            go("Steps", is_true("OnGround"), above("Forward", 0.1), is_false("has_gun")),
            go("StepsWithGun", is_true("OnGround"), above("Forward", 0.1), is_true("has_gun")),
        ]),
        # Step rate follows the walking speed.
        state("Steps", 0.8, loop=True, speed_parameter="Forward",
              events=[event(0.25, "walksound"), event(0.75, "walksound2")],
              transitions=[go("Still", below("Forward", 0.1)), go("Still", is_false("OnGround")),
                           go("StepsWithGun", is_true("has_gun"))]),
        state("StepsWithGun", 0.9, loop=True, speed_parameter="Forward",
              events=[event(0.25, "walksound_withgun"), event(0.75, "walksound_withgun2")],
              transitions=[go("Still", below("Forward", 0.1)), go("Still", is_false("OnGround")),
                           go("Steps", is_false("has_gun"))]),
    ]

    return {
        "parameters": parameters,
        "layers": [
            {"name": "Base Layer", "default_state": "Grounded", "states": base,
             "any_state_transitions": [
                 go("HitReaction", is_true("player_hit_impact")),
                 go("Flying", is_true("Fly"), duration=LOCOMOTION_FADE),
             ] + melee.any_state_transitions()},
            {"name": "Footsteps", "default_state": "Still", "states": footsteps},
        ],
        "bones": BONES,
    }


def crosshair_controller():
    return {
        "default_state": "Idle",
        "states": [
            state("Idle", 1.0, loop=True),
            state("crosshair_animation", 0.15, transitions=[go("Idle", exit_time=1.0)]),
        ],
    }


def controllers():
    return {"Player": player_controller(), "Crosshair": crosshair_controller()}
