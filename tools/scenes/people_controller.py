"""The animator controller of the city's people.

Base layer: "Grounded" walks by root motion scaled by "Forward" (the behaviour tests this state
by name before fleeing); per gun an aiming, a firing and a reloading state under the gun's own
bool (firing is a loop of one shot that raises `Shoot_Event`; reloading raises `ReloadSound`);
four combos of punches and kicks requested by "Melee_attack" with "Melee_Combo1" to "4", whose
events play the swing and land the blow; the knock-out, death and get-up states (two of them
for getting up from a fall on the back or the belly). A second layer carries the footsteps, so they sound only while the character walks."""

from .controllers import above, below, event, go, is_false, is_true, param, state, walking
from .people import BONES, GUNS, WALK_SPEED

FADE = 0.1

# Each combo: (swing event, hit event) pairs at their moments, over a combo of 1.2 s.
COMBOS = (
    (("Left_Punch_Sound_Effect", "LeftPunchHitAnim"), ("Right_Punch_Sound_Effect", "RightPunchHitAnim")),
    (("Left_Kick_Sound_Effect", "MidKickLeftHitAnim"), ("Right_Kick_Sound_Effect", "RightKickMidHitAnim")),
    (("Left_Punch_Sound_Effect", "LeftPunchHitRoundAnim"), ("Right_Punch_Sound_Effect", "RightPunchHitAnim")),
    (("Left_Punch_Sound_Effect", "LeftPunchHitAnim"), ("Right_Kick_Sound_Effect", "RightKickMidHitAnim")),
)
COMBO_SECONDS = 1.2


def combo_state(i, blows):
    events = []
    for k, (swing, hit) in enumerate(blows):
        start = k * 0.5
        events += [event(start + 0.05, swing), event(start + 0.3, hit)]
    return state("Combo%d" % (i + 1), COMBO_SECONDS, events=events,
                 transitions=[go("Grounded", exit_time=1.0, duration=FADE)])


def gun_states(name, shot_seconds):
    aim, shoot, reload = "Aim_" + name, "Shoot_" + name, "Reload_" + name
    return [
        state(aim, 1.0, loop=True, transitions=[
            go(reload, is_true("Reloading")),
            go("Grounded", is_false(name), duration=FADE),
            go(shoot, is_true("Have_Bullets")),
        ]),
        state(shoot, shot_seconds, loop=True, events=[event(0.1, "Shoot_Event")], transitions=[
            go(reload, is_true("Reloading")),
            go("Grounded", is_false(name), duration=FADE),
            go(aim, is_false("Have_Bullets")),
        ]),
        state(reload, 2.0, loop=True, events=[event(0.2, "ReloadSound")], transitions=[
            go(aim, is_false("Reloading")),
            go("Grounded", is_false(name), duration=FADE),
        ]),
    ]


def person_controller():
    gun_names = [g[0] for g in GUNS]
    parameters = [
        param("Forward", "float"), param("Turn", "float"), param("Jump", "float"),
        param("JumpLeg", "float"), param("OnGround", "bool", True),
        param("Melee_attack", "bool"), param("Melee_Combo1", "bool"),
        param("Melee_Combo2", "bool"), param("Melee_Combo3", "bool"),
        param("Melee_Combo4", "bool"), param("has_short_guns", "bool"),
        param("has_big_guns", "bool"), param("Reloading", "bool"),
        param("Have_Bullets", "bool"), param("Sit_Idle_In_Car", "bool"), param("out_car", "bool"),
        param("Death", "bool"), param("Health", "int"), param("hit_impact", "bool"),
        param("GetUpFromBack", "bool"), param("GetUpFromBelly", "bool"),
    ] + [param(n, "bool") for n in gun_names]

    grounded = [go("Aim_" + n, is_true(n), duration=FADE) for n in gun_names]
    grounded += [go("Combo%d" % (i + 1), is_true("Melee_attack"), is_true("Melee_Combo%d" % (i + 1)))
                 for i in range(len(COMBOS))]
    grounded.append(go("Sitting", is_true("Sit_Idle_In_Car")))
    base = [
        state("Grounded", 1.0, loop=True, motion=walking(WALK_SPEED), transitions=grounded),
        state("Sitting", 1.0, loop=True,
              transitions=[go("Grounded", is_false("Sit_Idle_In_Car"), duration=FADE)]),
        state("Down_Back_KO", 1.5),
        state("Death", 1.5),
        state("Get_Up", 1.2, events=[event(0.95, "GetUp_Event")],
              transitions=[go("Grounded", exit_time=1.0, duration=FADE)]),
        # Getting up from a fall, chosen by how the body lies when the ragdoll ends.
        state("Get_Up_From_Back", 1.4, transitions=[go("Grounded", exit_time=1.0, duration=FADE)]),
        state("Get_Up_From_Belly", 1.2,
              transitions=[go("Grounded", exit_time=1.0, duration=FADE)]),
    ]
    base += [combo_state(i, blows) for i, blows in enumerate(COMBOS)]
    for name, _short, _clip, _damage, _clips, shot_seconds in GUNS:
        base += gun_states(name, shot_seconds)

    footsteps = [
        state("Still", 1.0, loop=True, transitions=[
            go("Steps", is_true("OnGround"), above("Forward", 0.1))]),
        state("Steps", 0.9, loop=True, speed_parameter="Forward",
              events=[event(0.25, "walksound"), event(0.75, "walksound2")],
              transitions=[go("Still", below("Forward", 0.1)),
                           go("Still", is_false("OnGround"))]),
    ]
    return {
        "parameters": parameters,
        "layers": [
            {"name": "Base Layer", "default_state": "Grounded", "states": base,
             "any_state_transitions": [go("Death", is_true("Death")),
                                       go("Get_Up_From_Back", is_true("GetUpFromBack")),
                                       go("Get_Up_From_Belly", is_true("GetUpFromBelly"))]},
            {"name": "Footsteps", "default_state": "Still", "states": footsteps},
        ],
        "bones": BONES,
    }
