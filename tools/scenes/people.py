"""The people of the city: sidewalk paths around the blocks and a crossing over the main
street, car paths along the road, the character templates (civilian, gangster, thug, police
officer, soldier), the traffic car templates (traffic.py), the cash pickup, the population manager, and a
group standing at the crossing ahead of the player.

A character is a capsule on a rigid body (layer "Enemy"), an animator with a humanoid skeleton
(hips, spine, chest, head, arms, hands, legs, feet), a navigation agent, an audio source, the
health component (before the character component: its refill runs first on activation) and
the character component. Guns hang hidden under the right hand; their object names are the
animator bools of their poses."""

from .common import SCENE_LAYERS, comp, mask, obj, ref
from .ragdoll import HUMANOID_LIMBS, PEOPLE_LEGS, add_limbs, ragdoll_helper
from .police import TEMPLATE_ID as POLICE_CAR
from .police import templates as police_car_templates
from .traffic import car_templates

# Path layers added to the game scene's layer table.
PATH_LAYERS = SCENE_LAYERS

ENEMY_MASK = mask("Enemy")
# What a character's shots meet: the player, the ground, buildings and cars.
NPC_SHOOT_MASK = mask("Default", "Player", "Ground", "Buildings", "Vehicles", "five_star_cop")
NEAR_HUMAN_MASK = mask("Enemy", "Player")
NEAR_CAR_MASK = mask("Vehicles", "Player")

WALK_SPEED = 1.4  # m/s of the walk cycle's root motion at "Forward" 1
CASH = 50

# Sidewalk loops around the blocks nearest the start: (x, z) of the block centres.
BLOCKS = ((-26.0, -20.0), (26.0, -20.0), (-26.0, 10.0), (26.0, 10.0), (-26.0, 40.0),
          (26.0, 40.0))
BLOCK_HALF = 11.0
SIDEWALK = 2.0  # metres out from the building's face
NODE_STEP = 6.0

GUNS = (
    # name, hand gun, clip, damage, clips, shot cycle (s)
    ("NPC_Pistol", True, 6, 1, 2, 0.8),
    ("NPC_Rifle", False, 10, 2, 2, 0.6),
)


def gun_bool(name):
    return name


# ---- paths ----

def loop_nodes(corners, step):
    """Points along the closed polygon `corners`, one every `step` metres or so."""
    out = []
    for i, (x0, z0) in enumerate(corners):
        x1, z1 = corners[(i + 1) % len(corners)]
        length = max(abs(x1 - x0), abs(z1 - z0))
        n = max(1, int(round(length / step)))
        for k in range(n):
            t = k / n
            out.append((round(x0 + (x1 - x0) * t, 2), round(z0 + (z1 - z0) * t, 2)))
    return out


def path(name, points, layer, size=(1.0, 1.0, 1.0)):
    nodes = [obj("Node %d" % i, layer=layer, position=[x, 0.5, z], components=[
        comp("BoxCollider", is_trigger=True, size=list(size))]) for i, (x, z) in enumerate(points)]
    return obj(name, *nodes, components=[comp("Path_maker")])


def sidewalks():
    loops = []
    for (cx, cz) in BLOCKS:
        r = BLOCK_HALF + SIDEWALK
        corners = [(cx - r, cz - r), (cx - r, cz + r), (cx + r, cz + r), (cx + r, cz - r)]
        side = "W" if cx < 0 else "E"
        loops.append(path("Sidewalk %s%d %d" % (side, abs(int(cx)), int(cz)),
                          loop_nodes(corners, NODE_STEP), "HumanPath"))
    # The crossing over the main street at the cross street ahead of the start.
    crossing = [(-13.0, 24.0), (13.0, 24.0), (13.0, 27.0), (-13.0, 27.0)]
    loops.append(path("Crossing", loop_nodes(crossing, 4.0), "HumanPath"))
    return obj("Sidewalks", *loops)


def roads():
    """Both car paths are the same ring, traffic keeping right: north up the lane at x = 4,
    south down the lane at x = -4, turning round at either end of the street, so no car ever
    meets another head-on. They start at opposite ends."""
    north = [(4.0, float(z)) for z in range(-60, 71, 10)]
    south = [(-4.0, float(z)) for z in range(70, -61, -10)]
    # Each turn swings out first and comes round a circle of 9 m (the street is 26 m wide): a
    # car cannot reach a node inside its turning circle, and would circle it for ever. The far
    # turn stays within the pool's 90 m of the start, or every car would go back to the pool
    # there while the player stands at his start.
    far_turn = [(8.0, 74.0), (9.0, 80.0), (6.36, 86.36), (0.0, 89.0), (-6.36, 86.36),
                (-9.0, 80.0), (-8.0, 74.0)]
    near_turn = [(-8.0, -66.0), (-9.0, -72.0), (-6.36, -78.36), (0.0, -81.0), (6.36, -78.36),
                 (9.0, -72.0), (8.0, -66.0)]
    forward = north + far_turn + south + near_turn
    backward = south + near_turn + north + far_turn
    return obj("Roads", path("Road north", forward, "CarPathForward", (2.0, 1.0, 2.0)),
               path("Road south", backward, "CarPathBackward", (2.0, 1.0, 2.0)))


# ---- characters ----

def skeleton(guns):
    # A fighting guard: the fists held out at chest height, where the punches land.
    hand_r = obj("RightHand", *guns, position=[0.15, -0.35, 0.55])
    hand_l = obj("LeftHand", position=[-0.15, -0.35, 0.55])
    chest = obj("Chest", obj("Head", position=[0.0, 0.25, 0.0]),
                obj("RightArm", hand_r, position=[0.2, 0.1, 0.0]),
                obj("LeftArm", hand_l, position=[-0.2, 0.1, 0.0]), position=[0.0, 0.25, 0.0])
    spine = obj("Spine", chest, position=[0.0, 0.15, 0.0])
    # The feet sit where a kick reaches (knee height, ahead of the body).
    legs = [obj("LeftUpLeg", obj("LeftLeg", obj("LeftFoot", position=[0.0, -0.15, 0.7]),
                                  position=[0.0, -0.45, 0.0]), position=[-0.1, 0.0, 0.0]),
            obj("RightUpLeg", obj("RightLeg", obj("RightFoot", position=[0.0, -0.15, 0.7]),
                                   position=[0.0, -0.45, 0.0]), position=[0.1, 0.0, 0.0])]
    return obj("Armature", obj("Hips", spine, *legs, position=[0.0, 0.95, 0.0]))


HAND = "Armature/Hips/Spine/Chest/RightArm/RightHand"
BONES = {
    "hips": "Armature/Hips",
    "spine": "Armature/Hips/Spine",
    "chest": "Armature/Hips/Spine/Chest",
    "head": "Armature/Hips/Spine/Chest/Head",
    "left_hand": "Armature/Hips/Spine/Chest/LeftArm/LeftHand",
    "right_hand": HAND,
    "left_foot": "Armature/Hips/LeftUpLeg/LeftLeg/LeftFoot",
    "right_foot": "Armature/Hips/RightUpLeg/RightLeg/RightFoot",
}


def gun_models(prefix):
    out = []
    for name, short, *_ in GUNS:
        muzzle = obj("Muzzle", id="%s_%s_muzzle" % (prefix, name),
                     position=[0.0, 0.05, 0.3 if short else 0.7])
        out.append(obj(name, muzzle, id="%s_%s" % (prefix, name), active=False))
    return out


def shooting_entries(prefix):
    out = []
    for name, short, clip, damage, clips, _ in GUNS:
        out.append({
            "Gun_object": ref("%s_%s" % (prefix, name)),
            "gun_bullets": clip,
            "gun_damage": damage,
            "small_gun": short,
            "big_gun": not short,
            "gun_shoot_sound": "npc_shot",
            "gun_reload_sound": "npc_reload",
            "muzzle_effect_place": ref("%s_%s_muzzle" % (prefix, name)),
            "max_reload": clips,
        })
    return out


def person(name, prefix, tag, kind, health, pay, position=(0.0, 0.0, 0.0), limbs=True, **extra):
    fields = {
        "TP_character_ai": {"m_MovingTurnSpeed": 360.0, "m_StationaryTurnSpeed": 180.0,
                            "m_JumpPower": 6.0, "m_GravityMultiplier": 2.0,
                            "m_RunCycleLegOffset": 0.2, "m_MoveSpeedMultiplier": 1.0,
                            "m_AnimSpeedMultiplier": 1.0, "m_GroundCheckDistance": 0.3},
        "ai_shooting": shooting_entries(prefix),
        "types_of_ai": kind,
        "how_much_it_can_pay": pay,
        "distance_to_shoot": 14.0,
        "GroundLayer": -1,
        "Enemy_Layer": ENEMY_MASK,
        "shoot_layer": NPC_SHOOT_MASK,
        "min_time_to_melee_attack": 1.0,
        "max_time_to_melee_attack": 3.0,
        "fight_sound_1": "npc_shout_1", "fight_sound_2": "npc_shout_2",
        "fight_sound_3": "npc_shout_3",
        "run_sound_1": "npc_scream_1", "run_sound_2": "npc_scream_2",
        "run_sound_3": "npc_scream_3",
        "nearby_soundeffect": "bullet_whizz",
        "blood_impact_sound": "blood_hit",
        "blood_impact": ref("blood_impact"),
        "car_blood_impact": ref("car_sparks"),
        "Left_hand": ref(prefix + "_left_hand"),
        "Right_hand": ref(prefix + "_right_hand"),
        "Left_foot": ref(prefix + "_left_foot"),
        "Right_foot": ref(prefix + "_right_foot"),
        "left_punch_idle_audio": "swing", "right_punch_idle_audio": "swing",
        "left_kick_idle_audio": "swing", "right_kick_idle_audio": "swing",
        "left_punch_hit_audio": "punch_hit", "right_punch_hit_audio": "punch_hit",
        "left_kick_hit_audio": "kick_hit", "right_kick_hit_audio": "kick_hit",
        "walksound_1": "npc_step_1", "walksound_2": "npc_step_2",
    }
    fields.update(extra)
    arm = skeleton(gun_models(prefix))
    # Ids of the limbs the blow tests use.
    hips = arm["children"][0]
    chest = hips["children"][0]["children"][0]
    chest["children"][1]["children"][0]["id"] = prefix + "_right_hand"
    chest["children"][2]["children"][0]["id"] = prefix + "_left_hand"
    hips["children"][1]["children"][0]["children"][0]["id"] = prefix + "_left_foot"
    hips["children"][2]["children"][0]["children"][0]["id"] = prefix + "_right_foot"
    components = [
        comp("Rigidbody", mass=70.0, angular_drag=0.05),
        comp("CapsuleCollider", center=[0.0, 0.9, 0.0], radius=0.3, height=1.8),
        comp("Animator", controller="Person", apply_root_motion=True),
        comp("NavMeshAgent", speed=0.5, angular_speed=240.0, acceleration=8.0, radius=0.35,
             height=1.8),
        comp("AudioSource", play_on_awake=False),
        comp("Generic_Health_System", health=health, money_pay_off=ref("cash")),
        comp("EnemySubscribe", **fields),
        ragdoll_helper(human_collide_car="car_hit"),
    ]
    o = obj(name, arm, id=prefix, tag=tag, layer="Enemy", position=list(position),
            components=components)
    return add_limbs(o, HUMANOID_LIMBS + PEOPLE_LEGS, prefix) if limbs else o


# Every character comes back to the health of the one started last, so all kinds share one:
# a pistol shot (20) or a few blows bring anybody down.
HEALTH = 20

KINDS = (
    # template id, name, tag, kind, health, cash it drops
    ("civilian", "Civilian", "Enemy_Civilian", "Civilian_AI", HEALTH, 40),
    ("gangster", "Gangster", "Enemy_Gangster", "Gangster_AI", HEALTH, 120),
    ("thug", "Thug", "Enemy_Gangster", "Thugs_AI", HEALTH, 90),
    ("police", "Police officer", "Enemy_Police", "Police_AI", HEALTH, 60),
    ("soldier", "Soldier", "Enemy_Army", "Army_AI", HEALTH, 80),
)


def character_templates():
    return [person(name, tid, tag, kind, health, pay) for tid, name, tag, kind, health, pay in KINDS]


def cash_template():
    return obj("Cash", id="cash", tag="Money", layer="Ignore Raycast", components=[
        comp("SphereCollider", is_trigger=True, center=[0.0, 0.5, 0.0], radius=0.5)])


def templates():
    return character_templates() + car_templates() + police_car_templates() + [cash_template()]


def manager():
    return obj("Population", id="population", position=[0.0, 0.0, 0.0], components=[
        comp("AI_Manager",
             total_cars_pool_spawned=6, cars=10,
             total_human_pool_spawned=14, human=10,
             Police_human=4,
             cars_ai=[ref("car_0"), ref("car_1"), ref("car_2")],
             police_cars_ai=[ref(POLICE_CAR)],
             humans_ai=[ref("civilian"), ref("civilian"), ref("gangster"), ref("thug")],
             police_humans_ai=[ref("police"), ref("police"), ref("soldier"), ref("soldier")],
             radius_for_creating_ai_cars=90, radius_for_creating_ai_humans=80,
             radius_avoid_near_obstacle=6.0, radius_avoid_near_human=1.5,
             mask_for_forward_path=mask("CarPathForward"),
             mask_for_backward_path=mask("CarPathBackward"),
             mask_for_near_cars=NEAR_CAR_MASK, mask_for_near_human=NEAR_HUMAN_MASK,
             mask_for_humanai_path=mask("HumanPath"),
             police_star_img=ref("police_stars")),
    ])


# The group at the crossing ahead of the player's walk: they stand (placed for the scene, so
# they never leave for the pool) until someone attacks them. The officer always shoots back;
# thugs always join a fight and never shoot; the passer-by flees or fights as drawn. They carry
# no ragdoll limbs (a body falling among the brawlers would change the fight the default play
# is written around): their ragdoll component still switches state, and they die lying still.
GROUP = (
    ("Pedestrian", "local_pedestrian", "Enemy_Civilian", "Civilian_AI", HEALTH, 40, (0.6, 24.0)),
    ("Officer", "local_officer", "Enemy_Police", "Police_AI", HEALTH, 60, (5.0, 30.0)),
    ("Thug 1", "local_thug_1", "Enemy_Gangster", "Thugs_AI", HEALTH, 90, (-4.0, 29.0)),
    ("Thug 2", "local_thug_2", "Enemy_Gangster", "Thugs_AI", HEALTH, 90, (-2.0, 31.0)),
    ("Passer-by", "local_passer_by", "Enemy_Civilian", "Civilian_AI", HEALTH, 40, (7.0, 27.0)),
)


def group():
    return obj("Crossing group", *[
        person(name, pid, tag, kind, health, pay, (x, 0.0, z), limbs=False, mission_enemy=True)
        for name, pid, tag, kind, health, pay, (x, z) in GROUP])


def world_objects():
    return [sidewalks(), roads(), group()]
