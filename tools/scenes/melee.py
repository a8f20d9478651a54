"""Hand-to-hand fighting: the player's combo chains and the super kick in the animator
controller, the striking limbs, sounds and blood of the player component, and the Combo button.

Each combo bool ("Melee_Combo1" to "Melee_Combo4") plays a chain of blows from "Grounded" while
it holds (the control routine sets the selected one while the action joystick is held in melee
mode, and clears them all on its release; "Melee_attack" cannot gate the chains, since the
laser step clears it at the end of every frame the laser is off); the trigger "Combo" plays the special chain of knock-outs from anywhere. Every blow state
raises its limb's swing event as the swing starts and its blow event at the landing frame; the
player component looks for characters touching that limb then.
"""

from .common import comp, obj, ref

BONE_PATHS = {
    "Left_hand": "/Player/Armature/Hips/Spine/Chest/Left fist",
    "Right_hand": "/Player/Armature/Hips/Spine/Chest/Right fist",
    "Left_foot": "/Player/Armature/Hips/Left kick",
    "Right_foot": "/Player/Armature/Hips/Right kick",
}

# The limb of every blow event, and the swing event it starts with.
LIMB = {
    "LeftPunchHitAnim": "left_hand", "LeftPunchHitRoundAnim": "left_hand",
    "Hit_Rabbit_Punch_Left": "left_hand",
    "RightPunchHitAnim": "right_hand", "Right_Punch_Overhand": "right_hand",
    "Hit_Rabbit_Punch_Right": "right_hand", "Superpunch_Right": "right_hand",
    "LeftKickMidHitAnim": "left_foot", "LeftKickMidComboHitAnim": "left_foot",
    "Mid_kickRound_left": "left_foot",
    "RightKickUpperHitAnim": "right_foot", "RightKickMidHitAnim": "right_foot",
    "RightKickDownHitAnim": "right_foot", "RightKickLowRoundHitAnim": "right_foot",
    "Hit_Right_Kick_Uppercut": "right_foot",
}
SWING = {
    "left_hand": "Left_Punch_Sound_Effect", "right_hand": "Right_Punch_Sound_Effect",
    "left_foot": "Left_Kick_Sound_Effect", "right_foot": "Right_Kick_Sound_Effect",
}

# The chains, by the bool that plays them. The first is the market's third combo, the third the
# free one every player starts with.
CHAINS = {
    "Melee_Combo1": ["Hit_Rabbit_Punch_Left", "Hit_Rabbit_Punch_Right", "Superpunch_Right",
                     "RightKickLowRoundHitAnim", "Mid_kickRound_left"],
    "Melee_Combo2": ["LeftKickMidHitAnim", "LeftKickMidComboHitAnim", "RightKickUpperHitAnim",
                     "RightKickDownHitAnim"],
    "Melee_Combo3": ["LeftPunchHitAnim", "RightPunchHitAnim", "LeftPunchHitRoundAnim",
                     "Right_Punch_Overhand", "RightKickMidHitAnim"],
    "Melee_Combo4": ["Hit_Rabbit_Punch_Left", "Hit_Rabbit_Punch_Right",
                     "Hit_Right_Kick_Uppercut"],
}
SPECIAL = ["Superpunch_Right", "Mid_kickRound_left", "Hit_Right_Kick_Uppercut"]

BLOW_SECONDS = 0.6
SWING_AT = 0.1   # normalised time of the swing event
LAND_AT = 0.5    # and of the landing
FADE = 0.08

CLIPS = {
    "punch_swing_left": 0.2, "punch_swing_right": 0.2, "kick_swing_left": 0.25,
    "kick_swing_right": 0.25, "punch_hit_left": 0.2, "punch_hit_right": 0.2,
    "kick_hit_left": 0.25, "kick_hit_right": 0.25, "slow_motion": 1.0,
}


def _event(time, message):
    return {"time": time, "message": message}


def _go(to, *conditions, duration=0.0, exit_time=None):
    t = {"to": to}
    if conditions:
        t["conditions"] = list(conditions)
    if exit_time is not None:
        t["exit_time"] = exit_time
    if duration:
        t["duration"] = duration
    return t


def _blow_state(name, blow, transitions):
    return {"name": name, "length": BLOW_SECONDS,
            "events": [_event(SWING_AT, SWING[LIMB[blow]]), _event(LAND_AT, blow)],
            "transitions": transitions}


def _chain(prefix, blows, hold=None):
    """The states of one chain. Held by a bool, it loops while the bool holds and breaks off
    when it is cleared; the special chain plays once."""
    names = ["%s %d %s" % (prefix, i + 1, b) for i, b in enumerate(blows)]
    states = []
    for i, (name, blow) in enumerate(zip(names, blows)):
        if hold:
            following = names[(i + 1) % len(names)]
            transitions = [_go("Grounded", {"parameter": hold, "mode": "false"}, duration=FADE),
                           _go(following, exit_time=1.0, duration=FADE)]
        else:
            following = names[i + 1] if i + 1 < len(names) else "Grounded"
            transitions = [_go(following, exit_time=1.0, duration=FADE)]
        states.append(_blow_state(name, blow, transitions))
    return names[0], states


def parameters():
    return [{"name": "Combo", "type": "trigger"}]


def states():
    """The combo chains, the special chain and the super kick."""
    out = []
    for hold, blows in CHAINS.items():
        out += _chain(hold.replace("Melee_", ""), blows, hold=hold)[1]
    out += _chain("Special", SPECIAL)[1]
    out.append({"name": "SuperKick", "length": 0.9,
                "events": [_event(0.1, "Right_Kick_Sound_Effect"), _event(0.45, "Super_Kick_Event")],
                "transitions": [_go("Grounded", exit_time=1.0, duration=FADE)]})
    return out


def grounded_transitions():
    """From "Grounded" into the chain of the combo bool set in melee mode."""
    return [_go(_chain(hold.replace("Melee_", ""), blows)[0],
                {"parameter": hold, "mode": "true"}, duration=FADE)
            for hold, blows in CHAINS.items()]


def any_state_transitions():
    return [_go(_chain("Special", SPECIAL)[0], {"parameter": "Combo", "mode": "set"},
                duration=FADE)]


def player_fields():
    f = {name: path for name, path in BONE_PATHS.items()}
    f.update({
        "left_punch_idle_audio": "punch_swing_left",
        "right_punch_idle_audio": "punch_swing_right",
        "left_kick_idle_audio": "kick_swing_left",
        "right_kick_idle_audio": "kick_swing_right",
        "left_punch_hit_audio": "punch_hit_left",
        "right_punch_hit_audio": "punch_hit_right",
        "left_kick_hit_audio": "kick_hit_left",
        "right_kick_hit_audio": "kick_hit_right",
        "Slowmotion_soundeffect": "slow_motion",
        "melee_blood": ref("melee_blood"),
        "shakeit": ref("main_camera"),
    })
    return f


def effects():
    """The blood burst a blow moves to the striking limb."""
    return [obj("Melee blood", id="melee_blood",
                components=[comp("ParticleSystem", play_on_awake=False, duration=0.3)])]
